#pragma once

// The battle scene on the sample content of res/: the tables loaded, the message registry, the
// battle connection started, a director to run the scene, recording hooks for the boxes, the
// result screen and the logic connection, and a client that plays one battle in the scene with
// scripted input (a local game, a network seat, a spectator or a replay) and keeps the digest
// every 90 logic frames and the final ranking.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "battle/battle.pb.h"
#include "mapinfo/SMapInfo.h"
#include "battle/match/BattleManager.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/match/ScriptedBattle.h"
#include "battle/match/StateDigest.h"
#include "battle/scene/GameScene.h"
#include "config/InitConfigData.h"
#include "config/Role/RewardRecords.h"
#include "config/TableConfigs.h"
#include "config/fight/GameModeRecords.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Director.h"
#include "engine/base/FileUtils.h"
#include "events/LogicEventSystem.h"
#include "net/ini/ReadIniConfig.h"
#include "session/BattleClock.h"
#include "session/BattleNet.h"
#include "session/NetworkStatusManager.h"
#include "session/ReplaySystem.h"
#include "protocol/PtoRegistry.h"
#include "room/room.pb.h"
#include "testkit/ScriptedInput.h"
#include "tests/support/ScratchFolder.h"
#include "testkit/AppWays.h"

namespace scenetest {

inline constexpr int kSampleMap = 1001;
inline constexpr int kSampleHero = 3000000;

struct Recorder {
    std::vector<std::string> sent;  // logic-server messages by type name
    std::string lastGameOver;       // the bytes of the last game-over report
    std::vector<int> boxes;         // text ids of boxes and tips
    int results = 0;                // result screens asked for
    int reconnects = 0;
    bool logicUp = true;
    std::vector<GameSceneHooks::Button> buttons;  // the first button of each box
    std::vector<std::string> subjects;            // each box's owner's kind, field and id
    std::vector<std::shared_ptr<void>> kept;      // what the boxes keep while they are up

