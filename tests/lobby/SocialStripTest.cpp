// The lobby's social side: private and team messages, the mail point, the golden horn, the chat
// and guild buttons, the guild windows and the invitation rewards.

#include "assign/assign.pb.h"
#include "testkit/AppWays.h"
#include "city/city.pb.h"
#include "config/common/CommonRecords.h"
#include "engine/Timeline.h"
#include "engine/base/DoorKeyRing.h"
#include "guild/guild.pb.h"
#include "tests/support/StandInOpenings.h"
#include "tests/lobby/LobbyFixture.h"
#include "tests/support/OpenedWindows.h"
#include "ui/neighbours/LobbyFeatureCalls.h"
#include "tests/support/ActFaults.h"

namespace lobbytest {
namespace {

// Stands in for the social store. Its answers are read from plain fields at the moment of the
// call, so a test sets the fields first and then fires the event that makes the lobby ask.
struct Chats : data::SocialStoreNeighbour {
    int newMessages = 0, mails = 0;
    std::string teamName, teamText;
    int teamType = 0;
    bool hasTeam = false;
    int NewMessageCount() override { return newMessages; }
    // The three outputs are written even when there is no team message; the returned flag alone
    // tells whether they count.
    bool newestTeamMessage(std::string& name, std::string& text, int& type) override {
        name = teamName;
        text = teamText;
        type = teamType;
        return hasTeam;
    }
    int unreadMailCount() override { return mails; }
};

// Records the lobby's calls as text lines in the order they come, so a test can compare the whole
// list and catch an extra or repeated call as well as a missing one.
struct Features : ui::neighbours::LobbyFeatureCalls {
    std::vector<std::string> calls;
    // Not owned. It stays null, meaning no horn bar in the game lobby, until a test points it at a
    // node it has built.
    engine::Node* lobbyBar = nullptr;
    void showNewFansType(engine::Node*, int kind) override { calls.push_back("show " + std::to_string(kind)); }
    void hideNewFansType(engine::Node*, int kind) override { calls.push_back("hide " + std::to_string(kind)); }
    void updateGuildCreate(engine::Node*) override { calls.push_back("update create"); }
    void updateInvite(engine::Node*) override { calls.push_back("update invite"); }
    engine::Node* gameLobbyHornBar(engine::Node*) override { return lobbyBar; }
    // The lobby's social windows open whole on their arguments: stand-ins, the chat's noting
    // its tab and whether it is the team's here.
    static inline Features* bench = nullptr;
    // Each opening is registered under its window's name, and its lambda takes the arguments that
    // window is opened with. A name added here belongs in kWindows too, or TearDown will not
    // remove it.
    static void installStandIns() {
        using tresk::testsupport::installStandInOpening;
        installStandInOpening<"Chat">([](int tab, bool team) -> engine::Node* {
            // to_string writes the bool as 1 or 0, so tab -1 with the team flag set is noted as
            // "chat -1 1".
            if (bench != nullptr) bench->calls.push_back("chat " + std::to_string(tab) + " " + std::to_string(team));
            return engine::Layer::create();
        });
        installStandInOpening<"NewFans">([](int) -> engine::Node* { return engine::Layer::create(); });
        installStandInOpening<"GuildCreateHUD">([]() -> engine::Node* { return engine::Layer::create(); });
        installStandInOpening<"GuildMainHUD">([]() -> engine::Node* { return engine::Layer::create(); });
        installStandInOpening<"InviteFBHUD">([]() -> engine::Node* { return engine::Layer::create(); });
        installStandInOpening<"Friend">([]() -> engine::Node* { return engine::Layer::create(); });
        installStandInOpening<"EmailPanel">([]() -> engine::Node* { return engine::Layer::create(); });
    }
};

class SocialTest : public LobbyTest {
protected:
    // The same seven names that installStandIns registers; TearDown walks this list to take them
    // out again.
    static constexpr const char* kWindows[] = {"Chat", "NewFans", "GuildCreateHUD", "GuildMainHUD", "InviteFBHUD",
                                               "Friend", "EmailPanel"};
    void SetUp() override {
        LobbyTest::SetUp();
        // Both doubles go in before a test calls enter(), so the lobby meets them from its first
        // question on.
        korvo_util::Neighbour<data::SocialStoreNeighbour>::swap(&chats);
        ui::neighbours::Neighbour<ui::neighbours::LobbyFeatureCalls>::swap(&features);
        Features::bench = &features;
        Features::installStandIns();
    }
    void TearDown() override {
        for (const char* cls : kWindows) ui::neighbours::WindowMakers::remove(cls);
        Features::bench = nullptr;
        ui::neighbours::Neighbour<ui::neighbours::LobbyFeatureCalls>::install(nullptr);
        korvo_util::Neighbour<data::SocialStoreNeighbour>::install(nullptr);
        // The role store is a singleton that outlives the test, so rewards synced by one test
        // would otherwise still be counted in the next.
        RoleInfoManager::s_Instance.m_inviteRewards.clear();
        LobbyTest::TearDown();
    }
    // Fires the chat event as the lobby hears it. The arguments hold only a pointer to the
    // caller's string, often a temporary, so the text is good for the length of FireEvent and no
    // longer.
    void message(int channel, const std::string& text) {
        GetMessageEventArgs a;
        a.channel = channel;
        a.text3 = &text;
        Singleton<LogicEventSystem>::ms_Singleton->ChatMessageUpdate.FireEvent(engine::doors::key(), a);
    }
    Chats chats;
    Features features;
};

TEST_F(SocialTest, PrivateMessagesShowTheStripUnlessTheChatIsOpen) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    message(3, "hi");  // no new messages counted: nothing
    EXPECT_TRUE(features.calls.empty());
    // From here on the store reports unread lines, so the empty call lists further down must come
    // from the open chat window or the channel, not from a zero count.
    chats.newMessages = 2;
    h->logs.clear();
    message(3, "hi");
    EXPECT_NE(s->getChildByName("NewTips"), nullptr);
    // Comparing the whole list also checks that one message asks for the strip once.
    EXPECT_EQ(features.calls, std::vector<std::string>{"show 2"});
    // The history's summary (no text) shows the strip too.
    features.calls.clear();
    message(1, "");
    EXPECT_EQ(features.calls, std::vector<std::string>{"show 2"});
    // With the chat window open: no strip.
    tresk::testsupport::standInWindowOnScene(s, "ChatPanel", "ChatPanel", 0);
    features.calls.clear();
    message(3, "again");
    EXPECT_TRUE(features.calls.empty());
    // Other channels do nothing here.
    message(2, "world");
    message(9, "x");
    EXPECT_TRUE(features.calls.empty());
}

// The chat window and the mail box tell the lobby they closed: lines still unread show the strip.
TEST_F(SocialTest, AChatOrMailBoxClosedOverUnreadLinesShowsTheStrip) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    auto closed = [](const char* name) {
        StringArgs a;
        a.text = name;
        Singleton<LogicEventSystem>::ms_Singleton->PanelClosed.FireEvent(a);
    };
    closed("ChatPanel");  // all read: nothing
    EXPECT_TRUE(features.calls.empty());
    // Stays at 1 to the end of the test, so the two closes that show nothing are not explained by
    // everything having been read.
    chats.newMessages = 1;
    for (const char* name : {"ChatPanel", "EmailPanel"}) {
        features.calls.clear();
        closed(name);
        EXPECT_EQ(features.calls, std::vector<std::string>{"show 2"}) << name;
    }
    // Another window's close, or a chat window still up under the one that closed: no strip.
    features.calls.clear();
    closed("SeasonResult");
    tresk::testsupport::standInWindowOnScene(s, "ChatPanel", "ChatPanel", 0);
    // The mail box's close showed the strip in the loop above; the only difference now is the
    // ChatPanel standing on the scene.
    closed("EmailPanel");
    EXPECT_TRUE(features.calls.empty());
}

