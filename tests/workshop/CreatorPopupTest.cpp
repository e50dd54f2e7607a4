// The creator's edit popup: the dynamic page (after an upload and from the page), the text
// limit, the announcement, the privacy switches and the quick texts.
#include "app/Answers.h"
#include "testkit/AppWays.h"
#include "chat/chat.pb.h"
#include "data/chat/CChatDataMgr.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextField.h"
#include "ui/features/social/ChatQuickMsgEdit.h"
#include "tests/workshop/CreatorPageFixture.h"
#include "ui/neighbours/WindowOpening.h"

namespace workshoptest {
namespace {

// Fixture for tests that call the popup's own handlers as button presses, then read the result
// from three places: the node tree, the tips on screen and the messages that reached the test
// server. Quick texts come from slot 1 of the shared chat store, which each test fills through
// addQuick before opening a popup.
class CreatorPopup : public CreatorPageTest {
protected:
    void SetUp() override {
        CreatorPageTest::SetUp();
        app::installWorkshopFeatureAnswer();
        // The chat store is a singleton that outlives a test, so a line left behind would change
        // the list sizes the next test counts. It is emptied on both sides.
        chat()->fastChats[1].clear();
    }
    void TearDown() override {
        chat()->fastChats[1].clear();
        app::uninstallWorkshopFeatureAnswer();
        CreatorPageTest::TearDown();
    }
    static CChatDataMgr* chat() { return CChatDataMgr::Instance(); }
    // Numbers follow the list size, so the first text gets 1 and the second 2. This writes to the
    // store only and fires no event; a popup that is already open learns of the new line through
    // QuickMessagesUpdate.
    static void addQuick(const std::string& text) {
        pto::chat::FastChat f;
        f.set_fastno(static_cast<int>(chat()->fastChats[1].size()) + 1);
        f.set_content(text);
        chat()->fastChats[1].push_back(f);
    }
    // The map id is handed over before the panel is shown, because the dynamic panel depends on
    // it: with a map the quick button appears, with the default 0 it stays hidden and the message
    // carries no map.
    Popup* openPopup(Popup::PANELTYPE type, uint64_t mapId = 0) {
        Popup* p = tresk::testsupport::openedOnScene<Popup>(
            parent, Popup::kClassName, 0,
            [](Popup::PANELTYPE panel, uint64_t map) {
                Popup* made = Popup::create();
                if (made == nullptr) return made;
                made->initMapInfo(map);
                made->showPanel(panel);
                return made;
            },
            type, mapId);
        EXPECT_NE(p, nullptr);
        return p;
    }
    using CreatorPageTest::at;
    // Paths start at the popup's rootNode, not at the popup itself. Declaring this overload would
    // hide the inherited ones, hence the using line above it.
    static engine::Node* at(Popup* p, const std::string& path) { return nodes::child(p->rootNode, path); }
    static bool shownAt(Popup* p, const std::string& path) { return nodes::shown(at(p, path)); }
    static std::string textOf(Popup* p, const std::string& path) { return nodes::getText(at(p, path)); }
    static bool open(Popup* p) { return p->getParent() != nullptr; }
    // Types into the field as the player does: the text, then the field's event.
    static void type(Popup* p, const std::string& text) {
        tresk::testsupport::asPressOf(p->inputField, [&] {
            p->inputField->setString(text);
            p->onTextFieldEvent();
        });
    }
    // Reads whether the button takes touches, not how it looks. A wrong path also gives false, so
    // a false result means something only next to a true one for the same path.
    static bool active(Popup* p, const std::string& path) {
        auto* w = dynamic_cast<engine::ui::Widget*>(at(p, path));
        return w != nullptr && w->isTouchEnabled();
    }
    static constexpr const char* kYse = "Root/Wnd/InputField/DoubleButton/Btn_Yse";
};

TEST_F(CreatorPopup, AfterAnUploadTheDynamicCarriesTheMap) {
    addQuick("Try my map!");
    // The id needs more than 32 bits, so a cut to 32 bits anywhere on the way would arrive as 0
    // and fail the last check.
    Popup* p = openPopup(Popup::PANEL_DYNAMIC, uint64_t(1) << 40);
    // Publishing takes the popup off its parent; this reference keeps it alive so that open(p) can
    // still ask it.
    engine::RefPtr<Popup> keep(p);
    EXPECT_EQ(textOf(p, "Root/Wnd/InputField/Tips"), "text 100229") << "the page's text replaces the map's";
    EXPECT_EQ(p->inputField->getPlaceHolder(), "text 100233");
    EXPECT_EQ(textOf(p, "Root/Wnd/Title"), "text 100227");
    EXPECT_TRUE(shownAt(p, "Root/Wnd/InputField/Btn_Quick"));
    EXPECT_FALSE(shownAt(p, "Root/Wnd/InputField/Btn_Quick/Bubble"));
    EXPECT_FALSE(shownAt(p, "Root/Wnd/Setting"));
    EXPECT_EQ(textOf(p, "Root/Wnd/InputField/LimitTips"), "160 left");
    type(p, "look");
    tresk::testsupport::asPressOf(p, [&] { p->onClickPublishBtn(nullptr); });
    EXPECT_FALSE(open(p));
    const auto sent = atServer<me::CPublishMsg>(1);
    EXPECT_EQ(sent.back().publishtype(), me::PublishType_1);
    EXPECT_EQ(sent.back().context(), "look");
    EXPECT_EQ(sent.back().mapid(), uint64_t(1) << 40);
}

TEST_F(CreatorPopup, FromThePageTheDynamicGoesWithoutAMap) {
    Popup* p = openPopup(Popup::PANEL_DYNAMIC);
    EXPECT_FALSE(shownAt(p, "Root/Wnd/InputField/Btn_Quick"));
    EXPECT_EQ(p->inputField->getPlaceHolder(), "");

    // Empty: the toast, and the popup stays.
    tresk::testsupport::asPressOf(p, [&] { p->onClickPublishBtn(nullptr); });
    EXPECT_TRUE(open(p));
    // The whole list is compared, so a second tip would fail as well.
    EXPECT_EQ(views.tips, std::vector<std::string>{"text 100232"});

    type(p, "hello");
    tresk::testsupport::asPressOf(p, [&] { p->onClickPublishBtn(nullptr); });
    const auto sent = atServer<me::CPublishMsg>(1);
    // Checks presence, not value: a map id explicitly set to 0 would fail here.
    EXPECT_FALSE(sent.back().has_mapid());
    EXPECT_FALSE(open(p));
}

TEST_F(CreatorPopup, TheLimitAndAQuickTextOverIt) {
    // One character over the limit of 160, so choosing this text must lead to a refusal.
    addQuick(std::string(161, 'q'));
    Popup* p = openPopup(Popup::PANEL_DYNAMIC, 7);
    // The boundary from both sides: 160 characters leave 0 and are still allowed, 161 are 1 over
    // and switch the button off. The short text after that shows the button comes back.
    type(p, std::string(160, 'a'));
    EXPECT_EQ(textOf(p, "Root/Wnd/InputField/LimitTips"), "0 left");
    EXPECT_TRUE(active(p, kYse));
    type(p, std::string(161, 'a'));
    EXPECT_EQ(textOf(p, "Root/Wnd/InputField/LimitTips"), "1 over");
    EXPECT_FALSE(active(p, kYse));
    type(p, "ok");
    EXPECT_TRUE(active(p, kYse));

    // A quick text fills the field without a field event; the publish asks the limit again.
    auto* list = nodes::childAs<engine::ui::ListView>(at(p, "Root/Wnd/InputField/Btn_Quick/Bubble"), "List");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItems().size(), 2u) << "the quick text and the edit cell";
    tresk::testsupport::asPressOf(p, [&] { p->onClickQuickDynamicBtn(nullptr); });
    EXPECT_TRUE(shownAt(p, "Root/Wnd/InputField/Btn_Quick/Bubble"));
    tresk::testsupport::asPressOf(p, [&] { p->onSelectDynamicExample(list->getItems()[0]); });
    EXPECT_FALSE(shownAt(p, "Root/Wnd/InputField/Btn_Quick/Bubble"));
    // The text goes in whole; it is not cut to the limit.
    EXPECT_EQ(p->inputField->getString(), std::string(161, 'q'));
    tresk::testsupport::asPressOf(p, [&] { p->onClickPublishBtn(nullptr); });
    EXPECT_TRUE(open(p));
    EXPECT_EQ(countAtServer<me::CPublishMsg>(), 0u);
    // The last field event counted "ok", so this label can only come from the recount that
    // publishing made.
    EXPECT_EQ(textOf(p, "Root/Wnd/InputField/LimitTips"), "1 over");
    EXPECT_FALSE(active(p, kYse));
}

TEST_F(CreatorPopup, TheQuickListFollowsTheChatStore) {
    addQuick("one");
    Popup* p = openPopup(Popup::PANEL_DYNAMIC, 7);
    auto* list = nodes::childAs<engine::ui::ListView>(at(p, "Root/Wnd/InputField/Btn_Quick/Bubble"), "List");
    ASSERT_EQ(list->getItems().size(), 2u);
    EXPECT_EQ(nodes::getText(at(list->getItems()[0], "Tag")), "one");
    addQuick("two");
    Int2Args changed;
    // The open popup rebuilds its list on this event. The new line goes in before the edit cell,
    // which moves from index 1 to index 2.
    bus().QuickMessagesUpdate.FireEvent(engine::doors::key(), changed, true);
    ASSERT_EQ(list->getItems().size(), 3u);
    EXPECT_EQ(nodes::getText(at(list->getItems()[1], "Tag")), "two");
    // The edit cell opens the app's quick message editor on the workshop's list.
    tresk::testsupport::asPressOf(p, [&] { p->onClickEditQuickDynamicBtn(list->getItems()[2]); });
    auto* editor = dynamic_cast<ChatQuickMsgEdit*>(p->getChildByName("ChatQuickMsgEdit"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getQuickType(), CChatDataMgr::DATATYPE_SECOND);
    // A logout's clear of the chat store takes the lines away with it: only the edit cell stays.
    CChatDataMgr::Instance()->clear();
    // The test fires no event of its own after the clear, so the list has to follow the clear by
    // itself.
    ASSERT_EQ(list->getItems().size(), 1u);
    EXPECT_EQ(list->getItems()[0]->getName(), "Cell_Edit");
}

TEST_F(CreatorPopup, TheAnnouncement) {
    me::SCustomMapInfo own = ownProfile();
    // The stored announcement has to be in place before the popup opens, since it is shown as the
    // field's placeholder. The field's own text is not set from it.
    own.set_buttetin("old words");
    serveOwn(own);
    Popup* p = openPopup(Popup::PANEL_ANNOUNCEMENT);
    EXPECT_EQ(textOf(p, "Root/Wnd/Title"), "text 100225");
    EXPECT_EQ(textOf(p, "Root/Wnd/InputField/Tips"), "text 100228");
    EXPECT_EQ(p->inputField->getPlaceHolder(), "old words");
    EXPECT_FALSE(shownAt(p, "Root/Wnd/InputField/DoubleButton/Btn_Yse"));
    EXPECT_TRUE(shownAt(p, "Root/Wnd/InputField/Btn_Yes"));
    EXPECT_FALSE(shownAt(p, "Root/Wnd/InputField/Btn_Quick"));

    // Over the limit without a field event: the confirm refuses too.
    tresk::testsupport::asPressOf(p->inputField, [&] { p->inputField->setString(std::string(170, 'z')); });
    tresk::testsupport::asPressOf(p, [&] { p->onModifyAnnoucement(nullptr); });
    EXPECT_TRUE(open(p));
    EXPECT_EQ(countAtServer<me::CSetBulletin>(), 0u);

    // Unlike the dynamic, which refuses an empty text with a toast, an empty announcement is a
    // valid way to remove the old one.
    type(p, "");
    tresk::testsupport::asPressOf(p, [&] { p->onModifyAnnoucement(nullptr); });
    EXPECT_FALSE(open(p));
    const auto sent = atServer<me::CSetBulletin>(1);
    // Presence is checked apart from the value, because an unset string field would also read as
    // empty.
    EXPECT_TRUE(sent.back().has_buttetin());
    EXPECT_EQ(sent.back().buttetin(), "") << "an empty announcement is sent";

    // With no stored announcement the placeholder falls back to a standard text.
    creators().m_ownInfo.bulletin.clear();
    Popup* empty = openPopup(Popup::PANEL_ANNOUNCEMENT);
    EXPECT_EQ(empty->inputField->getPlaceHolder(), "text 100231");
}

TEST_F(CreatorPopup, PrivacySwitches) {
    // The setting is a bit mask: 1 is subscriptions (switch 1), 2 is dynamics (switch 2), and each
    // tap flips its bit. Stored 0 with a tap on switch 2 sends 2; stored 5 (4 + 1) with the same
    // tap sends 7, so the 4 survives. Two taps on one switch cancel out and send nothing.
    struct Case {
        int stored;
        std::vector<int> taps;  // switch tags pressed
        bool subscriptionsOn, dynamicsOn;
        // Zero cannot mean "nothing", because turning both switches off really sends 0.
        int sent;  // -1: nothing
    };
    const Case cases[] = {
        {3, {}, true, true, -1},  {3, {1, 2}, true, true, 0}, {0, {2}, false, false, 2},
        {1, {1, 1}, true, false, -1},
        {5, {}, true, false, -1},  // other bits kept: unchanged sends nothing
        {5, {2}, true, false, 7},
    };
    size_t expectedSends = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "stored " << c.stored);
        creators().setPrivateSetting(c.stored);
        Popup* p = openPopup(Popup::PANEL_SETTING);
        EXPECT_EQ(textOf(p, "Root/Wnd/Title"), "text 100226");
        EXPECT_TRUE(shownAt(p, "Root/Wnd/Setting"));
        EXPECT_FALSE(shownAt(p, "Root/Wnd/InputField"));
        // Slot 0 is a filler so that a switch's tag is also its index.
        engine::Node* sw[3] = {nullptr, at(p, "Root/Wnd/Setting/Cell_1/Btn_Switch"), at(p, "Root/Wnd/Setting/Cell_2/Btn_Switch")};
        EXPECT_EQ(nodes::shown(at(sw[1], "On")), c.subscriptionsOn);
        EXPECT_EQ(nodes::shown(at(sw[1], "Off")), !c.subscriptionsOn);
        EXPECT_EQ(nodes::shown(at(sw[2], "On")), c.dynamicsOn);
        for (int tag : c.taps) tresk::testsupport::asPressOf(p, [&] { p->onClickPrivateSettingBtn(sw[tag]); });
        // With exactly one tap, that switch must show the opposite of its starting state. Cases
        // with two taps are judged by what is sent.
        if (c.taps.size() == 1) {
            const int tag = c.taps[0];
            EXPECT_NE(nodes::shown(at(sw[tag], "On")), tag == 1 ? c.subscriptionsOn : c.dynamicsOn);
        }
        tresk::testsupport::asPressOf(p, [&] { p->onClickCloseButton(nullptr, engine::ui::TouchEventType::Began); });
        EXPECT_TRUE(open(p)) << "only a finished touch closes";
        tresk::testsupport::asPressOf(p, [&] { p->onClickCloseButton(nullptr, kEnded); });
        EXPECT_FALSE(open(p));
        if (c.sent >= 0) {
            ++expectedSends;
            // The count runs on across the cases, so the last message is the one this case sent.
            const auto sent = atServer<me::CSetCustomMapState>(expectedSends);
            EXPECT_EQ(sent.back().openstate(), c.sent);
        } else {
            EXPECT_EQ(countAtServer<me::CSetCustomMapState>(), expectedSends);
        }
        EXPECT_EQ(creators().getPrivateSetting(), c.stored) << "the store waits for the server";
    }
}

