// The battle scene on the sample content: a local game from entry to game over, the entry's
// stage rule and seed, the source precedence, the sync records, the exit countdown and its
// destinations, and the end-of-battle reactions.

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>

#include "battle/match/BattleDataManager.h"
#include "battle/match/DataEditorMgr.h"
#include "battle/match/LogicPlayMgr.h"
#include "battle/match/MatchRules.h"
#include "battle/match/PlayEditorMgr.h"
#include "battle/ui/RespawnPanel.h"
#include "battle/ui/SkillPanel.h"
#include "battle/ui/Stick.h"
#include "battle/ui/UILayer.h"
#include "battle/ui/WatchLinks.h"
#include "battle/ui/BloodBar.h"
#include "battle/view/LayerNode.h"
#include "battle/view/ModelLook.h"
#include "battle/view/ViewEntity.h"
#include "data/Neighbours.h"
#include "data/spectator/SpectatorInfoManager.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/UserDefault.h"
#include "engine/media/Armature.h"
#include "engine/media/LayoutKinds.h"
#include "engine/media/TiledMap.h"
#include "engine/render/GraphicsCalls.h"
#include "platform/VoiceMgr.h"
#include "battle/model/RandNum.h"
#include "battle/ui/BattleResult_Activity.h"
#include "battle/ui/BattleResult_PUBG.h"
#include "battle/ui/BattleResult_PVE.h"
#include "battle/ui/ResultScreenChoice.h"
#include "config/Role/RewardRecords.h"
#include "config/fight/GameModeRecords.h"
#include "config/fight/PveRecords.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "mapeditor/mapeditor.pb.h"
#include "session/FilePtoHelper.h"
#include "net/ProtocolMap.h"
#include "net/enet/Enet.h"
#include "net/ini/ReadIniConfig.h"
#include "session/BattleClock.h"
#include "tests/battle_scene/SceneFixture.h"
#include "tests/battlenet/BattleNetFixture.h"
#include "tests/support/LeaveProbe.h"
#include "testkit/AppWays.h"
#include "ui/scene/SceneManager.h"

