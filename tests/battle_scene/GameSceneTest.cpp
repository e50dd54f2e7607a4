// The battle scene on the sample content: a local game from entry to game over, the entry's
// stage rule and seed, the source precedence, the sync records, the exit countdown and its
// destinations, and the end-of-battle reactions.

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>

#include "battle/match/BattleDataManager.h"
#include "battle/model/RandNum.h"
#include "battle/ui/BattleResult_Activity.h"
#include "battle/ui/BattleResult_PUBG.h"
#include "battle/ui/BattleResult_PVE.h"
#include "battle/ui/ResultScreenChoice.h"
#include "config/fight/GameModeRecords.h"
#include "net/ProtocolMap.h"
#include "net/enet/Enet.h"
#include "net/session/BattleClock.h"
#include "tests/battle_scene/SceneFixture.h"
#include "ui/scene/SceneManager.h"

namespace scenetest {
namespace {

class GameSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(env.loaded);
        hooks.install();
        for (int type : {Scene_Start, Scene_Main, Scene_CreativeWorkshop}) {
            SceneManager::setMaker(type, [this, type]() -> engine::Scene* {
                made.push_back(type);
                return engine::Scene::create();
            });
        }
    }
    void TearDown() override {
        engine::Director::getInstance().reset();
        SceneManager::destroyInstance();
        hooks.uninstall();
        ReadIniConfig::AUTO_RUN = false;
    }

    // The scene shown and entered (the switch happens in the first render frame).
    GameScene* show(bool single) {
        GameScene* scene = GameScene::create();
        scene->setSingleMode(single);
        engine::Director::getInstance().runWithScene(scene);
        engine::Director::getInstance().mainLoop(0.0f);
        return scene;
    }
    // Render frames until the preloading is over and the battle runs; a network battle gets
    // its entry from the server.
    void start(GameScene* scene) {
        runScene([scene] { return !scene->isPreloading(); }, 1.0f / 30.0f, 20);
        if (!scene->isSingleMode()) {
            auto e = entry(1, 9);
            scene->processSEnterBattle(&e, nullptr);
        }
        runScene([scene] { return scene->isBattleStarted(); }, 1.0f / 30.0f, 3);
        ASSERT_TRUE(scene->isBattleStarted());
    }
    static pto::StockMessage<pto::room::SEnterBattle> entry(uint32_t stage, uint32_t seed, uint32_t fps = 30,
                                                            uint32_t serverFrame = 0) {
        auto* e = new pto::room::SEnterBattle();
        e->set_seed(seed);
        e->set_battlestage(stage);
        e->set_serverframe(serverFrame);
        e->set_framepersecond(fps);
        e->set_gamelimittime(60);
        return pto::StockMessage<pto::room::SEnterBattle>(e);
    }

    SceneEnvironment env;
    Recorder hooks;
    std::vector<int> made;
};

TEST_F(GameSceneTest, LocalGamePreloadsEntersAndPlaysToGameOver) {
    GameScene* scene = show(true);
    EXPECT_TRUE(scene->isPreloading());
    // 20 HP-bar layouts at 4 a render frame: 50 % after the fifth update (the scheduler starts
    // the scene's update in the frame after it entered).
    const int renders = runScene([scene] { return !scene->isPreloading(); }, 1.0f / 30.0f, 20);
    EXPECT_EQ(renders, 6);
    EXPECT_EQ(GameScene::battleStage(), 1);
    runScene([scene] { return scene->isBattleStarted(); }, 1.0f / 30.0f, 3);
    ASSERT_TRUE(scene->isBattleStarted());
    EXPECT_EQ(RandNum::Instance().seed(), 4242);  // the local entry's seed is the time in seconds
    ASSERT_NE(scene->getGameLayer(), nullptr);
    ASSERT_NE(scene->getUILayer(), nullptr);

    ScriptedInput input(5, 1);
    std::vector<Progress> digests;
    keepDigests(scene, digests);
    // One-second render frames: 30 logic frames each, to the end of the 390 s clock.
    runScene([scene] { return !scene->isRunning(); }, 1.0f, 600, [&] { input.step(); });
    ASSERT_FALSE(scene->isRunning());
    const BattleManager* bm = BattleManager::ConstInstance();
    ASSERT_NE(bm, nullptr);
    EXPECT_GE(bm->getFrameCount(), 390 * 30);
    EXPECT_NE(PlayerInfoManager::Instance().getPlayInfoByIndex(1), nullptr);
    EXPECT_TRUE(scene->isSelfInited());
    EXPECT_EQ(hooks.results, 1);
    EXPECT_EQ(hooks.count("pto.room.CBattleLogInfo"), 1);
    EXPECT_FALSE(digests.empty());
    // Nothing runs after the end.
    const int end = bm->getFrameCount();
    runScene([] { return false; }, 1.0f, 3);
    EXPECT_EQ(BattleManager::ConstInstance()->getFrameCount(), end);
}

