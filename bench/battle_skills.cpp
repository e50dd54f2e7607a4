// The skill engine at its largest: a whole-map skill of 40 functions cast over 1,000
// entities, and the sort of its 40,000 bindings by (entity key, order) with the program's
// insertion sort against std::stable_sort of the same keys. The frame budget is 0.33 ms.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "battle/map/SMapInfo.h"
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
#include "events/LogicEventSystem.h"
#include "util/KorvoSort.h"

namespace {

using zeph::xconf::TableConfigs;

template <class T>
T* row(int id) {
    auto* r = new T();
    r->Id = id;
    TableConfigs::registerConf(T::runtime_typeid(), r);
    return r;
}

constexpr int kHero = 1001;

class World {
public:
    World() {
        events_ = std::make_unique<LogicEventSystem>();
        auto* e = row<config::hero::EntityConfig>(kHero);
        e->EntityType = 1;
        e->ConfigId = 100;
        e->Layer = 3;
        auto* h = row<config::hero::HeroConfig>(100);
        h->MaxBlood = 1000;
        h->Collision = std::make_unique<config::hero::CollisionConfig>();
        h->Collision->Shape = 1;
        h->Collision->Circle = std::make_unique<config::hero::CircleCollision>();
        h->Collision->Circle->Radius = 40;
        for (int id : {1090, config::map::kFallbackSceneId}) {
            auto* s = row<config::map::SceneInitConfig>(id);
            s->MapPool = id == 1090 ? 1 : 0;
            s->Weight = 10;
            s->BlockSizeMin = s->BlockSizeMax = 4;
            s->BlocksAcrossMin = s->BlocksAcrossMax = 5;
            s->BlocksDownMin = s->BlocksDownMax = 5;
        }
        for (int s = 1; s <= 9; ++s) row<config::skill::InsideBuffConfig>(s * 10000 + 61)->StateType = s;
        for (int b = 1; b <= 10; ++b) row<config::skill::BuffConfig>(b * 10000)->Teams = {b};
        auto* camp = row<config::skill::ConditionCamp>(1001);
        camp->Contain = 4;
        camp->Relation = 1;
        for (int b = 1; b <= 8; ++b) {
            auto* c = row<config::skill::ConditionBuff>(b * 1000 + 2);
            c->Contain = 1;
            c->StateId = b * 10000;
        }
        row<config::skill::ConditionPack>(9009)->Conditions = {1001, 1002, 2002};
        auto* whole = row<config::skill::SelectCircle>(1005);
        whole->Direction = 1;
        whole->Radius = std::make_unique<config::skill::CircleParameters>();
        whole->Radius->Base = 1000000;
        auto* local = row<config::skill::SelectCircle>(2005);
        local->Direction = 1;
        local->Radius = std::make_unique<config::skill::CircleParameters>();
        local->Radius->Base = 40000;
        local->Filters = {1001};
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
        RandNum::Instance().Initialize(99, false);
        CBattleSceneManager::Instance()->InitBattleScene(nullptr, 1, false);
        CBattleSceneManager::Instance()->setBackgroundSize(40 * 64, 40 * 64);
        BattleManager::InitData d;
        d.mapInfo = &map_;
        bm = BattleManager::create(d);
        bm->init();
    }
    ~World() {
        bm->deInit();
        BattleManager::destroyInstance();
        CustomTimer::s_Instance.Clear();
        TableConfigs::releaseAllForTesting();
    }
    Entity* hero(int camp, float x, float y) {
        Entity::DataForInit d;
        d.configId = kHero;
        d.position = b2Vec2(x, y);
        d.camp = camp;
        return bm->createEntity(d);
    }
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