namespace scenetest {
namespace {

void relayOwnHero(int seat, int camp);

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
        tresk::testsupport::asLaunchOf(scene, [&] { engine::Director::getInstance().runWithScene(scene); });
        engine::Director::getInstance().mainLoop(0.0f);
        return scene;
    }
    // Render frames until the preloading is over and the battle runs; a network battle gets
    // its entry from the server.
    void start(GameScene* scene) {
        runScene([scene] { return !scene->isPreloading(); }, 1.0f / 30.0f, 20);
        if (!scene->isSingleMode()) {
            auto e = entry(1, 9);
            tresk::testsupport::asHandlingOf("pto.room.SEnterBattle", [&] { scene->processSEnterBattle(&e, nullptr); });
        }
        runScene([scene] { return scene->isBattleStarted(); }, 1.0f / 30.0f, 3);
        ASSERT_TRUE(scene->isBattleStarted());
    }
    // A network battle of the current map whose own hero (seat 1) has joined, run to its room
    // end; false when the hero never joined.
    bool runOwnHeroToRoomEnd() {
        GameScene* scene = show(false);
        start(scene);
        relayOwnHero(1, 1);
        runScene([] { return PlayerInfoManager::Instance().getPlayInfoByIndex(1) != nullptr; }, 1.0f / 30.0f, 30);
        if (PlayerInfoManager::Instance().getPlayInfoByIndex(1) == nullptr) return false;
        LogicEventArgs end;
        tresk::testsupport::asSceneStep([&] { env.events.RoomEnd.FireEvent(end, true); });
        return true;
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

    std::vector<Progress> playLocal(bool panels);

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
    tresk::testsupport::asHandlingOf("pto.room.SEnterBattle", [&] { scene->processSEnterBattle(&first, nullptr); });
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
        tresk::testsupport::asHandlingOf("pto.room.SEnterBattle", [&] { scene->processSEnterBattle(&stale, nullptr); });
        engine::Director::getInstance().mainLoop(1.0f / 30.0f);
        EXPECT_EQ(RandNum::Instance().seed(), 1) << stage;
        EXPECT_EQ(GameScene::battleStage(), 3);
    }
    auto next = entry(4, 555, 20);
    const int serverFrame = scene->getServerFrame();
    tresk::testsupport::asHandlingOf("pto.room.SEnterBattle", [&] { scene->processSEnterBattle(&next, nullptr); });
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
    tresk::testsupport::asSceneStep([&] { env.events.KDAGameEnd.FireEvent(kda, true); });
    LogicEventArgs end;
    tresk::testsupport::asSceneStep([&] { env.events.RoomEnd.FireEvent(end, true); });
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
    tresk::testsupport::asSceneStep([&] { env.events.RoomEnd.FireEvent(end, true); });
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

// Each room message's box names the match only where its Yes reports it: a watcher's exit ends
// the watch, which carries the match; a player's exit from a room that is gone sends nothing,
// and neither does the battle-over box's leave without an own record (there is no battle log of
// the own seat to send), so those boxes name the scene alone.
TEST_F(GameSceneTest, RoomMessagesAndInvalidRoomShowTheirBoxes) {
    struct Box {
        int text;
        const char* subject;
        const char* sends;  // what its Yes sends to the logic server, "" for nothing
    };
    const struct {
        bool watching;
        std::vector<Box> boxes;
    } cases[] = {
        {false,
         {{GameScene::kTextBattleOver, "GameScene  ", ""},
          {GameScene::kTextRoomGone, "GameScene  ", ""},
          {GameScene::kTextRoomInvalid, "GameScene  ", ""}}},
        // A watcher has no battle-over box: the match is not his.
        {true,
         {{GameScene::kTextRoomGoneWatching, "GameScene matchid 41", "pto.room.CMatchObserveOver"},
          {GameScene::kTextRoomInvalid, "GameScene matchid 41", "pto.room.CMatchObserveOver"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.watching ? "watching" : "playing");
        GameScene* scene = show(false);
        start(scene);
        hooks.boxes.clear();
        hooks.subjects.clear();
        hooks.buttons.clear();
        NetworkStatusManager::getSingleton()->m_ullMatchId = 41;
        SpectatorSystem::getInstance()->SetMode(c.watching ? 1 : 0);
        // No own record: the battle-over message asks to leave.
        tresk::testsupport::asHandlingOf("pto.room.SBattleGameOver", [&] { scene->processSBattleGameOver(nullptr, nullptr); });
        tresk::testsupport::asHandlingOf("pto.room.SRoomInexistence", [&] { scene->processSRoomInexistence(nullptr, nullptr); });
        LogicEventArgs invalid;
        tresk::testsupport::asSceneStep([&] { env.events.RoomInvalid.FireEvent(invalid, true); });
        ASSERT_EQ(hooks.boxes.size(), c.boxes.size());
        ASSERT_EQ(hooks.buttons.size(), c.boxes.size());
        for (size_t k = 0; k < c.boxes.size(); ++k) {
            EXPECT_EQ(hooks.boxes[k], c.boxes[k].text);
            EXPECT_EQ(hooks.subjects[k], c.boxes[k].subject) << c.boxes[k].text;
            hooks.sent.clear();
            tresk::testsupport::asPressOf(std::string("ConfirmBox"), [&] { hooks.buttons[k](); });
            const std::string sends = c.boxes[k].sends;
            if (sends.empty()) {
                EXPECT_TRUE(hooks.sent.empty()) << c.boxes[k].text << " sent " << hooks.sent.front();
            } else {
                EXPECT_EQ(std::count(hooks.sent.begin(), hooks.sent.end(), sends), 1) << c.boxes[k].text;
            }
        }
        EXPECT_EQ(scene->getExitCountdown(), 1) << "the last box's button leaves the scene";
        SpectatorSystem::getInstance()->SetMode(0);
    }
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
        tresk::testsupport::asSceneStep([&] { env.events.EntityFunctionView.FireEvent(a, true); });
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
    BattleNet::Instance()->processProtocol(engine::doors::key(), {BattleNet::kFrameUnitId, unit});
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
        tresk::testsupport::asSceneStep([&] { env.events.TeamOut.FireEvent(out, true); });
        const auto ops = queuedOperations();
        // A decided battle (rank 1) closes the connection at once. With no server there is no
        // peer to hand the team end to, so the close drops it (with one it goes out first: see
        // ADecidedBattlesTeamEndReachesTheServerBeforeTheDisconnect).
        EXPECT_EQ(countOf(ops, "pto.battle.CBattleTeamEnd"), c.rank == 1 ? 0 : 1) << c.name;
        EXPECT_EQ(hooks.results, c.result ? 1 : 0) << c.name;
        EXPECT_EQ(scene->isRunning(), !c.result) << c.name;
        // The logs go with the own result; the report itself is the team end.
        EXPECT_EQ(hooks.count("pto.room.CBattleLogInfo"), c.result ? 1 : 0) << c.name;
        EXPECT_EQ(hooks.count("pto.room.CGameOver"), 0) << c.name;
        engine::Director::getInstance().reset();
    }
}

// The winning camp's team end, queued in the frame that closes the connection, reaches the
// battle server on 127.0.0.1 with the camp's members, and the disconnect comes after it.
TEST_F(GameSceneTest, ADecidedBattlesTeamEndReachesTheServerBeforeTheDisconnect) {
    battlenettest::ServerHost server;
    ASSERT_NE(server.host, nullptr);
    GameScene::resetBattleStage();
    NetworkStatusManager::getSingleton()->setBattleServer("127.0.0.1", server.port(), 9, 1, 1);
    GameScene* scene = show(false);
    start(scene);
    relayOwnHero(1, 1);
    runScene([] { return PlayerInfoManager::Instance().getPlayInfoByIndex(1) != nullptr; }, 1.0f / 30.0f, 30);
    ASSERT_NE(PlayerInfoManager::Instance().getPlayInfoByIndex(1), nullptr);
    BattleNet* net = BattleNet::Instance();
    ASSERT_TRUE(net->tryResume("127.0.0.1"));
    net->Connect("127.0.0.1", server.port(), 9, 1);
    ASSERT_TRUE(server.pumpUntil([&] { return server.peer != nullptr && net->IsConnected(); }));

    Int3Args out;
    out.value1 = 1;
    out.value2 = -1;
    out.value3 = 1;
    tresk::testsupport::asSceneStep([&] { env.events.TeamOut.FireEvent(out, true); });
    EXPECT_FALSE(net->IsConnected());
    ASSERT_TRUE(server.pumpUntil([&] { return server.disconnects == 1; }));
    const auto end = std::find(server.order.begin(), server.order.end(), 4);
    ASSERT_NE(end, server.order.end());
    EXPECT_EQ(std::count(server.order.begin(), server.order.end(), 4), 1);
    EXPECT_EQ(server.order.back(), battlenettest::ServerHost::kDisconnected);
    pto::battle::CBattleTeamEnd sent;
    ASSERT_TRUE(server.lastOf(4, sent));
    EXPECT_EQ(sent.camp(), 1u);
    pto::room::TeamEndInfo team;
    ASSERT_TRUE(team.ParseFromString(sent.teaminfo()));
    EXPECT_EQ(team.camp(), 1u);
    ASSERT_EQ(team.memberinfos_size(), 1);
    EXPECT_EQ(team.memberinfos(0).userid(), "me");
    EXPECT_EQ(team.memberinfos(0).rank(), 1u);
    engine::Director::getInstance().reset();
}

TEST_F(GameSceneTest, LevelSaveDataGoesOutOnlyWithPlayersToCarry) {
    struct Watch : ILogicEventHandler {
        std::vector<int> states;
    } watch;
    env.events.LevelSaveState->RegisterCallback(engine::doors::key(), &watch, [&watch](const LogicEventArgs& a) {
        watch.states.push_back(static_cast<const IntArgs&>(a).value);
        return true;
    });
    NetworkStatusManager::getSingleton()->setBattleServer("", 0, 0, 1, 1);
    GameScene* scene = show(false);
    start(scene);
    queuedOperations();
    tresk::testsupport::asSceneStep([&] { scene->uploadSaveData(2); });
    EXPECT_EQ(countOf(queuedOperations(), "pto.room2.CUploadLevelData"), 0);
    EXPECT_TRUE(watch.states.empty());

    relayOwnHero(1, 1);
    runScene([] { return PlayerInfoManager::Instance().getPlayInfoByIndex(1) != nullptr; }, 1.0f / 30.0f, 30);
    queuedOperations();
    tresk::testsupport::asSceneStep([&] { scene->uploadSaveData(2); });
    EXPECT_EQ(countOf(queuedOperations(), "pto.room2.CUploadLevelData"), 1);
    EXPECT_EQ(watch.states, std::vector<int>{1});
    env.events.LevelSaveState->UnRegisterCallback(engine::doors::key(), &watch);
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
        env.events.LoginResult.FireEvent(engine::doors::key(), a, true);
        EXPECT_EQ(hooks.boxes, c.shown) << c.code;
        EXPECT_EQ(NetworkStatusManager::getSingleton()->m_bReconnectEnabled, c.reconnectAllowed) << c.code;
    }
    // Once the battle is being left it hears no login result: no box, the connection kept.
    hooks.boxes.clear();
    engine::Director::getInstance().cutRunningScene();
    LoginCodeEventArgs given(6, "", "", "", 7);
    env.events.LoginResult.FireEvent(engine::doors::key(), given, true);
    engine::Director::getInstance().uncutRunningScene();
    EXPECT_TRUE(hooks.boxes.empty());
    EXPECT_TRUE(NetworkStatusManager::getSingleton()->m_bReconnectEnabled);
    NetworkStatusManager::getSingleton()->m_bReconnectEnabled = true;
}

// The offline box holds reconnects off while it is up, and the hold goes with the box: taken
// down unanswered with the battle, it no longer keeps the lobby from reconnecting.
TEST_F(GameSceneTest, TheOfflineBoxHoldsReconnectsOnlyWhileItIsUp) {
    GameScene* scene = show(false);
    start(scene);
    NetworkStatusManager* nsm = NetworkStatusManager::getSingleton();
    for (const int code : {6, 10}) {
        SCOPED_TRACE(code);
        nsm->m_bReconnectEnabled = true;
        LoginCodeEventArgs a(code, "", "", "", 7);
        env.events.LoginResult.FireEvent(engine::doors::key(), a, true);
        ASSERT_EQ(hooks.kept.size(), 1u);
        EXPECT_FALSE(nsm->m_bReconnectEnabled);
        hooks.kept.clear();
        EXPECT_TRUE(nsm->m_bReconnectEnabled);
    }
}

TEST_F(GameSceneTest, AUnitWithoutFramesIsDroppedAndStepsNothing) {
    GameScene* scene = show(false);
    start(scene);
    const int frame = BattleManager::ConstInstance()->getFrameCount();
    BattleNet::Instance()->processProtocol(engine::doors::key(), {BattleNet::kFrameUnitId, new pto::battle::SFrameUpdate_Impl()});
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
    tresk::testsupport::asSceneStep([&] { scene->ChangeLevel(1); });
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
            net->processProtocol(engine::doors::key(), {BattleNet::kFrameUnitId, unit});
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
    tresk::testsupport::asHandlingOf("pto.room.SEnterBattle", [&] { scene->processSEnterBattle(&e, nullptr); });
    BattleNet* net = BattleNet::Instance();
    for (int i = 0; i < 300; ++i) {
        auto* unit = new pto::battle::SFrameUpdate_Impl();
        unit->add_frames();
        net->processProtocol(engine::doors::key(), {BattleNet::kFrameUnitId, unit});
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
    ASSERT_TRUE(addFreeForAllMap(kFreeForAll));
    RoleInfoManager::s_Instance.m_mapInfo = SMapInfo(kFreeForAll);
    NetworkStatusManager::getSingleton()->setBattleServer("", 0, 77, 1, 1);
    ASSERT_TRUE(runOwnHeroToRoomEnd());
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
    LogicEventArgs end;
    tresk::testsupport::asSceneStep([&] { env.events.RoomEnd.FireEvent(end, true); });
    ReplaySystem::getInstance()->SetState(ReplaySystem::kIdle);
    EXPECT_TRUE(hooks.sent.empty());
    NetworkStatusManager::getSingleton()->setBattleServer("", 0, 0, 1, 1);
}

TEST_F(GameSceneTest, AWorkshopBattleReportsItsMapResultWhileTheRankingIsOpen) {
    // A custom map of the free-for-all kind: its game over goes out as one report.
    constexpr int kWorkshopMap = 1004;
    ASSERT_TRUE(addFreeForAllMap(kWorkshopMap));
    struct Workshop : SceneWorkshop {
        bool curOpenRanking() override { return open; }
        uint32_t curNewestReleaseMapVersion() override { return 3; }
        bool open = false;
    } workshop;
    SceneWorkshop* kept = SceneWorkshops::swap(&workshop);
    for (const bool open : {true, false}) {
        SCOPED_TRACE(open ? "ranking open" : "ranking closed");
        workshop.open = open;
        hooks.sent.clear();
        hooks.lastGameOver.clear();
        engine::Director::getInstance().reset();
        GameScene::resetBattleStage();
        RoleInfoManager::s_Instance.m_mapInfo = SMapInfo(kWorkshopMap);
        RoleInfoManager::s_Instance.m_mapInfo.kind = SMapInfo::kCustom;
        NetworkStatusManager::getSingleton()->setBattleServer("", 0, 78, 1, 1);
        ASSERT_TRUE(runOwnHeroToRoomEnd());
        ASSERT_EQ(hooks.count("pto.room.CGameOver"), 1);
        pto::room::CGameOver over;
        ASSERT_TRUE(over.ParseFromString(hooks.lastGameOver));
        EXPECT_EQ(over.mapid(), static_cast<uint64_t>(kWorkshopMap));
        ASSERT_GT(over.info_size(), 0);
        EXPECT_EQ(over.info(0).has_custommapresult(), open);
        if (open) {
            EXPECT_EQ(over.info(0).custommapresult().md5check().size(), 32u);
        }
    }
    SceneWorkshops::swap(kept);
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
    tresk::testsupport::asLaunchOf(scene, [&] { engine::Director::getInstance().runWithScene(scene); });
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

// The operations waiting in the battle connection's local list, as the next local frame unit
// carries them, in the order of their numbers: "Move 89".
std::vector<std::string> localOperations(std::vector<uint32_t>* numbers = nullptr) {
    BattleNet* net = BattleNet::Instance();
    net->ProcessLocalProtocol();
    std::vector<BattleNet::Unit> units;
    net->FetchProtocols(units);
    std::vector<std::pair<uint32_t, std::string>> ops;
    for (auto& u : units) {
        if (auto* impl = pto::message_cast<pto::battle::SFrameUpdate_Impl>(u.message)) {
            for (const auto& f : impl->frames()) {
                for (const auto& m : f.cmdmove()) ops.emplace_back(m.number(), "Move " + std::to_string(m.thumbnaildir()));
                for (const auto& h : f.cmdaddhero()) ops.emplace_back(h.number(), "AddHero " + std::to_string(h.heroid()));
                for (const auto& r : f.cmdrevive()) ops.emplace_back(r.number(), "Revive");
                for (const auto& a : f.cmdnormalattack()) ops.emplace_back(a.number(), "NormalAttack");
            }
        }
        delete u.message;
    }
    std::sort(ops.begin(), ops.end());
    std::vector<std::string> out;
    for (const auto& [n, text] : ops) {
        out.push_back(text);
        if (numbers != nullptr) numbers->push_back(n);
    }
    return out;
}

// The own hero of a local game joins and the scene binds it.
void joinOwnHero(GameScene* scene) {
    auto* add = new pto::battle::COperateMessage__AddHero();
    add->set_heroid(kSampleHero);
    tresk::testsupport::asPressOf(std::string("SelectHero"), [&] { BattleNet::Instance()->SendCmd(add, true); });
    runScene([scene] { return scene->isSelfInited(); }, 1.0f / 30.0f, 30);
}

TEST_F(GameSceneTest, TheViewsItsLayersLastDrewGoWithTheScene) {
    GameScene* scene = show(true);
    start(scene);
    runScene([] { return !LayerNode::sortBuffer().empty(); }, 1.0f / 30.0f, 30);
    ASSERT_FALSE(LayerNode::sortBuffer().empty()) << "the battle's layers drew nothing";
    // Its leave: nothing it drew is kept for the next battle's first frame.
    engine::Director::getInstance().reset();
    EXPECT_TRUE(LayerNode::sortBuffer().empty());
}

TEST_F(GameSceneTest, TheSceneLendsItsBarLayoutsAndLinksWhileItIsEntered) {
    struct Chat : data::ChatNeighbour {
        int battleClears = 0;
        void clearBattleMessages() override { ++battleClears; }
    } chat;
    data::Neighbour<data::ChatNeighbour>::swap(&chat);
    EXPECT_EQ(ViewEntityLook::installed(), nullptr);
    GameScene* scene = show(true);
    EXPECT_EQ(Overlays::get().getBarLayoutPool(), &scene->barLayoutPool());
    EXPECT_NE(dynamic_cast<ModelEntityLook*>(ViewEntityLook::installed()), nullptr);
    EXPECT_TRUE(Controls::get().isLocalSingleGame());
    start(scene);
    EXPECT_TRUE(Controls::get().hasWorldLayer());
    ASSERT_NE(scene->getUILayer(), nullptr);
    const size_t preloaded = scene->barLayoutPool().size();
    EXPECT_GT(preloaded, 0u);
    EXPECT_LE(preloaded, static_cast<size_t>(GameScene::kHpBarPreloads));

    joinOwnHero(scene);
    ASSERT_TRUE(scene->isSelfInited());
    const int key = scene->getLocalPlayerKey();
    // The own hero's bar took a preloaded layout; the controls see the hero and its view.
    EXPECT_EQ(scene->barLayoutPool().size(), preloaded - 1);
    EXPECT_EQ(Controls::get().getSelfViewKey(), key);
    EXPECT_EQ(Controls::get().getMainHeroKey(), key);
    ASSERT_NE(Controls::get().getSelfHero(), nullptr);
    EXPECT_EQ(Controls::get().getViewCamp(key), scene->getViewEntityByKey(key)->getCamp());
    EXPECT_EQ(Controls::get().getViewCamp(-5), -1);
    // The bar shows the hero as the model holds it.
    const auto* own = dynamic_cast<const Hero*>(BattleManager::ConstInstance()->findEntityByKey(key));
    ASSERT_NE(own, nullptr);
    ASSERT_NE(scene->getViewEntityByKey(key)->bloodBar, nullptr);
    EXPECT_FLOAT_EQ(scene->getViewEntityByKey(key)->bloodBar->getMax(), static_cast<float>(own->getMaxBlood()));
    EXPECT_FLOAT_EQ(scene->getViewEntityByKey(key)->bloodBar->getMaxEnergy(), static_cast<float>(own->getMaxEnergy()));
    // The sample hero row draws left and right and casts a shade.
    EXPECT_EQ(scene->getViewEntityByKey(key)->directionCount, 2);
    EXPECT_NE(scene->getViewEntityByKey(key)->getShadow(), nullptr);

    tresk::testsupport::asSceneStep([&] { scene->openBattleResult(); });
    EXPECT_TRUE(scene->barLayoutPool().empty());

    const std::string kArmatureFile = std::string(TRESK_FIXTURES) + "/battle_view/Armature/cap_a.ExportJson";
    EXPECT_TRUE(engine::ArmatureDataManager::getInstance().addArmatureFileInfo(kArmatureFile));
    pto::room::OBPlayerInfo watcher;
    watcher.set_userid("w1");
    SpectatorInfoManager::s_Instance.addOBPlayerInfo(watcher);
    SpectatorInfoManager::s_Instance.m_obPraiseCount = 3;
    scene->ExitGameScene(false, false);
    runScene([] { return false; }, 1.0f / 30.0f, 3);
    EXPECT_EQ(GameScene::current(), nullptr);
    EXPECT_EQ(Overlays::get().getBarLayoutPool(), nullptr);
    EXPECT_EQ(ViewEntityLook::installed(), nullptr);
    EXPECT_FALSE(Controls::get().hasWorldLayer());
    EXPECT_EQ(chat.battleClears, 1);
    EXPECT_FALSE(engine::ArmatureDataManager::getInstance().isArmatureInfoLoaded(kArmatureFile));
    EXPECT_TRUE(SpectatorInfoManager::s_Instance.m_obPlayers.empty());
    EXPECT_EQ(SpectatorInfoManager::s_Instance.m_obPraiseCount, 0);
    data::Neighbour<data::ChatNeighbour>::install(nullptr);
}

TEST_F(GameSceneTest, TheStickAndTheKeysSendTheirDirectionOnlyWhenItChanges) {
    GameScene* scene = show(true);
    start(scene);
    joinOwnHero(scene);
    ASSERT_TRUE(scene->isSelfInited());
    UILayer* hud = scene->getUILayer();
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(hud->stick, nullptr);
    GameScene::resetLastStickDirection();
    localOperations();

    const float pi = 3.1415927f;
    struct Step {
        const char* name;
        bool held;
        float radians;
        std::array<int, 4> keys;  // 0°, 90°, 180°, 270°
        std::vector<std::string> sent;
    };
    const Step steps[] = {
        {"released, no keys: nothing new", false, 0.0f, {0, 0, 0, 0}, {}},
        {"stick along +x", true, 0.0f, {0, 0, 0, 0}, {"Move 89"}},
        {"a hair off: the same code", true, 0.001f, {0, 0, 0, 0}, {}},
        {"stick to the left", true, pi, {0, 0, 0, 0}, {"Move 44"}},
        {"keys 0° and 270° win over the stick", true, pi, {1, 0, 0, 1}, {"Move 78"}},
        {"opposite keys cancel: the stick again", true, pi, {1, 0, 1, 0}, {"Move 44"}},
        {"key 90° with the stick released", false, 0.0f, {0, 1, 0, 0}, {"Move 22"}},
        {"all released", false, 0.0f, {0, 0, 0, 0}, {"Move -1"}},
        {"still released", false, 0.0f, {0, 0, 0, 0}, {}},
    };
    ViewEntity* own = scene->getViewEntityByKey(scene->getMainHeroKey());
    ASSERT_NE(own, nullptr);
    for (const auto& s : steps) {
        hud->stick->m_isIdle = !s.held;
        hud->stick->m_angle = s.radians;
        hud->heldDirectionKeys = s.keys;
        tresk::testsupport::asSceneStep([&] { scene->updateStick(); });
        const auto sent = localOperations();
        EXPECT_EQ(sent, s.sent) << s.name;
        if (!s.sent.empty()) {
            EXPECT_EQ(own->handleDir, std::stoi(s.sent[0].substr(5)) * 4) << s.name;
        }
    }
    // A released stick in a later render frame sends nothing either (the last code is kept).
    engine::Director::getInstance().mainLoop(1.0f / 30.0f);
    EXPECT_EQ(localOperations(), std::vector<std::string>{});
}

TEST_F(GameSceneTest, ThePanelsOperationsGoOutThroughTheLocalListInSendOrder) {
    GameScene* scene = show(true);
    start(scene);
    joinOwnHero(scene);
    ASSERT_TRUE(scene->isSelfInited());
    UILayer* hud = scene->getUILayer();
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(hud->skillPanel, nullptr);
    ASSERT_NE(hud->respawnPanel, nullptr);
    localOperations();
    tresk::testsupport::asPressOf(hud->skillPanel, [&] {
        hud->skillPanel->onClickAttack(nullptr, engine::ui::TouchEventType::Began);
        hud->skillPanel->onClickAttack(nullptr, engine::ui::TouchEventType::Ended);  // on touch began only
    });
    tresk::testsupport::asPressOf(hud->respawnPanel, [&] { hud->respawnPanel->sendSelectIndex(2); });
    tresk::testsupport::asPressOf(hud->respawnPanel, [&] { hud->respawnPanel->ReviveHero(); });
    tresk::testsupport::asPressOf(hud, [] { GameScene::ReviveSelf(); });
    tresk::testsupport::asPressOf(hud, [] { ViewScene::get().reviveSelf(); });  // the HUD's revive offer
    std::vector<uint32_t> numbers;
    EXPECT_EQ(localOperations(&numbers),
              (std::vector<std::string>{"NormalAttack", "AddHero 410000", "Revive", "Revive", "Revive"}));
    for (size_t i = 1; i < numbers.size(); ++i) EXPECT_GT(numbers[i], numbers[i - 1]);
    // A replay playing takes no operation: the panel tips the network error instead.
    ReplaySystem::getInstance()->SetState(ReplaySystem::kPlaying);
    tresk::testsupport::asPressOf(hud->respawnPanel, [&] { hud->respawnPanel->sendSelectIndex(1); });
    ReplaySystem::getInstance()->SetState(ReplaySystem::kIdle);
    EXPECT_EQ(localOperations(), std::vector<std::string>{});
    ASSERT_FALSE(hooks.boxes.empty());
    EXPECT_EQ(hooks.boxes.back(), 3004);
}

// A local game at 30 render frames a second with scripted input, its digests every 90 frames;
// with the HUD and its panels up, or with the world and HUD layers taken down after the start.
std::vector<Progress> GameSceneTest::playLocal(bool panels) {
    GameScene::resetBattleStage();
    GameScene::resetLastStickDirection();
    GameScene* scene = show(true);
    start(scene);
    if (!panels) tresk::testsupport::asSceneStep([&] { scene->removeLayers(); });
    ScriptedInput input(11, 1);
    std::vector<Progress> digests;
    keepDigests(scene, digests);
    int renders = 0;
    runScene([] { return false; }, 1.0f / 30.0f, 900, [&] {
        input.step();
        UILayer* hud = scene->getUILayer();
        if (hud == nullptr || ++renders % 60 != 0) return;
        // The panels a player looks at (none of them touched: a touch is an operation).
        if (hud->respawnPanel) {
            hud->respawnPanel->refreshKillText();
            hud->respawnPanel->updatePetInfo();
        }
        if (engine::Node* select = hud->getChildByName("SelectHero"))
            tresk::testsupport::asTimerOf(hud, [&] { select->setVisible(renders % 120 == 0); });
        tresk::testsupport::asTimerOf(hud, [&] { hud->updateUILayer(1.0f / 30.0f); });
    });
    engine::Director::getInstance().reset();
    return digests;
}

TEST_F(GameSceneTest, TheControlPanelsNeverChangeTheModel) {
    const auto headless = playLocal(false);
    ASSERT_GE(headless.size(), 5u);
    const auto withPanels = playLocal(true);
    ASSERT_EQ(withPanels.size(), headless.size());
    for (size_t i = 0; i < headless.size(); ++i) {
        EXPECT_EQ(withPanels[i].frame, headless[i].frame);
        EXPECT_EQ(withPanels[i].digest, headless[i].digest) << "frame " << headless[i].frame;
    }
}

// A map row of the tables with the types a case needs, under an id the sample leaves free; the
// map info looks its row up by id.
int mapRow(int mapType, int roomType) {
    const int id = 990000 + mapType * 100 + roomType;
    auto* row = new config::fight::GameOpenConfig();
    row->Id = id;
    row->MapType = mapType;
    row->RoomType = roomType;
    zeph::xconf::TableConfigs::registerConf(config::fight::GameOpenConfig::runtime_typeid(), row);
    return id;
}

TEST_F(GameSceneTest, AfterLoadingTheReadyCountdownOrTheCompletionStepRuns) {
    struct Case {
        const char* name;
        int mapType, roomType;
        bool watching;
        const char* overlay;  // child the scene gets, or null
    };
    const Case cases[] = {
        {"football room", 4, 2, false, "FootBallReady"},
        {"red-packet room", 5, 2, false, "RedPacketReady"},
        {"football map in another room", 4, 1, false, nullptr},
        {"an ordinary map", 1, 1, false, nullptr},
        {"a watcher of the football room", 4, 2, true, nullptr},
    };
    engine::registerMediaLayoutKinds();  // the countdowns' particles
    SceneManager* sm = SceneManager::Instance();
    for (const auto& c : cases) {
        GameScene::resetBattleStage();
        GameScene* scene = show(false);
        start(scene);
        // The entry's own loading animation ends in the ready step too: let it pass first.
        runScene([scene] { return !scene->isLoadingAnimating(); }, 1.0f / 30.0f, 90);
        SMapInfo& map = RoleInfoManager::s_Instance.m_mapInfo;
        const SMapInfo saved = map;
        map.SetOfficialRow(mapRow(c.mapType, c.roomType));
        RoleInfoManager::s_Instance.m_watching = c.watching;
        sm->m_bRepickActive = false;
        scene->getUILayer()->bestPlayerTimer = -1.0f;
        tresk::testsupport::asSceneStep([&] { scene->afterPursueFrame(); });
        EXPECT_EQ(scene->getChildByName("FootBallReady") != nullptr, c.overlay && std::string(c.overlay) == "FootBallReady")
            << c.name;
        EXPECT_EQ(scene->getChildByName("RedPacketReady") != nullptr, c.overlay && std::string(c.overlay) == "RedPacketReady")
            << c.name;
        // Without an own record yet, the completion step starts the re-pick countdown at once;
        // with a countdown, it waits for the countdown's end.
        EXPECT_EQ(sm->m_bRepickActive, !c.watching && c.overlay == nullptr) << c.name;
        EXPECT_EQ(scene->getUILayer()->bestPlayerTimer, GameScene::kBestPlayerInterval) << c.name;
        if (c.overlay != nullptr) {
            // "3", "2", "1", "GO": then the countdown goes and the completion step runs.
            runScene([sm] { return sm->m_bRepickActive; }, 1.0f / 30.0f, 300);
            EXPECT_TRUE(sm->m_bRepickActive) << c.name;
            EXPECT_EQ(scene->getChildByName(c.overlay), nullptr) << c.name;
        }
        map.SetMapInfo(saved);
        RoleInfoManager::s_Instance.m_watching = false;
        engine::Director::getInstance().reset();
    }
}

TEST_F(GameSceneTest, ADroppedOutPlayerIsLoggedByTheFirstRemainingSeat) {
    struct Case {
        const char* name;
        int dropped;
        int logs;
    };
    // Own seat 2 with seats 1 and 3 beside it: the lowest remaining seat reports a drop-out.
    const Case cases[] = {
        {"seat 1 drops: the own seat is now first", 1, 1},
        {"seat 3 drops: seat 1 reports it", 3, 0},
        {"the own seat", 2, 0},
        {"a seat without a record", 7, 0},
    };
    for (const auto& c : cases) {
        GameScene::resetBattleStage();
        NetworkStatusManager::getSingleton()->setBattleServer("", 0, 0, 2, 1);
        GameScene* scene = show(false);
        start(scene);
        for (int seat : {1, 2, 3}) relayOwnHero(seat, 1);
        runScene([] { return PlayerInfoManager::Instance().getPlayInfoByIndex(3) != nullptr; }, 1.0f / 30.0f, 30);
        ASSERT_NE(PlayerInfoManager::Instance().getPlayInfoByIndex(3), nullptr) << c.name;
        hooks.sent.clear();
        IntArgs dropped;
        dropped.value = c.dropped;
        env.events.PlayerLeaveRequest.FireEvent(engine::doors::key(), dropped, true);
        EXPECT_EQ(hooks.count("pto.room.CBattleLogInfo"), c.logs) << c.name;
        engine::Director::getInstance().reset();
    }
    NetworkStatusManager::getSingleton()->setBattleServer("", 0, 0, 1, 1);
}

TEST_F(GameSceneTest, TheStartRecordCarriesTheFrameAddressVipMicAndPveData) {
    GameScene* scene = show(false);
    runScene([scene] { return !scene->isPreloading(); }, 1.0f / 30.0f, 20);
    RoleInfoManager& r = RoleInfoManager::s_Instance;
    r.m_frameIp = "127.0.0.9";
    r.m_framePort = 7100;
    r.m_pveData = "pve";
    r.m_pveBringData = "bring";
    struct Case {
        const char* name;
        int mapType;
        bool mic;
        bool pve;
    };
    const Case cases[] = {{"an ordinary map", 1, true, false}, {"a PvE map", 7, false, true}};
    for (const auto& c : cases) {
        const SMapInfo saved = r.m_mapInfo;
        r.m_mapInfo.SetOfficialRow(mapRow(c.mapType, 1));
        CVoiceMgr::s_bOpen = true;
        CVoiceMgr::s_bOpenTalking = true;
        engine::UserDefault::getInstance().setBoolForKey("STRING_OPEN_MIC", c.mic);
        queuedOperations();  // what the start left queued
        tresk::testsupport::asSceneStep([] { GameScene::sendCNetReset(); });
        std::unique_ptr<pto::battle::CNetReset> reset;
        for (auto& cmd : BattleNet::Instance()->takeCommands()) {
            std::unique_ptr<pto::Message> own(cmd.message);
            if (auto* m = pto::message_cast<pto::battle::CNetReset>(cmd.message)) reset = std::make_unique<pto::battle::CNetReset>(*m);
        }
        r.m_mapInfo.SetMapInfo(saved);
        ASSERT_NE(reset, nullptr) << c.name;
        EXPECT_TRUE(reset->isfirst()) << c.name;
        EXPECT_EQ(reset->frameip(), "127.0.0.9") << c.name;
        EXPECT_EQ(reset->frameport(), 7100u) << c.name;
        EXPECT_EQ(reset->playerinfo().openmic(), c.mic) << c.name;
        EXPECT_EQ(reset->playerinfo().viplvl(), -1) << c.name;  // no VIP store
        EXPECT_EQ(reset->has_pvedata(), c.pve) << c.name;
        if (c.pve) {
            EXPECT_EQ(reset->pvedata(), "pve");
            EXPECT_EQ(reset->pvebringdata(), "bring");
        }
    }
    CVoiceMgr::s_bOpen = false;
    CVoiceMgr::s_bOpenTalking = false;
    engine::UserDefault::getInstance().setBoolForKey("STRING_OPEN_MIC", false);
    r.m_frameIp.clear();
    r.m_framePort = 0;
    r.m_pveData.clear();
    r.m_pveBringData.clear();
}

TEST_F(GameSceneTest, WorkshopStepsAtEntryAndAtEachLevel) {
    struct Workshop : SceneWorkshop {
        std::vector<std::string> calls;
        PlayEditorMgr* editor = nullptr;
        void initGameData() override { calls.push_back("init"); }
        void deinitGameData() override { calls.push_back("deinit"); }
        PlayEditorMgr* playEditor() override { return editor; }
        void changeLevel(int index) override { calls.push_back("level " + std::to_string(index)); }
    } workshop;
    PlayEditorMgr editor;
    workshop.editor = &editor;
    SceneWorkshops::swap(&workshop);
    RoleInfoManager::s_Instance.m_mapInfo.roomFlag = true;  // a test play from the map editor
    GameScene* scene = show(true);
    // The world's rules are the play editor's from the entry on.
    ASSERT_NE(BattleManager::Instance(), nullptr);
    EXPECT_EQ(BattleManager::Instance()->getLogicPlayMgr(), editor.GetPlayMgr());
    EXPECT_EQ(workshop.calls, (std::vector<std::string>{"init", "deinit"}));
    start(scene);
    // A play editor whose rules name no level: the longest limit, on the HUD and the match clock.
    ASSERT_NE(scene->getUILayer(), nullptr);
    EXPECT_EQ(scene->getUILayer()->getTime(UILayer::GAME_LIMIT), LogicPlayMgr::MAX_TIME_LIMIT);
    workshop.calls.clear();
    tresk::testsupport::asSceneStep([&] { scene->ChangeLevel(2); });
    EXPECT_EQ(workshop.calls, (std::vector<std::string>{"level 2", "deinit"}));
    EXPECT_EQ(BattleManager::Instance()->getLogicPlayMgr(), editor.GetPlayMgr());
    EXPECT_EQ(scene->getUILayer()->getTime(UILayer::GAME_LIMIT), LogicPlayMgr::MAX_TIME_LIMIT);
    engine::Director::getInstance().reset();
    RoleInfoManager::s_Instance.m_mapInfo.roomFlag = false;
    SceneWorkshops::install(nullptr);
}

TEST_F(GameSceneTest, APveLevelReadsTheRulesAndDataOfItsModuleFiles) {
    // Module files are framed records, as the workshop writes them.
    const tresk::testsupport::ScratchFolder dir("scene-levels");
    constexpr int kStage = 9901, kSpeedParam = 9990381;
    auto* speed = new config::mapeditor::ValueTypeParamConfig();
    speed->Id = kSpeedParam;
    speed->Key = "V_F_Speed";
    speed->Max = 10.0f;
    zeph::xconf::TableConfigs::registerConf(config::mapeditor::ValueTypeParamConfig::runtime_typeid(), speed);
    auto* stage = new config::fight::PVELevelConfig();
    stage->Id = kStage;
    stage->Name = "Stage 9901";
    stage->PlayFile = (dir / "9901.play").string();
    stage->DataFile = (dir / "9901.data").string();
    zeph::xconf::TableConfigs::registerConf(config::fight::PVELevelConfig::runtime_typeid(), stage);
    pto::mapeditor::PlayEditorLevelData rules;
    rules.set_desc("rules from the file");
    ASSERT_TRUE(FilePtoHelper::WritePtoToFile(stage->PlayFile.c_str(), &rules));
    pto::mapeditor::DataEditorLevelData values;
    auto* v = values.add_datalist();
    v->set_type(3);
    v->set_key("V_F_Speed");
    v->set_value(400);
    ASSERT_TRUE(FilePtoHelper::WritePtoToFile(stage->DataFile.c_str(), &values));

    struct Workshop : SceneWorkshop {
        PlayEditorMgr play;
        DataEditorMgr data;
        PlayEditorMgr* playEditor() override { return &play; }
        DataEditorMgr* dataEditor() override { return &data; }
        void changeLevel(int index) override {
            play.ChangeLevel(index);
            data.ChangeLevel(index);
        }
    } workshop;
    pto::mapeditor::PlayEditorData playDoc;
    playDoc.add_datalist();
    playDoc.add_datalist()->set_pvelevelid(kStage);
    pto::mapeditor::DataEditorData dataDoc;
    dataDoc.add_datalist();
    dataDoc.add_datalist()->set_pvelevelid(kStage);
    for (uint32_t i : {0u, 1u}) {
        playDoc.add_levellist(i);
        dataDoc.add_levellist(i);
    }
    workshop.play.Init();
    ASSERT_TRUE(workshop.play.LoadDataFromProto(playDoc));
    ASSERT_TRUE(workshop.data.LoadDataFromProto(dataDoc));
    SceneWorkshops::swap(&workshop);
    RoleInfoManager::s_Instance.m_mapInfo.roomFlag = true;
    GameScene* scene = show(true);
    start(scene);
    tresk::testsupport::asSceneStep([&] { scene->ChangeLevel(1); });
    const LogicPlayMgr::LevelData* level = workshop.play.GetPlayMgr()->curLevel();
    ASSERT_NE(level, nullptr);
    ASSERT_NE(level->playData, nullptr);
    EXPECT_EQ(level->playData->desc(), "rules from the file");
    EXPECT_EQ(level->playData->name(), "Stage 9901");
    EXPECT_EQ(workshop.data.GetDataValue_Float(workshop.data.curLevel(), "V_F_Speed"), 4.0f);
    engine::Director::getInstance().reset();
    RoleInfoManager::s_Instance.m_mapInfo.roomFlag = false;
    SceneWorkshops::install(nullptr);
}

TEST_F(GameSceneTest, TheClockTheMusicAndTheSpectatorPause) {
    GameScene* scene = show(true);
    start(scene);
    // The local game's clock reaches the HUD as well as the match.
    ASSERT_NE(scene->getUILayer(), nullptr);
    EXPECT_EQ(scene->getUILayer()->getTime(UILayer::GAME_LIMIT), MatchClock::Instance().gameLimit());
    // A local game without a prepare time has its match under way at its entry: the scene
    // list's second track, started after its delay.
    const std::string track = scene->battleMusic(1);
    EXPECT_NE(track, scene->battleMusic(0));
    EXPECT_EQ(scene->getBattleMusicName(), track);
    EXPECT_EQ(scene->battleMusic(99), "");
    runScene([] { return false; }, 1.0f, 6);
    EXPECT_EQ(SceneManager::Instance()->m_strBGMName, track);

    // A paused spectator runs nothing and keeps what it buffered.
    SpectatorSystem* spec = SpectatorSystem::getInstance();
    spec->SetMode(1);
    spec->SetPaused(true);
    for (int i = 0; i < 3; ++i) relayOwnHero(1, 1);
    const int frame = BattleManager::ConstInstance()->getFrameCount();
    runScene([] { return false; }, 1.0f / 30.0f, 3);
    EXPECT_EQ(BattleManager::ConstInstance()->getFrameCount(), frame);
    EXPECT_EQ(scene->bufferedUnits(), 3u);
    spec->SetPaused(false);
    runScene([] { return false; }, 1.0f / 30.0f, 3);
    EXPECT_EQ(BattleManager::ConstInstance()->getFrameCount(), frame + 3);
    spec->Clear();
    EXPECT_FALSE(spec->IsPaused());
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
        tresk::testsupport::asSceneStep([&] { scene->showResultScreen(choice); });
        engine::Node* opened = scene->getChildByName(c.name);
        ASSERT_NE(opened, nullptr) << c.name;
        EXPECT_EQ(opened->getLocalZOrder(), c.zOrder);
        const bool right = c.screen == battleresult::ResultScreen::PvE ? dynamic_cast<BattleResult_PVE*>(opened) != nullptr
                           : c.screen == battleresult::ResultScreen::Activity
                               ? dynamic_cast<BattleResult_Activity*>(opened) != nullptr
                               : dynamic_cast<BattleResult_PUBG*>(opened) != nullptr;
        EXPECT_TRUE(right) << c.name;
        tresk::testsupport::closeAsPress(opened);
    }
}


// Makers installed before the scene, as the app installs the watch overlays' makers.
struct OuterMakers : HudPanelMakers {
    std::vector<std::string> asked;
    int ended = 0;
    engine::Node* make(const std::string& kind) override {
        asked.push_back(kind);
        return kind == "BattleHUD_OB" ? engine::Node::create() : nullptr;
    }
    engine::Node* makeWatch(const std::string& kind, const UILayer& hud) override {
        asked.push_back(kind + " in " + hud.getName());
        return engine::Node::create();
    }
    void endSpectator(engine::Node*) override { ++ended; }
};

TEST_F(GameSceneTest, TheSceneMakesItsOwnPanelsAndHandsTheRestToTheMakersBeforeIt) {
    using Makers = korvo_util::Neighbour<HudPanelMakers>;
    OuterMakers outer;
    Makers::install(&outer);
    GameScene* scene = show(true);
    ASSERT_NE(&Makers::get(), &outer);
    // The scene makes its panels as it enters.
    engine::Node* indicators = tresk::testsupport::asSceneEntry([] { return Makers::get().make("MapIndicatorHUD"); });
    EXPECT_NE(indicators, nullptr);
    EXPECT_TRUE(outer.asked.empty());
    EXPECT_NE(tresk::testsupport::asSceneEntry([] { return Makers::get().make("BattleHUD_OB"); }), nullptr);
    EXPECT_EQ(tresk::testsupport::asSceneEntry([] { return Makers::get().make("Nothing"); }), nullptr);
    // The watch overlay goes on with the HUD it is opened in.
    UILayer hud(false);
    hud.setName("the watching HUD");
    EXPECT_NE(tresk::testsupport::asSceneEntry([&] { return Makers::get().makeWatch("BattleHUD_Spectator", hud); }), nullptr);
    EXPECT_EQ(outer.asked, (std::vector<std::string>{"BattleHUD_OB", "Nothing", "BattleHUD_Spectator in the watching HUD"}));
    Makers::get().endSpectator(nullptr);
    EXPECT_EQ(outer.ended, 1);
    // The watch overlays follow players and read the server frame through the scene.
    EXPECT_EQ(korvo_util::Neighbour<WatchLinks>::get().serverFrame(), scene->getServerFrame());

    scene->ExitGameScene(false, false);
    runScene([] { return false; }, 1.0f / 30.0f, 3);
    EXPECT_EQ(GameScene::current(), nullptr);
    EXPECT_EQ(&Makers::get(), &outer);
    EXPECT_EQ(korvo_util::Neighbour<WatchLinks>::get().serverFrame(), -1);
    Makers::install(nullptr);
}

TEST_F(GameSceneTest, TheOwnHeroFallingAtTheTopScoreTellsItsRecord) {
    // The top score reward is row 30100; the threshold is the row below it.
    auto* below = new config::Role::ScoreRewardConfig();
    below->Id = 20100;
    below->Score = 500;
    zeph::xconf::TableConfigs::registerConf(config::Role::ScoreRewardConfig::runtime_typeid(), below);
    auto* top = new config::Role::ScoreRewardConfig();
    top->Id = 30100;
    top->Score = 900;
    const auto* savedTop = config::Role::RewardModule::maxScoreReward;
    config::Role::RewardModule::maxScoreReward = top;
    std::vector<HeroLeaveForOverScoreArgs> told;
    struct Listener : ILogicEventHandler {
    } listener;
    env.events.HeroLeaveForOverScore.RegisterCallback(engine::doors::key(), &listener, [&](const LogicEventArgs& a) {
        told.push_back(static_cast<const HeroLeaveForOverScoreArgs&>(a));
        return true;
    });
    GameScene* scene = show(true);
    start(scene);
    joinOwnHero(scene);
    const int key = scene->getLocalPlayerKey();
    PlayInfo* own = PlayerInfoManager::Instance().getPlayInfoByKey(key);
    ASSERT_NE(own, nullptr);
    own->kills = 3, own->assists = 2, own->deaths = 1, own->maxKillStreak = 2;
    struct Case {
        int score, killed;
        size_t told;
    } cases[] = {{499, key, 0}, {500, key, 1}, {900, key + 1000, 1}};
    for (const Case& c : cases) {
        own->score = c.score;
        KillEventArgs kill;
        kill.killedKey = c.killed;
        kill.killerKey = -1;
        tresk::testsupport::asSceneStep([&] { env.events.HeroKilled.FireEvent(kill, true); });
        EXPECT_EQ(told.size(), c.told) << c.score;
    }
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].value1, 3);
    EXPECT_EQ(told[0].value2, 2);
    EXPECT_EQ(told[0].value3, 1);
    EXPECT_EQ(told[0].value4, 500);
    EXPECT_EQ(told[0].value5, 0);
    EXPECT_EQ(told[0].value6, 2);
    env.events.HeroLeaveForOverScore.UnRegisterCallback(engine::doors::key(), &listener);
    config::Role::RewardModule::maxScoreReward = savedTop;
    delete top;
}

