// The editor scene's map view over a 60 x 60 level with 5,000 placed units of four kinds (an
// armature, a skeleton, a particle and a sprite frame), painted in an arbitrary order as a
// player paints. `ReloadMap` on a new view (every entity view made and loaded) against the same
// view reloading again (every entity view taken from its pool): the aim is at most a third. One
// frame of the scene scrolling with the stick (the draw layers culling their views at every new
// position) against the same frame with the stick idle: the aim is within 1.5 times.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench/ScreenStage.h"
#include "config/hero/EntityRecords.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "config/resource/ResourceRecords.h"
#include "engine/Director.h"
#include "engine/Ref.h"
#include "tests/workshop/MapEditorTables.h"
#include "workshop/model/MapEditorMgr.h"
#include "workshop/model/WorkshopMgr.h"
#include "workshop/ui/MapEditorLayer.h"
#include "workshop/ui/MapEditorViewEntity.h"
#include "workshop/ui/UiAnswers.h"
#include "workshop/ui/WorkshopEditorScene.h"
#include "workshop/ui/WorkshopEditorUILayer.h"
#include "testkit/AppWays.h"

namespace {

using workshoptables::addRow;

constexpr int kSide = 60;
constexpr int kUnits = 5000;
constexpr float kDt = 1.0f / 60.0f;

struct Kind {
    int id;
    int logicLayer;
    int battleKind;  // 1 a hero (scale from its hero row), 2 an item
    int drawLayer;
    const char* body;
};
// Bodies from the sample root; the sprite frame is one of the editor's own sheet.
constexpr Kind kKinds[] = {
    {8100340, 1, 1, 2, "Armature/Pet/pet_slime.ExportJson"},
    {8110340, 2, 2, 1, "Spine/Chest.json"},
    {8120340, 3, 2, 0, "Particle/Jinbi/bigglow.plist"},
    {8130340, 4, 2, 3, "editor_grid.png"},
};

void registerKinds() {
    for (const Kind& k : kKinds) {
        auto* look = addRow<config::resource::HeroResourceConfig>(k.id + 1);
        look->BodyPath = k.body;
        auto* e = mapeditortables::entity(k.id, k.logicLayer, 1);
        e->EntityId = k.id + 2;
        e->Appearance = look;
        auto* battle = addRow<config::hero::EntityConfig>(k.id + 2);
        battle->EntityType = k.battleKind;
        battle->ConfigId = k.id + 3;
        battle->Layer = k.drawLayer;
        if (k.battleKind == 1)
            addRow<config::hero::HeroConfig>(k.id + 3)->BodyScale = 100;
        else
            addRow<config::hero::ItemConfig>(k.id + 3)->BodyScale = 100;
    }
}

struct Stage {
    Stage() {
        stage = std::make_unique<benchstage::ScreenStage>([] {
            auto& d = engine::Director::getInstance();
            d.setFrameSize(1334, 750);
            d.setDesignResolutionSize(1334, 750, engine::ResolutionPolicy::ShowAll);
            registerKinds();
            workshop::installEditorPartsAnswer();
        });
        scene = WorkshopEditorScene::create();
        tresk::testsupport::asLaunchOf(scene, [this] { engine::Director::getInstance().replaceScene(scene); });
        engine::Director::getInstance().mainLoop(0.f);
        view = dynamic_cast<MapEditorLayer*>(scene->mapView());
        panel = scene->shell() != nullptr ? scene->shell()->mapEditorPanel() : nullptr;

        model = WorkshopMgr::Instance().m_pMapEditorMgr;
        level = model->GetCurLevel();
        level->BlockNumX = level->BlockNumY = kSide / level->BlockSize;
        model->initLevelData(level);
        // Every unit holds one kind on its layer, 1,400 of them a second kind on another.
        std::vector<std::pair<int, int>> placements;  // (unit, kind)
        for (int u = 0; u < kSide * kSide; ++u) placements.emplace_back(u, u % 4);
        for (int u = 0; placements.size() < static_cast<std::size_t>(kUnits); u += 2)
            placements.emplace_back(u, (u % 4 + 1 + u / (2 * kSide) % 3) % 4);
        std::mt19937 random(138);
        std::shuffle(placements.begin(), placements.end(), random);
        // The player's placements on the map view, then the view's reload.
        tresk::testsupport::asPressOf(view, [&] {
            for (const auto& [u, k] : placements)
                model->SetMapUnitData(level, u % kSide, u / kSide, kKinds[k].id, false);
            view->ReloadMap();
        });
        engine::Director::getInstance().mainLoop(kDt);
    }
    // Puts the ground in the middle of its scroll range, the stick idle.
    void centre() {
        const float* b = view->scrollBounds();
        view->background()->setPosition((b[0] + b[1]) / 2, (b[2] + b[3]) / 2);
        panel->m_bStickIdle = true;
        engine::Director::getInstance().mainLoop(kDt);
    }
    int onScreen() const {
        int n = 0;
        for (const auto& [key, v] : view->views()) n += v->checkInRenderRect() ? 1 : 0;
        return n;
    }
    std::unique_ptr<benchstage::ScreenStage> stage;
    WorkshopEditorScene* scene = nullptr;
    MapEditorLayer* view = nullptr;
    WorkshopEditorPanel* panel = nullptr;
    MapEditorMgr* model = nullptr;
    MapEditorMgr::LevelData* level = nullptr;
};

Stage& stage() {
    static Stage s;
    return s;
}

void BM_ReloadMapNewView(benchmark::State& state) {
    Stage& s = stage();
    MapEditorLayer* fresh = nullptr;
    auto drop = [&fresh] {
        if (fresh == nullptr) return;
        fresh->deInit();
        fresh->removeFromParent();
        fresh = nullptr;
        engine::AutoreleasePool::getInstance().clear();
    };
    for (auto _ : state) {
        state.PauseTiming();
        drop();
        fresh = MapEditorLayer::create();
        s.scene->addChild(fresh, -1);
        state.ResumeTiming();
        fresh->ReloadMap();
        engine::AutoreleasePool::getInstance().clear();
    }
    state.counters["views"] = static_cast<double>(fresh->views().size());
    drop();
}
BENCHMARK(BM_ReloadMapNewView)->Unit(benchmark::kMillisecond);

void BM_ReloadMapAgain(benchmark::State& state) {
    Stage& s = stage();
    for (auto _ : state) {
        s.view->ReloadMap();
        engine::AutoreleasePool::getInstance().clear();
    }
    state.counters["views"] = static_cast<double>(s.view->views().size());
}
BENCHMARK(BM_ReloadMapAgain)->Unit(benchmark::kMillisecond);

// The stick held to one side, turned whenever the ground has moved a screen width from the
// middle (or stops at a bound), so about as many views stay on screen as in the still frame.
void BM_EditorFrameScrolling(benchmark::State& state) {
    Stage& s = stage();
    s.centre();
    const float middle = s.view->background()->getPositionX();
    const float reach = engine::Director::getInstance().getWinSize().width / 2;
    s.panel->m_bStickIdle = false;
    s.panel->m_fStickAngle = 0.f;
    int turns = 0;
    for (auto _ : state) {
        const float before = s.view->background()->getPositionX();
        engine::Director::getInstance().mainLoop(kDt);
        const float now = s.view->background()->getPositionX();
        const bool away = (now - middle) * (now - before) > 0.f && std::abs(now - middle) > reach;
        if (now == before || away) {
            s.panel->m_fStickAngle = s.panel->m_fStickAngle == 0.f ? 3.1415927f : 0.f;
            ++turns;
        }
    }
    state.counters["turns"] = turns;
    state.counters["on_screen_at_end"] = s.onScreen();
    s.centre();
}
BENCHMARK(BM_EditorFrameScrolling)->Unit(benchmark::kMicrosecond);

void BM_EditorFrameStill(benchmark::State& state) {
    Stage& s = stage();
    s.centre();
    for (auto _ : state) engine::Director::getInstance().mainLoop(kDt);
    state.counters["on_screen"] = s.onScreen();
}
BENCHMARK(BM_EditorFrameStill)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