TEST_F(SocialTest, ATeamMessageRestartsTheBubbleWithItsText) {
    auto* voice = new config::common::TipsModule();
    // The key works out as 731 * 10000 + 180 = 7310180. The record is registered before any
    // message arrives, so its text is there when the voice line is drawn.
    voice->Id = 731 * 10000 + 180;
    voice->Text = "[voice]";
    zeph::xconf::TableConfigs::registerConf(config::common::TipsModule::runtime_typeid(), voice);
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    engine::Node* bubble = at("Root/ChatTeam");
    ASSERT_NE(bubble, nullptr);
    EXPECT_FALSE(bubble->isVisible());
    chats.hasTeam = true;
    chats.teamName = "Ann";
    chats.teamText = "go";
    // The bubble's name and text come from the store double, not from the event, so its fields
    // must be filled before this call.
    message(4, "go");
    EXPECT_TRUE(bubble->isVisible());
    EXPECT_EQ(dynamic_cast<engine::ui::Text*>(at("Root/ChatTeam/Name"))->getString(), "Ann");
    EXPECT_EQ(dynamic_cast<engine::ui::Text*>(at("Root/ChatTeam/CWText_4"))->getString(), "go");
    // The same number of frames is enough to end the bubble further down, so the next message has
    // to bring it up again from a finished run.
    h->frames(200);
    chats.teamType = 3;  // voice bit
    message(4, "");
    // The store's text is still "go"; the message type makes the bubble show the configured line
    // instead.
    EXPECT_EQ(dynamic_cast<engine::ui::Text*>(at("Root/ChatTeam/CWText_4"))->getString(), "[voice]");
    // Exactly one action: a new message replaces the bubble's timeline. A second one left running
    // could hide the bubble too early.
    EXPECT_EQ(bubble->getNumberOfRunningActions(), 1u);
    // 360 frames of a 60 fps timeline: six seconds later the bubble is gone.
    h->frames(200);
    EXPECT_FALSE(bubble->isVisible());
    // The team lines emptied as a whole (a logout, a new room): a bubble up goes, none comes.
    message(4, "go");
    ASSERT_TRUE(bubble->isVisible());
    GetMessageEventArgs relisted;
    relisted.channel = 4;
    // The double still has hasTeam set and a text to offer, so it is this flag that takes the
    // bubble down, not an empty answer from the store.
    relisted.relisted = true;
    Singleton<LogicEventSystem>::ms_Singleton->ChatMessageUpdate.FireEvent(engine::doors::key(), relisted);
    EXPECT_FALSE(bubble->isVisible());
    // Hiding alone is not enough: the timeline must be stopped as well, so that it no longer acts
    // on the hidden bubble.
    EXPECT_EQ(bubble->getNumberOfRunningActions(), 0u);
}