TEST_F(GameSceneTest, EntryNeedsAHigherStageAndSeedsTheRandomSource) {
    GameScene* scene = show(false);
    runScene([scene] { return !scene->isPreloading(); }, 1.0f / 30.0f, 20);
    EXPECT_FALSE(scene->isBattleStarted());
    EXPECT_EQ(GameScene::battleStage(), -1);

    auto first = entry(3, 777, 90, 900);
    scene->processSEnterBattle(&first, nullptr);
    EXPECT_EQ(GameScene::battleStage(), 3);
    engine::Director::getInstance().mainLoop(1.0f / 30.0f);
    ASSERT_TRUE(scene->isBattleStarted());
    EXPECT_EQ(RandNum::Instance().seed(), 777);
    EXPECT_EQ(scene->getServerFrame(), 300);  // 900 server frames at 90 a second
    // The first logic render frame decides: 300 frames behind is a catch-up.
    EXPECT_FALSE(scene->pursue().checkPending);
    EXPECT_TRUE(scene->isPursuingFrames());

    // Stale and repeated stages are not processed again.
    RandNum::Instance().Initialize(1, false);
    for (uint32_t stage : {3u, 2u, 0u}) {
        auto stale = entry(stage, 999);
        scene->processSEnterBattle(&stale, nullptr);
        engine::Director::getInstance().mainLoop(1.0f / 30.0f);
        EXPECT_EQ(RandNum::Instance().seed(), 1) << stage;
        EXPECT_EQ(GameScene::battleStage(), 3);
    }
    auto next = entry(4, 555, 20);
    const int serverFrame = scene->getServerFrame();
    scene->processSEnterBattle(&next, nullptr);
    engine::Director::getInstance().mainLoop(1.0f / 30.0f);
    EXPECT_EQ(RandNum::Instance().seed(), 555);
    EXPECT_EQ(scene->getServerFrame(), serverFrame);  // under 30 a second: left as it was
}

TEST_F(GameSceneTest, SourcePrecedenceSpectatorReplayLocalNetwork) {
    GameScene* scene = show(true);
    start(scene);
    EXPECT_EQ(scene->currentSource(), GameScene::Source::kLocal);
    ReplaySystem::getInstance()->SetState(ReplaySystem::kPlaying);
    EXPECT_EQ(scene->currentSource(), GameScene::Source::kReplay);
    SpectatorSystem::getInstance()->SetMode(1);
    EXPECT_EQ(scene->currentSource(), GameScene::Source::kSpectator);
    SpectatorSystem::getInstance()->SetMode(0);
    ReplaySystem::getInstance()->SetState(ReplaySystem::kIdle);
}

TEST_F(GameSceneTest, SyncRecordGoesOutBeforeFrameUnitsAtMultiplesOfNinety) {
    GameScene* scene = show(true);
    start(scene);
    // A local game's operations go to the local list; count the sync records there by
    // running frames one by one and watching the frame numbers they name.
    std::vector<int> syncFrames;
    BattleNet* net = BattleNet::Instance();
    for (int i = 0; i < 300; ++i) {
        const int before = BattleManager::ConstInstance()->getFrameCount();
        const int32_t seqBefore = net->m_operateSeq.load();
        engine::Director::getInstance().mainLoop(1.0f / 30.0f);
        if (net->m_operateSeq.load() != seqBefore) syncFrames.push_back(before);
    }
    // Frame 0 went out while the battle started; every later multiple of 90 follows, and no
    // other frame sends one.
    ASSERT_GE(syncFrames.size(), 3u);
    for (size_t i = 0; i < syncFrames.size(); ++i) EXPECT_EQ(syncFrames[i], 90 * static_cast<int>(i + 1));
}

