// A whole scripted single game on the sample content (6 heroes with AI players filling the
// camps, and 12 heroes), and the replay of its frame units: microseconds per logic frame,
// median and 99th percentile, against the budget of 0.33 ms a frame; and how many times
// faster than real time (30 frames a second) a replay runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "battle/battle.pb.h"
#include "battle/match/ScriptedBattle.h"
#include "bench/SampleTables.h"
#include "config/InitConfigData.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"

namespace {

struct Times {
    std::vector<double> us;
    void report(benchmark::State& state) {
        if (us.empty()) return;
        std::sort(us.begin(), us.end());
        double sum = 0;
        for (double v : us) sum += v;
        state.counters["median_us"] = us[us.size() / 2];
        state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
        state.counters["x_real_time"] = (1e6 / 30.0) / (sum / static_cast<double>(us.size()));
        state.counters["frames"] = static_cast<double>(us.size());
    }
};

// Plays one battle; with `units` given, records its frame units, with `replay` given, plays them.
void play(int heroes, Times& t, std::vector<std::unique_ptr<pto::battle::SFrameUpdate_Impl>>* units,
          const std::vector<std::unique_ptr<pto::battle::SFrameUpdate_Impl>>* replay) {
    LogicEventSystem events;
    ScriptedBattle b;
    ScriptedBattle::Config c;
    c.seed = 99;
    c.heroes = heroes;
    std::size_t next = 0;
    if (replay)
        b.unitSource = [&]() -> std::unique_ptr<pto::battle::SFrameUpdate_Impl> {
            if (next >= replay->size()) return nullptr;
            return std::make_unique<pto::battle::SFrameUpdate_Impl>(*(*replay)[next++]);
        };
    if (units)
        b.onUnit = [units](const pto::battle::SFrameUpdate_Impl& u) {
            units->push_back(std::make_unique<pto::battle::SFrameUpdate_Impl>(u));
        };
    if (!b.start(c)) return;
    while (!b.gameOver()) {
        const auto t0 = std::chrono::steady_clock::now();
        b.logicFrame();
        t.us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    b.stop();
}

void BM_ScriptedBattle(benchmark::State& state) {
    loadSample();
    Times t;
    for (auto _ : state) play(static_cast<int>(state.range(0)), t, nullptr, nullptr);
    t.report(state);
}
BENCHMARK(BM_ScriptedBattle)->Arg(6)->Arg(12)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Replay(benchmark::State& state) {
    loadSample();
    Times recorded;
    std::vector<std::unique_ptr<pto::battle::SFrameUpdate_Impl>> units;
    play(static_cast<int>(state.range(0)), recorded, &units, nullptr);
    Times t;
    for (auto _ : state) play(static_cast<int>(state.range(0)), t, nullptr, &units);
    t.report(state);
}
BENCHMARK(BM_Replay)->Arg(6)->Arg(12)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