    void install() {
        auto& h = GameSceneHooks::get();
        saved = h;
        h.netErrorBox = [this](int id, BoxSubject subject, GameSceneHooks::Button sure, GameSceneHooks::Button) {
            boxes.push_back(id);
            buttons.push_back(sure);
            subjects.push_back(std::string(subject.owner != nullptr ? subject.owner->getKind() : "no owner") + " " +
                               subject.field + " " + subject.id);
            if (subject.keeps) kept.push_back(subject.keeps);
        };
        h.confirmBox = h.netErrorBox;
        h.confirmInfo = [this](int id) {
            boxes.push_back(id);
            buttons.push_back(nullptr);
            subjects.push_back("none");
        };
        h.linkingBox = [this](int id) { boxes.push_back(id); };
        h.tip = [this](int id) { boxes.push_back(id); };
        h.openBattleResult = [this] { ++results; };
        h.logicUp = [this] { return logicUp; };
        h.sendLogic = [this](std::unique_ptr<google::protobuf::MessageLite> m) {
            sent.push_back(m->GetTypeName());
            if (sent.back() == "pto.room.CGameOver") lastGameOver = m->SerializeAsString();
        };
        h.reconnectLogic = [this] { ++reconnects; };
        h.nowSeconds = [] { return 4242u; };
    }
    void uninstall() { GameSceneHooks::get() = saved; }
    int count(const std::string& type) const {
        int n = 0;
        for (const auto& s : sent) n += s == type;
        return n;
    }
    GameSceneHooks saved;
};

// The process-wide pieces a scene runs on.
class SceneEnvironment {
public:
    SceneEnvironment() {
        auto& fu = engine::FileUtils::getInstance();
        savedRoot_ = fu.getResourceRoot();
        fu.setResourceRoot(std::string(TRESK_SOURCE_DIR) + "/res");
        loaded = InitConfigData::init();
        pto::PtoRegistry::initRegistry();
        BattleNet::Start();
        ReplaySystem::getInstance()->SetState(ReplaySystem::kIdle);
        SpectatorSystem::getInstance()->Clear();
        auto& d = engine::Director::getInstance();
        d.reset();
        d.setFrameSize(1334, 750);
        d.setDesignResolutionSize(1334, 750, engine::ResolutionPolicy::ShowAll);
        ReplaySystem::s_writeIntervalMs.store(5);
        ReplaySystem::getInstance()->Init(replayDir.string() + "/", "1.0.0", "scene");
        RoleInfoManager::s_Instance.m_mapInfo = SMapInfo(kSampleMap);
        RoleInfoManager::s_Instance.m_watching = false;
        GameScene::resetBattleStage();
    }
    ~SceneEnvironment() {
        engine::Director::getInstance().reset();
        BattleNet::Shutdown();
        SpectatorSystem::getInstance()->Clear();
        ReplaySystem::getInstance()->SetState(ReplaySystem::kIdle);
        RoleInfoManager::s_Instance.m_mapInfo = SMapInfo();
        RoleInfoManager::s_Instance.m_watching = false;
        RoleInfoManager::s_Instance.m_enemies.clear();
        pto::PtoRegistry::deInit();
        config::Role::RewardModule::maxScoreReward = nullptr;
        zeph::xconf::TableConfigs::releaseAllForTesting();
        engine::FileUtils::getInstance().setResourceRoot(savedRoot_);
        ReplaySystem::s_writeIntervalMs.store(1000);
    }

private:
    tresk::testsupport::ScratchFolder scratch_{"scene"};

public:
    std::filesystem::path replayDir = scratch_.path();
    bool loaded = false;
    LogicEventSystem events;

private:
    std::string savedRoot_;
};

// The scripted input of one seat (the test kit's, shared with the road).
using ScriptedInput = tresk::testkit::ScriptedInput;

struct Progress {
    int frame;
    std::string digest;
};

// Keeps the digest every 90 logic frames of the scene's world.
inline void keepDigests(GameScene* scene, std::vector<Progress>& out) {
    scene->onLogicFrame = [&out](int frame) {
        if (frame % pacing::kSyncEvery != 0) return;
        if (const BattleManager* bm = BattleManager::ConstInstance())
            out.push_back({frame, FormatDigest(ComputeStateDigest(*bm))});
    };
}

// Seats in the final ranking order.
inline std::vector<int> rankingSeats() {
    std::vector<int> seats;
    for (const PlayInfo* p : PlayerInfoManager::Instance().getAllInfos()) seats.push_back(p->common.seatIndex);
    return seats;
}

// Shows a scene and runs render frames of dt until done() or the render frame limit.
inline int runScene(const std::function<bool()>& done, float dt, int limit,
                    const std::function<void()>& between = nullptr) {
    auto& d = engine::Director::getInstance();
    int renders = 0;
    for (; renders < limit && !done(); ++renders) {
        if (between) between();
        d.mainLoop(dt);
    }
    return renders;
}

// The sample map as another map of the free-for-all type, whose game over goes out as one report
// and opens the standard result screen, with the sample's parameters or others; false without
// the sample's row.
inline bool addFreeForAllMap(int id, const std::string& params = {}) {
    const auto* sample = zeph::xconf::TableConfigs::get<config::fight::GameOpenConfig>(kSampleMap);
    if (sample == nullptr) return false;
    auto* row = new config::fight::GameOpenConfig();
    row->Id = id;
    row->MapType = 2;
    row->RoomType = sample->RoomType;
    row->MapParams = params.empty() ? sample->MapParams : params;
    zeph::xconf::TableConfigs::registerConf(config::fight::GameOpenConfig::runtime_typeid(), row);
    return true;
}

// Runs a new local single game's scene until its battle has started (or 30 render frames).
inline GameScene* startSingleGame() {
    GameScene* scene = GameScene::create();
    scene->setSingleMode(true);
    tresk::testsupport::asLaunchOf(scene, [&] { engine::Director::getInstance().runWithScene(scene); });
    engine::Director::getInstance().mainLoop(0.0f);
    runScene([scene] { return scene->isBattleStarted(); }, 1.0f / 30.0f, 30);
    return scene;
}

}  // namespace scenetest
