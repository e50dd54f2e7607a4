// Target selection over a populated world and one logic frame of heroes that carry buffs
// and are tested by conditions, against the frame budget of 0.33 ms.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "battle/map/SMapInfo.h"
#include "battle/match/BattleManager.h"
#include "battle/match/CustomTimer.h"
#include "battle/model/CBattleSceneManager.h"
#include "battle/model/CConditionManager.h"
#include "battle/model/CSelectTarget.h"
#include "battle/model/RandNum.h"
#include "config/TableConfigs.h"
#include "config/hero/EntityRecords.h"
#include "config/map/MapRecords.h"
#include "config/skill/BuffRecords.h"
#include "config/skill/ConditionRecords.h"
#include "events/LogicEventSystem.h"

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

private:
    std::unique_ptr<LogicEventSystem> events_;
    SMapInfo map_;
};

void BM_WholeMapSelect(benchmark::State& state) {
    World w;
    const int n = static_cast<int>(state.range(0));
    Entity* first = nullptr;
    for (int i = 0; i < n; ++i) {
        Entity* e = w.hero(1 + i % 2, static_cast<float>(200 + (i * 37) % 2200), static_cast<float>(200 + (i * 53) % 2200));
        if (!first) first = e;
    }
    CSelectTarget* sel = CSelectTarget::GetSelectById(state.range(1) ? 2005 : 1005);
    const CSkillEntity me(first->getKey(), first);
    std::vector<CSkillEntity> out;
    for (auto _ : state) {
        out.clear();
        sel->Bind(nullptr, &me, &out);
        sel->GetSelectTargets();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["selected"] = static_cast<double>(out.size());
}
BENCHMARK(BM_WholeMapSelect)
    ->ArgsProduct({{100, 1000, 5000}, {0, 1}})
    ->ArgNames({"entities", "radius400"})
    ->Unit(benchmark::kMicrosecond);

void BM_FrameOfBuffedHeroes(benchmark::State& state) {
    World w;
    std::vector<Entity*> heroes;
    const std::vector<SSettingAttribute> attrs = {{10, 1}, {101, 2}};
    for (int i = 0; i < 12; ++i) {
        Entity* h = w.hero(1 + i % 2, static_cast<float>(300 + 150 * (i % 4)), static_cast<float>(300 + 150 * (i / 4)));
        for (int b = 1; b <= 10; ++b) h->addAdditionalAttributes(b * 10000, -1, &attrs);
        h->setMove(i * 30, 150.0f);
        heroes.push_back(h);
    }
    CConditionManager* cm = w.bm->getConditionManager();
    const int uids[] = {1001, 1002, 2002, 3002, 4002, 5002, 6002, 7002, 8002, 9009};
    for (auto _ : state) {
        w.bm->updateSingleFrame();
        int pass = 0;
        for (Entity* h : heroes) {
            const CSkillEntity me(h->getKey(), h);
            std::vector<CSkillEntity> t = {CSkillEntity(heroes[0]->getKey(), heroes[0])};
            for (int uid : uids) {
                CCondition* c = cm->GetCondition(uid);
                c->SetEntitys(&me, &t);
                pass += c->GetTargetResult() ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(pass);
    }
}
BENCHMARK(BM_FrameOfBuffedHeroes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
