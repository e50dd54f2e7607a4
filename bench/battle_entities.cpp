// Target selection over a populated world and one logic frame of heroes that carry buffs
// and are tested by conditions, against the frame budget of 0.33 ms.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "mapinfo/SMapInfo.h"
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
#include "bench/BattleBenchWorld.h"
#include "events/LogicEventSystem.h"

namespace {

using namespace battlebench;

class World {
public:
    // The event system is created before the world starts, and the map is a member so that it
    // lives as long as the world started from it.
    World() {
        events_ = std::make_unique<LogicEventSystem>();
        addWorldRows();
        bm = startWorld(map_);
    }
    // A destructor body runs before the members are destroyed, so the event system and the map
    // still exist while the world stops.
    ~World() { stopWorld(bm); }
    Entity* hero(int camp, float x, float y) { return addHero(bm, camp, x, y); }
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
        // Camps alternate between 1 and 2, and the two strides scatter the heroes without random
        // numbers, so runs are repeatable. Coordinates stay within 200 to 2399: for i = 60, x is
        // 200 + 2220 % 2200 = 220 and y is 200 + 3180 % 2200 = 1180.
        Entity* e = w.hero(1 + i % 2, static_cast<float>(200 + (i * 37) % 2200), static_cast<float>(200 + (i * 53) % 2200));
        if (!first) first = e;
    }
    CSelectTarget* sel = CSelectTarget::GetSelectById(state.range(1) ? 2005 : 1005);
    // The searcher is the first hero, which stands at (200, 200), the low corner of the spread, so
    // a limited radius around it covers only part of the populated area.
    const CSkillEntity me(first->getKey(), first);
    std::vector<CSkillEntity> out;
    for (auto _ : state) {
        // Clearing keeps the vector's capacity, so later iterations need not grow it again. The
        // last selection survives the loop and supplies the "selected" counter.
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
        // Lays the twelve heroes out in four columns and three rows, 150 apart. For i = 7 that is
        // column 3, row 1, so (750, 450).
        Entity* h = w.hero(1 + i % 2, static_cast<float>(300 + 150 * (i % 4)), static_cast<float>(300 + 150 * (i / 4)));
        // Ten buffs per hero under distinct keys, 10000 to 100000, sharing one attribute list: 120
        // buffs in the world.
        for (int b = 1; b <= 10; ++b) h->addAdditionalAttributes(b * 10000, -1, &attrs);
        h->setMove(i * 30, 150.0f);
        heroes.push_back(h);
    }
    CConditionManager* cm = w.bm->getConditionManager();
    // Ten conditions for twelve heroes make 120 evaluations per iteration, on top of the logic
    // frame.
    const int uids[] = {1001, 1002, 2002, 3002, 4002, 5002, 6002, 7002, 8002, 9009};
    for (auto _ : state) {
        // The world is not reset between iterations; each one advances the same battle by a frame.
        w.bm->updateSingleFrame();
        int pass = 0;
        for (Entity* h : heroes) {
            const CSkillEntity me(h->getKey(), h);
            // The first hero is the target for all twelve, itself included. The list is rebuilt
            // per hero inside the timed loop, so its allocation is counted.
            std::vector<CSkillEntity> t = {CSkillEntity(heroes[0]->getKey(), heroes[0])};
            for (int uid : uids) {
                CCondition* c = cm->GetCondition(uid);
                // The condition receives pointers to these locals, so the result must be read
                // while me and t are still alive, as happens on the next line.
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
