// The lobby's per-frame PvE red point (a free box draw, a talent level-up, equipment to
// compose) with filled stores, against reading three cached flags: aim within 20 times, and
// no allocation per call (the "allocs" counter).
#include <benchmark/benchmark.h>

// The counting operator new (bench/CountingNew.h) pairs malloc with free; gcc cannot see that
// through inlining.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

#include <ctime>
#include <memory>

#include "bench/CountingNew.h"
#include "config/TableConfigs.h"
#include "config/TableRows.h"
#include "config/common/CommonRecords.h"
#include "config/genius/GeniusRecords.h"
#include "config/item/ItemRecords.h"
#include "data/item/Item.h"
#include "data/item/ItemManager.h"
#include "data/pve/CPveStageDataMgr.h"

namespace {

using configrows::row;

// Both box plans used just now (nothing free), a talent cost of three items of which the last
// falls short, 200 items in the bag: every test runs to its end.
struct FilledStores {
    FilledStores() {
        for (int id : {CPveStageDataMgr::kBoxOneFreeSetting, CPveStageDataMgr::kBoxThreeFreeSetting})
            row<config::common::SvrGameConfig>(id)->Value = "86400";
        auto* cost = row<config::genius::GeniusLevelUpCostConfig>(10);
        cost->Level = 1;
        for (int i = 0; i < 3; ++i) {
            auto* item = row<config::item::BaseItemConfig>(1000110 + i * 10000);
            auto c = std::make_unique<config::item::ItemInfo>();
            c->Item = item;
            c->Count = i == 2 ? 1000 : 1;
            cost->Costs.push_back(std::move(c));
        }
        for (int i = 0; i < 200; ++i)
            ItemManager::s_pItemManager.m_items[1000110 + i * 10000] =
                std::make_unique<Item>(1000110 + i * 10000, 5);
        store().readTables();
        for (auto type : {pto::shop::EquipBoxOpenType_1, pto::shop::EquipBoxOpenType_2,
                          pto::shop::EquipBoxOpenType_3, pto::shop::EquipBoxOpenType_4})
            store().m_boxPlans[type].set_lastfreeopentime(static_cast<int32_t>(std::time(nullptr)));
    }
    ~FilledStores() {
        store().Clear();
        ItemManager::s_pItemManager.m_items.clear();
        zeph::xconf::TableConfigs::releaseAllForTesting();
    }
    static CPveStageDataMgr& store() { return *CPveStageDataMgr::Instance(); }
};

void BM_PveRedPoint(benchmark::State& state) {
    FilledStores s;
    const CPveStageDataMgr& pve = FilledStores::store();
    const long before = g_allocs.load();
    for (auto _ : state) {
        bool shown = CPveStageDataMgr::mallHasFree() || pve.talentCanUp() || pve.equipCanCompose();
        benchmark::DoNotOptimize(shown);
    }
    state.counters["allocs"] = static_cast<double>(g_allocs.load() - before);
}
BENCHMARK(BM_PveRedPoint);

void BM_ThreeCachedFlagsFloor(benchmark::State& state) {
    volatile bool flags[3] = {false, false, false};
    for (auto _ : state) {
        bool shown = flags[0] || flags[1] || flags[2];
        benchmark::DoNotOptimize(shown);
    }
}
BENCHMARK(BM_ThreeCachedFlagsFloor);

}  // namespace

BENCHMARK_MAIN();
