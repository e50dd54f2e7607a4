// A creator's page opens only for the window that asked for that creator's profile, while it
// still waits: the map page's author head and the creator page's visits, over profiles served
// on 127.0.0.1 and the lobby's real opener.
#include "app/Answers.h"
#include "testkit/AppWays.h"
#include "engine/base/DoorKeyRing.h"
#include "tests/support/RecordCopy.h"
#include "tests/workshop/CreatorPageFixture.h"
#include "ui/lobby/LobbyWindows.h"
#include "ui/neighbours/LobbyModeCalls.h"
#include "ui/neighbours/Neighbour.h"

namespace workshoptest {
namespace {

class CreatorAsk : public CreatorPageTest {
protected:
    void SetUp() override {
        CreatorPageTest::SetUp();
        app::installLobbyModeAnswer();
        // The lobby's opener, recording whose page each opening shows.
        bus().ShowCreativeInfo->RegisterCallback(engine::doors::key(), &lobby_, [this](const LogicEventArgs& a) {
            lobby::openCreatorPageOn(scene, a, [] {
            lobby::Place p;
            p.className = p.name = "CreativePlayerInfoView";
            p.z = 200;
            return p;
        }());
            auto* page = dynamic_cast<View*>(scene->getChildByName(View::kClassName));
            opened.push_back(page != nullptr ? textOf(page, "Root/Player/AuthorName") : "no page");
            return true;
        });
    }
    void TearDown() override {
        bus().ShowCreativeInfo->UnRegisterCallback(engine::doors::key(), &lobby_);
        app::uninstallLobbyModeAnswer();
        CreatorPageTest::TearDown();
    }

    // A map page whose author is `author`, and a press on the author's head.
    Page* mapPageAsking(const std::string& author) {
        WorkshopMgr::InitWorkshopMapInfo(&index());
        EXPECT_TRUE(makeCurrent(othersMap(kBigId, "maps/big/1", author)));
        Page* p = open();
        if (p != nullptr) pressHead(p);
        return p;
    }
    static void pressHead(Page* p) {
        engine::Node* head = DetailPageTest::at(p, "Root/Page/Page_1/MapAuthor/AuthorHead");
        tresk::testsupport::asPressOf(head, [&] { p->OnClickHeadIcon(head); });
    }
    // A creator page (on whoever the store holds) visiting `creator` from its subscriptions.
    View* creatorPageVisiting(const std::string& creator) {
        View* v = openPage(false);
        engine::Node* entry = engine::Node::create();
        entry->setStringTag(creator);
        v->addChild(entry);
        tresk::testsupport::asPressOf(entry, [&] { v->onVisitOtherCreativeInfo(entry); });
        return v;
    }
    static void close(engine::Node* window) { tresk::testsupport::closeAsPress(window); }
    void profileOf(const std::string& id) { serve(otherProfile(id, "N" + id)); }

    std::vector<std::string> opened;

private:
    struct Lobby : ILogicEventHandler {} lobby_;
};

TEST_F(CreatorAsk, OnlyTheLiveAskersOwnCreatorOpensAndAnAnswerNobodyAskedOpensNothing) {
    profileOf("u900");
    EXPECT_TRUE(opened.empty()) << "nobody asked";

    // The map page asks for its author, then closes before the answer.
    Page* first = mapPageAsking("u300");
    ASSERT_NE(first, nullptr);
    close(first);
    harness_.step();
    // A creator page asks for another creator.
    View* page = creatorPageVisiting("u400");
    const auto sent = atServer<me::CCustomMapInfo>(2);
    EXPECT_EQ(sent[sent.size() - 2].userid(), "u300");
    EXPECT_EQ(sent.back().userid(), "u400");

    profileOf("u300");
    EXPECT_TRUE(opened.empty()) << "the closed map page's late answer";
    profileOf("u900");
    EXPECT_TRUE(opened.empty()) << "a creator nobody asked for";
    profileOf("u400");
    EXPECT_EQ(opened, std::vector<std::string>{"Nu400"});
    profileOf("u400");
    EXPECT_EQ(opened.size(), 1u) << "one ask, one page";

    // A window that asks again waits only on its newest ask.
    page = creatorPageVisiting("u500");
    engine::Node* u600 = engine::Node::create();
    u600->setStringTag("u600");
    page->addChild(u600);
    tresk::testsupport::asPressOf(page, [&] { page->onVisitOtherCreativeInfo(u600); });
    opened.clear();
    profileOf("u500");
    EXPECT_TRUE(opened.empty());
    profileOf("u600");
    EXPECT_EQ(opened, std::vector<std::string>{"Nu600"});
}

TEST_F(CreatorAsk, TwoLiveAskersOfOneCreatorEachOpenIt) {
    Page* map = mapPageAsking("u200");
    ASSERT_NE(map, nullptr);
    creatorPageVisiting("u200");
    EXPECT_EQ(atServer<me::CCustomMapInfo>(2).size(), 2u);
    profileOf("u200");
    profileOf("u200");
    EXPECT_EQ(opened, (std::vector<std::string>{"Nu200", "Nu200"}));
    profileOf("u200");
    EXPECT_EQ(opened.size(), 2u);
}

// The page opened on the answer about a creator keeps showing that creator when another's profile
// lands after it, and a copy made again from its record shows the same one, not the latest.
TEST_F(CreatorAsk, APageOpenedOnAnAnswerKeepsItsCreatorWhenAnothersProfileComes) {
    creatorPageVisiting("u400");
    profileOf("u400");
    ASSERT_EQ(opened, std::vector<std::string>{"Nu400"});
    auto* page = dynamic_cast<View*>(scene->getChildByName(View::kClassName));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->creatorId, "u400");

    me::SCustomMapInfo later = otherProfile("u900", "Nu900");
    later.mutable_authorinfo()->set_custommaplevel(12090240);
    serve(later);
    EXPECT_EQ(opened.size(), 1u) << "nobody asked for u900";
    EXPECT_EQ(textOf(page, "Root/Player/AuthorName"), "Nu400");
    EXPECT_EQ(textOf(page, "Root/Player/Level/Num"), "5");
    tresk::testsupport::expectCopyDrawsAsWindow(page, scene);
}

// The connection goes with the request out, from either side: its answer never comes, so the
// next connection's profile of that creator opens nothing; the same press asks again.
TEST_F(CreatorAsk, AClosedConnectionEndsTheAskAndThePressAsksAgain) {
    for (bool serverHangsUp : {false, true}) {
        SCOPED_TRACE(serverHangsUp ? "server hang-up" : "own close");
        opened.clear();
        Page* p = mapPageAsking("u200");
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(harness_.loseConnection(serverHangsUp));
        ASSERT_TRUE(harness_.connect());
        profileOf("u200");
        EXPECT_TRUE(opened.empty());
        pressHead(p);
        profileOf("u200");
        EXPECT_EQ(opened, std::vector<std::string>{"Nu200"});
        close(p);
        harness_.step();
    }
}

}  // namespace
}  // namespace workshoptest
