// Catch-up in the battle scene: one render frame that runs 100 logic frames of the sample
// 6-hero battle (frame units as the server relays them, the world layer's views included),
// against the 33 ms of a render frame.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "battle/battle.pb.h"
#include "mapinfo/SMapInfo.h"
#include "battle/match/BattleManager.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/match/ScriptedBattle.h"
#include "battle/scene/GameScene.h"
#include "config/InitConfigData.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "session/BattleClock.h"
#include "session/BattleNet.h"
#include "session/NetworkStatusManager.h"
#include "session/ReplaySystem.h"
#include "protocol/PtoRegistry.h"
#include "room/room.pb.h"
#include "testkit/AppWays.h"

namespace {

// Feeds a real GameScene with generated frame units and times the one Director::mainLoop call that
// has to run a backlog of them. The messages come from unit(), BattleNet takes them in, and
// BattleManager's frame count tells how many were run. Time is read from g_now, which moves only
// when the benchmark adds to it, so the size of the backlog does not depend on the machine's
// speed. Tables, protocol registry, clock and network are set up before the scene, and the enter
// message is handed over after the preloading loop.
constexpr int kHeroes = 6;
constexpr int kCatchUp = 100;

std::atomic<int64_t> g_now{1'700'000'000'000};
int64_t steppedClock() { return g_now.load(); }

// One relayed frame unit: joins at the start, then moves and attacks for every seat.
pto::battle::SFrameUpdate_Impl* unit(int frame, BotRandom& rng, uint32_t& number) {
    auto* u = new pto::battle::SFrameUpdate_Impl();
    auto* f = u->add_frames();
    for (int seat = 1; seat <= kHeroes; ++seat) {
        if (frame == 1) {
            auto* add = f->add_cmdaddhero();
            // The counter is the caller's variable, taken by reference, so the numbering runs on
            // from unit to unit: the six joins of frame 1 get 2, 4 and so on to 12, and the next
            // command gets 14.
            add->set_number(number += 2);
            add->set_playerindex(static_cast<uint32_t>(seat));
            add->set_heroid(3000000);
            // Seats 1 to 6 land in teams 1, 2, 3, 1, 2, 3, which makes three teams of two.
            add->set_teamindex(static_cast<uint32_t>((seat - 1) % 3 + 1));
            add->mutable_playerinfo()->set_accountid("bench-" + std::to_string(seat));
            continue;
        }
        // The seat shifts the period so that no two seats move in the same frame: seat 1 moves in
        // frames 7, 19, 31 and seat 2 in frames 2, 14, 26. The skills below are spread the same
        // way over 20 frames, seat 1 casting in 13, 33, 53.
        if ((frame + seat * 5) % 12 == 0) {
            auto* m = f->add_cmdmove();
            m->set_number(number += 2);
            m->set_playerindex(static_cast<uint32_t>(seat));
            m->set_thumbnaildir(rng.range(0, 90));
        }
        if ((frame + seat * 7) % 20 == 0) {
            auto* s = f->add_cmdskill();
            s->set_number(number += 2);
            s->set_playerindex(static_cast<uint32_t>(seat));
            s->set_skillindex(static_cast<uint32_t>(rng.range(2, 5)));
        }
    }
    return u;
}

void BM_CatchUpRenderFrame(benchmark::State& state) {
    engine::setLogSink([](const std::string&) {});
    engine::FileUtils::getInstance().setResourceRoot(std::string(TRESK_SOURCE_DIR) + "/res");
    if (!InitConfigData::init()) {
        state.SkipWithError("the sample tables did not load");
        return;
    }
    LogicEventSystem events;
    // Recordings of the benchmark's battle go to a scratch folder.
    const std::filesystem::path replays =
        std::filesystem::temp_directory_path() / ("tresk-bench-scene-" + std::to_string(::getpid()));
    std::filesystem::create_directories(replays);
    ReplaySystem::getInstance()->Init(replays.string() + "/", "1.0.0", "bench");
    pto::PtoRegistry::initRegistry();
    SysTime::setClock(&steppedClock);
    BattleNet::Start();
    auto& d = engine::Director::getInstance();
    d.reset();
    d.setFrameSize(1334, 750);
    RoleInfoManager::s_Instance.m_mapInfo = SMapInfo(1001);
    NetworkStatusManager::getSingleton()->setBattleServer("", 0, 0, 1, 1);
    GameScene::resetBattleStage();
    GameScene* scene = GameScene::create();
    scene->setSingleMode(false);
    tresk::testsupport::asLaunchOf(scene, [&] { d.runWithScene(scene); });
    d.mainLoop(0.0f);  // entered: the preloading starts
    // The limit of ten ticks keeps a scene that stays in preloading from hanging the benchmark.
    for (int i = 0; i < 10 && scene->isPreloading(); ++i) d.mainLoop(1.0f / 30.0f);
    pto::StockMessage<pto::room::SEnterBattle> entry(new pto::room::SEnterBattle());
    entry.get()->set_seed(99);
    entry.get()->set_battlestage(1);
    entry.get()->set_framepersecond(30);
    entry.get()->set_gamelimittime(3600);
    tresk::testsupport::asHandlingOf("pto.room.SEnterBattle", [&] { scene->processSEnterBattle(&entry, nullptr); });
    d.mainLoop(1.0f / 30.0f);
    BattleNet* net = BattleNet::Instance();
    BotRandom rng(7);
    uint32_t number = 0;
    int frame = 0;
    int64_t ran = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The frame number lives outside the loop, so the joins are sent in the first iteration
        // only, and the 30 iterations form one battle of 3,000 frames.
        for (int i = 0; i < kCatchUp; ++i) net->processProtocol(engine::doors::key(), {BattleNet::kFrameUnitId, unit(++frame, rng, number)});
        net->m_minLag.store(0);
        net->m_logicFramesBuilt += kCatchUp;
        // Integer arithmetic gives 3333 ms for the 100 frames; the extra 70 ms, about two frames
        // more, covers the rounding.
        g_now += kCatchUp * 1000 / 30 + 70;  // the clock says all of them are due
        const int before = BattleManager::ConstInstance()->getFrameCount();
        state.ResumeTiming();
        d.mainLoop(1.0f / 30.0f);
        state.PauseTiming();
        // Frames are counted, not assumed: the averaged counter shows 100 only when the render
        // frames ran the whole backlog.
        ran += BattleManager::ConstInstance()->getFrameCount() - before;
        state.ResumeTiming();
    }
    state.counters["logic_frames_per_render"] =
        benchmark::Counter(static_cast<double>(ran), benchmark::Counter::kAvgIterations);
    state.counters["heroes"] = static_cast<double>(BattleManager::ConstInstance()->getCharacterMap().size());
    // The scene is dropped while the network, clock and registry it was set up with are still in
    // place.
    d.reset();
    BattleNet::Shutdown();
    SysTime::setClock(nullptr);
    pto::PtoRegistry::deInit();
    engine::setLogSink(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(replays, ec);
}
BENCHMARK(BM_CatchUpRenderFrame)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

BENCHMARK_MAIN();
