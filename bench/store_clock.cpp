// The server clock is read every frame by many countdowns: against a plain read of the same
// device clock it should cost at most about half as much again.
#include <benchmark/benchmark.h>
#include <sys/time.h>

#include <cstdint>

#include "common/common.pb.h"
#include "data/clock/CTimeMgr.h"

namespace {

void BM_PlainDeviceClock(benchmark::State& state) {
    for (auto _ : state) {
        struct timeval tv;
        gettimeofday(&tv, nullptr);
        int64_t ms = static_cast<int64_t>(tv.tv_sec) * 1000 + tv.tv_usec / 1000;
        benchmark::DoNotOptimize(ms);
    }
}
BENCHMARK(BM_PlainDeviceClock);

void BM_ServerClock(benchmark::State& state) {
    CTimeMgr* clock = CTimeMgr::Instance();
    pto::common::SSynServerTime sync;
    sync.set_servertime(2000000000);
    clock->processSSynServerTime(sync);
    for (auto _ : state) {
        int64_t ms = clock->GetCurTime();
        benchmark::DoNotOptimize(ms);
    }
    CTimeMgr::destroyInstance();
}
BENCHMARK(BM_ServerClock);

}  // namespace

BENCHMARK_MAIN();