TEST_F(SocialTest, TheMailPointCountsUnreadMail) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    engine::Node* point = at("Root/BtnBar_2/Btn_Mail/Point");
    ASSERT_NE(point, nullptr);
    chats.mails = 3;
    // The event carries no count. The lobby asks unreadMailCount when it hears the event, which is
    // why the change to 0 below needs an event of its own.
    Singleton<LogicEventSystem>::ms_Singleton->SystemMessageUpdate.FireEvent(engine::doors::key(), GetSystemMessageEventArgs());
    EXPECT_TRUE(point->isVisible());
    EXPECT_EQ(dynamic_cast<engine::ui::Text*>(at("Root/BtnBar_2/Btn_Mail/Point/Num"))->getString(), "3");
    chats.mails = 0;
    Singleton<LogicEventSystem>::ms_Singleton->SystemMessageUpdate.FireEvent(engine::doors::key(), GetSystemMessageEventArgs());
    EXPECT_FALSE(point->isVisible());
}

TEST_F(SocialTest, GoldenHornPassesAndBothBars) {
    struct Case {
        float bar, text;
        int n;
    };
    // d = (bar + text) / 50 s: above 30 s one pass, 30 s two, 10 s four, nothing to scroll one.
    for (const Case& c : {Case{1000, 600, 1}, Case{1000, 500, 2}, Case{300, 200, 4}, Case{0, 0, 1}}) {
        float d = 0.f;
        int n = 0;
        MainScene::goldenHornPasses(c.bar, c.text, d, n);
        EXPECT_EQ(n, c.n) << c.bar << "+" << c.text;
        EXPECT_FLOAT_EQ(d, (c.bar + c.text) / 50.f);
    }
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    engine::Node* lobbyWindow = tresk::testsupport::standInWindowOnScene(s, "GameLobby", "GameLobby");
    ASSERT_NE(lobbyWindow, nullptr);
    auto* lobbyBar = engine::Node::create();
    // The bar is built by hand with a Txt inside a Rect, the same inner path as the lobby's own
    // Chat_Golden, so that one notice can fill both.
    auto* rect = engine::Node::create();
    auto* txt = engine::ui::Text::create();
    rect->addChild(txt, 0, "Txt");
    lobbyBar->addChild(rect, 0, "Rect");
    lobbyWindow->addChild(lobbyBar);
    // From now on gameLobbyHornBar returns this node; before that it answered null.
    features.lobbyBar = lobbyBar;
    // The notice store's golden horn as the lobby hears it.
    noticeToLobby([] { MainScene::AddGoldenHorn("big news"); });
    EXPECT_EQ(dynamic_cast<engine::ui::Text*>(at("Root/Chat_Golden/Rect/Txt"))->getString(), "big news");
    EXPECT_EQ(txt->getString(), "big news");
    // The texts are checked straight after the notice, the bars' visibility only after one step.
    h->step();
    EXPECT_TRUE(s->m_pGoldenHornBar->isVisible());
    EXPECT_TRUE(lobbyBar->isVisible());
}

