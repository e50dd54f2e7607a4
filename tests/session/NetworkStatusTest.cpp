// The connection state stepped by Update(dt) with recording fakes of the layers above it,
// a fake battle connection and the real logic connection against servers on 127.0.0.1.

#include <thread>

#include "SessionFakes.h"
#include "SessionFixture.h"
#include "engine/base/DoorKeyRing.h"
#include "net/ini/ReadIniConfig.h"
#include "session/DeterminismFileUtil.h"
#include "session/NetworkStatusManager.h"
#include "session/UPSMgr.h"

using namespace sessiontest;

namespace {

constexpr float kStep = 2.1f;  // just over the 2-second check

class NetworkStatusTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        nsm = NetworkStatusManager::getSingleton();
        // The singleton lives for the process: every test starts from the initial state.
        nsm->m_bPendingReconnect = false;
        nsm->m_szBattleServerAddress.clear();
        nsm->m_iBattleServerPort = -1;
        nsm->m_ullMatchId = 0;
        nsm->m_iPlayerIndex = 0;
        nsm->m_iTeamIndex = 0;
        nsm->m_fBattleConnectTimer = 0;
        nsm->m_iLogicConnectFailures = 0;
        nsm->m_iBattleReconnectAttempts = 0;
        nsm->m_bReconnectEnabled = true;
        nsm->m_llLastLogicRetryTime = 0;
        nsm->m_bBattleReconnectPending = false;
        NetworkStatusManager::s_fCheckAccumulator = 0;
        nsm->init();
        loginEvents.clear();
        events.LoginResult.RegisterCallback(engine::doors::key(), &loginHandler, [this](const LogicEventArgs& a) {
            const auto& e = static_cast<const LoginCodeEventArgs&>(a);
            loginEvents.push_back(std::to_string(e.code) + " " + e.text1 + " " + e.text2 + " " + e.text3 + " " +
                                  std::to_string(e.value));
            return true;
        });
        events.GMSwitch.RegisterCallback(engine::doors::key(), &loginHandler, [this](const LogicEventArgs&) {
            gmEvents++;
            return true;
        });
        ReadIniConfig::INI_SERVER_IP = "127.0.0.1";
        ReadIniConfig::INI_SERVER_PORT = LoopbackTcpServer::closedPort();
    }
    void TearDown() override {
        nsm->deinit();
        SessionTest::TearDown();
    }

    // One rendered frame of the common scene update: the pump, then the connection state.
    // A logic connect that the step started is waited for (bounded), so that its result is
    // the next frame's event.
    void frame(float dt) {
        net()->UpdateNet();
        sceneStep(dt);
        if (net()->isBusy() && !net()->isConnected()) waitUntil([] { return LogicNet::hasPendingResult(); });
    }
    // The connection state's part of the common scene's own step (a timer of that scene).
    void sceneStep(float dt) {
        tresk::testsupport::asTimerOf("CommonScene", [this, dt] { nsm->Update(dt); });
    }
    // A 2-second step followed by the frame that delivers what it caused.
    void step() {
        frame(kStep);
        net()->UpdateNet();
        // The network thread reports a failed connect before it releases the watcher; the next
        // check retries only once it has, so wait for that (bounded) as the real frames would.
        waitUntil([] { return !net()->isBusy() || net()->isConnected(); });
    }
    void startBattle() {
        fakes.ui.scene = session::UiLink::kBattleScene;
        nsm->setBattleServer("1.2.3.4", 9000, 88, 2, 1);
        nsm->m_iLogicConnectFailures = 5;  // the logic side stays quiet in these tests
        fakes.log.clear();
    }
    // The battle started, its connection down and every reconnect failing, for that many checks.
    void loseTheBattle(int checks) {
        startBattle();
        fakes.battle.state = FakeBattleLink::kDown;
        fakes.battle.afterReconnect = FakeBattleLink::kDown;
        for (int i = 0; i < checks; ++i) sceneStep(kStep);
    }

public:
    Fakes fakes;
    NetworkStatusManager* nsm = nullptr;
    struct Handler : ILogicEventHandler {
    } loginHandler;
    std::vector<std::string> loginEvents;
    int gmEvents = 0;
};

}  // namespace