TEST_F(GameSceneTest, SkillChoicePauseDispatchesOneUnitAndStepsNothing) {
    ReadIniConfig::AUTO_RUN = true;  // 15 planned a render frame
    GameScene* scene = show(true);
    start(scene);
    engine::Director::getInstance().mainLoop(1.0f / 30.0f);
    const int frame = BattleManager::ConstInstance()->getFrameCount();
    scene->setSkillChoicePause(true);
    engine::Director::getInstance().mainLoop(1.0f / 30.0f);
    EXPECT_EQ(BattleManager::ConstInstance()->getFrameCount(), frame);
    EXPECT_EQ(scene->getLastRunFrames(), 15);
    EXPECT_EQ(scene->bufferedUnits(), 14u);
    scene->setSkillChoicePause(false);
    engine::Director::getInstance().mainLoop(1.0f / 30.0f);
    EXPECT_EQ(BattleManager::ConstInstance()->getFrameCount(), frame + 15);
}

TEST_F(GameSceneTest, ExitLeavesTwoRenderFramesLaterForItsDestination) {
    struct Case {
        const char* name;
        bool single, loggedIn, toRebattle, toMain;
        int destination;
    };
    const Case cases[] = {
        {"single game before login", true, false, false, false, Scene_Start},
        {"single game after login", true, true, false, false, Scene_Main},
        {"network battle to main", false, true, false, true, Scene_Main},
        {"network battle to rebattle", false, true, true, false, Scene_Main},
    };
    for (const auto& c : cases) {
        made.clear();
        SceneManager::Instance()->m_bLoggedIn = c.loggedIn;
        SceneManager::Instance()->m_eSceneType = Scene_Game;
        GameScene* scene = show(c.single);
        start(scene);
        scene->ExitGameScene(c.toRebattle, c.toMain);
        EXPECT_EQ(GameScene::battleStage(), 1) << c.name;  // reset only when the scene is left
        engine::Director::getInstance().mainLoop(1.0f / 30.0f);  // N + 1: countdown 1 → 0
        EXPECT_TRUE(made.empty()) << c.name;
        engine::Director::getInstance().mainLoop(1.0f / 30.0f);  // N + 2: the exit
        ASSERT_EQ(made.size(), 1u) << c.name;
        EXPECT_EQ(made[0], c.destination) << c.name;
        engine::Director::getInstance().mainLoop(1.0f / 30.0f);  // the switch happens between frames
        EXPECT_EQ(GameScene::current(), nullptr) << c.name;
        EXPECT_EQ(GameScene::battleStage(), -1) << c.name;
        EXPECT_FALSE(BattleNet::Instance()->IsConnected());
        engine::Director::getInstance().reset();
    }
}

TEST_F(GameSceneTest, BothEndRulesOnOneDeathEndTheMatchOnce) {
    GameScene* scene = show(true);
    start(scene);
    ScriptedInput input(3, 1);
    runScene([] { return PlayerInfoManager::Instance().getPlayInfoByIndex(1) != nullptr; }, 1.0f / 30.0f, 30,
             [&] { input.step(); });
    ASSERT_NE(PlayerInfoManager::Instance().getPlayInfoByIndex(1), nullptr);
    // The kill limit and the clock firing on the same frame: one end, one set of reports.
    Int2Args kda;
    env.events.KDAGameEnd.FireEvent(kda, true);
    LogicEventArgs end;
    env.events.RoomEnd.FireEvent(end, true);
    EXPECT_FALSE(scene->isRunning());
    EXPECT_EQ(hooks.results, 1);
    EXPECT_EQ(hooks.count("pto.room.CBattleLogInfo"), 1);
}

TEST_F(GameSceneTest, ReportsWaitForTheLogicConnection) {
    hooks.logicUp = false;
    GameScene* scene = show(false);
    start(scene);
    PlayInfo::DataForInit d;
    d.common.seatIndex = NetworkStatusManager::getSingleton()->m_iPlayerIndex;
    d.common.accountId = "me";
    PlayerInfoManager::Instance().addPlayer(d);
    LogicEventArgs end;
    env.events.RoomEnd.FireEvent(end, true);
    EXPECT_TRUE(scene->isGameOverPending());
    EXPECT_EQ(hooks.reconnects, 1);
    EXPECT_TRUE(hooks.sent.empty());
    engine::Director::getInstance().mainLoop(1.0f / 30.0f);
    EXPECT_TRUE(hooks.sent.empty());
    hooks.logicUp = true;
    engine::Director::getInstance().mainLoop(1.0f / 30.0f);
    EXPECT_FALSE(scene->isGameOverPending());
    // The sample map reports each team when it is out, so the game-over report itself is not
    // sent; the battle log is.
    EXPECT_EQ(hooks.count("pto.room.CGameOver"), 0);
    EXPECT_EQ(hooks.count("pto.room.CBattleLogInfo"), 1);
}

