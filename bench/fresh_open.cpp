// The fresh-open check's cost per window class: one class's whole run (its launch, its plan, every
// group it runs, its presses), with CI's share of the variations and with the whole exploration.
// Counters: the groups applied, those that moved a copy, the states a copy drew, the presses
// compared, and the differences found (0 on a clean tree).
//
//   build/gcc/bench/bench_fresh_open --benchmark_filter='FreshOpen/CBagView/'   (from the repository root)

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "testkit/FreshOpen.h"

namespace {

using tresk::testkit::FreshOpen;

FreshOpen::Options options(bool full) {
    FreshOpen::Options o;
    o.resRoot = TRESK_SOURCE_DIR + "/res";
    if (full) {
        o.variations = FreshOpen::kFullVariations;
        o.share = 0;
        o.fullWorld = true;
    }
    return o;
}

void runOne(benchmark::State& state, const std::string& cls, bool full) {
    FreshOpen::ClassRun r;
    for (auto _ : state) {
        FreshOpen check(options(full));
        r = check.runClass(cls);
    }
    if (!r.opened) state.SkipWithError(("not run: " + (r.faults.empty() ? std::string() : r.faults[0].aged)).c_str());
    state.counters["groups"] = r.groups;
    state.counters["moving"] = r.moving;
    state.counters["states"] = r.states;
    state.counters["presses"] = r.buttons;
    state.counters["differences"] = static_cast<double>(r.faults.size());
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::vector<std::string> classes;
    {
        FreshOpen probe(options(false));
        if (!probe.launch()) {
            std::fprintf(stderr, "bench_fresh_open: %s\n", probe.failure().c_str());
            return 1;
        }
        classes = probe.classes();
    }
    for (const std::string& cls : classes)
        for (const bool full : {false, true})
            benchmark::RegisterBenchmark(("FreshOpen/" + cls + (full ? "/full" : "/ci")).c_str(),
                                         [cls, full](benchmark::State& s) { runOne(s, cls, full); })
                ->Unit(benchmark::kSecond)
                ->Iterations(1)
                ->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
