// The lobby's frame step (the common chain plus the lobby's timers, points and waits) with the
// full layout and filled stores, against a plain frame of the same layout tree in an engine
// scene: the lobby should cost at most about one plain frame more. The new layout's pair runs
// the lobby with its team panel, whose jewel-box countdown is redrawn every frame. The heap counter reports
// the growth of the allocator's in-use bytes over 10,000 lobby frames (expected 0).

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>

#include "activity/activity.pb.h"
#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "data/activity/SevenDaysActivityMgr.h"
#include "data/clock/CTimeMgr.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/media/LayoutKinds.h"
#include "events/LogicEventSystem.h"
#include "net/ini/ReadIniConfig.h"
#include "net/ini/UpdateIniConfig.h"
#include "protocol/PtoRegistry.h"
#include "ui/common/HelpFunc.h"
#include "ui/lobby/MainScene.h"
#include "ui/neighbours/LobbyStoreCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/features/rooms/RoomsAnswer.h"
#include "ui/scene/SceneManager.h"
#include "testkit/AppWays.h"

namespace {

constexpr float kFrame = 1.f / 30.f;

// The stores the red points, the anniversary bar (with its places), the seven-day activity and
// the growth button's idle animation read every frame, all holding something.
struct FilledStores : ui::neighbours::LobbyStoreCalls {
    int anniversaryPagePoints() override { return 2; }
    bool jigsawPieces(int& pieces) override {
        pieces = 3;
        return true;
    }
    bool jigsawRedPoint() override { return true; }
    bool hasBonusPool() override { return true; }
    bool isDoubleRewardOpen(int) override { return true; }
    bool hasLimitedDraw() override { return true; }
    bool hasTimedRanking() override { return true; }
    bool currentGrowupTask(GrowupTask& out) override {
        out = {7, 20110, 5};
        return true;
    }
    int totalRewardTaskCount() override { return 2; }
    int rewardTaskCount(int) override { return 1; }
};

void setUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    static LogicEventSystem events;
    engine::registerMediaLayoutKinds();  // the layouts' sprites, as the application registers them
    pto::PtoRegistry::initRegistry();
    engine::FileUtils::getInstance().setResourceRoot(std::string(TRESK_SOURCE_DIR) + "/res");
    UpdateIniConfig::RENDER_SIZE_W = 1334;
    UpdateIniConfig::RENDER_SIZE_H = 750;
    auto& d = engine::Director::getInstance();
    d.setFrameSize(1334, 750);
    d.setDesignResolutionSize(1334, 750, engine::ResolutionPolicy::ShowAll);
    auto& self = RoleInfoManager::s_Instance.m_selfInfo;
    self.userId = "U1";
    self.level = 3;  // a new player: the idle hint is checked every frame
    RoleInfoManager::s_Instance.m_lotteryAd = std::make_unique<pto::common::SSyncShareDate_ShareDate>();
    static FilledStores stores;
    ui::neighbours::Neighbour<ui::neighbours::LobbyStoreCalls>::swap(&stores);
    auto* idle = new config::common::SvrGameConfig();  // the growth button animates after 1 s idle
    idle->Id = 4520240;
    idle->Value = "1000";
    zeph::xconf::TableConfigs::registerConf(config::common::SvrGameConfig::runtime_typeid(), idle);
    pto::activity::SWeeklyActivity weekly;
    weekly.set_type(pto::activity::WeeklyActivityType_1);
    weekly.set_starttime(0);
    weekly.set_endtime(static_cast<uint64_t>(CTimeMgr::Instance()->GetCurTime()) + 86400000u);
    SevenDaysActivityMgr::Instance()->m_weeklyActivity = std::make_unique<pto::activity::SWeeklyActivity>(weekly);
    SceneManager::setMaker(Scene_Main, [] { return MainScene::create(); });
    SceneManager::setMaker(Scene_City, [] { return engine::Scene::create(); });
}

// The switches, as the app's start makes them.
void enterCity() {
    tresk::testsupport::asLaunchOf("the city", [] { SceneManager::Instance()->enterCityScene(false); });
}
void enterLobby() {
    tresk::testsupport::asLaunchOf("MainScene", [] { SceneManager::Instance()->enterMainScene(false); });
}