TEST_F(NetworkStatusTest, FiveLogicFailuresShowTheBoxOnlyOnTheFifthAndThenWaitForItsButton) {
    for (int failure = 1; failure <= 5; ++failure) {
        SCOPED_TRACE(failure);
        step();
        EXPECT_EQ(nsm->m_iLogicConnectFailures, failure);
        EXPECT_EQ(fakes.log.count("error box #4002"), failure == 5 ? 1u : 0u);
    }
    EXPECT_EQ(fakes.log.count("hide linking"), 1u);
    // No retry by itself any more.
    fakes.log.clear();
    for (int i = 0; i < 3; ++i) {
        sceneStep(kStep);
        EXPECT_FALSE(net()->isBusy());
        EXPECT_FALSE(LogicNet::hasPendingResult());
    }
    // The box's button starts again from zero.
    fakes.ui.sure();
    EXPECT_EQ(nsm->m_iLogicConnectFailures, 0);
    ASSERT_TRUE(waitUntil([] { return LogicNet::hasPendingResult(); }));
    net()->UpdateNet();
    EXPECT_EQ(nsm->m_iLogicConnectFailures, 1);
    EXPECT_TRUE(fakes.log.lines.empty());
}

TEST_F(NetworkStatusTest, TheStartSceneWaitsForTheServerAddressAndReportsTheFifthFailure) {
    fakes.ui.scene = session::UiLink::kStartScene;
    fakes.ui.startReady = false;
    for (int i = 0; i < 3; ++i) {
        sceneStep(kStep);
        EXPECT_FALSE(net()->isBusy());
    }
    EXPECT_TRUE(fakes.log.lines.empty());  // the battle watch ran and did nothing here

    fakes.ui.startReady = true;
    for (int i = 0; i < 5; ++i) step();
    EXPECT_EQ(fakes.log.count("error box #4002"), 1u);
    const std::string& request = UPSMgr::getInstance()->requestText();
    EXPECT_NE(request.find("/ServerState?appid="), std::string::npos) << request;
    EXPECT_NE(request.find(",2,0,1.2.3,4,LOGIC_FIRST_CONNECT_FAIL,127.0.0.1%3A" +
                           std::to_string(ReadIniConfig::INI_SERVER_PORT)),
              std::string::npos)
        << request;
    EXPECT_FALSE(UPSMgr::getInstance()->m_bServerStateArmed);
}

TEST_F(NetworkStatusTest, ALogicReconnectDuringARunningBattleShowsNoBoxUnlessSpectating) {
    fakes.ui.scene = session::UiLink::kBattleScene;
    fakes.data.now = 4242;
    for (int i = 0; i < 5; ++i) step();
    EXPECT_EQ(fakes.log.count("error box #4002"), 0u);
    EXPECT_EQ(nsm->m_llLastLogicRetryTime, 4242);

    nsm->m_iLogicConnectFailures = 0;
    SpectatorSystem::getInstance()->SetMode(1);
    for (int i = 0; i < 5; ++i) step();
    EXPECT_EQ(fakes.log.count("error box #4002"), 1u);
}

TEST_F(NetworkStatusTest, BattleWatchStuckConnectingIsClosedOnTheSecondCheckAndRetried) {
    startBattle();
    fakes.battle.state = FakeBattleLink::kDown;
    const std::vector<std::vector<std::string>> expected = {
        {"battle reconnect 1.2.3.4:9000 88 2 0"},
        {"linking #301"},
        {"linking #301", "battle close 1"},
        {"battle reconnect 1.2.3.4:9000 88 2 0"},
    };
    const std::vector<int> attempts = {1, 1, 1, 2};
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        fakes.log.clear();
        sceneStep(kStep);
        EXPECT_EQ(fakes.log.lines, expected[i]);
        EXPECT_EQ(nsm->m_iBattleReconnectAttempts, attempts[i]);
    }
    EXPECT_EQ(nsm->m_fBattleConnectTimer, 0.0f);  // timed again from the new reconnect
    EXPECT_TRUE(nsm->m_bBattleReconnectPending);

    // Back up: the box goes, the attempts reset, a player announces nothing.
    fakes.battle.state = FakeBattleLink::kUp;
    fakes.log.clear();
    sceneStep(kStep);
    EXPECT_EQ(fakes.log.lines, (std::vector<std::string>{"hide linking"}));
    EXPECT_EQ(nsm->m_iBattleReconnectAttempts, 0);
    EXPECT_EQ(nsm->m_fBattleConnectTimer, -1.0f);
    EXPECT_FALSE(nsm->m_bBattleReconnectPending);
}

