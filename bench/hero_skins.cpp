// The hero window's per-frame update with twelve skins in the carousel and the centre unchanged:
// it should cost at most twice a loop setting the same twelve scales, and allocate nothing
// (the "allocs" counter).
#include <benchmark/benchmark.h>

// The counting operator new (bench/CountingNew.h) pairs malloc with free; gcc cannot see that
// through inlining.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

#include <memory>
#include <string>

#include "bench/CountingNew.h"
#include "bench/ScreenStage.h"
#include "config/TableConfigs.h"
#include "config/TableRows.h"
#include "config/hero/HeroRosterRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/enhance/HeroUpgradeDataManager.h"
#include "engine/ui/ScrollView.h"
#include "ui/features/hero/HeroUpgradeHUD.h"
#include "testkit/AppWays.h"

namespace {

using configrows::row;

struct TwelveSkins {
    TwelveSkins()
        : stage([] {
              auto* hero = row<config::hero::HeroSelectConfig>(10280);
              hero->Enabled = true;
              for (int i = 0; i < 12; ++i) {
                  auto* card = row<config::skill::EnhanceConfig>(9000170 + i * 10000);
                  auto* skin = row<config::hero::HeroSkinConfig>(10281 + i * 10000);
                  skin->Hero = hero;
                  skin->Enhance = card;
              }
              HeroUpgradeDataManager::s_Instance.init();
              CEnhanceMgr::destroyInstance();
              CEnhanceMgr::Instance();
          }) {
        tresk::testsupport::asOpeningOf("HeroUpgradeHUD", [this] {
            hud = HeroUpgradeHUD::create();
            hud->retain();
            stage.scene->addChild(hud);
            hud->show(0);
        });
        engine::Director::getInstance().mainLoop(0.f);
        // The player drags the skin list a third of a cell; the window's frame update follows.
        tresk::testsupport::asPressOf(hud, [this] {
            hud->getSkinListView()->setInnerContainerPosition(engine::Vec2(-0.3f * hud->getSkinCellWidth(), 0.f));
        });
        tresk::testsupport::asTimerOf(hud, [this] { hud->update(0.f); });  // the centre settles; later frames keep it
    }
    ~TwelveSkins() {
        tresk::testsupport::closeAsPress(hud);
        hud->release();
        CEnhanceMgr::destroyInstance();
        HeroUpgradeDataManager::s_Instance.unregisterHandlers();
        HeroUpgradeDataManager::s_Instance.heroes.clear();
        zeph::xconf::TableConfigs::releaseAllForTesting();
    }
    benchstage::ScreenStage stage;
    HeroUpgradeHUD* hud = nullptr;
};

void BM_SkinsUpdate(benchmark::State& state) {
    TwelveSkins s;
    const long before = g_allocs.load();
    for (auto _ : state) tresk::testsupport::asTimerOf(s.hud, [&] { s.hud->update(0.f); });
    state.counters["allocs"] = static_cast<double>(g_allocs.load() - before);
    state.counters["items"] = static_cast<double>(s.hud->getSkinListView()->getItems().size());
}
BENCHMARK(BM_SkinsUpdate);

// The floor: the same items' scales set in a plain loop.
void BM_SkinsScalesFloor(benchmark::State& state) {
    TwelveSkins s;
    const auto& items = s.hud->getSkinListView()->getItems();
    for (auto _ : state)
        for (size_t i = 0; i < items.size(); ++i) items[i]->setScale(i == 1 ? 0.94f : i == 2 ? 0.86f : 0.8f);
}
BENCHMARK(BM_SkinsScalesFloor);

}  // namespace

BENCHMARK_MAIN();