TEST_F(GameSceneTest, ThePhysicsDebugDrawingFollowsTheMapAndDrawsAfterEachFrame) {
    ReadIniConfig::OPEN_B2WORLD = true;
    GameScene* scene = show(false);
    start(scene);
    ReadIniConfig::OPEN_B2WORLD = false;
    GLESDebugDraw* draw = scene->getDebugDraw();
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->GetFlags(), 31u);
    ASSERT_NE(scene->getGameLayer(), nullptr);
    ASSERT_NE(scene->getGameLayer()->tiledMap, nullptr);
    engine::gl::clearCalls();
    engine::Director::getInstance().mainLoop(1.0f / 30.0f);
    const engine::Vec2 at = scene->getGameLayer()->tiledMap->getPosition();
    EXPECT_EQ(draw->offsetX(), at.x);
    EXPECT_EQ(draw->offsetY(), at.y);
    const auto& calls = engine::gl::calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "enableVertexAttribs 1");
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("drawArrays", 0) == 0; }));
    // Leaving takes the drawer and its listener down: later frames draw nothing.
    scene->ExitGameScene(false, false);
    runScene([] { return GameScene::current() == nullptr; }, 1.0f / 30.0f, 5);
    engine::gl::clearCalls();
    engine::Director::getInstance().mainLoop(1.0f / 30.0f);
    EXPECT_TRUE(engine::gl::calls().empty());
}

