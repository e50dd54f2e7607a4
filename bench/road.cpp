// The road's cost: one scripted road of two clients (launch to logout, the battle through the
// relay at its pace, each client stepping 1/30 s frames as fast as it can), its wall time, the
// clients' CPU, and the CPU spent outside the battle, per client. The clients are this program
// again (--road-client).
//
//   build/gcc/bench/bench_road            (from the repository root)

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "testkit/Road.h"

namespace road = tresk::testkit::road;

static void BM_Road(benchmark::State& state) {
    double cpu = 0, battleCpu = 0, outside = 0, wall = 0;
    int roads = 0;
    for (auto _ : state) {
        road::Options o;
        o.resRoot = TRESK_SOURCE_DIR + "/res";
        const road::Outcome r = road::drive(o, [](const std::string& spec, const std::string& log) {
            return road::spawnSelf({"--road-client"}, spec, log);
        });
        if (!r.completed()) {
            state.SkipWithError(road::describe(r).c_str());
            return;
        }
        for (const auto& c : r.clients) {
            cpu += c.cpuSeconds;
            battleCpu += c.battleCpuSeconds;
            outside += c.cpuSeconds - c.battleCpuSeconds;
            wall += c.wallSeconds;
        }
        ++roads;
    }
    const double clients = 2.0 * roads;
    state.counters["client_cpu_s"] = cpu / clients;
    state.counters["battle_cpu_s"] = battleCpu / clients;
    state.counters["outside_battle_cpu_s"] = outside / clients;
    state.counters["outside_share"] = cpu > 0 ? outside / cpu : 0;
    state.counters["client_wall_s"] = wall / clients;
}
BENCHMARK(BM_Road)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--road-client") {
        const char* spec = std::getenv(road::kClientVariable);
        return road::runClient(spec != nullptr ? spec : "");
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