TEST_F(NetworkStatusTest, AConnectUnderWayThatTheWatchDidNotStartIsNeverClosed) {
    startBattle();
    nsm->m_fBattleConnectTimer = -1;
    fakes.battle.state = FakeBattleLink::kConnecting;
    for (int i = 0; i < 4; ++i) sceneStep(kStep);
    EXPECT_EQ(fakes.log.count("battle close 1"), 0u);
    EXPECT_EQ(fakes.log.count("linking #301"), 4u);
}

TEST_F(NetworkStatusTest, TheEleventhLossShowsTheBoxAtEveryCheckAndItsRetryStartsAtZero) {
    loseTheBattle(10);
    EXPECT_EQ(fakes.log.count("battle reconnect 1.2.3.4:9000 88 2 0"), 10u);
    EXPECT_EQ(nsm->m_iBattleReconnectAttempts, 10);
    fakes.log.clear();
    sceneStep(kStep);
    sceneStep(kStep);
    EXPECT_EQ(fakes.log.lines, (std::vector<std::string>{"error box #4005 about matchid 88", "error box #4005 about matchid 88"}));

    fakes.log.clear();
    fakes.ui.sure();
    EXPECT_EQ(fakes.log.lines, (std::vector<std::string>{"battle reconnect 1.2.3.4:9000 88 2 0"}));
    EXPECT_EQ(nsm->m_iBattleReconnectAttempts, 0);
    fakes.log.clear();
    fakes.ui.cancel();
    EXPECT_EQ(fakes.log.lines, (std::vector<std::string>{"exit battle", "leave battle"}));
}

// The final box names its match: pressed once another match is the battle's, its Yes reconnects
// to nothing and its No leaves nothing.
TEST_F(NetworkStatusTest, TheFinalBoxActsOnlyForTheMatchItNamed) {
    loseTheBattle(11);
    ASSERT_EQ(fakes.log.count("error box #4005 about matchid 88"), 1u);
    nsm->setBattleServer("5.6.7.8", 9100, 99, 3, 1);
    fakes.log.clear();
    fakes.ui.sure();
    fakes.ui.cancel();
    EXPECT_TRUE(fakes.log.lines.empty());
    EXPECT_EQ(nsm->m_iBattleReconnectAttempts, 10);
}

// A battle left from the final box after ten lost reconnects, then a watched match: its first
// lost connection is reconnected (not the final box at once), and its first connect, which the
// watch did not start, neither announces a reconnect nor is cut short.
TEST_F(NetworkStatusTest, TheNextBattlesConnectionIsWatchedAfresh) {
    loseTheBattle(11);
    ASSERT_EQ(fakes.log.count("error box #4005 about matchid 88"), 1u);
    fakes.ui.cancel();

    // The new match: the lobby stores its server and connects.
    nsm->setBattleServer("5.6.7.8", 9100, 99, 3, 1);
    nsm->connectBattleNet(false, 0);
    fakes.log.clear();
    sceneStep(kStep);
    EXPECT_EQ(fakes.log.lines, (std::vector<std::string>{"battle reconnect 5.6.7.8:9100 99 3 0"}));
    EXPECT_EQ(nsm->m_iBattleReconnectAttempts, 1);

    // A watched match whose own connect is still under way, then up.
    SpectatorSystem::getInstance()->SetMode(1);
    nsm->connectBattleNet(false, 0);
    fakes.battle.state = FakeBattleLink::kConnecting;
    fakes.log.clear();
    for (int i = 0; i < 3; ++i) sceneStep(kStep);
    EXPECT_EQ(fakes.log.count("battle close 1"), 0u);
    fakes.battle.state = FakeBattleLink::kUp;
    sceneStep(kStep);
    EXPECT_EQ(fakes.log.count("battle send CNetReconnect 99 u-77 10.0.0.9:7001 reliable"), 0u);
    SpectatorSystem::getInstance()->SetMode(0);
}

