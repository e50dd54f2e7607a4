// The scripted single game on the sample content at 6, 12 and 30 heroes, played for 10,000 and
// 100,000 logic frames: microseconds per frame over the first and the last thousand frames and
// over the whole game, hits per frame and microseconds per hit, and the blocks a frame allocates
// once the game is under way. Then the replay of a 60 s game, in times real time (30 frames a
// second). The aims: 6 us a frame at 6 heroes, 9 at 12, 25 at 30 over 10,000 frames and 30
// averaged over 100,000; a replay 5,000 times real time at 6 heroes and 3,000 at 12. Last, one
// state digest of a world under way.
//
// `step_*` counters time what the world does with a frame unit (the operations and the world
// step); `frame_*` the whole logic frame, the bots' unit and the digest every 90 frames included.
// `digests` folds every 90-frame digest into one number: two builds that play the same battle
// show the same value.
//
// A timed span holds nothing of the harness: the frames are timed in a game played without the
// step's clocks, the hit count or the allocation count inside them, and the steps, hits and
// allocations in a second play of the same game; the replay's whole game is timed in a play
// with no clock inside it at all.

// The counting operator new pairs malloc with free; gcc cannot see that through inlining.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

#include "bench/CountingNew.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/battle.pb.h"
#include "battle/match/BattleManager.h"
#include "battle/match/ScriptedBattle.h"
#include "battle/match/StateDigest.h"
#include "bench/SampleTables.h"
#include "config/InitConfigData.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "engine/base/DoorKeyRing.h"