TEST_F(GameSceneTest, RoomMessagesAndInvalidRoomShowTheirBoxes) {
    GameScene* scene = show(false);
    start(scene);
    // No own record: the battle-over message asks to leave.
    scene->processSBattleGameOver(nullptr, nullptr);
    scene->processSRoomInexistence(nullptr, nullptr);
    LogicEventArgs invalid;
    env.events.RoomInvalid.FireEvent(invalid, true);
    EXPECT_EQ(hooks.boxes, (std::vector<int>{GameScene::kTextBattleOver, GameScene::kTextRoomGone,
                                             GameScene::kTextRoomInvalid}));
    ASSERT_EQ(hooks.buttons.size(), 3u);
    hooks.buttons[2]();  // the invalid room's button leaves the scene
    EXPECT_EQ(scene->getExitCountdown(), 1);
}

TEST_F(GameSceneTest, EntityFunctionLevelRequests) {
    GameScene* scene = show(true);
    start(scene);
    ScriptedInput input(3, 1);
    runScene([] { return PlayerInfoManager::Instance().getPlayInfoByIndex(1) != nullptr; }, 1.0f / 30.0f, 30,
             [&] { input.step(); });
    const int key = PlayerInfoManager::Instance().findKeyByIndex(1);
    ASSERT_GE(key, 0);
    struct Case {
        const char* param;
        int request;
        bool armed;
    };
    const Case cases[] = {
        {R"({"level":-4})", -1, true},  // arms without changing the request
        {R"({"level":-1})", -1, true},
        {R"({"level":-2})", -2, true},
        {"not json", -2, true},
        {R"([1,2])", -2, true},
        {R"({"other":1})", -2, true},
    };
    for (const auto& c : cases) {
        EntityFunctionEventArgs a;
        a.entityKey = key;
        a.eventId = 21;
        a.param = c.param;
        env.events.EntityFunctionView.FireEvent(a, true);
        EXPECT_EQ(scene->getLevelRequest(), c.request) << c.param;
        EXPECT_EQ(scene->isLevelChangeArmed(), c.armed) << c.param;
    }
    // −2 leaves the battle in the next render frame.
    engine::Director::getInstance().mainLoop(1.0f / 30.0f);
    EXPECT_EQ(scene->getExitCountdown(), 1);
    EXPECT_FALSE(scene->isRunning());
}

// Operations queued for the battle server (no server here: they wait in the connection).
std::vector<std::string> queuedOperations() {
    std::vector<std::string> out;
    for (auto& c : BattleNet::Instance()->takeCommands()) {
        out.push_back(c.message->GetTypeName());
        delete c.message;
    }
    return out;
}

int countOf(const std::vector<std::string>& list, const std::string& type) {
    return static_cast<int>(std::count(list.begin(), list.end(), type));
}

// A frame unit in which the own seat's hero joins, as the server relays it.
void relayOwnHero(int seat, int camp) {
    auto* unit = new pto::battle::SFrameUpdate_Impl();
    auto* add = unit->add_frames()->add_cmdaddhero();
    add->set_number(2);
    add->set_playerindex(static_cast<uint32_t>(seat));
    add->set_heroid(kSampleHero);
    add->set_teamindex(static_cast<uint32_t>(camp));
    add->mutable_playerinfo()->set_accountid("me");
    BattleNet::Instance()->processProtocol({BattleNet::kFrameUnitId, unit});
}

TEST_F(GameSceneTest, TeamOutOnTeamMapsReportsTheTeamAndOpensTheOwnResult) {
    struct Case {
        const char* name;
        int camp, rank;
        bool result;  // the own result screen opens
    };
    const Case cases[] = {
        {"own team out, not last", 1, 3, true},
        {"own team wins", 1, 1, true},
        {"own team second", 1, 2, false},
        {"another team out", 2, 3, false},
        {"another team wins", 2, 1, true},
    };
    for (const auto& c : cases) {
        hooks.results = 0;
        hooks.sent.clear();
        GameScene::resetBattleStage();  // a scene left without the reset keeps the stage
        NetworkStatusManager::getSingleton()->setBattleServer("", 0, 0, 1, 1);
        GameScene* scene = show(false);
        start(scene);
        relayOwnHero(1, 1);
        runScene([] { return PlayerInfoManager::Instance().getPlayInfoByIndex(1) != nullptr; }, 1.0f / 30.0f, 30);
        ASSERT_NE(PlayerInfoManager::Instance().getPlayInfoByIndex(1), nullptr) << c.name;
        queuedOperations();
        Int3Args out;
        out.value1 = c.camp;
        out.value2 = -1;
        out.value3 = c.rank;
        env.events.TeamOut.FireEvent(out, true);
        const auto ops = queuedOperations();
        // A decided battle (rank 1) closes the connection at once, which drops what was still
        // queued for it, the team end too.
        EXPECT_EQ(countOf(ops, "pto.battle.CBattleTeamEnd"), c.rank == 1 ? 0 : 1) << c.name;
        EXPECT_EQ(hooks.results, c.result ? 1 : 0) << c.name;
        EXPECT_EQ(scene->isRunning(), !c.result) << c.name;
        // The logs go with the own result; the report itself is the team end.
        EXPECT_EQ(hooks.count("pto.room.CBattleLogInfo"), c.result ? 1 : 0) << c.name;
        EXPECT_EQ(hooks.count("pto.room.CGameOver"), 0) << c.name;
        engine::Director::getInstance().reset();
    }
}