TEST_F(CreatorPopup, RefusedSendsShowTheTip) {
    // With the connection gone, each of the three sends below fails and adds one tip.
    harness_.disconnect();
    Popup* dynamic = openPopup(Popup::PANEL_DYNAMIC);
    type(dynamic, "words");
    tresk::testsupport::asPressOf(dynamic, [&] { dynamic->onClickPublishBtn(nullptr); });
    EXPECT_TRUE(open(dynamic)) << "the text is kept for another try";
    Popup* notice = openPopup(Popup::PANEL_ANNOUNCEMENT);
    type(notice, "words");
    tresk::testsupport::asPressOf(notice, [&] { notice->onModifyAnnoucement(nullptr); });
    EXPECT_TRUE(open(notice));
    creators().setPrivateSetting(3);
    Popup* privacy = openPopup(Popup::PANEL_SETTING);
    // The tap turns the stored 3 into 2. Without a change, closing would send nothing and there
    // would be no third tip.
    tresk::testsupport::asPressOf(privacy, [&] { privacy->onClickPrivateSettingBtn(at(privacy, "Root/Wnd/Setting/Cell_1/Btn_Switch")); });
    tresk::testsupport::asPressOf(privacy, [&] { privacy->onClickCloseButton(nullptr, kEnded); });
    EXPECT_FALSE(open(privacy)) << "the settings can always be left";
    EXPECT_EQ(views.tips, (std::vector<std::string>{"text 3004", "text 3004", "text 3004"}));

    // The back key closes the topmost shown popup.
    harness_.key(engine::KeyCode::Back);
    // The privacy popup is already closed, so the announcement, opened after the dynamic, is on
    // top. One key press closes just that one.
    EXPECT_FALSE(open(notice));
    EXPECT_TRUE(open(dynamic));
}

