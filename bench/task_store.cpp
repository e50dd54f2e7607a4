// A full task state is applied on every login and every daily refresh: twice the entries over
// the same tables should cost at most about 2.5 times as much (no lookup that grows with the
// lists it searches).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "assign/assign.pb.h"
#include "config/InitConfigData.h"
#include "config/TableConfigs.h"
#include "data/task/AssignTaskDataManager.h"
#include "engine/base/FileUtils.h"

namespace {

constexpr int kRows = 2000;

std::string row(int id, int order, const std::string& extra = "") {
    return std::to_string(id) + " - - - 3 0 0 1 @ 100 1 0 x " + std::to_string(order) + " 0 - " + extra + "\n";
}

// Main-line, level, weekly and group tables of kRows rows each, in a scratch root.
void setUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("tresk-bench-tasks-" + std::to_string(::getpid()));
    fs::create_directories(dir / "ConfigData");
    std::string main, level, weekly, group;
    for (int i = 1; i <= kRows; ++i) {
        main += row(i * 10 + 0, kRows - i);
        level += row(i * 10 + 1, i);
        weekly += row(i * 10 + 4, i);
        group += row(i * 10 + 3, i, std::to_string(i % 7) + " " + std::to_string(i % 13) + " ");
    }
    std::ofstream(dir / "ConfigData/config.task.MainlineTaskConfig.txt") << main;
    std::ofstream(dir / "ConfigData/config.task.LvTaskConfig.txt") << level;
    std::ofstream(dir / "ConfigData/config.task.WeeklyTaskConfig.txt") << weekly;
    std::ofstream(dir / "ConfigData/config.task.GroupTaskConfig.txt") << group;
    engine::FileUtils::getInstance().setResourceRoot(dir.string());
    InitConfigData::init();
    fs::remove_all(dir);
}

// `entries` progress entries spread over the four kinds (server kinds 0, 1, 4, 3).
pto::assign::STaskInfo fullState(int entries) {
    pto::assign::STaskInfo m;
    m.set_refreshstamp(1);
    m.set_dailytaskresetcount(0);
    const int kinds[] = {0, 1, 4, 3};
    for (int i = 0; i < entries; ++i) {
        auto* p = m.add_infos();
        const int kind = kinds[i % 4];
        p->set_taskid(static_cast<uint32_t>((i / 4 + 1) * 10 + (kind == 0 ? 0 : kind == 1 ? 1 : kind)));
        p->set_progress(static_cast<uint32_t>(i % 4));
        p->set_finish(i % 5 == 0);
        p->set_taskenum(static_cast<pto::assign::TaskEnum>(kind));
    }
    return m;
}

void BM_FullTaskState(benchmark::State& state) {
    setUpOnce();
    const pto::assign::STaskInfo m = fullState(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        AssignTaskDataManager::s_pInstance.processSTaskInfo(m);
        benchmark::DoNotOptimize(AssignTaskDataManager::s_pInstance.getTotalRewardTaskCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FullTaskState)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