TEST_F(GameSceneTest, LevelSaveDataGoesOutOnlyWithPlayersToCarry) {
    struct Watch : ILogicEventHandler {
        std::vector<int> states;
    } watch;
    env.events.LevelSaveState->RegisterCallback(&watch, [&watch](const LogicEventArgs& a) {
        watch.states.push_back(static_cast<const IntArgs&>(a).value);
        return true;
    });
    NetworkStatusManager::getSingleton()->setBattleServer("", 0, 0, 1, 1);
    GameScene* scene = show(false);
    start(scene);
    queuedOperations();
    scene->uploadSaveData(2);
    EXPECT_EQ(countOf(queuedOperations(), "pto.room2.CUploadLevelData"), 0);
    EXPECT_TRUE(watch.states.empty());

    relayOwnHero(1, 1);
    runScene([] { return PlayerInfoManager::Instance().getPlayInfoByIndex(1) != nullptr; }, 1.0f / 30.0f, 30);
    queuedOperations();
    scene->uploadSaveData(2);
    EXPECT_EQ(countOf(queuedOperations(), "pto.room2.CUploadLevelData"), 1);
    EXPECT_EQ(watch.states, std::vector<int>{1});
    env.events.LevelSaveState->UnRegisterCallback(&watch);
}

TEST_F(GameSceneTest, LoginResultsInBattle) {
    GameScene* scene = show(false);
    start(scene);
    struct Case {
        int code;
        std::vector<int> shown;  // boxes, then the tip
        bool reconnectAllowed;
    };
    const Case cases[] = {
        {1, {}, true},          {2, {3003}, true},        {4, {3017}, true},   {6, {3001, 3001}, false},
        {10, {3002, 3002}, false}, {14, {3015, 3015}, true}, {15, {}, true},  {19, {3093}, true},
        {0, {3009}, true},      {16, {3009}, true},       {99, {3009}, true},
    };
    for (const auto& c : cases) {
        hooks.boxes.clear();
        NetworkStatusManager::getSingleton()->m_bReconnectEnabled = true;
        LoginCodeEventArgs a(c.code, "", "", "", 7);
        env.events.LoginResult.FireEvent(a, true);
        EXPECT_EQ(hooks.boxes, c.shown) << c.code;
        EXPECT_EQ(NetworkStatusManager::getSingleton()->m_bReconnectEnabled, c.reconnectAllowed) << c.code;
    }
    NetworkStatusManager::getSingleton()->m_bReconnectEnabled = true;
}

TEST_F(GameSceneTest, AUnitWithoutFramesIsDroppedAndStepsNothing) {
    GameScene* scene = show(false);
    start(scene);
    const int frame = BattleManager::ConstInstance()->getFrameCount();
    BattleNet::Instance()->processProtocol({BattleNet::kFrameUnitId, new pto::battle::SFrameUpdate_Impl()});
    engine::Director::getInstance().mainLoop(1.0f / 30.0f);
    EXPECT_EQ(BattleManager::ConstInstance()->getFrameCount(), frame);
    EXPECT_EQ(scene->bufferedUnits(), 0u);
    relayOwnHero(1, 1);
    engine::Director::getInstance().mainLoop(1.0f / 30.0f);
    EXPECT_EQ(BattleManager::ConstInstance()->getFrameCount(), frame + 1);
}