TEST_F(CreatorPopup, ThePageOpensThePopupOfEachButton) {
    serveOwn(ownProfile());
    View* v = openPage(true, 0);
    // The number is the panelType each button must open.
    const std::pair<const char*, int> buttons[] = {
        {"Root/Page/Page_1/Btn_Publish", 0}, {"Root/Player/Btn_Setting", 1}, {"Root/Player/Announcement/Btn_Edit", 2}};
    for (const auto& [path, type] : buttons) {
        SCOPED_TRACE(path);
        // The path is copied into p because a structured binding cannot be captured by name in
        // every C++ standard that has them.
        tresk::testsupport::asPressOf(v, [&, p = path] { v->onShowPopUpPanel(at(v, p)); });
        auto* p = dynamic_cast<Popup*>(v->getChildByName(View::kPopupName));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->panelType, type);
        // A copy made again from how it opened shows the same panel.
        ASSERT_NE(p->windowRecord(), nullptr);
        const engine::RefPtr<engine::Node> copy(tresk::testsupport::asOpeningOf(
            "PlayerInfoPopUpPanel", [&] { return ui::neighbours::WindowClasses::again(*p->windowRecord(), v); }));
        auto* again = dynamic_cast<Popup*>(copy.get());
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->panelType, type);
        // The loop never closes the popup of the previous pass, so a count of 1 shows that a new
        // one replaces it. The copy is still alive here and must not have joined the page under
        // the same name.
        int count = 0;
        for (engine::Node* c : v->getChildren()) count += c->getName() == View::kPopupName;
        EXPECT_EQ(count, 1);
    }
}

}  // namespace
}  // namespace workshoptest
