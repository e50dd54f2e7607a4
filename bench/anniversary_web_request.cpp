// The anniversary web page's query read: WebUtils::Request for a name near the end of a 64 KB
// address, against one std::string::find of the same key over the same text. The read should
// cost at most three times the find.
#include <benchmark/benchmark.h>

#include <string>

#include "ui/features/anniversary/WebUtils.h"

namespace {

std::string longAddress() {
    std::string a = "sollofennixwebshare://onshare?";
    int n = 0;
    while (a.size() < 64 * 1024 - 64) a += "p" + std::to_string(n++) + "=value&";
    return a + "des=the+end";
}

void BM_Request(benchmark::State& state) {
    const std::string address = longAddress();
    for (auto _ : state) benchmark::DoNotOptimize(WebUtils::Request(address, "des"));
}
BENCHMARK(BM_Request);

void BM_FindFloor(benchmark::State& state) {
    const std::string address = longAddress();
    for (auto _ : state) benchmark::DoNotOptimize(address.find("des="));
}
BENCHMARK(BM_FindFloor);

}  // namespace

BENCHMARK_MAIN();