TEST_F(GameSceneTest, ALevelChangeKeepsStatisticsMapInfoAndPlayers) {
    GameScene* scene = show(true);
    start(scene);
    ScriptedInput input(3, 1);
    runScene([] { return PlayerInfoManager::Instance().getPlayInfoByIndex(1) != nullptr; }, 1.0f / 30.0f, 30,
             [&] { input.step(); });
    runScene([] { return false; }, 1.0f / 30.0f, 60, [&] { input.step(); });
    ASSERT_NE(PlayerInfoManager::Instance().getPlayInfoByIndex(1), nullptr);
    BattleDataManager::Instance().setMapInfo("level map");
    const size_t records = BattleDataManager::Instance().getPlayers().size();
    ASSERT_GT(records, 0u);
    scene->ChangeLevel(1);
    const BattleManager* after = BattleManager::ConstInstance();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->getFrameCount(), 0);  // a fresh world...
    EXPECT_EQ(BattleDataManager::Instance().getPlayers().size(), records);  // ...with the statistics kept
    EXPECT_EQ(BattleDataManager::Instance().getMapInfo(), "level map");
    EXPECT_EQ(RoleInfoManager::s_Instance.m_mapInfo.mapId, kSampleMap);
    EXPECT_NE(PlayerInfoManager::Instance().getPlayInfoByIndex(1), nullptr);
    EXPECT_TRUE(scene->isBattleStarted());
    ASSERT_NE(scene->getGameLayer(), nullptr);
    // The next level goes on: frames run in the new world.
    runScene([] { return false; }, 1.0f / 30.0f, 10);
    EXPECT_GT(BattleManager::ConstInstance()->getFrameCount(), 0);
}

// The battle clock the network pacing reads, stepped by the test.
struct SteppedClock {
    static int64_t read() { return now.load(); }
    static inline std::atomic<int64_t> now{1'700'000'000'000};
};

TEST_F(GameSceneTest, NetworkPacingByTheClockAndTheBuffer) {
    const SysTime::Clock previous = SysTime::setClock(&SteppedClock::read);
    GameScene* scene = show(false);
    start(scene);
    BattleNet* net = BattleNet::Instance();
    struct Case {
        const char* name;
        int buffered;
        int64_t aheadMs;  // battle time past the world's frame time
        int expect;
    };
    const Case cases[] = {
        {"nothing buffered", 0, 5000, 0},
        {"on time", 10, 0, 1},
        {"late by 5 frames", 10, 5 * 33 + 34, 5},
        {"far behind, few buffered", 5, 100000, 5},
        {"far behind, many buffered", 300, 100000, 100},
    };
    for (const auto& c : cases) {
        // Drain what is left, then the case's units.
        std::vector<BattleNet::Unit> rest;
        net->FetchProtocols(rest);
        for (auto& u : rest) delete u.message;
        for (int i = 0; i < 1000 && scene->bufferedUnits() > 0; ++i) engine::Director::getInstance().mainLoop(0.0f);
        for (int i = 0; i < c.buffered; ++i) {
            auto* unit = new pto::battle::SFrameUpdate_Impl();
            unit->add_frames();
            net->processProtocol({BattleNet::kFrameUnitId, unit});
        }
        const int frame = BattleManager::ConstInstance()->getFrameCount();
        const int64_t sinceStart = static_cast<int64_t>(SysTime::Instance()->getTimeSinceBattleStart() * 1000.0f);
        // Elapsed battle time = the world's frame time plus the case's lead; the server's units
        // are on time, so the response delay stays at its floor.
        const int64_t wanted = static_cast<int64_t>(frame) * 1000 / 30 + c.aheadMs;
        net->m_minLag.store(0);
        net->m_logicFramesBuilt.store(static_cast<int32_t>((wanted + 33) * 30 / 1000));
        SteppedClock::now += wanted - sinceStart;
        engine::Director::getInstance().mainLoop(1.0f / 30.0f);
        EXPECT_EQ(scene->getLastRunFrames(), c.expect) << c.name;
        EXPECT_EQ(BattleManager::ConstInstance()->getFrameCount(), frame + c.expect) << c.name;
        EXPECT_EQ(scene->getRespDelay(), 34) << c.name;
    }
    SysTime::setClock(previous);
}

