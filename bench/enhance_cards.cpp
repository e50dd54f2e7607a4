// Filling 250 rows of four cards with SetEnhanceCardView, on freshly cloned rows and again on
// the same rows, against cloning the row template 250 times; and the allocations of the
// ability window's per-frame update.
#include <benchmark/benchmark.h>

// The counting operator new (bench/CountingNew.h) pairs malloc with free; gcc cannot see that
// through inlining.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/base/DoorKeyRing.h"
#include "bench/CountingNew.h"
#include "config/TableRows.h"
#include "config/TableConfigs.h"
#include "config/skill/EnhanceRecords.h"
#include "data/enhance/CEnhanceMgr.h"
#include "engine/Director.h"
#include "engine/LayoutLoader.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/base/FileUtils.h"
#include "events/LogicEventSystem.h"
#include "ui/features/enhance/EnhancePanel.h"
#include "ui/store/EnhanceCards.h"
#include "testkit/AppWays.h"

namespace {

constexpr int kRows = 250;
constexpr int kColumns = 4;

using configrows::row;

// Built once through bench() and shared by the card benchmarks. fill passes addresses of elements
// in records, so the vector is completed here and must not grow while a fill is using it.
struct Bench {
    Bench() {
        // Set before the layout loads, since the layout is named by a path relative to this root.
        engine::FileUtils::getInstance().setResourceRoot(std::string(TRESK_SOURCE_DIR) + "/res");
        // The window's layout, as its opening loads it.
        layout = tresk::testsupport::asOpeningOf(EnhancePanel::kName, [] { return engine::LayoutLoader::createNode("Gui/02_Ability.csb"); });
        // rowTemplate below is a bare pointer into this tree and takes no reference of its own, so
        // this retain is what keeps it valid for later clones.
        layout->retain();
        rowTemplate = layout->getChildByPath("Root/Pack/Cell");
        config::skill::EnhanceModule::pet = 2;
        // A thousand cards of five kinds, every fourth pet with both sites full.
        for (int i = 0; i < kRows * kColumns; ++i) {
            // The steps keep ids apart: cards run from 3000170 to 12990170, and the level ids
            // advance by 10 per card while l uses just 0 to 4.
            const int id = 3000170 + 10000 * i;
            // Of each five cards one is 105, one 50 and three 100. With four columns the pattern
            // shifts from row to row: row 0 holds 105, 50, 100, 100 and row 1 holds 100, 105, 50,
            // 100.
            const int type = i % 5 == 0 ? 105 : i % 5 == 1 ? 50 : 100;
            auto* c = row<config::skill::EnhanceConfig>(id);
            c->CardType = type;
            c->Name = "card" + std::to_string(i);
            for (int l = 0; l < 5; ++l) {
                auto* level = row<config::skill::EnhanceLevelConfig>(900000000 + 10 * i + l);
                level->Costs = {1 + l, 3, 100, 0, 0};
                c->Levels.push_back(level);
            }
            SEnhanceInfoWithConfig r;
            r.config = c;
            pto::logic::EnhanceInfo e;
            e.set_uid(static_cast<uint32_t>(id));
            // Levels cycle from 0 to 5 against five level entries, so the cards range from no
            // level to as many levels as there are entries.
            e.set_level(static_cast<uint32_t>(i % 6));
            e.set_curlevelpourtimes(0);
            e.set_unlocked(true);
            e.set_choosedsite(i % 7 == 0 ? 0 : -1);
            if (type == 105) {
                for (int s = 0; s < 2; ++s) {
                    auto* a = e.add_attacheffect();
                    a->set_site(s + 1);
                    // Pets are the multiples of 5, so i % 4 == 0 picks every multiple of 20: card
                    // 20 gets 10 and 10, card 5 gets 3 and 4.
                    a->set_sitelevel(i % 4 == 0 ? 10 : s + 3);
                }
            }
            r.setInfo(e);
            // The cycles of 3 and 11 mix owned cards with piece counts from 0 to 10 out of 10.
            // Card 21, for example, is not owned but has all 10 pieces, and card 22 is owned with
            // none.
            r.hasCard = i % 3 != 0;
            r.ownPieces = i % 11;
            r.needPieces = 10;
            records.push_back(r);
        }
    }
    // The returned pointers own nothing; the rows live in the holder's tree, so the holder must
    // outlive any use of the vector.
    std::vector<engine::Node*> cloneRows(engine::Node* holder) const {
        std::vector<engine::Node*> rows;
        for (int i = 0; i < kRows; ++i) {
            engine::Node* r = rowTemplate->clone();
            holder->addChild(r);
            rows.push_back(r);
        }
        return rows;
    }
    // The rows are filled in the window's redraw.
    void fill(const std::vector<engine::Node*>& rows) {
        // One scope covers all 1000 cards, so its cost enters each timed fill once and not per
        // card.
        const engine::acts::Scope redraw(engine::doors::key(), engine::acts::Context::Redraw, std::string(EnhancePanel::kName));
        CEnhanceMgr& store = *CEnhanceMgr::Instance();
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                // Cells are named from 1, so column 0 is Cell_1. Building the name and looking it
                // up are part of the measured time.
                engine::Node* slot = rows[static_cast<size_t>(r)]->getChildByName("Cell_" + std::to_string(c + 1));
                // Records are laid out row by row: row 2, column 3 takes record 11, and the last
                // cell takes record 999.
                storeview::SetEnhanceCardView(store, slot, &records[static_cast<size_t>(r * kColumns + c)], true,
                                              c == 0, true, true);
            }
    }

