// The skill engine at its largest: a whole-map skill of 40 functions cast over 1,000
// entities, and the sort of its 40,000 bindings by (entity key, order) with the program's
// insertion sort against std::stable_sort of the same keys. The frame budget is 0.33 ms.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "mapinfo/SMapInfo.h"
#include "battle/match/BattleManager.h"
#include "battle/match/CustomTimer.h"
#include "battle/model/CBattleSceneManager.h"
#include "battle/model/CSelectTarget.h"
#include "battle/model/CSkill.h"
#include "battle/model/RandNum.h"
#include "config/TableConfigs.h"
#include "config/hero/EntityRecords.h"
#include "config/map/MapRecords.h"
#include "config/skill/BuffRecords.h"
#include "config/skill/ConditionRecords.h"
#include "config/skill/FunctionRecords.h"
#include "config/skill/SkillRecords.h"
#include "bench/BattleBenchWorld.h"
#include "events/LogicEventSystem.h"
#include "util/KorvoSort.h"

namespace {

using namespace battlebench;

class World {
public:
    World() {
        events_ = std::make_unique<LogicEventSystem>();
        addWorldRows();
        for (int i = 1; i <= 40; ++i) {
            auto* a = row<config::skill::FunctionAnimation>(i * 10000 + 31);
            a->Targets = 2;
            a->Body = 0;
            a->Animation = i % 5;
            fns.push_back(a->Id);
        }
        auto* skill = row<config::skill::HeroSkillConfig>(10020);
        skill->TargetSelect = 1005;
        skill->Functions = fns;
        bm = startWorld(map_);
    }
    ~World() { stopWorld(bm); }
    Entity* hero(int camp, float x, float y) { return addHero(bm, camp, x, y); }
    BattleManager* bm = nullptr;
    std::vector<int> fns;

private:
    std::unique_ptr<LogicEventSystem> events_;
    SMapInfo map_;
};

// Bindings as a multi-target skill appends them: node by node, each over the whole target
// list (here in the selection's order, which is not key order), then sorted.
void BM_BindingSort(benchmark::State& state) {
    const int entities = static_cast<int>(state.range(0));
    const bool stable = state.range(1) != 0;
    std::vector<SEntityFunctionBinding> built;
    for (int f = 0; f < 40; ++f) {
        const int order = static_cast<int>(built.size());
        for (int i = 0; i < entities; ++i) built.push_back({CSkillEntity((i * 7919) % entities + 1, nullptr), nullptr, order});
    }
    std::vector<SEntityFunctionBinding> v;
    for (auto _ : state) {
        v = built;
        if (stable)
            std::stable_sort(v.begin(), v.end(), &CMultiTargetSkill::FunctionComparisonByEntityKey);
        else
            korvo_util::sort(v.begin(), v.end(), &CMultiTargetSkill::FunctionComparisonByEntityKey);
        benchmark::DoNotOptimize(v.data());
    }
    state.counters["bindings"] = static_cast<double>(v.size());
}
BENCHMARK(BM_BindingSort)
    ->ArgsProduct({{100, 1000}, {0, 1}})
    ->ArgNames({"entities", "stable"})
    ->Unit(benchmark::kMicrosecond);

// The sort the skills use.
void BM_SkillBindingSort(benchmark::State& state) {
    const int entities = static_cast<int>(state.range(0));
    std::vector<SEntityFunctionBinding> built;
    for (int f = 0; f < 40; ++f) {
        const int order = static_cast<int>(built.size());
        for (int i = 0; i < entities; ++i) built.push_back({CSkillEntity((i * 7919) % entities + 1, nullptr), nullptr, order});
    }
    std::vector<SEntityFunctionBinding> v;
    for (auto _ : state) {
        v = built;
        CMultiTargetSkill::SortBindings(v);
        benchmark::DoNotOptimize(v.data());
    }
}
BENCHMARK(BM_SkillBindingSort)->Arg(100)->Arg(1000)->ArgName("entities")->Unit(benchmark::kMicrosecond);

// One cast: selection over the whole map, 40 nodes bound to every entity, the sort, and the
// run of every binding (an animation change per entity and node).
void BM_CastWholeMapSkill(benchmark::State& state) {
    World w;
    const int n = static_cast<int>(state.range(0));
    Entity* first = nullptr;
    for (int i = 0; i < n; ++i) {
        Entity* e = w.hero(1 + i % 2, static_cast<float>(200 + (i * 37) % 2200), static_cast<float>(200 + (i * 53) % 2200));
        if (!first) first = e;
    }
    std::size_t bindings = 0;
    for (auto _ : state) {
        CSkill* s = CSkill::CreateSkillBySkillConfigId(first, 10020, nullptr, -1);
        bindings = static_cast<CMultiTargetSkill*>(s)->m_vBindings.size();
        benchmark::DoNotOptimize(first->addSkill(s, false));
    }
    state.counters["bindings"] = static_cast<double>(bindings);
}
BENCHMARK(BM_CastWholeMapSkill)->Arg(100)->Arg(1000)->ArgName("entities")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