TEST_F(GameSceneTest, LateJoinerCatchesUpAHundredFramesARenderFrame) {
    const SysTime::Clock previous = SysTime::setClock(&SteppedClock::read);
    GameScene* scene = show(false);
    runScene([scene] { return !scene->isPreloading(); }, 1.0f / 30.0f, 20);
    auto e = entry(1, 21, 30, 300);  // the server is 300 frames in
    scene->processSEnterBattle(&e, nullptr);
    BattleNet* net = BattleNet::Instance();
    for (int i = 0; i < 300; ++i) {
        auto* unit = new pto::battle::SFrameUpdate_Impl();
        unit->add_frames();
        net->processProtocol({BattleNet::kFrameUnitId, unit});
    }
    engine::Director::getInstance().mainLoop(1.0f / 30.0f);  // the entry is processed
    ASSERT_TRUE(scene->isBattleStarted());
    const int32_t numbered = net->m_operateSeq.load();
    std::vector<int> ran;
    std::vector<float> cover;
    for (int r = 0; r < 6 && scene->bufferedUnits() + net->pendingCommands() > 0; ++r) {
        net->m_minLag.store(0);
        net->m_logicFramesBuilt.store(300);
        SteppedClock::now += 20000;  // far behind the clock
        engine::Director::getInstance().mainLoop(1.0f / 30.0f);
        ran.push_back(scene->getLastRunFrames());
        cover.push_back(scene->pursue().progress);
        if (!scene->isPursuingFrames()) break;
    }
    // The entry's render frame ran one; then at most 100 a render frame.
    EXPECT_EQ(ran, (std::vector<int>{100, 100, 99, 0}));
    EXPECT_FALSE(scene->isPursuingFrames());
    EXPECT_TRUE(std::is_sorted(cover.begin(), cover.end()));
    // Every render frame of the catch-up told the server (each operation takes two numbers):
    // three catch-up notices and the sync records of frames 90, 180 and 270.
    EXPECT_EQ(net->m_operateSeq.load() - numbered, 2 * (3 + 3));
    EXPECT_EQ(BattleManager::ConstInstance()->getFrameCount(), 300);
    SysTime::setClock(previous);
}

TEST_F(GameSceneTest, GameOverReportOnAFreeForAllMap) {
    // The sample map with another map type: its game over goes out as one report.
    constexpr int kFreeForAll = 1002;
    const auto* sample = zeph::xconf::TableConfigs::get<config::fight::GameOpenConfig>(kSampleMap);
    ASSERT_NE(sample, nullptr);
    auto* row = new config::fight::GameOpenConfig();
    row->Id = kFreeForAll;
    row->MapType = 2;
    row->RoomType = sample->RoomType;
    row->MapParams = sample->MapParams;
    zeph::xconf::TableConfigs::registerConf(config::fight::GameOpenConfig::runtime_typeid(), row);
    RoleInfoManager::s_Instance.m_mapInfo = SMapInfo(kFreeForAll);
    NetworkStatusManager::getSingleton()->setBattleServer("", 0, 77, 1, 1);
    GameScene* scene = show(false);
    start(scene);
    relayOwnHero(1, 1);
    runScene([] { return PlayerInfoManager::Instance().getPlayInfoByIndex(1) != nullptr; }, 1.0f / 30.0f, 30);
    ASSERT_NE(PlayerInfoManager::Instance().getPlayInfoByIndex(1), nullptr);
    LogicEventArgs end;
    env.events.RoomEnd.FireEvent(end, true);
    EXPECT_EQ(hooks.count("pto.room.CGameOver"), 1);
    EXPECT_EQ(hooks.count("pto.room.CBattleLogInfo"), 1);
    EXPECT_EQ(hooks.results, 1);
    // A replay of the same battle reports nothing.
    hooks.sent.clear();
    engine::Director::getInstance().reset();
    GameScene::resetBattleStage();
    GameScene* again = show(false);
    start(again);
    relayOwnHero(1, 1);
    runScene([] { return PlayerInfoManager::Instance().getPlayInfoByIndex(1) != nullptr; }, 1.0f / 30.0f, 30);
    ReplaySystem::getInstance()->SetState(ReplaySystem::kPlaying);
    env.events.RoomEnd.FireEvent(end, true);
    ReplaySystem::getInstance()->SetState(ReplaySystem::kIdle);
    EXPECT_TRUE(hooks.sent.empty());
    NetworkStatusManager::getSingleton()->setBattleServer("", 0, 0, 1, 1);
}

