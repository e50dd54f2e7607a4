// The world layer's hot paths: a render frame's update with most views off screen against
// the same layer holding only its on-screen views, and registry lookups against std::map.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>

#include "engine/base/DoorKeyRing.h"
#include "battle/view/GameLayer.h"
#include "battle/view/ViewEntity.h"
#include "battle/view/ViewLinks.h"
#include "bench/BattleBenchWorld.h"
#include "bench/ViewBenchLook.h"
#include "config/resource/ResourceRecords.h"
#include "engine/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "testkit/AppWays.h"

namespace {

// Stands in for the battle scene: each update counts as one logic frame.
struct Scene : ViewSceneLinks {
    bool hasGameScene() const override { return true; }
    bool hasWorldLayer() const override { return true; }
    int getLogicFramesThisRender() const override { return 1; }
};

// Builds a battle world and a layer with onScreen + offScreen heroes, times the layer's update and
// takes it all down again. At least one hero is needed, as the main hero's key comes from the
// front of the registry.
void layerUpdate(benchmark::State& state, int onScreen, int offScreen) {
    engine::setLogSink([](const std::string&) {});
    engine::FileUtils::getInstance().setResourceRoot(std::string(TRESK_SOURCE_DIR) + "/tests/fixtures/battle_view");
    auto events = std::make_unique<LogicEventSystem>();
    battlebench::addWorldRows();
    battlebench::ModelLookScope look;
    SMapInfo map;
    BattleManager* bm = battlebench::startWorld(map);
    Scene scene;
    // Installs a pointer to a local, so ViewScene::install(nullptr) has to run before this
    // function returns.
    ViewScene::swap(&scene);
    auto* res = battlebench::row<config::resource::HeroResourceConfig>(10080);
    res->BodyPath = "Armature/knight.ExportJson";
    res->SecondBodyPath = "Armature/knight_legs.ExportJson";
    auto& director = engine::Director::getInstance();
    auto* stage = engine::Scene::create();
    tresk::testsupport::asLaunchOf(stage, [&] { director.runWithScene(stage); });
    GameLayer* layer = nullptr;
    {
    // The map layer the battle scene builds on entering, and the heroes it enters with.
    const engine::acts::Scope entry(engine::doors::key(), engine::acts::Context::Opening, stage->windowName(), stage->serial());
    layer = GameLayer::create();
    stage->addChild(layer);
    layer->initBackground(std::string(TRESK_SOURCE_DIR) + "/tests/fixtures/battle/ground.tmx", engine::Size(2560, 2560));
    layer->initMap_Common();
    for (int i = 0; i < onScreen + offScreen; ++i) {
        const bool near = i < onScreen;
        // Near heroes stand in ten columns from x = 300 to 570, so hero 13 is at 390. The far ones
        // start past 20000, well outside the 2560 x 2560 background: hero 30 is at 21500.
        const float x = near ? 300.f + static_cast<float>(i % 10) * 30.f : 20000.f + static_cast<float>(i) * 50.f;
        Entity* e = battlebench::addHero(bm, i % 3, x, near ? 300.f : 20000.f);
        e->ResetRes(res);
        e->setBodyScale(100.f);
        CreateEntityEventArgs a;
        a.entity = e;
        events->EntityCreate.FireEvent(a, true);
    }
    layer->setMainHeroKey(layer->registry().front().first);
    }
    // One pass with no time elapsed, so that whatever the first frame does stays out of the
    // timing.
    director.mainLoop(0.f);
    // The layer's update is a step of the battle scene.
    for (auto _ : state) tresk::testsupport::asSceneStep([&] { layer->update(1.f / 30); });
    // The layer goes first, while the director, the scene links and the world are still there; the
    // world goes last.
    tresk::testsupport::asSceneLeave([&] { layer->deInit(); });
    director.reset();
    ViewScene::install(nullptr);
    battlebench::stopWorld(bm);
}
void BM_LayerUpdate300Views270Off(benchmark::State& state) { layerUpdate(state, 30, 270); }
void BM_LayerUpdate30Views(benchmark::State& state) { layerUpdate(state, 30, 0); }
BENCHMARK(BM_LayerUpdate300Views270Off);
BENCHMARK(BM_LayerUpdate30Views);

// The fixed seed gives both lookup benchmarks the same 1024 keys. They fall in 0 to 9999 while the
// containers hold the even numbers, so about half of the lookups miss.
std::vector<int> lookupKeys() {
    std::mt19937 gen(7);
    std::vector<int> keys(1024);
    for (int& k : keys) k = static_cast<int>(gen() % 10000);
    return keys;
}

void BM_RegistryLookup(benchmark::State& state) {
    GameLayer* layer = GameLayer::create();
    layer->retain();
    auto* v = reinterpret_cast<ViewEntity*>(layer);  // never dereferenced: lookups only
    for (int k = 0; k < 10000; k += 2) layer->insertView(k, v);
    const auto keys = lookupKeys();
    size_t i = 0;
    // The mask 1023 wraps the counter over the 1024 keys, so i = 1024 starts again at index 0.
    for (auto _ : state) benchmark::DoNotOptimize(layer->getViewEntityByKey(keys[i++ & 1023]));
    // The entries point at the layer itself and not at views, so they must be gone before release
    // can destroy it.
    layer->viewRegistry.clear();
    layer->release();
}
void BM_StdMapLookup(benchmark::State& state) {
    std::map<int, ViewEntity*> m;
    for (int k = 0; k < 10000; k += 2) m[k] = nullptr;
    const auto keys = lookupKeys();
    size_t i = 0;
    // find leaves the map as it is; indexing would insert each missing odd key and turn later
    // misses into hits.
    for (auto _ : state) benchmark::DoNotOptimize(m.find(keys[i++ & 1023]));
}
BENCHMARK(BM_RegistryLookup);
BENCHMARK(BM_StdMapLookup);

}  // namespace
BENCHMARK_MAIN();