    engine::Node* layout = nullptr;
    engine::Node* rowTemplate = nullptr;
    std::vector<SEnhanceInfoWithConfig> records;
};

// The first call builds the fixture. The benchmarks call this ahead of their timing loops, which
// keeps loading and record building out of the results.
Bench& bench() {
    static Bench b;
    return b;
}

// The holder goes out of scope inside the timed body, so letting go of the rows is measured along
// with cloning them.
void BM_CloneRowTemplate(benchmark::State& state) {
    Bench& b = bench();
    for (auto _ : state) {
        engine::RefPtr<engine::Node> holder(engine::Node::create());
        benchmark::DoNotOptimize(b.cloneRows(holder.get()));
    }
}
BENCHMARK(BM_CloneRowTemplate)->Unit(benchmark::kMillisecond);

void BM_FillNewRows(benchmark::State& state) {
    Bench& b = bench();
    for (auto _ : state) {
        state.PauseTiming();
        engine::RefPtr<engine::Node> holder(engine::Node::create());
        const auto rows = b.cloneRows(holder.get());
        state.ResumeTiming();
        b.fill(rows);
        state.PauseTiming();
        // Dropped while the clock is stopped; left to the end of the body, the release would fall
        // after ResumeTiming and be counted as filling.
        holder = nullptr;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FillNewRows)->Unit(benchmark::kMillisecond);

void BM_RefillRows(benchmark::State& state) {
    Bench& b = bench();
    engine::RefPtr<engine::Node> holder(engine::Node::create());
    const auto rows = b.cloneRows(holder.get());
    // This untimed first fill means that the loop meets only rows already showing the same
    // records.
    b.fill(rows);
    for (auto _ : state) b.fill(rows);
}
BENCHMARK(BM_RefillRows)->Unit(benchmark::kMillisecond);

// The window on its pet tab: the preview's fading runs every frame and must not allocate.
void BM_PanelUpdate(benchmark::State& state) {
    // The library may call this function several times while it settles the iteration count; the
    // static bus serves all of those calls.
    static LogicEventSystem events;
    engine::Scene* scene = engine::Scene::create();
    // Holds the scene for the whole run, as panel is a borrowed pointer to one of its children.
    engine::RefPtr<engine::Scene> keep(scene);
    tresk::testsupport::asOpeningOf(EnhancePanel::kName, [scene] {
        EnhancePanelNameSpace::openEnhancePanelPublic(ENHANCE_PAGE_ABILITY, 2, 0, -1, scene);
    });
    auto* panel = dynamic_cast<EnhancePanel*>(scene->getChildByName(EnhancePanel::kName));
    if (panel == nullptr) {
        state.SkipWithError("the window did not open");
        return;
    }
    // Read after the window has opened, so its loading is left out. Anything the timer wrapper
    // allocates inside the loop does count.
    const long before = g_allocs.load();
    long frames = 0;
    for (auto _ : state) {
        tresk::testsupport::asTimerOf(panel, [panel] { panel->update(1.f / 30); });
        ++frames;
    }
    state.counters["allocs_per_update"] =
        frames != 0 ? static_cast<double>(g_allocs.load() - before) / static_cast<double>(frames) : 0.0;
}
BENCHMARK(BM_PanelUpdate);

}  // namespace

BENCHMARK_MAIN();
