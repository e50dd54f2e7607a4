// The awaken line's redraw of its 26 cells against setting the same visibilities, texts and
// frames on them directly: aim at most three times the floor; the "allocs" counter and the
// particle systems created after the first redraw show what a redraw leaves behind.
#include <benchmark/benchmark.h>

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
#include "config/item/ItemRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/enhance/HeroUpgradeDataManager.h"
#include "engine/media/Particles.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/hero/HeroUpgradeProgress.h"
#include "testkit/AppWays.h"

namespace {

using configrows::row;

// Counts the particle systems in the whole subtree, n itself included, by recursion. n must not be
// null.
size_t particleSystems(const engine::Node* n) {
    size_t c = dynamic_cast<const engine::ParticleSystem*>(n) != nullptr ? 1 : 0;
    for (const engine::Node* k : n->getChildren()) c += particleSystems(k);
    return c;
}

// The stage member is built first and its function fills the tables and the store, so the data is
// there before the line is made. Google Benchmark may call a benchmark function several times
// while it settles the iteration count, so each Line has to clear the shared tables and store for
// the next.
struct Line {
    Line()
        : stage([] {
              auto* material = row<config::item::BaseItemConfig>(7010110);
              auto* hero = row<config::hero::HeroSelectConfig>(10280);
              hero->Enabled = true;
              for (int i = 0; i < 26; ++i) {
                  // Ids step by 100, from 100019 for the first cell to 102519 for the last.
                  auto* l = row<config::skill::EnhanceLevelConfig>(100000 + i * 100 + 19);
                  l->Text1 = "done.png";
                  l->Text2 = "ahead.png";
                  l->Material = std::make_unique<config::skill::EnhanceLevelConfig::UpgardeMaterial>();
                  l->Material->Item = material;
                  l->Material->Count = 1;
                  auto v = std::make_unique<config::hero::HeroUpgradeLevelValue>();
                  v->Level = l;
                  hero->UpgradeLevels.push_back(std::move(v));
              }
              // Comes after the rows and before the two lines below: `at` throws if the store has
              // no hero 10280.
              HeroUpgradeDataManager::s_Instance.init();
              HeroUpgradeDataManager::s_Instance.heroes.at(10280).totalLv = 12;
              HeroUpgradeDataManager::s_Instance.heroes.at(10280).safeValue = 50;
          }) {
        // The line is a part of the hero window, opened with it.
        tresk::testsupport::asOpeningOf("HeroUpgradeHUD", [this] {
            line = HeroUpgradeProgress::create();
            // Paired with release in the destructor, so the pointer stays valid after the line is
            // closed.
            line->retain();
            line->initWithInfo(HeroUpgradeDataManager::s_Instance.findHero(10280));
            stage.scene->addChild(line);
        });
        engine::Director::getInstance().mainLoop(0.f);
    }
    // The line goes first, while the store and the rows it was made from still exist, and the rows
    // go last. The stage, with its event bus, is a member and so is destroyed only after this
    // body, which lets unregisterHandlers run while the bus is alive.
    ~Line() {
        tresk::testsupport::closeAsPress(line);
        line->release();
        HeroUpgradeDataManager::s_Instance.unregisterHandlers();
        HeroUpgradeDataManager::s_Instance.heroes.clear();
        zeph::xconf::TableConfigs::releaseAllForTesting();
    }
    benchstage::ScreenStage stage;
    HeroUpgradeProgress* line = nullptr;
};

void BM_AwakenLineRefresh(benchmark::State& state) {
    Line s;
    // Taken after the constructor, so building the line and its first frame are not counted.
    const size_t systems = particleSystems(s.line);
    const long before = g_allocs.load();
    // A redraw of the line, as its store's event runs one.
    for (auto _ : state) tresk::testsupport::asRedrawOf(s.line, [&] { s.line->refresh(); });
    state.counters["allocs/refresh"] =
        benchmark::Counter(static_cast<double>(g_allocs.load() - before), benchmark::Counter::kAvgIterations);
    // A total, not an average: one system left behind by each of 100 redraws shows as 100.
    state.counters["new particle systems"] = static_cast<double>(particleSystems(s.line) - systems);
}
BENCHMARK(BM_AwakenLineRefresh);

// A redraw after the safe value moved: every cell is drawn again.
void BM_AwakenLineRefreshAfterChange(benchmark::State& state) {
    Line s;
    auto& hero = HeroUpgradeDataManager::s_Instance.heroes.at(10280);
    const size_t systems = particleSystems(s.line);
    const long before = g_allocs.load();
    for (auto _ : state) {
        // Switches between 50 and 51, so each pass differs from the one before; the first one sets
        // 51.
        hero.safeValue = hero.safeValue == 50 ? 51 : 50;
        tresk::testsupport::asRedrawOf(s.line, [&] { s.line->refresh(); });
    }
    state.counters["allocs/refresh"] =
        benchmark::Counter(static_cast<double>(g_allocs.load() - before), benchmark::Counter::kAvgIterations);
    state.counters["new particle systems"] = static_cast<double>(particleSystems(s.line) - systems);
}
BENCHMARK(BM_AwakenLineRefreshAfterChange);

// The floor: the same three state nodes, the cell text and the step picture set directly.
void BM_AwakenLineFloor(benchmark::State& state) {
    Line s;
    // Nodes are looked up and labels made before the timed loop, so the floor holds only the
    // setting of values.
    struct Cell {
        engine::Node *off, *on, *run, *text;
        engine::Node* image;
        std::string label;
    };
    std::vector<Cell> cells;
    for (int i = 0; i < 26; ++i) {
        engine::Node* c = s.line->cell(i);
        cells.push_back({nodes::child(c, "Skill_Off"), nodes::child(c, "Skill_On"), nodes::child(c, "Skill_Run"),
                         nodes::child(c, "Skill_Off/Text_1"), nodes::child(c, "Skill_Off/Image_1"),
                         std::to_string(i + 1)});
    }
    for (auto _ : state)
        for (size_t i = 0; i < cells.size(); ++i) {
            const Cell& c = cells[i];
            // Matches the totalLv of 12 set in Line: cells 0 to 11 on, 12 running, 13 to 25 off,
            // with one state node shown in each cell.
            c.off->setVisible(i > 12);
            c.on->setVisible(i < 12);
            c.run->setVisible(i == 12);
            nodes::setText(c.text, c.label);
            nodes::loadFrame(c.image, "ahead.png");
        }
}
BENCHMARK(BM_AwakenLineFloor);

}  // namespace

BENCHMARK_MAIN();