TEST_F(GameSceneTest, WithoutAnEntryOverTheAcceleratorTheDirectRouteIsTriedOnce) {
    ENetAddress a;
    std::memset(&a, 0, sizeof a);
    a.v4.sin_family = AF_INET;
    a.v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ENetHost* server = enet_host_create(&a, 4, 4, 0, 0, 0);
    ASSERT_NE(server, nullptr);
    enet_host_compress_with_range_coder(server);
    server->checksum = enet_crc32;
    const int port = ntohs(enet_address_port(server->address));

    NetworkStatusManager::getSingleton()->setBattleServer("127.0.0.2", 1, 5, 2, 2);  // the accelerator's (loopback, nothing there)
    GameScene* scene = GameScene::create();
    scene->setSingleMode(false);
    scene->setUseNetpasInfo(true, "127.0.0.1", port);
    engine::Director::getInstance().runWithScene(scene);
    engine::Director::getInstance().mainLoop(0.0f);
    runScene([scene] { return !scene->isPreloading(); }, 1.0f / 30.0f, 20);
    // Four seconds without an entry: still waiting.
    runScene([] { return false; }, 1.0f, 4);
    EXPECT_EQ(NetworkStatusManager::getSingleton()->m_szBattleServerAddress, "127.0.0.2");
    runScene([] { return false; }, 1.0f, 2);
    EXPECT_EQ(NetworkStatusManager::getSingleton()->m_szBattleServerAddress, "127.0.0.1");
    EXPECT_EQ(NetworkStatusManager::getSingleton()->m_iBattleServerPort, port);
    EXPECT_EQ(NetworkStatusManager::getSingleton()->m_ullMatchId, 5u);

    // The connection reaches the direct address, and the start handshake follows.
    bool connected = false, handshake = false;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(3000);
    while (!(connected && handshake) && std::chrono::steady_clock::now() < limit) {
        ENetEvent ev;
        while (enet_host_service(server, &ev, 2) > 0) {
            if (ev.type == ENET_EVENT_TYPE_CONNECT) connected = true;
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                if (ev.packet->dataLength > 0 &&
                    ev.packet->data[0] == zeph::net::ProtocolMap::idOf<pto::battle::CNetReset>())
                    handshake = true;
                enet_packet_destroy(ev.packet);
            }
        }
    }
    EXPECT_TRUE(connected);
    EXPECT_TRUE(handshake);
    // Once only.
    NetworkStatusManager::getSingleton()->setBattleServer("127.0.0.2", 1, 5, 2, 2);
    runScene([] { return false; }, 1.0f, 7);
    EXPECT_EQ(NetworkStatusManager::getSingleton()->m_szBattleServerAddress, "127.0.0.2");
    engine::Director::getInstance().reset();
    enet_host_destroy(server);
    NetworkStatusManager::getSingleton()->setBattleServer("", 0, 0, 1, 1);
}

TEST(RevivesRemain, UnlimitedOrWithinTheCount) {
    struct Case {
        int count, deaths;
        bool remain;
    };
    const Case cases[] = {
        {-1, 0, true}, {-1, 50, true},                  // unlimited
        {2, 1, true},  {2, 2, true},   {2, 3, false},  // shown after the first and second death
        {0, 0, true},  {0, 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameScene::revivesRemain(c.count, c.deaths), c.remain) << c.count << "/" << c.deaths;
}


TEST_F(GameSceneTest, EveryResultScreenTheRulesNameOpens) {
    GameScene* scene = show(true);
    struct Case {
        battleresult::ResultScreen screen;
        const char* name;
        int zOrder;
    } cases[] = {
        {battleresult::ResultScreen::PvE, "BattleResult", 11},
        {battleresult::ResultScreen::Activity, "BattleResult_Activity", 11},
        {battleresult::ResultScreen::BattleRoyale, "BattleResult", 0},
    };
    for (const Case& c : cases) {
        battleresult::ResultChoice choice;
        choice.screen = c.screen;
        choice.childName = c.name;
        choice.zOrder = c.zOrder;
        choice.entityKey = -5;  // no record: the screens still open and can be left
        choice.rank = 2;
        scene->showResultScreen(choice);
        engine::Node* opened = scene->getChildByName(c.name);
        ASSERT_NE(opened, nullptr) << c.name;
        EXPECT_EQ(opened->getLocalZOrder(), c.zOrder);
        const bool right = c.screen == battleresult::ResultScreen::PvE ? dynamic_cast<BattleResult_PVE*>(opened) != nullptr
                           : c.screen == battleresult::ResultScreen::Activity
                               ? dynamic_cast<BattleResult_Activity*>(opened) != nullptr
                               : dynamic_cast<BattleResult_PUBG*>(opened) != nullptr;
        EXPECT_TRUE(right) << c.name;
        opened->removeFromParent();
    }
}

}  // namespace
}  // namespace scenetest