// The exit decided where the app reads a leave, inside the battle's chain, in the frame its net
// reset falls due: the battle is cut at once, so nothing more of it runs (its step's reset, its
// windows' timers, store events and web answers), and the switch still comes two frames later.
TEST_F(GameSceneTest, AnExitReadInTheBattlesChainRunsNothingMoreOfIt) {
    GameScene* scene = show(false);
    runScene([scene] { return !scene->isPreloading(); }, 1.0f / 30.0f, 20);
    ASSERT_FALSE(scene->isBattleStarted());
    runScene([] { return false; }, 0.6f, 2);  // the reset clock past its second
    queuedOperations();
    const engine::RefPtr<GameScene> held(scene);
    EXPECT_THAT(tresk::testsupport::leaveUnderAProbe(
                    scene, [scene] { scene->ExitGameScene(false, true); },
                    [] { engine::Director::getInstance().mainLoop(0.6f); }),
                ::testing::IsEmpty());
    EXPECT_EQ(countOf(queuedOperations(), "pto.battle.CNetReset"), 0);
    engine::Director::getInstance().mainLoop(1.0f / 30.0f);
    EXPECT_TRUE(made.empty());
    engine::Director::getInstance().mainLoop(1.0f / 30.0f);
    EXPECT_EQ(made, std::vector<int>{Scene_Main});
    EXPECT_EQ(scene->getExitCountdown(), -1);
}

}  // namespace
}  // namespace scenetest
