// The bulletin pictures after login, through the lobby's handler of ActivityPanelClosed: one
// popup per close in the store's order, undownloaded pictures skipped, and the seven-day
// sign-in after the last.

#include <string>
#include <vector>

#include "activity/activity.pb.h"
#include "data/activity/ActivityDataManager.h"
#include "data/guide/CUserGuideMgr.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "engine/Value.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/FileOps.h"
#include "session/HttpFileDownload.h"
#include "session/SessionLinks.h"
#include "tests/lobby/FeatureDoubles.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "tests/support/OpenedWindows.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/activities/AdPictureView.h"
#include "ui/neighbours/WindowOpening.h"

namespace lobbytest {
namespace {

// Drives the bulletin popups from outside: a test enters the lobby, loads the store with
// pictures(), fires the panel-closed event or calls shownOnTheLobbysNotice(), and reads the
// outcome back from the running scene. pictures() feeds two sides that have to agree, the
// downloader's record of held addresses and the store's list from the server message. Store,
// downloader and activity data are singletons that outlive a test, so the fixture clears what it
// put into them. The lobby comes first, because popups are looked up as children of the running
// scene.
class BulletinPicturesTest : public FeaturesTest {
protected:
    void SetUp() override {
        FeaturesTest::SetUp();
        files.dir = h->scratchDir().string();
        // swap() hands back the link it replaces, and TearDown needs that pointer: files is a
        // member of this fixture, so leaving it installed would leave a dangling link after the
        // test.
        previousFiles = korvo_util::Neighbour<session::PlatformLink>::swap(&files);
        CStoreDataInfoMgr::Instance()->Clear();
    }
    void TearDown() override {
        HttpFileDownload::getInstance()->clearDownloadCache();
        CStoreDataInfoMgr::Instance()->Clear();
        ActivityDataManager::Instance()->setIsNeedOpenSevenDays(false);
        korvo_util::Neighbour<session::PlatformLink>::swap(previousFiles);
        FeaturesTest::TearDown();
    }
    LogicEventSystem& events() { return *Singleton<LogicEventSystem>::ms_Singleton; }
    // The server's list, with the pictures whose images the downloader holds.
    void pictures(const std::vector<std::tuple<int, int64_t, std::string>>& list, const std::vector<std::string>& held) {
        // The record maps full addresses to true, while the list carries short names. An entry
        // counts as downloaded when held() of its name is a key here.
        engine::ValueMap record;
        for (const auto& url : held) record[url] = engine::Value(true);
        ASSERT_TRUE(engine::FileOps::writeStringToFile(engine::PropertyList::toXml(record),
                                                       (h->scratchDir() / HttpFileDownload::kRecordFile).string()));
        pto::activity::SActivityBulletinPictureNotice m;
        for (const auto& [priority, begin, url] : list) {
            auto* b = m.add_bulletin();
            b->set_showborder(1);
            b->set_title(url);
            b->set_pictureurl("https://cdn.example/" + url);
            // The name picks the kind of jump: "jump" gets a bare number, "web" a number and a
            // page address parted by a semicolon, and other names an empty join address.
            b->set_joinurl(url == "jump" ? "1000" : url == "web" ? "999999;https://ev.example" : "");
            b->set_showpriority(priority);
            b->set_showbegin(begin);
        }
        tresk::testsupport::asHandlingOf(m.GetTypeName(), [&] { CStoreDataInfoMgr::Instance()->processSActivityBulletinPictureNotice(m); });
        // Comes after the record is written, so that the downloader starts from this call's file
        // and not from that of an earlier call.
        HttpFileDownload::getInstance()->init();
    }
    // The next picture shown as the lobby does on the store's notice of them.
    bool shownOnTheLobbysNotice() {
        // The result is whether a popup came up: false both for an empty list and for one whose
        // pictures are all undownloaded.
        return tresk::testsupport::asNoticeTo(engine::Node::nameWindowOf(h->runningScene()),
                                              [] { return AdPictureView::openAdPicturePublic(); });
    }
    // Looked up anew on every call, since closing one popup can put another in its place; a
    // pointer kept across a close may be stale. Null when no child has the name or it is of
    // another type.
    CAdPictureView* popup() { return dynamic_cast<CAdPictureView*>(h->runningScene()->getChildByName("cadpictureview")); }
    // Gives the short name, because pictures() uses it as the title. No popup and a popup without
    // a picture both give an empty string, so tests that must tell them apart check popup() as
    // well.
    std::string shown() {
        CAdPictureView* p = popup();
        return p != nullptr && p->picture() != nullptr ? p->picture()->title : "";
    }
    void closePopup() {
        CAdPictureView* p = popup();
        ASSERT_NE(p, nullptr);
        tresk::testsupport::asPressOf(p, [&] { p->onClickCancelButton(p, kEnded); });
    }
    void panelClosed() { events().ActivityPanelClosed.FireEvent(LogicEventArgs(), true); }
    // Has to build the same address as pictures() does for the message; a difference would make a
    // picture count as undownloaded.
    static std::string held(const std::string& name) { return "https://cdn.example/" + name; }