TEST_F(SocialTest, ChatButtonsOpenOneChatWindowAndClearTheStrip) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    auto* button = engine::ui::Button::create();
    button->setTag(2);
    // Two members make a team for the touch with tag 2, which must open the chat with the team
    // flag on. The count lives in a singleton and is put back to 0 at the end.
    CTeamMgr::Instance()->m_memberNum = 2;
    tresk::testsupport::asPressOf(s, [&] { s->touchChat(button, engine::ui::TouchEventType::Ended); });
    tresk::testsupport::asPressOf(s, [&] { s->touchGlobalChat(nullptr, engine::ui::TouchEventType::Ended); });
    button->setTag(0);
    tresk::testsupport::asPressOf(s, [&] { s->touchChat(button, engine::ui::TouchEventType::Ended); });
    // This local hides the fixture's chats double for the rest of the test.
    int chats = 0;
    for (engine::Node* c : s->getChildren()) chats += c->getName() == "ChatPanel" ? 1 : 0;
    // Three touches opened three chats, as the recorded calls show, so each opening must have
    // removed the window before it.
    EXPECT_EQ(chats, 1);
    EXPECT_EQ(features.calls, (std::vector<std::string>{"chat -1 1", "chat 0 0", "chat -1 0"}));
    EXPECT_FALSE(s->hideNewFansTip(2));  // no strip yet: nothing to hide
    noticeToLobby([&] { s->showNewFansTip(); });
    // The return value tells whether a strip was there to hide: false before showNewFansTip, true
    // after it.
    EXPECT_TRUE(s->hideNewFansTip(1));
    CTeamMgr::Instance()->m_memberNum = 0;
}

