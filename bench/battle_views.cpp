// The battle views' hot paths: a y-sorted layer's visit against a plain visit of the same
// children, an off-screen entity view's update against an on-screen one, and the heap
// allocations of a mist overlay's draw.
#include <benchmark/benchmark.h>

// The counting operator new (bench/CountingNew.h) pairs malloc with free; gcc cannot see that
// through inlining.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

#include <atomic>
#include <cstdlib>
#include <new>

#include "battle/view/DarkMist.h"
#include "battle/view/LayerNode.h"
#include "battle/view/ViewEntity.h"
#include "battle/view/ViewLinks.h"
#include "bench/CountingNew.h"
#include "bench/BattleBenchWorld.h"
#include "bench/ViewBenchLook.h"
#include "config/hero/EntityRecords.h"
#include "config/resource/ResourceRecords.h"
#include "engine/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/RenderCommands.h"
#include "events/LogicEventSystem.h"
#include "testkit/AppWays.h"

namespace {

// Measures view code by comparing like with like, or by counting allocations. The two layer
// benchmarks visit the same 500 children under a LayerNode and under a plain node, so the
// difference is what LayerNode adds. The entity benchmarks share viewUpdate, which puts one hero
// view over a real battle world, with this struct answering for the game scene and reporting one
// logic frame per render. The mist benchmark reads g_allocs around its calls. All of them use the
// one director of the process, so viewUpdate resets it and unlinks its scene at the end.
struct Scene : ViewSceneLinks {
    bool hasGameScene() const override { return true; }
    bool hasWorldLayer() const override { return true; }
    int getLogicFramesThisRender() const override { return 1; }
};

engine::Node* children(engine::Node* parent, int n) {
    for (int i = 0; i < n; ++i) {
        auto* c = engine::Node::create();
        // Almost in order: descending y with every tenth pair swapped.
        float y = static_cast<float>(2 * (n - i));
        // With n = 500 the first three children get y = 1000, 1001 and 996: the second rises above
        // the first, while its neighbours keep the order. A sort therefore has a little work to
        // do, but far less than on shuffled input.
        if (i % 10 == 1) y += 3.f;
        c->setPosition(static_cast<float>(i % 37), y);
        parent->addChild(c);
    }
    return parent;
}

void BM_LayerNodeVisit(benchmark::State& state) {
    engine::setLogSink([](const std::string&) {});
    auto& renderer = engine::Director::getInstance().getRenderer();
    LayerNode* layer = LayerNode::create();
    // This reference is held for the whole timed loop and given back by the release at the end.
    layer->retain();
    children(layer, 500);
    for (auto _ : state) {
        renderer.beginFrame(1);
        layer->visit(renderer, engine::AffineTransform::identity());
    }
    LayerNode::clearSortBuffer();
    layer->release();
}
BENCHMARK(BM_LayerNodeVisit);

void BM_PlainVisit(benchmark::State& state) {
    auto& renderer = engine::Director::getInstance().getRenderer();
    engine::Node* plain = engine::Node::create();
    plain->retain();
    children(plain, 500);
    for (auto _ : state) {
        // Starting a frame is timed here exactly as in the LayerNode benchmark, so its cost
        // cancels out when the two are compared.
        renderer.beginFrame(1);
        plain->visit(renderer, engine::AffineTransform::identity());
    }
    plain->release();
}
BENCHMARK(BM_PlainVisit);

// Builds a world with one hero and a view made from it, lets the director enter the stage, then
// times updateEntity alone with the entity changes that precede it. The two benchmarks differ only
// in the position set before the loop.
void viewUpdate(benchmark::State& state, bool onScreen) {
    engine::setLogSink([](const std::string&) {});
    engine::FileUtils::getInstance().setResourceRoot(std::string(TRESK_SOURCE_DIR) + "/tests/fixtures/battle_view");
    auto events = std::make_unique<LogicEventSystem>();
    battlebench::addWorldRows();
    battlebench::ModelLookScope look;
    SMapInfo map;
    BattleManager* bm = battlebench::startWorld(map);
    Scene scene;
    ViewScene::swap(&scene);
    auto* res = battlebench::row<config::resource::HeroResourceConfig>(10080);
    res->BodyPath = "Armature/knight.ExportJson";
    res->SecondBodyPath = "Armature/knight_legs.ExportJson";
    Entity* e = battlebench::addHero(bm, 0, 400.f, 300.f);
    e->ResetRes(res);
    e->setBodyScale(100.f);
    auto& director = engine::Director::getInstance();
    auto* stage = engine::Scene::create();
    ViewEntity* v = nullptr;
    tresk::testsupport::asLaunchOf(stage, [&] {
        director.runWithScene(stage);
        // The view the scene makes for the hero it enters with.
        v = ViewEntity::create();
        v->createHeroWithLogicHero(e);
        stage->addChild(v);
    });
    director.mainLoop(0.f);
    if (!onScreen) {
        // Entity and view are moved together, so the view is already off screen when the timing
        // starts and has no distance to catch up.
        e->setPos(b2Vec2(9000.f, 9000.f));
        v->setPosition(9000.f, 9000.f);
    }
    director.mainLoop(0.f);
    int angle = 0;
    // The view's update is a step of the battle scene.
    for (auto _ : state) {
        // Angle and animation change in every iteration, so no update sees an unchanged entity.
        // The angle runs 1, 2 and so on to 359, then 0, and its parity alternates the animation
        // between 11 and 21, also across the wrap.
        e->setAngle(angle = (angle + 1) % 360, 0);
        e->setAnimation(0, angle % 2 ? 11 : 21);
        tresk::testsupport::asSceneStep([&] { v->updateEntity(1.f / 30); });
    }
    // The stage with its view goes before the world that owns the entity behind it. The scene
    // links must be cleared as well, because they point at a local of this function.
    director.reset();
    ViewScene::install(nullptr);
    battlebench::stopWorld(bm);
}
void BM_ViewUpdateOnScreen(benchmark::State& state) { viewUpdate(state, true); }
void BM_ViewUpdateOffScreen(benchmark::State& state) { viewUpdate(state, false); }
BENCHMARK(BM_ViewUpdateOnScreen);
BENCHMARK(BM_ViewUpdateOffScreen);

void BM_DarkMistDraw(benchmark::State& state) {
    engine::setLogSink([](const std::string&) {});
    engine::FileUtils::getInstance().setResourceRoot(std::string(TRESK_SOURCE_DIR) + "/tests/fixtures/battle_view");
    config::hero::MistConfig row;
    row.FramePatterns = {"Media/edge_%d.png", "Media/corner_%d.png"};
    row.FrameCount = 3;
    DarkMist* mist = DarkMist::create();
    mist->retain();
    // The mist is given a pointer to a local row, which is declared first and so outlives the
    // release below.
    mist->Init(80, &row);
    mist->SetOuterRect(engine::Rect(0, 0, 2000, 2000));
    mist->SetInnerRect(engine::Rect(500, 500, 800, 800));
    auto& renderer = engine::Director::getInstance().getRenderer();
    long allocs = 0, fills = 0;
    for (auto _ : state) {
        renderer.beginFrame(1);
        // Read after beginFrame, so allocations made in starting the frame are not charged to the
        // draw.
        long before = g_allocs.load();
        mist->draw(renderer, engine::AffineTransform::identity());
        allocs += g_allocs.load() - before;
        before = g_allocs.load();
        // The three fill steps are called directly and counted apart, which separates allocations
        // made in filling the quads from those of the whole draw.
        mist->drawOutside();
        mist->drawFrameEdge(0.f);
        mist->drawFrameCorner();
        fills += g_allocs.load() - before;
    }
    state.counters["allocs_per_draw"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
    state.counters["allocs_per_quad_fill"] = static_cast<double>(fills) / static_cast<double>(state.iterations());
    mist->release();
}
BENCHMARK(BM_DarkMistDraw);

}  // namespace

BENCHMARK_MAIN();