    // The downloads' folder: the test's scratch folder.
    struct Files : session::PlatformLink {
        std::string externalDir() override { return dir; }
        std::string dir;
    } files;
    session::PlatformLink* previousFiles = nullptr;
    // Set by the tests from enter(); while it is null, signInOpen() answers false.
    MainScene* lobby = nullptr;
    // The sign-in window the lobby opens once the pictures are through.
    bool signInOpen() const { return lobby != nullptr && lobby->getChildByName("SevenDays") != nullptr; }
};

// Higher priority goes first, and among equals the later begin: "late" (9, 200) precedes "early"
// (9, 100), and "low" (5, 50) comes last although it was sent first.
TEST_F(BulletinPicturesTest, OnePerCloseInPriorityOrderThenTheSignIn) {
    ASSERT_NE(lobby = enter(), nullptr);
    pictures({{5, 50, "low"}, {9, 100, "early"}, {9, 200, "late"}}, {held("low"), held("early"), held("late")});
    ActivityDataManager::Instance()->setIsNeedOpenSevenDays(true);
    panelClosed();
    std::vector<std::string> order;
    // The event has already brought up the first popup, so each round reads one and closes it,
    // which brings up the next. The third close finds no picture left and opens the sign-in.
    for (int i = 0; i < 3; ++i) {
        order.push_back(shown());
        closePopup();
    }
    EXPECT_EQ(order, (std::vector<std::string>{"late", "early", "low"}));
    EXPECT_EQ(popup(), nullptr);
    EXPECT_TRUE(signInOpen());
    EXPECT_TRUE(CStoreDataInfoMgr::Instance()->m_adPictureShown);
    EXPECT_FALSE(ActivityDataManager::Instance()->getIsNeedOpenSevenDays());
    panelClosed();  // the sequence is over
    EXPECT_EQ(popup(), nullptr);
    EXPECT_TRUE(signInOpen());
}

// The two join addresses part ways here: "web" leaves its popup up and the sequence running, while
// "jump" closes its popup and sets m_adPictureJoined.
TEST_F(BulletinPicturesTest, JumpsEndTheSequenceOrKeepThePopup) {
    ASSERT_NE(lobby = enter(), nullptr);
    pictures({{9, 0, "web"}, {8, 0, "jump"}, {7, 0, "last"}}, {held("web"), held("jump"), held("last")});
    ActivityDataManager::Instance()->setIsNeedOpenSevenDays(true);
    panelClosed();
    ASSERT_EQ(shown(), "web");
    tresk::testsupport::asPressOf(popup(), [&] { popup()->onClickJoinButton(nullptr, kEnded); });  // a web page: the popup stays
    EXPECT_EQ(shown(), "web");
    closePopup();
    ASSERT_EQ(shown(), "jump");
    tresk::testsupport::asPressOf(popup(), [&] { popup()->onClickJoinButton(nullptr, kEnded); });
    EXPECT_EQ(popup(), nullptr);
    EXPECT_TRUE(CStoreDataInfoMgr::Instance()->m_adPictureJoined);
    // "last" is downloaded and the sign-in is still pending, yet after the jump a further close
    // brings up neither.
    panelClosed();
    EXPECT_EQ(popup(), nullptr);
    EXPECT_FALSE(signInOpen());
}

TEST_F(BulletinPicturesTest, APopupShowsAndJumpsByThePictureTheStoreHoldsUnderItsAddress) {
    ASSERT_NE(lobby = enter(), nullptr);
    pictures({{9, 0, "jump"}, {8, 0, "last"}}, {held("jump"), held("last")});
    panelClosed();
    ASSERT_EQ(shown(), "jump");
    // A copy made again from the popup's record shows the same picture.
    ASSERT_NE(popup()->windowRecord(), nullptr);
    // The copy is built from the record and not from the popup itself, so what it shows must come
    // from the store through that record. made holds the reference that keeps the raw pointer
    // again valid.
    const engine::RefPtr<engine::Node> made(tresk::testsupport::asOpeningOf("CAdPictureView", [&] {
        return ui::neighbours::WindowClasses::again(*popup()->windowRecord(), nullptr);
    }));
    auto* again = dynamic_cast<CAdPictureView*>(made.get());
    ASSERT_NE(again, nullptr);
    auto* title = dynamic_cast<engine::ui::Text*>(nodes::child(again->root(), "Root/Wnd_1/Title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "jump");
    // The pictures sent again without it: its jump is gone with it, and the popup stays.
    pictures({{8, 0, "last"}}, {held("last")});
    // The popup still stands but its address is no longer in the store, so the press finds no jump
    // to follow: nothing closes and the joined flag stays false.
    tresk::testsupport::asPressOf(popup(), [&] { popup()->onClickJoinButton(nullptr, kEnded); });
    ASSERT_NE(popup(), nullptr);
    EXPECT_FALSE(CStoreDataInfoMgr::Instance()->m_adPictureJoined);
}

// What a popup draws: which frame shows, its title and the picture of each frame.
std::string drawn(const CAdPictureView* p) {
    // Flattens the visible state into one string, so that two popups compare with a single
    // EXPECT_EQ and a failure prints both. A hidden title reads "no title" and its text is left
    // out.
    std::string out;
    for (const char* frame : {"Root/Wnd_1", "Root/Wnd_2"}) {
        const engine::Node* f = nodes::child(p->root(), frame);
        // A missing frame ends the description early and is named in it, so the comparison fails
        // readably instead of dereferencing null.
        if (f == nullptr) return out + frame + " missing";
        out += std::string(frame) + (f->isVisible() ? " shown" : " hidden");
        if (const auto* title = dynamic_cast<const engine::ui::Text*>(nodes::child(f, "Title")))
            out += title->isVisible() ? " title '" + title->getString() + "'" : " no title";
        if (const auto* image = dynamic_cast<const engine::ui::ImageView*>(nodes::child(f, "Image")))
            out += " image '" + image->getTextureFile() + "'";
        out += "; ";
    }
    return out;
}

// The popup up while the store's pictures change draws what a popup opened on its address now
// draws: its record's style and title, and no picture once the store holds none of it.
TEST_F(BulletinPicturesTest, APopupUpDrawsWhatTheStoreHoldsOfItsAddressAfterEachChange) {
    ASSERT_NE(lobby = enter(), nullptr);
    pictures({{9, 0, "jump"}, {8, 0, "last"}}, {held("jump"), held("last")});
    panelClosed();
    ASSERT_EQ(shown(), "jump");
    // Kept from before the first change; every case below has to draw something different from it.
    const std::string before = drawn(popup());
    EXPECT_NE(before.find("Root/Wnd_1 shown title 'jump' image '"), std::string::npos) << before;
    struct Case {
        const char* what;
        int border;  // -1: the address is gone from the list
        bool cleared;
    };
    // The cases run in order on the same popup, without a reset. The fourth therefore also shows
    // that a popup which lost its picture gets it back when the address returns.
    const Case cases[] = {
        {"its address again in the plain frame", 0, false},
        {"its address again in a style of no frame", 7, false},
        {"the list without its address", -1, false},
        {"its address again, titled", 1, false},
        {"the store's clear", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.cleared) {
            CStoreDataInfoMgr::Instance()->Clear();
        } else {
            pto::activity::SActivityBulletinPictureNotice m;
            auto* b = m.add_bulletin();
            // A border of -1 sends one picture under another address, in frame style 1, so the
            // list is not empty but lacks the popup's address.
            b->set_pictureurl(held(c.border < 0 ? "other" : "jump"));
            // The title differs from "jump" in each case, so even the fourth, with the first
            // notice's border of 1, cannot draw the same as before.
            b->set_title(std::string("now ") + c.what);
            b->set_showborder(static_cast<uint32_t>(c.border < 0 ? 1 : c.border));
            tresk::testsupport::asHandlingOf(m.GetTypeName(), [&] {
                CStoreDataInfoMgr::Instance()->processSActivityBulletinPictureNotice(m);
            });
        }
        ASSERT_NE(popup(), nullptr);
        // The expected drawing is not written out: a fresh copy from the same record supplies it,
        // which ties the standing popup to what opening one now would give.
        const engine::RefPtr<engine::Node> made(tresk::testsupport::asOpeningOf("CAdPictureView", [&] {
            return ui::neighbours::WindowClasses::again(*popup()->windowRecord(), nullptr);
        }));
        auto* copy = dynamic_cast<CAdPictureView*>(made.get());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(drawn(popup()), drawn(copy));
        EXPECT_NE(drawn(popup()), before);
    }
}

// "two" is listed but not held, so closing "one" passes over it and lands on "three".
TEST_F(BulletinPicturesTest, UndownloadedPicturesAreSkipped) {
    ASSERT_NE(lobby = enter(), nullptr);
    pictures({{3, 0, "one"}, {2, 0, "two"}, {1, 0, "three"}}, {held("one"), held("three")});
    panelClosed();
    EXPECT_EQ(shown(), "one");
    closePopup();
    EXPECT_EQ(shown(), "three");

    // Ten thousand pictures none of which is held: one call, no popup, the sequence over.
    CStoreDataInfoMgr::Instance()->Clear();
    std::vector<std::tuple<int, int64_t, std::string>> many;
    // All share priority 1 and have distinct begins. With an empty held list, the single call
    // below has to get past all 10000 entries before it can answer false.
    for (int i = 0; i < 10000; ++i) many.emplace_back(1, i, "p" + std::to_string(i));
    pictures(many, {});
    EXPECT_FALSE(shownOnTheLobbysNotice());
    EXPECT_TRUE(CStoreDataInfoMgr::Instance()->m_adPictureShown);
}

TEST_F(BulletinPicturesTest, AnEmptyListOpensThePendingSignInAtOnce) {
    ASSERT_NE(lobby = enter(), nullptr);
    ActivityDataManager::Instance()->setIsNeedOpenSevenDays(true);
    // SetUp left the store empty, so this call has no picture to show and goes straight to the
    // sign-in. The second call must leave that window open.
    EXPECT_FALSE(shownOnTheLobbysNotice());
    EXPECT_TRUE(signInOpen());
    EXPECT_FALSE(shownOnTheLobbysNotice());
    EXPECT_TRUE(signInOpen());
}

}  // namespace
}  // namespace lobbytest
