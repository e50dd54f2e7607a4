// The chat window as the running app opens it from the lobby: a scripted exchange from the
// logic server on every sub-tab and the private tab, and lines sent from the input bar and the
// quick panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppLinks.h"
#include "chat/chat.pb.h"
#include "config/TableConfigs.h"
#include "data/LogicLink.h"
#include "data/chat/CChatDataMgr.h"
#include "data/role/RoleInfoManager.h"
#include "data/team/CTeamMgr.h"
#include "engine/media/Label.h"
#include "engine/media/LayoutKinds.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextField.h"
#include "tests/support/ScreenTestHarness.h"
#include "testkit/AppWays.h"
#include "tests/ui/ChatFixture.h"
#include "ui/common/MessageTip.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/features/social/Chat.h"
#include "ui/lobby/MainScene.h"
#include "ui/scene/SceneManager.h"

namespace {

using chattest::channelLine;

// Opens the chat window from the lobby with all links installed and a scripted logic server behind
// them. Messages go in through the harness's connection and are handled before the window opens,
// so the window has to build its lists from what the stores already hold. The test then visits the
// public sub-tabs and the private tab, sends one line from the input bar and one from the quick
// panel, and reads both back on the server's side. The singletons are shared with other tests, so
// the end takes them down again.
TEST(ChatWindowLinks, TheLobbyOpensTheChatOnAScriptedExchange) {
    tresk::testsupport::ScreenTestHarness h;
    for (int id : {40003, 40004, 40005}) chattest::text(id, "#1");
    engine::registerMediaLayoutKinds();
    SceneManager::destroyInstance();
    app::installLinks();
    RoleInfo& self = RoleInfoManager::s_Instance.m_selfInfo;
    self.userId = "me";
    self.nickName = "Me";
    self.guildId = 8;
    // The size of the group decides which sub-tab the window opens on. It is set back to 0 at the
    // end because the team manager outlives this test.
    CTeamMgr::Instance()->m_memberNum = 2;
    CChatDataMgr& chat = *CChatDataMgr::Instance();
    chat.Init();
    ASSERT_TRUE(h.connect());

    const int incoming = data::LogicLink::idOf<pto::chat::SSendMessage>();
    pto::chat::SSendMessage invite = channelLine(pto::chat::CHANNEL_TYPE_WORLD, "cat", "come", 3, 9);
    // The extra data makes this an invitation. It travels on the world channel like "hello world",
    // but is listed on a sub-tab of its own.
    invite.set_msg1(R"({"type":1,"value":5,"sender":"Map","inviteuserid":"cat"})");
    pto::chat::SSendMessage whisper = channelLine(pto::chat::CHANNEL_TYPE_PRIVATE, "ann", "psst", 0, 1);
    // Names the own account as the receiver, so the line belongs to the conversation with its
    // sender, ann.
    whisper.set_targetuserid("me");
    pto::chat::SChatData quick;
    auto* q = quick.add_fastchats();
    q->set_fastno(1);
    q->set_content("gg");
    ASSERT_TRUE(h.deliver(data::LogicLink::idOf<pto::chat::SChatData>(), quick));
    // deliver brings a message to the client's side and handleAll processes it. Handling after
    // each one keeps the order of arrival fixed.
    h.handleAll();
    for (const auto& m : {channelLine(pto::chat::CHANNEL_TYPE_WORLD, "bob", "hello world", 1),
                          channelLine(pto::chat::CHANNEL_TYPE_GUILD, "gil", "guild news", 2), invite,
                          whisper}) {
        ASSERT_TRUE(h.deliver(incoming, m));
        h.handleAll();
    }

    MainScene* lobby = MainScene::create();
    ASSERT_NE(lobby, nullptr);
    h.runScene(lobby);
    ASSERT_TRUE(h.connected());
    // Entering the lobby clears the team lines; this one comes once it runs.
    ASSERT_TRUE(h.deliver(incoming, channelLine(pto::chat::CHANNEL_TYPE_TEAM, "tim", "team talk", 4)));
    h.handleAll();
    tresk::testsupport::asPressOf(lobby, [&] { lobby->touchGlobalChat(nullptr, engine::ui::TouchEventType::Ended); });
    // The window needs a few frames after the press before it can be looked up.
    h.frames(4);
    auto* w = dynamic_cast<Chat*>(lobby->getChildByName("ChatPanel"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->getLocalZOrder(), 300);
    // A group of two opens on the team sub-tab.
    EXPECT_EQ(w->publicSubTab(), 3);
    auto rowText = [w](const char* path) {
        engine::ui::TableViewCell* cell = w->table()->cellAtIndex(0);
        auto* label = cell != nullptr ? dynamic_cast<engine::Label*>(cell->getChildByPath(path)) : nullptr;
        return label != nullptr ? label->getString() : std::string("<none>");
    };
    // Calls the widget's own touch listener as a finished touch. An ASSERT in a lambda leaves only
    // the lambda, so after a wrong path the test reports it and carries on with the next step.
    auto press = [](engine::Node* root, const std::string& path) {
        auto* b = dynamic_cast<engine::ui::Widget*>(root->getChildByPath(path));
        ASSERT_NE(b, nullptr) << path;
        tresk::testsupport::asPressOf(b, [&] { b->getTouchEventListener()(b, engine::ui::TouchEventType::Ended); });
    };
    // Pairs each sub-tab with the text expected there. The index counts from 0 but the widget
    // names from 1, so sub-tab 2, the invitations, is opened through "Cell_3".
    const std::pair<int, const char*> subTabs[] = {{0, "hello world"}, {1, "guild news"}, {2, "come"}, {3, "team talk"}};
    for (const auto& [sub, text] : subTabs) {
        SCOPED_TRACE(sub);
        press(w->root(), "Root/Wnd/Public/Cell_" + std::to_string(sub + 1) + "/Back");
        // One row each also proves the sorting: the invitation came in on the world channel, yet
        // the world sub-tab holds a single line.
        ASSERT_EQ(w->numberOfCellsInTableView(w->table()), 1);
        EXPECT_NE(rowText("Cell/Cell_3/Msg/textRenderer").find(text), std::string::npos);
    }
    press(w->root(), "Root/Wnd/TabBar/Btn_2");
    // No one was picked by hand: ann is chosen because hers is the only conversation.
    EXPECT_EQ(w->currentTarget(1), "ann");
    ASSERT_EQ(w->numberOfCellsInTableView(w->table()), 1);
    EXPECT_NE(rowText("Cell/Cell_1/Msg/textRenderer").find("psst"), std::string::npos);

    // Sent from the bar to ann, then from the quick panel on the world sub-tab.
    tresk::testsupport::asPressOf(w->inputField(), [&] { w->inputField()->setString("hi ann"); });
    press(w->root(), "Root/Wnd/Message/Input/Btn_Enter");
    // Moves the server clock on by 2 seconds, so the two sends below do not carry the same time.
    h.serverSeconds += 2;
    press(w->root(), "Root/Wnd/TabBar/Btn_1");
    press(w->root(), "Root/Wnd/Public/Cell_1/Back");
    auto* quickList = dynamic_cast<engine::ui::ListView*>(
        w->root()->getChildByPath("Root/Wnd/Message/Input/Btn_Quick/Bubble/List"));
    ASSERT_NE(quickList, nullptr);
    // The list has two items although the server sent one quick line; the first item is the
    // server's "gg".
    ASSERT_EQ(quickList->getItems().size(), 2u);
    auto* quickRow = quickList->getItem(0);
    tresk::testsupport::asPressOf(
        quickRow, [&] { quickRow->getTouchEventListener()(quickRow, engine::ui::TouchEventType::Ended); });
    const int out = data::LogicLink::idOf<pto::chat::CChatMessage>();
    // Sending goes over a connection, so the test waits until both messages have arrived before it
    // compares them.
    ASSERT_TRUE(h.waitForSent(out, 2));
    const auto sent = h.sentOf<pto::chat::CChatMessage>(out);
    ASSERT_EQ(sent.size(), 2u);
    // The target follows the tab that was open at the moment of sending: the first line goes to
    // ann privately, the second to the world channel because the tab was changed in between.
    EXPECT_EQ(sent[0].channeltype(), pto::chat::CHANNEL_TYPE_PRIVATE);
    EXPECT_EQ(sent[0].targetuserid(), "ann");
    EXPECT_EQ(sent[0].msg(), "hi ann");
    EXPECT_EQ(sent[1].channeltype(), pto::chat::CHANNEL_TYPE_WORLD);
    EXPECT_EQ(sent[1].msg(), "gg");

    // The lobby's children, the chat window among them, are removed while the stores and links
    // they use still exist. Then an empty scene takes the lobby's place, and only after that are
    // the shared objects destroyed.
    tresk::testsupport::asSceneLeave([&] { lobby->removeAllChildrenWithCleanup(true); });
    h.runScene(engine::Scene::create());
    MessageTip::deinit();
    PopBoxesManager::destroy();
    app::uninstallLinks();
    CChatDataMgr::destroyInstance();
    CTeamMgr::Instance()->m_memberNum = 0;
    RoleInfoManager::s_Instance.m_selfInfo.clear();
    SceneManager::destroyInstance();
    zeph::xconf::TableConfigs::releaseAllForTesting();
}

}  // namespace
