// The overhead bars' hot paths: (a) one frame of 30 bars (the entity view's four setters and
// the bar's step) against 30 bare loading bars given the same percentages; (b) a bar built
// from the battle scene's layout pool against one that loads its layout file.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "battle/ui/BloodBar.h"
#include "battle/ui/OverlayLinks.h"
#include "battle/view/ViewLinks.h"
#include "engine/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "testkit/AppWays.h"

namespace {

constexpr int kBars = 30;

struct Links : OverlayLinks {
    BarLayoutPool* pool = nullptr;
    bool isWatching() const override { return false; }
    int getMapType() const override { return 2; }
    int getColorType() const override { return 1; }
    BarLayoutPool* getBarLayoutPool() const override { return pool; }
};
struct Scene : ViewSceneLinks {
    bool hasGameScene() const override { return true; }
    bool hasWorldLayer() const override { return true; }
};

void quiet() {
    engine::setLogSink([](const std::string&) {});
    engine::FileUtils::getInstance().setResourceRoot(std::string(TRESK_SOURCE_DIR) + "/res");
}

// The HP of bar i in frame f: every bar changes every frame, the maxima now and then.
float hpOf(int i, int f) { return static_cast<float>(100 + (i * 37 + f * 11) % 900); }

void BM_BarFrame(benchmark::State& state) {
    quiet();
    Links links;
    Overlays::swap(&links);
    auto* stage = engine::Scene::create();
    std::vector<BloodBar*> bars;
    tresk::testsupport::asLaunchOf(stage, [&] {
        engine::Director::getInstance().runWithScene(stage);
        for (int i = 0; i < kBars; ++i) {
            BloodBar* b = BloodBar::create();
            b->initWith(i % 3, 1 + i % 3, i, 1);
            stage->addChild(b);
            bars.push_back(b);
        }
    });
    int f = 0;
    // The bars' update is a step of the battle scene.
    for (auto _ : state) {
        ++f;
        tresk::testsupport::asSceneStep([&] {
            for (int i = 0; i < kBars; ++i) {
                BloodBar* b = bars[static_cast<size_t>(i)];
                b->setValue(hpOf(i, f));
                b->setMax(f % 300 == 0 ? 1200.f : 1000.f);
                b->setValue_Energy(static_cast<float>((i + f) % 100));
                b->setMax_Energy(100.f);
                b->update(1.f / 30);
            }
        });
    }
    engine::Director::getInstance().reset();
    Overlays::install(nullptr);
}
BENCHMARK(BM_BarFrame);

void BM_BareLoadingBars(benchmark::State& state) {
    quiet();
    auto* stage = engine::Scene::create();
    tresk::testsupport::asLaunchOf(stage, [&] { engine::Director::getInstance().runWithScene(stage); });
    std::vector<engine::ui::LoadingBar*> bars;
    for (int i = 0; i < kBars * 2; ++i) {
        auto* b = engine::ui::LoadingBar::create();
        stage->addChild(b);
        bars.push_back(b);
    }
    int f = 0;
    for (auto _ : state) {
        ++f;
        for (int i = 0; i < kBars; ++i) {
            bars[static_cast<size_t>(2 * i)]->setPercent(hpOf(i, f) * 100.f / 1000.f);
            bars[static_cast<size_t>(2 * i + 1)]->setPercent(static_cast<float>((i + f) % 100));
        }
    }
    engine::Director::getInstance().reset();
}
BENCHMARK(BM_BareLoadingBars);

void BM_BarFromPool(benchmark::State& state) {
    quiet();
    Links links;
    Scene scene;
    BarLayoutPool pool;
    links.pool = &pool;
    Overlays::swap(&links);
    ViewScene::swap(&scene);
    pool.preload(1);
    for (auto _ : state) {
        // A bar made in a step of the battle scene, as its view makes one for a hero.
        tresk::testsupport::asTimerOf("GameScene", [] {
            BloodBar* b = BloodBar::create();
            b->retain();
            b->initWith(0, 1, 1, 1);
            b->release();
        });  // back to the pool
        engine::Director::getInstance().mainLoop(0.f);
    }
    pool.clear();
    engine::Director::getInstance().reset();
    Overlays::install(nullptr);
    ViewScene::install(nullptr);
}
BENCHMARK(BM_BarFromPool);

void BM_BarFromFile(benchmark::State& state) {
    quiet();
    Links links;
    Overlays::swap(&links);
    for (auto _ : state) {
        // A bar made in a step of the battle scene, as its view makes one for a hero.
        tresk::testsupport::asTimerOf("GameScene", [] {
            BloodBar* b = BloodBar::create();
            b->retain();
            b->initWith(0, 1, 1, 1);
            b->release();
        });
        engine::Director::getInstance().mainLoop(0.f);
    }
    engine::Director::getInstance().reset();
    Overlays::install(nullptr);
}
BENCHMARK(BM_BarFromFile);

}  // namespace
BENCHMARK_MAIN();