// The entered lobby's frames: a warm-up, the heap growth over 10,000 frames, the timed frames,
// then back to the city scene.
void runLobbyFrames(benchmark::State& state) {
    auto& d = engine::Director::getInstance();
    for (int i = 0; i < 100; ++i) d.mainLoop(kFrame);
    const size_t before = mallinfo2().uordblks;
    for (int i = 0; i < 10000; ++i) d.mainLoop(kFrame);
    const size_t after = mallinfo2().uordblks;
    state.counters["heap_growth_bytes"] = static_cast<double>(after > before ? after - before : 0);
    for (auto _ : state) d.mainLoop(kFrame);
    enterCity();
    d.mainLoop(0.f);
}

// Frames of an engine scene holding only the layout's tree.
void runPlainFrames(benchmark::State& state, const char* layout, const char* missing) {
    setUpOnce();
    auto& d = engine::Director::getInstance();
    enterCity();
    d.mainLoop(0.f);
    engine::Node* tree = tresk::testsupport::asSceneEntry([&] {
        engine::Node* built = HelpFunc::CreateUINode(layout, false);
        if (built != nullptr) d.getRunningScene()->addChild(built);
        return built;
    });
    if (tree == nullptr) {
        state.SkipWithError(missing);
        return;
    }
    for (auto _ : state) d.mainLoop(kFrame);
    tresk::testsupport::asSceneLeave([tree] { tree->removeFromParent(); });
}

void BM_PlainFrameOfTheLobbyTree(benchmark::State& state) {
    runPlainFrames(state, "Gui/MainScene.csb", "the lobby layout did not load");
}
BENCHMARK(BM_PlainFrameOfTheLobbyTree);

void BM_LobbyFrame(benchmark::State& state) {
    setUpOnce();
    auto& d = engine::Director::getInstance();
    enterLobby();
    d.mainLoop(0.f);
    auto* lobby = dynamic_cast<MainScene*>(SceneManager::Instance()->getMainScene());
    if (lobby == nullptr) {
        state.SkipWithError("the lobby did not enter");
        return;
    }
    lobby->m_anniversaryPositions = {engine::Vec2(100, 600), engine::Vec2(160, 600), engine::Vec2(220, 600),
                                     engine::Vec2(280, 600), engine::Vec2(340, 600)};
    tresk::testsupport::asRedrawOf(lobby, [lobby] { lobby->updateGrowupInfo(); });
    IntArgs seconds;
    seconds.value = 5;
    tresk::testsupport::asNoticeTo("MainScene", [&] {
        Singleton<LogicEventSystem>::ms_Singleton->MatchingCancel.FireEvent(seconds);  // the small matching clock runs
    });
    runLobbyFrames(state);
}
BENCHMARK(BM_LobbyFrame);

void BM_PlainFrameOfTheNewLobbyTree(benchmark::State& state) {
    runPlainFrames(state, "Gui/MainScene_01.csb", "the new lobby layout did not load");
}
BENCHMARK(BM_PlainFrameOfTheNewLobbyTree);

void BM_LobbyFrameWithTeamPanel(benchmark::State& state) {
    setUpOnce();
    ReadIniConfig::USE_NEW_MAINSCENE = true;
    rooms::installRooms();
    // Box 1 at its daily limit: the countdown text is written every frame.
    JewelBoxData& box = RoleInfoManager::s_Instance.m_selfInfo.jewelBoxes[0];
    box.boxType = 1;
    box.boxKeyNums = 5;
    box.maxKeyNums = box.dailyKeyNums = 30;
    box.refreshTime = INT64_MAX / 2;
    auto& d = engine::Director::getInstance();
    enterLobby();
    d.mainLoop(0.f);
    auto* lobby = dynamic_cast<MainScene*>(SceneManager::Instance()->getMainScene());
    if (lobby == nullptr || lobby->m_pTeamPanel == nullptr) {
        state.SkipWithError("the lobby or its team panel did not enter");
        return;
    }
    runLobbyFrames(state);
    rooms::uninstallRooms();
    ReadIniConfig::USE_NEW_MAINSCENE = false;
}
BENCHMARK(BM_LobbyFrameWithTeamPanel);

}  // namespace

BENCHMARK_MAIN();
