// One logic frame of the battle world (updateSingleFrame), against the budget of 0.33 ms a
// frame (100 catch-up frames inside one 33 ms render frame): an empty world, worlds of 6, 12
// and 100 moving bodies, the same with 5,000 placed map units; and the layout of a 200 x 200
// cell map.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "mapinfo/SMapInfo.h"
#include "battle/match/BattleManager.h"
#include "battle/match/CustomTimer.h"
#include "battle/model/CBattleSceneManager.h"
#include "battle/model/RandNum.h"
#include "config/TableConfigs.h"
#include "config/hero/EntityRecords.h"
#include "config/map/MapRecords.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "mapeditor/mapeditor.pb.h"

namespace {

// Builds a battle world in code and times BattleManager::updateSingleFrame on it, and separately
// times the layout of a map. Config rows are registered once per process by registerContent and
// shared by all benchmarks. For the frame benchmark, makeWorld lays out the map, places the blocks
// and adds the moving bodies, and teardown removes the battle so that the next argument pair can
// build its own. Random numbers are seeded with constants, so runs can be compared.
constexpr int kHero = 1001;
constexpr int kBlock = 1002;

// Registers the row first and lets the caller fill it afterwards through the returned pointer. The
// row is never deleted here, so that pointer stays usable after the call.
template <class T>
T* addRow(int id) {
    auto* r = new T();
    r->Id = id;
    zeph::xconf::TableConfigs::registerConf(T::runtime_typeid(), r);
    return r;
}

void registerContent() {
    // A function-local static runs its initializer once, however many benchmarks call this, so no
    // id is registered twice.
    static const bool done = [] {
        engine::setLogSink([](const std::string&) {});
        auto* h = addRow<config::hero::EntityConfig>(kHero);
        h->EntityType = 1;
        h->ConfigId = 100;
        h->Layer = 3;
        auto* hero = addRow<config::hero::HeroConfig>(100);
        hero->Collidable = hero->BodyActive = true;
        hero->Collision = std::make_unique<config::hero::CollisionConfig>();
        hero->Collision->Shape = 1;
        hero->Collision->Circle = std::make_unique<config::hero::CircleCollision>();
        hero->Collision->Circle->Radius = 40;
        auto* b = addRow<config::hero::EntityConfig>(kBlock);
        b->EntityType = 2;
        b->ConfigId = 200;
        b->Layer = 1;
        auto* block = addRow<config::hero::ItemConfig>(200);
        block->StaticBody = true;
        block->Collision = std::make_unique<config::hero::CollisionConfig>();
        block->Collision->Shape = 2;
        block->Collision->Rect = std::make_unique<config::hero::RectCollision>();
        block->Collision->Rect->Width = block->Collision->Rect->Height = 64;
        // Map data names blocks by editor id, so this row is the link: editor id 1 leads to entity
        // 1002, and its ConfigId leads to item 200, a static 64 x 64 box.
        addRow<config::mapeditor::MapEditorEntityConfig>(1)->EntityId = kBlock;
        auto* s = addRow<config::map::SceneInitConfig>(config::map::kFallbackSceneId);
        // Equal minimum and maximum leave no room for chance: 40 blocks of 5 cells give 200 cells
        // each way.
        s->BlockSizeMin = s->BlockSizeMax = 5;
        s->BlocksAcrossMin = s->BlocksAcrossMax = 40;
        s->BlocksDownMin = s->BlocksDownMax = 40;
        return true;
    }();
    (void)done;
}

LogicEventSystem& events() {
    static LogicEventSystem e;
    return e;
}

// A 200 x 200 cell workshop map; `units` placed blocks spread over it.
BattleManager* makeWorld(int bodies, int units) {
    registerContent();
    events();
    RandNum::Instance().Initialize(99, false);
    pto::mapeditor::MapEditorLevelData level;
    level.set_blocksize(5);
    level.set_blocknumx(40);
    level.set_blocknumy(40);
    CBattleSceneManager* scene = CBattleSceneManager::Instance();
    scene->InitBattleScene(level);
    scene->setBackgroundSize(210 * 64, 210 * 64);
    // Each unit gets a cell of its own. Unit 30 has i * 7 = 210, so it goes to x = 10 and y = 3.
    // Up to 5,000 units the quotient stays below 200, and steps of 3 modulo 200 do not repeat a
    // row within that range.
    for (int i = 0; i < units; ++i) scene->SetBattleSceneData((i * 7) % 200, (i * 7) / 200 * 3 % 200, {kBlock, 1, 101, nullptr});
    SMapInfo custom(std::string(), false);
    BattleManager::InitData d;
    d.mapInfo = &custom;
    BattleManager* bm = BattleManager::create(d);
    bm->init();
    for (int i = 0; i < bodies; ++i) {
        Entity::DataForInit e;
        e.configId = kHero;
        e.position = bm->GetRandomBirthPlace(-1);
        e.position.x += static_cast<float>(i % 10) * 120.0f;
        e.position.y += static_cast<float>(i / 10) * 120.0f;
        e.camp = 1 + i % 2;
        // Directions run from -180 to 179 degrees in steps of 37: body 0 gets -180, body 1 gets
        // -143 and body 10, after wrapping, -170. A body that could not be created is skipped,
        // which is why the benchmark reports the real entity count.
        if (Entity* h = bm->createEntity(e)) h->setMove((i * 37) % 360 - 180, 250.0f);
    }
    return bm;
}

void teardown() {
    if (BattleManager* bm = BattleManager::Instance()) bm->deInit();
    BattleManager::destroyInstance();
    // The timers sit in a static instance that outlives the battle, so they are cleared by hand or
    // they would carry over into the next world.
    CustomTimer::s_Instance.Clear();
}

void BM_UpdateSingleFrame(benchmark::State& state) {
    BattleManager* bm = makeWorld(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    // One world serves all iterations, so the bodies keep moving and later frames start from where
    // earlier ones ended.
    for (auto _ : state) bm->updateSingleFrame();
    state.counters["entities"] = static_cast<double>(bm->getEntityMap().size());
    teardown();
}
BENCHMARK(BM_UpdateSingleFrame)
    ->ArgNames({"bodies", "units"})
    ->Args({0, 0})
    ->Args({6, 0})
    ->Args({12, 0})
    ->Args({100, 0})
    ->Args({12, 5000})
    ->Args({100, 5000})
    ->Unit(benchmark::kMicrosecond);

void BM_MapBuild200(benchmark::State& state) {
    registerContent();
    pto::mapeditor::MapEditorLevelData level;
    level.set_blocksize(5);
    level.set_blocknumx(40);
    level.set_blocknumy(40);
    auto* r = level.add_randomobjectlist();
    r->set_minblockrate(60);
    // The block rate is fixed by equal bounds, while the number of units may vary between 2 and 4.
    r->set_maxblockrate(60);
    r->set_minunitnum(2);
    r->set_maxunitnum(4);
    r->add_entitylist()->set_id(1);
    RandNum::Instance().Initialize(5, false);
    for (auto _ : state) {
        // The manager is a singleton that keeps its state between iterations, so its sizes are
        // reset before each layout; the reset is part of the measured time.
        CBattleSceneManager::Instance()->resetSizes();
        benchmark::DoNotOptimize(CBattleSceneManager::Instance()->InitBattleScene(level));
    }
    CBattleSceneManager::destroyInstance();
}
BENCHMARK(BM_MapBuild200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