TEST_F(NetworkStatusTest, ASpectatorWhoseBattleConnectionReturnsAnnouncesItself) {
    for (int mode : {1, 0}) {
        SCOPED_TRACE(mode);
        startBattle();
        SpectatorSystem::getInstance()->SetMode(mode);
        fakes.battle.state = FakeBattleLink::kDown;
        fakes.battle.afterReconnect = FakeBattleLink::kUp;
        sceneStep(kStep);
        sceneStep(kStep);
        EXPECT_EQ(fakes.log.count("battle send CNetReconnect 88 u-77 10.0.0.9:7001 reliable"), mode == 1 ? 1u : 0u);
    }
}

TEST_F(NetworkStatusTest, TheBattleWatchStandsStillWhenItsConditionsFail) {
    struct Case {
        const char* name;
        std::function<void(NetworkStatusTest&)> set;
    };
    const std::vector<Case> cases = {
        {"reconnect disabled", [](NetworkStatusTest& t) { t.nsm->m_bReconnectEnabled = false; }},
        {"replay playing", [](NetworkStatusTest&) { ReplaySystem::getInstance()->SetState(ReplaySystem::kPlaying); }},
        {"spectated stream ended",
         [](NetworkStatusTest&) {
             SpectatorSystem::getInstance()->SetMode(1);
             SpectatorSystem::getInstance()->SetStreamEnded(true);
         }},
        {"battle over", [](NetworkStatusTest& t) { t.fakes.battleScene.running = false; }},
        {"no battle scene", [](NetworkStatusTest& t) { t.fakes.battleScene.present = false; }},
        {"local game", [](NetworkStatusTest& t) { t.fakes.battleScene.network = false; }},
        {"lobby", [](NetworkStatusTest& t) { t.fakes.ui.scene = 3; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startBattle();
        fakes.battle.state = FakeBattleLink::kDown;
        c.set(*this);
        sceneStep(kStep);
        EXPECT_TRUE(fakes.log.lines.empty());
        nsm->m_bReconnectEnabled = true;
        ReplaySystem::getInstance()->SetState(ReplaySystem::kIdle);
        SpectatorSystem::getInstance()->SetMode(0);
        SpectatorSystem::getInstance()->SetStreamEnded(false);
        fakes.battleScene.running = fakes.battleScene.present = fakes.battleScene.network = true;
    }
}

TEST_F(NetworkStatusTest, ANewServerFrameCountReachesTheBattleSceneOfANetworkBattle) {
    startBattle();
    fakes.battle.serverFrame = 321;
    sceneStep(0.01f);
    EXPECT_EQ(fakes.log.lines, (std::vector<std::string>{"server frame 321"}));
    fakes.battleScene.network = false;
    fakes.battle.serverFrame = 322;
    fakes.log.clear();
    sceneStep(0.01f);
    EXPECT_TRUE(fakes.log.lines.empty());
    EXPECT_EQ(fakes.battle.serverFrame, -1);  // taken all the same
}

TEST_F(NetworkStatusTest, ASyncErrorShowsItsBoxAndBlocksLaterOnes) {
    startBattle();
    events.BattleSyncError.FireEvent(LogicEventArgs(), true);
    EXPECT_EQ(fakes.log.lines, (std::vector<std::string>{"error box #304 about matchid 88", "net-error boxes off"}));
    fakes.log.clear();
    fakes.ui.sure();
    EXPECT_EQ(fakes.log.lines, (std::vector<std::string>{"exit battle", "leave battle"}));
    fakes.ui.scene = 3;
    fakes.log.clear();
    fakes.ui.cancel();  // off the battle scene the buttons only close the box
    EXPECT_TRUE(fakes.log.lines.empty());
}

// The box names the match only when its leave's battle log would carry it (the own seat's
// record held); a hostile sync that took the record left a box naming a match its Yes never
// sent (monkey seeds 28 and 30). A record lost or come back between the showing and the Yes
// refuses the Yes: the box would not say what it sends.
TEST_F(NetworkStatusTest, ASyncErrorBoxNamesTheMatchOnlyWhenItsLeaveReportsIt) {
    const struct {
        const char* name;
        bool atShow;
        bool atYes;
        const char* shown;
        std::vector<std::string> yes;
    } cases[] = {
        {"reported", true, true, "error box #304 about matchid 88", {"exit battle", "leave battle"}},
        {"no own record", false, false, "error box #304", {"exit battle", "leave battle"}},
        {"own record back at the Yes", false, true, "error box #304", {}},
        {"own record gone at the Yes", true, false, "error box #304 about matchid 88", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startBattle();
        fakes.battleScene.reports = c.atShow;
        fakes.log.clear();
        events.BattleSyncError.FireEvent(LogicEventArgs(), true);
        ASSERT_FALSE(fakes.log.lines.empty());
        EXPECT_EQ(fakes.log.lines.front(), c.shown);
        fakes.battleScene.reports = c.atYes;
        fakes.log.clear();
        fakes.ui.sure();
        EXPECT_EQ(fakes.log.lines, c.yes);
    }
}

TEST_F(NetworkStatusTest, LoginRepliesFireTheLoginResult) {
    pto::StockMessage<pto::user::SLogin> ok;
    ok->set_st(static_cast<pto::user::LoginStCode>(1));
    ok->set_bestmatcharea(12);
    nsm->processSLogin(&ok, nullptr);
    EXPECT_TRUE(loginEvents.empty());
    EXPECT_EQ(fakes.data.area, 12);

    pto::StockMessage<pto::user::SLogin> locked;
    locked->set_st(static_cast<pto::user::LoginStCode>(6));
    nsm->processSLogin(&locked, nullptr);
    EXPECT_EQ(loginEvents, (std::vector<std::string>{"6    -1"}));

    pto::StockMessage<pto::user::SLoginFormLI> li;
    li->set_st(static_cast<pto::user::LoginStCode>(1));
    li->set_uid("uid-1");
    li->set_token("tok");
    li->set_belongarea(3);
    nsm->processSLoginFormLI(&li, nullptr);
    pto::StockMessage<pto::user::SLoginFormLI> bare;
    bare->set_st(static_cast<pto::user::LoginStCode>(2));
    nsm->processSLoginFormLI(&bare, nullptr);
    EXPECT_EQ(loginEvents, (std::vector<std::string>{"6    -1", "1 uid-1  tok 3", "2    -1"}));
    EXPECT_EQ(fakes.data.area, 12);  // neither carried a match area
}

TEST_F(NetworkStatusTest, ServerSwitchesWithAbsentFields) {
    fakes.data.serial = true;
    fakes.data.invite = false;
    pto::StockMessage<pto::user::SGMSwitch> bare;  // no field set at all
    nsm->processSGMSwitch(&bare, nullptr);
    EXPECT_FALSE(fakes.data.gm);
    EXPECT_FALSE(ReadIniConfig::OPEN_GM);
    EXPECT_FALSE(fakes.data.workshop);
    EXPECT_FALSE(fakes.data.bindTip);
    EXPECT_TRUE(fakes.data.serial);   // left as it was
    EXPECT_FALSE(fakes.data.invite);  // left as it was
    EXPECT_EQ(fakes.log.lines, (std::vector<std::string>{"anti addiction"}));
    EXPECT_EQ(gmEvents, 1);

    pto::StockMessage<pto::user::SGMSwitch> full;
    full->set_gmswitch(true);
    full->set_serialopen(false);
    full->set_opencustommap(true);
    full->set_tipsbindphone(true);
    full->set_openinviteplayer(true);
    nsm->processSGMSwitch(&full, nullptr);
    EXPECT_TRUE(fakes.data.gm);
    EXPECT_TRUE(ReadIniConfig::OPEN_GM);
    EXPECT_TRUE(fakes.data.workshop);
    EXPECT_TRUE(fakes.data.bindTip);
    EXPECT_FALSE(fakes.data.serial);
    EXPECT_TRUE(fakes.data.invite);
    EXPECT_TRUE(DeterminismFileUtil::s_bAllowGenerateFile);
    DeterminismFileUtil::s_bAllowGenerateFile = false;
    EXPECT_EQ(fakes.log.count("query bind phone"), 1u);
    EXPECT_EQ(gmEvents, 2);
    ReadIniConfig::OPEN_GM = false;
}

// The logic connection up reaches the start scene as a notice, naming which connect it awaited;
// a start scene awaiting none, another scene, or a start scene being left (hearing nothing, which
// the watch logs) is told nothing to act on.
TEST_F(NetworkStatusTest, TheLogicConnectionUpReachesTheStartSceneAsANotice) {
    struct Case {
        int scene;
        bool awaitsFirst, awaitsSecond, hears;
        std::vector<std::string> told;
        bool heardNowhere;
    };
    const Case cases[] = {
        {session::UiLink::kStartScene, true, false, true, {"start first connected"}, false},
        {session::UiLink::kStartScene, true, true, true, {"start first connected"}, false},
        {session::UiLink::kStartScene, false, true, true, {"start second connected"}, false},
        {session::UiLink::kStartScene, false, false, true, {}, false},
        {session::UiLink::kStartScene, false, true, false, {}, true},
        {3, true, true, true, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.scene << c.awaitsFirst << c.awaitsSecond << c.hears);
        fakes.ui.scene = c.scene;
        fakes.ui.awaitsFirst = c.awaitsFirst;
        fakes.ui.awaitsSecond = c.awaitsSecond;
        fakes.ui.startHears = c.hears;
        fakes.log.clear();
        LogCapture logs;
        LogicNetConnectCallBackArg up;
        up.state = 1;
        tresk::testsupport::asHandlingOf("the logic connection's result",
                                         [&] { events.LogicNetConnectResult.FireEvent(engine::doors::key(), up, true); });
        std::vector<std::string> told;
        for (const std::string& line : fakes.log.lines)
            if (line.rfind("start ", 0) == 0) told.push_back(line);
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(logs.contains("no start scene heard it"), c.heardNowhere);
    }
}

TEST_F(NetworkStatusTest, ATestClientLogsInAndReconnectsThroughTheConnectionState) {
    LoopbackTcpServer server;
    ReadIniConfig::INI_SERVER_PORT = server.port();
    fakes.ui.scene = session::UiLink::kStartScene;
    fakes.ui.awaitsFirst = true;
    fakes.ui.onFirstConnected = [this] { nsm->sendLogin(true); };
    fakes.ui.login.channelType = 7;
    fakes.ui.login.guestId = "guest";
    fakes.ui.login.account = "acc";
    fakes.ui.login.accountId = "acc-id";
    fakes.ui.login.loginType = "qq";
    fakes.ui.login.token = "secret-token";
    fakes.ui.login.timestamp = "1700000000";
    fakes.ui.login.sign = "secret-sign";
    fakes.data.area = 9;
    LogCapture logs;

    // The retry step connects; the connect result has the start scene send the login.
    step();
    ASSERT_TRUE(net()->isConnected());
    EXPECT_EQ(fakes.log.count("start first connected"), 1u);
    ASSERT_TRUE(server.waitForFrames(1));
    pto::user::CLoginToLI expected;
    pto::user::CLogin* l = expected.mutable_login();
    l->set_bestmatcharea(9);
    l->set_type(7);
    l->set_guestid("guest");
    l->set_mobileinfo("");
    l->set_account("acc");
    l->set_accountid("acc-id");
    l->set_logintype("qq");
    l->set_token("secret-token");
    l->set_extraparam("1700000000#secret-sign");
    l->set_major(1);
    l->set_minor(2);
    l->set_micro(3);
    EXPECT_EQ(server.frames()[0].id, 1054);
    EXPECT_EQ(server.frames()[0].body, expected.SerializeAsString());

    pto::user::SLoginFormLI reply;
    reply.set_st(static_cast<pto::user::LoginStCode>(1));
    reply.set_uid("uid-9");
    reply.set_token("tok-9");
    ASSERT_TRUE(server.sendMessage(1055, reply));
    ASSERT_TRUE(waitUntil([] { return net()->queuedMessages() == 1; }));
    net()->UpdateNet();
    EXPECT_EQ(loginEvents, (std::vector<std::string>{"1 uid-9  tok-9 -1"}));

    // In the lobby the server drops the client; the next step reconnects and the frame after
    // the connect sends the reconnect request.
    fakes.ui.scene = 3;
    fakes.ui.token = "tok-9";
    fakes.ui.uid = "uid-9";
    server.clearFrames();
    server.closeClient();
    ASSERT_TRUE(waitUntil([] { return LogicNet::hasPendingResult(); }));
    net()->UpdateNet();
    EXPECT_EQ(nsm->m_iLogicConnectFailures, 1);
    step();
    ASSERT_TRUE(net()->isConnected());
    EXPECT_TRUE(nsm->m_bPendingReconnect);
    EXPECT_EQ(fakes.log.count("chat history"), 1u);
    frame(0.03f);
    ASSERT_TRUE(server.waitForFrames(1));
    pto::user::CReconn again;
    again.set_token("tok-9");
    again.set_uid("uid-9");
    again.set_logintype(2);
    EXPECT_EQ(server.frames()[0].id, 1056);
    EXPECT_EQ(server.frames()[0].body, again.SerializeAsString());
    for (const auto& line : logs.lines) {
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
        EXPECT_EQ(line.find("tok-9"), std::string::npos) << line;
    }
}

TEST_F(NetworkStatusTest, NoReconnectRequestWhileReconnectIsDisabledButTheLogicIsStillRetried) {
    LoopbackTcpServer server;
    ReadIniConfig::INI_SERVER_PORT = server.port();
    nsm->m_bReconnectEnabled = false;
    step();
    ASSERT_TRUE(net()->isConnected());
    frame(0.03f);
    EXPECT_FALSE(nsm->m_bPendingReconnect);
    EXPECT_TRUE(sendAsWindow(new pto::user::SLogin()));  // a marker after anything queued
    ASSERT_TRUE(server.waitForFrames(1));
    EXPECT_EQ(server.frames().size(), 1u);
    EXPECT_EQ(server.frames()[0].id, 1006);
}

// Reconnects wait while a hold is kept (an offline box up; two boxes share one hold): the
// reconnect of a connection that came up meanwhile goes once the last hold goes, as after any
// drop. A connection closed before that leaves nothing to send.
TEST_F(NetworkStatusTest, AReconnectHeldOffIsSentWhenTheLastHoldGoes) {
    LoopbackTcpServer server;
    ReadIniConfig::INI_SERVER_PORT = server.port();
    fakes.ui.token = "tok-9";
    fakes.ui.uid = "uid-9";
    std::shared_ptr<void> first = nsm->holdReconnects();
    std::shared_ptr<void> second = nsm->holdReconnects();
    EXPECT_FALSE(nsm->m_bReconnectEnabled);
    step();
    ASSERT_TRUE(net()->isConnected());
    frame(0.03f);
    first.reset();
    EXPECT_FALSE(nsm->m_bReconnectEnabled);
    frame(0.03f);
    EXPECT_TRUE(sendAsWindow(new pto::user::SLogin()));  // a marker after anything queued
    second.reset();
    EXPECT_TRUE(nsm->m_bReconnectEnabled);
    frame(0.03f);
    ASSERT_TRUE(server.waitForFrames(2));
    ASSERT_EQ(server.frames().size(), 2u);
    EXPECT_EQ(server.frames()[0].id, 1006);
    pto::user::CReconn again;
    again.set_token("tok-9");
    again.set_uid("uid-9");
    again.set_logintype(2);
    EXPECT_EQ(server.frames()[1].id, 1056);
    EXPECT_EQ(server.frames()[1].body, again.SerializeAsString());

    // Held again, the connection drops and comes back, then closes before the hold goes.
    first = nsm->holdReconnects();
    server.clearFrames();
    server.closeClient();
    ASSERT_TRUE(waitUntil([] { return LogicNet::hasPendingResult(); }));
    net()->UpdateNet();
    step();
    ASSERT_TRUE(net()->isConnected());
    frame(0.03f);
    net()->Close();
    first.reset();
    EXPECT_TRUE(nsm->m_bReconnectEnabled);
    EXPECT_FALSE(nsm->m_bPendingReconnect);
}

TEST_F(NetworkStatusTest, ANetworkChangeNoticeFromAnyThreadDropsBothConnectionsOnTheNextUpdate) {
    LoopbackTcpServer server;
    ReadIniConfig::INI_SERVER_PORT = server.port();
    step();
    ASSERT_TRUE(net()->isConnected());
    recorder->log.clear();
    fakes.log.clear();
    ASSERT_TRUE(fakes.platform.networkChanged);
    std::thread host([this] { fakes.platform.networkChanged(); });
    host.join();
    EXPECT_TRUE(recorder->log.empty());  // nothing happens off the main thread
    sceneStep(0.01f);
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"closed"}));
    EXPECT_EQ(fakes.log.lines, (std::vector<std::string>{"battle close 1"}));
}