namespace {

using Clock = std::chrono::steady_clock;


double us(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

double mean(const std::vector<double>& v, std::size_t from, std::size_t to) {
    double s = 0;
    for (std::size_t i = from; i < to; ++i) s += v[i];
    return to > from ? s / static_cast<double>(to - from) : 0.0;
}

// Counts the hits the world deals.
struct HitCounter : ILogicEventHandler {
    long hits = 0;
    LogicEventSystem& es;
    explicit HitCounter(LogicEventSystem& e) : es(e) {
        es.HeroHurt.RegisterCallback(this, [this](const LogicEventArgs&) {
            ++hits;
            return true;
        });
    }
    ~HitCounter() override { es.HeroHurt.UnRegisterCallback(engine::doors::key(), this); }
};

uint32_t fold(uint32_t h, const std::string& s) {
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

struct Played {
    std::vector<double> step, frame;
    std::vector<long> hits;    // per frame
    std::vector<long> allocs;  // per frame, operations and world step
    uint32_t digests = 2166136261u;
    int frames = 0;
};

using Units = std::vector<std::unique_ptr<pto::battle::SFrameUpdate_Impl>>;

// What a play measures inside its frames: nothing, each frame's time, or (around each frame's
// world step) the step's time and allocations, with the hits of each frame.
enum class Watch { kNothing, kFrames, kSteps };

// Plays `frames` logic frames (or to game over) of a game `seconds` long; with `record` (which
// watches the steps), keeps its frame units, with `replay`, plays them instead of the bots.
Played play(int heroes, int frames, float seconds, Units* record, const Units* replay, Watch watch) {
    LogicEventSystem events;
    std::optional<HitCounter> counter;
    if (watch == Watch::kSteps) counter.emplace(events);
    ScriptedBattle b;
    ScriptedBattle::Config c;
    c.seed = 99;
    c.heroes = heroes;
    c.gameLimit = seconds;
    c.frameLimit = frames;
    Played p;
    p.step.reserve(static_cast<std::size_t>(frames));
    p.frame.reserve(static_cast<std::size_t>(frames));
    p.hits.reserve(static_cast<std::size_t>(frames));
    p.allocs.reserve(static_cast<std::size_t>(frames));
    std::size_t next = 0;
    // A replay fills the battle's reused unit, as the runner's replay does from its file.
    if (replay)
        b.unitFill = [&](pto::battle::SFrameUpdate_Impl& into) {
            if (next >= replay->size()) return false;
            into = *(*replay)[next++];
            return true;
        };
    Clock::time_point unitAt;
    long allocsAt = 0;
    if (watch == Watch::kSteps) {
        b.onUnit = [&](const pto::battle::SFrameUpdate_Impl& u) {
            if (record) record->push_back(std::make_unique<pto::battle::SFrameUpdate_Impl>(u));
            allocsAt = g_allocs.load(std::memory_order_relaxed);
            unitAt = Clock::now();
        };
        b.onLogicFrame = [&](int) {
            const auto now = Clock::now();
            p.allocs.push_back(g_allocs.load(std::memory_order_relaxed) - allocsAt);
            p.step.push_back(us(now - unitAt));
        };
    }
    if (!b.start(c)) return p;
    if (watch == Watch::kNothing) {
        while (!b.gameOver()) b.logicFrame();
    } else if (watch == Watch::kFrames) {
        while (!b.gameOver()) {
            const auto t0 = Clock::now();
            b.logicFrame();
            p.frame.push_back(us(Clock::now() - t0));
        }
    } else {
        long hitsBefore = 0;
        while (!b.gameOver()) {
            b.logicFrame();
            p.hits.push_back(counter->hits - hitsBefore);
            hitsBefore = counter->hits;
        }
    }
    for (const auto& pr : b.progress()) p.digests = fold(p.digests, pr.digest);
    p.frames = b.frame();
    b.stop();
    return p;
}

// `timed` played the frames timed, `p` the same game with its steps watched.
void report(benchmark::State& state, const Played& timed, Played p) {
    if (timed.digests != p.digests || timed.frame.size() != p.hits.size()) {
        state.SkipWithError("the timed play and the watched one played different games");
        return;
    }
    p.frame = timed.frame;
    const std::size_t n = std::min(p.step.size(), p.frame.size());
    if (n == 0) return;
    const std::size_t k = std::min<std::size_t>(1000, n);
    auto slice = [](const std::vector<double>& v, std::size_t a, std::size_t b) {
        return std::vector<double>(v.begin() + static_cast<std::ptrdiff_t>(a), v.begin() + static_cast<std::ptrdiff_t>(b));
    };
    state.counters["step_first1k_med_us"] = median(slice(p.step, 0, k));
    state.counters["step_last1k_med_us"] = median(slice(p.step, n - k, n));
    state.counters["step_mean_us"] = mean(p.step, 0, n);
    state.counters["frame_first1k_med_us"] = median(slice(p.frame, 0, k));
    state.counters["frame_last1k_med_us"] = median(slice(p.frame, n - k, n));
    state.counters["frame_first1k_mean_us"] = mean(p.frame, 0, k);
    state.counters["frame_mean_us"] = mean(p.frame, 0, n);
    long hitsFirst = 0, hitsLast = 0, hits = 0;
    for (std::size_t i = 0; i < n; ++i) {
        hits += p.hits[i];
        if (i < k) hitsFirst += p.hits[i];
        if (i >= n - k) hitsLast += p.hits[i];
    }
    state.counters["hits_first1k_per_frame"] = static_cast<double>(hitsFirst) / static_cast<double>(k);
    state.counters["hits_last1k_per_frame"] = static_cast<double>(hitsLast) / static_cast<double>(k);
    state.counters["step_us_per_hit"] = hits > 0 ? mean(p.step, 0, n) * static_cast<double>(n) / static_cast<double>(hits) : 0.0;
    // Steady state: past the first thousand frames (the heroes are in, the pools are filled).
    long steady = 0, steadyMax = 0;
    std::size_t steadyFrames = 0;
    for (std::size_t i = k; i < p.allocs.size(); ++i, ++steadyFrames) {
        steady += p.allocs[i];
        steadyMax = std::max(steadyMax, p.allocs[i]);
    }
    state.counters["steady_allocs_per_step"] = steadyFrames ? static_cast<double>(steady) / static_cast<double>(steadyFrames) : 0.0;
    state.counters["steady_allocs_max"] = static_cast<double>(steadyMax);
    state.counters["frames"] = static_cast<double>(p.frames);
    state.counters["digests"] = static_cast<double>(p.digests);
}

// One game of range(1) frames with range(0) heroes, the clock long enough not to end it.
void BM_LongBattle(benchmark::State& state) {
    loadSample();
    const int heroes = static_cast<int>(state.range(0));
    const int frames = static_cast<int>(state.range(1));
    const float seconds = static_cast<float>(frames / 30 + 10);
    Played p;
    for (auto _ : state) p = play(heroes, frames, seconds, nullptr, nullptr, Watch::kFrames);
    report(state, p, play(heroes, frames, seconds, nullptr, nullptr, Watch::kSteps));
}
BENCHMARK(BM_LongBattle)
    ->ArgNames({"heroes", "frames"})
    ->ArgsProduct({{6, 12, 30}, {10000, 100000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A 60 s game recorded, then replayed from its frame units: the battle alone, without the
// process around it.
void BM_ReplaySixty(benchmark::State& state) {
    loadSample();
    const int heroes = static_cast<int>(state.range(0));
    Units units;
    play(heroes, 0, 60.0f, &units, nullptr, Watch::kSteps);
    double total = 0;
    int frames = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        frames += play(heroes, 0, 60.0f, nullptr, &units, Watch::kNothing).frames;
        total += us(Clock::now() - t0);
    }
    // Past the loop: outside the benchmark's own time.
    const Played timed = play(heroes, 0, 60.0f, nullptr, &units, Watch::kFrames);
    report(state, timed, play(heroes, 0, 60.0f, nullptr, &units, Watch::kSteps));
    // The whole game, its start and end included.
    state.counters["x_real_time"] = total > 0 ? (static_cast<double>(frames) * 1e6 / 30.0) / total : 0.0;
    state.counters["x_real_time_frames"] = (1e6 / 30.0) / mean(timed.frame, 0, timed.frame.size());
}
BENCHMARK(BM_ReplaySixty)->ArgName("heroes")->Arg(6)->Arg(12)->Arg(30)->Unit(benchmark::kMillisecond)->Iterations(5);

// The state digest the battle takes every 90 frames, of a world 900 frames into a game.
void BM_StateDigest(benchmark::State& state) {
    loadSample();
    LogicEventSystem events;
    ScriptedBattle b;
    ScriptedBattle::Config c;
    c.seed = 99;
    c.heroes = static_cast<int>(state.range(0));
    c.gameLimit = 60.0f;
    c.frameLimit = 900;
    if (!b.start(c)) {
        state.SkipWithError("the battle did not start");
        return;
    }
    while (!b.gameOver()) b.logicFrame();
    const BattleManager& world = *BattleManager::Instance();
    for (auto _ : state) benchmark::DoNotOptimize(FormatDigest(ComputeStateDigest(world)));
    b.stop();
}
BENCHMARK(BM_StateDigest)->ArgName("heroes")->Arg(6)->Arg(12)->Arg(30)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