TEST_F(SocialTest, GuildRequestsAndWindowsByCode) {
    ASSERT_TRUE(h->connect());
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    auto& self = RoleInfoManager::s_Instance.m_selfInfo;
    // The id decides what the guild button asks for: with 0 it requests the list of guilds, with 4
    // the player's own guild.
    self.guildId = 0;
    press(at("Root/BtnBar_1/Btn_5"));
    self.guildId = 4;
    press(at("Root/BtnBar_1/Btn_5"));
    ASSERT_TRUE(h->waitForSent(idOf<pto::guild::CGuildInfoRequire>()));
    // Checked after the info request has gone out, so both presses are done: a count of 1 shows
    // that the second press did not ask for the list again.
    EXPECT_EQ(h->sentOf<pto::guild::CGuildListRandRequire>(idOf<pto::guild::CGuildListRandRequire>()).size(), 1u);

    auto code = [](int v) {
        IntArgs a;
        a.value = v;
        Singleton<LogicEventSystem>::ms_Singleton->OpenClan.FireEvent(engine::doors::key(), a);
    };
    code(1);
    // Repeating the code while the create window is up must leave that window in place.
    code(1);
    EXPECT_NE(s->getChildByName("GuildCreateHUD"), nullptr);
    code(3);  // no main window: nothing
    // Moves from one window to the other: the create window has to be gone once the main one
    // stands.
    code(2);
    EXPECT_EQ(s->getChildByName("GuildCreateHUD"), nullptr);
    EXPECT_NE(s->getChildByName("GuildMainHUD"), nullptr);
    code(2);
    code(3);
    code(7);
    // The list is never cleared in this test, so it covers every code fired so far: one update in
    // all, and none from the unknown code 7.
    EXPECT_EQ(features.calls, std::vector<std::string>{"update create"});
    code(-1);
    EXPECT_EQ(s->getChildByName("GuildMainHUD"), nullptr);

    h->disconnect();
    // Drops what was logged earlier, so that only the two presses made without a connection are
    // looked at. Each must end in the network tip.
    h->logs.clear();
    press(at("Root/BtnBar_1/Btn_5"));
    press(at("Root/BtnBar_2/Btn_City"));
    EXPECT_EQ(tips(), (std::vector<int>{MainScene::kTipNetworkError, MainScene::kTipNetworkError}));
    // The role store is shared between tests, so the guild id set here must not stay behind.
    self.guildId = -1;
}

TEST_F(SocialTest, OnlyUnclaimedReachedInvitationRewardsCount) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    auto reward = [](bool claimed, int cur, int target) {
        // All rewards get the same id, so the count of 2 below also shows that entries are counted
        // one by one and not merged by id.
        pto::assign::SInvateRewardInfo_RewardInfo r;
        r.set_rewardid(1);
        r.set_rewardstatus(claimed);
        r.set_curprogress(cur);
        r.set_targetprogress(target);
        return r;
    };
    // The rewards come to the role store, which tells them: the lobby draws its button from there.
    auto sync = [](std::initializer_list<pto::assign::SInvateRewardInfo_RewardInfo> rewards) {
        pto::assign::SInvateRewardInfo m;
        for (const auto& r : rewards) *m.add_rewardinfos() = r;
        // Hands the message straight to the role store, so this test needs no connection.
        RoleInfoManager::s_Instance.processSInvateRewardInfo(m);
    };
    tresk::testsupport::asPressOf(s, [&] { s->touchInviteFriends(nullptr, engine::ui::TouchEventType::Ended); });
    // Of the four, 3 of 3 and 5 of 3 count. The 9 of 3 is already claimed and 2 of 3 is short of
    // its target, which leaves 2. Progress equal to the target is enough.
    sync({reward(false, 3, 3), reward(true, 9, 3), reward(false, 2, 3), reward(false, 5, 3)});
    engine::Node* point = at("Root/BtnBar_2/Btn_Invite/Point");
    ASSERT_NE(point, nullptr);
    EXPECT_TRUE(point->isVisible());
    EXPECT_EQ(dynamic_cast<engine::ui::Text*>(at("Root/BtnBar_2/Btn_Invite/Point/Num"))->getString(), "2");
    EXPECT_EQ(features.calls, std::vector<std::string>{"update invite"});
    // The new list replaces the old one: the two open rewards are gone, the claimed one does not
    // count, and at zero the point is hidden.
    sync({reward(true, 9, 3)});
    EXPECT_FALSE(point->isVisible());
}

}  // namespace
}  // namespace lobbytest
