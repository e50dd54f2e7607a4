// Bootstrap of a synthetic table set of about 100,000 lines against reading the same files,
// and record lookups.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "config/InitConfigData.h"
#include "config/TableConfigs.h"
#include "config/XconfFileName.h"
#include "config/common/CommonRecords.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Language.h"
#include "engine/base/Log.h"

// Every allocation is counted, so that the lookup benchmark can show it makes none. The
// replacement pairs malloc and free itself, which gcc cannot see through.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {
// Constant-initialised, so it already counts correctly for allocations made by other static
// initialisers. Relaxed order is enough because nothing else is published through it.
std::atomic<long> g_allocations{0};
}

void* operator new(size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like exhausted memory here, so an empty request
    // asks for one byte. The standard array form of new ends up here as well and is counted too.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

namespace fs = std::filesystem;
using zeph::xconf::TableConfigs;

constexpr int kLinesPerTable = 20000;  // five tables

// Writes a text field as its byte count, a space, the text and a space: "setting 7" becomes "9
// setting 7 ". The count lets the text hold spaces although spaces also part the fields.
std::string str(const std::string& s) { return std::to_string(s.size()) + " " + s + " "; }

const fs::path& root() {
    // The files are written once per process, on the first call, and the process id in the
    // directory name keeps parallel runs apart. The streams are locals of the lambda, so they are
    // flushed and closed before any caller gets the path.
    static const fs::path r = [] {
        fs::path p = fs::temp_directory_path() / ("tresk-bench-config-" + std::to_string(::getpid()));
        fs::create_directories(p / "ConfigData");
        auto file = [&](const char* name) {
            return std::ofstream(p / "ConfigData" / (std::string(name) + ".txt"));
        };
        auto tips = file("config.common.TipsModule");
        auto svr = file("config.common.SvrGameConfig");
        auto notice = file("config.common.NoticeConfig");
        auto notif = file("config.common.NotificationConfig");
        auto guide = file("config.common.UserGuideRewardConfig");
        for (int i = 1; i <= kLinesPerTable; ++i) {
            const std::string n = std::to_string(i);
            // Ids run from 10180 to 200000180, which still fits an int. The lookup benchmark
            // builds its keys by the same formula, so the two must change together.
            tips << i * 10000 + 180 << ' ' << str("User interface text number " + n) << '\n';
            svr << i * 10000 + 240 << ' ' << str(n + "|" + n + "|7") << str("setting " + n) << '\n';
            notice << i << " 3 4 " << str("Notice %s number " + n) << "2 0 - 1 2 3 4 5 6 " << str("p" + n)
                   << '\n';
            notif << i << " - " << str("Title " + n) << str("Content of notification " + n) << "@ 1 2 3 " << i
                  << " \n";
            guide << i * 10000 + 102 << " 0 3 @ 10110 " << i << " @ 20110 5 @ 30110 7 \n";
        }
        return p;
    }();
    return r;
}

void useRoot() {
    engine::FileUtils::getInstance().setResourceRoot(root().string());
    engine::FileUtils::getInstance().setSearchPaths({});
    engine::setCurrentLanguage(0);
    // Log lines are dropped, so writing them takes no part in the measured times.
    engine::setLogSink([](const std::string&) {});
}

void BM_ReadFiles(benchmark::State& state) {
    useRoot();
    size_t bytes = 0;
    for (auto _ : state) {
        // Reset on every pass, so the counter shows the size of one pass and not the sum of all.
        bytes = 0;
        for (int i = 0; i < XconfFileName::kCount; ++i) {
            auto data = engine::FileUtils::getInstance().getDataFromFile(std::string("ConfigData/") +
                                                                         XconfFileName::kNames[i] + ".txt");
            if (data) bytes += data->size();
            benchmark::DoNotOptimize(data);
        }
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_Bootstrap(benchmark::State& state) {
    useRoot();
    int records = 0;
    for (auto _ : state) {
        InitConfigData::init();
        records = InitConfigData::lastReport().records;
        state.PauseTiming();
        // Emptied outside the timing, so the next pass loads again and only the loading is
        // measured. The record count has to be taken from the report first.
        TableConfigs::releaseAllForTesting();
        state.ResumeTiming();
    }
    state.counters["records"] = records;
}

void BM_GetConfById(benchmark::State& state) {
    useRoot();
    InitConfigData::init();
    const long key = config::common::TipsModule::runtime_typeid();
    std::vector<int> ids;
    // The multiplier shares no factor with 20100, so the 4096 keys are all different and scattered
    // over the table. Row 0 and rows 20001 to 20099 were never written, so a few lookups miss: i =
    // 0 gives id 180, a miss, and i = 1 gives 79190180, a written line.
    for (int i = 0; i < 4096; ++i) ids.push_back(((i * 7919) % (kLinesPerTable + 100)) * 10000 + 180);
    size_t k = 0;
    // Read after the tables and the key list are built, so that their allocations stay out of the
    // difference.
    const long before = g_allocations.load();
    for (auto _ : state) {
        // The mask wraps the index only because the list holds exactly 4096 keys, a power of two.
        benchmark::DoNotOptimize(TableConfigs::getConfById(key, ids[k++ & 4095]));
    }
    state.counters["allocations"] = static_cast<double>(g_allocations.load() - before);
    state.SetItemsProcessed(state.iterations());
    TableConfigs::releaseAllForTesting();
}

}  // namespace

BENCHMARK(BM_ReadFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bootstrap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetConfById);
BENCHMARK_MAIN();
