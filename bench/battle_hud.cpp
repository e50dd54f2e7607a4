// The battle HUD's per-frame update in a 12-player battle with every panel shown, on frames
// without events, against one director frame of the same scene (world layer and views) without
// the HUD. The HUD should cost at most half of that frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "battle/match/PlayerInfoManager.h"
#include "battle/ui/ControlLinks.h"
#include "battle/ui/UILayer.h"
#include "battle/view/GameLayer.h"
#include "battle/view/ViewLinks.h"
#include "bench/BattleBenchWorld.h"
#include "bench/ViewBenchLook.h"
#include "config/resource/ResourceRecords.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSystem.h"
#include "session/NetworkStatusManager.h"
#include "testkit/AppWays.h"

namespace {

// Fixed answers that describe a running battle with one logic frame per rendered frame.
struct Scene : ViewSceneLinks {
    bool hasGameScene() const override { return true; }
    bool hasWorldLayer() const override { return true; }
    bool isBattleRunning() const override { return true; }
    int getLogicFramesThisRender() const override { return 1; }
};

// The scene's links as far as the HUD looks the world layer up.
struct World : ControlLinks {
    // Null until the scene entry fills it in. The key lookups dereference it unchecked, so it must
    // be set before this object is installed as the controls' link.
    GameLayer* layer = nullptr;
    ViewEntity* getViewByKey(int key) const override { return layer->getViewEntityByKey(key); }
    int getMainHeroKey() const override { return layer->getMainHeroKey(); }
    bool hasWorldLayer() const override { return true; }
};

// Both benchmarks share this set-up and teardown, so their scenes differ only in the HUD. The
// timed loop differs too: with the HUD it times the HUD update alone, without it the layer update
// plus a director frame.
void hudFrame(benchmark::State& state, bool withHud) {
    engine::setLogSink([](const std::string&) {});
    auto& fu = engine::FileUtils::getInstance();
    // Paths are built from the source directory, so the benchmark does not depend on where it is
    // started.
    fu.setResourceRoot(std::string(TRESK_SOURCE_DIR) + "/tests/fixtures/battle_view");
    fu.setSearchPaths({std::string(TRESK_SOURCE_DIR) + "/tests/fixtures/battle_view", std::string(TRESK_SOURCE_DIR) + "/res"});
    auto events = std::make_unique<LogicEventSystem>();
    battlebench::addWorldRows();
    battlebench::ModelLookScope look;
    SMapInfo map;
    BattleManager* bm = battlebench::startWorld(map);
    Scene scene;
    // The link points at a local object, so it has to be taken out again before this function
    // returns.
    ViewScene::swap(&scene);
    // The row is changed before any hero is created, and each hero is then reset to it, so all
    // twelve share one body and one pair of legs.
    auto* res = battlebench::row<config::resource::HeroResourceConfig>(10080);
    res->BodyPath = "Armature/knight.ExportJson";
    res->SecondBodyPath = "Armature/knight_legs.ExportJson";
    auto& director = engine::Director::getInstance();
    auto* stage = engine::Scene::create();
    tresk::testsupport::asLaunchOf(stage, [&] { director.runWithScene(stage); });
    GameLayer* layer = nullptr;
    World controls;
    UILayer* hud = nullptr;
    // What the battle scene builds on entering; the player's press on the info button after.
    PlayerInfoManager& pm = PlayerInfoManager::Instance();
    tresk::testsupport::asSceneEntry([&] {
        layer = GameLayer::create();
        stage->addChild(layer, 0);
        layer->initBackground(std::string(TRESK_SOURCE_DIR) + "/tests/fixtures/battle/ground.tmx", engine::Size(2560, 2560));
        layer->initMap_Common();
        for (int i = 0; i < 12; ++i) {
            // Heroes stand in a row from x = 300 to x = 740 and cycle through camps 1, 2 and 3,
            // four in each.
            Entity* e = battlebench::addHero(bm, 1 + i % 3, 300.f + static_cast<float>(i) * 40.f, 300.f);
            e->ResetRes(res);
            // Look and scale are set before the creation event fires, so handlers of that event
            // see the finished entity.
            e->setBodyScale(100.f);
            CreateEntityEventArgs a;
            a.entity = e;
            events->EntityCreate.FireEvent(a, true);
            PlayInfo::DataForInit d;
            // Seats count from 1, so the first hero added matches the local player index of 1 set
            // below. The key ties the player's record to its entity.
            d.common.seatIndex = i + 1;
            d.common.key = e->getKey();
            d.common.camp = 1 + i % 3;
            d.common.nickName = "player" + std::to_string(i + 1);
            pm.addPlayer(d);
        }
        pm.sortAllInfos();
        NetworkStatusManager::getSingleton()->m_iPlayerIndex = 1;
        // Takes the first registered view as the main hero, so the registry must not be empty by
        // now. That is why this follows the creation loop.
        layer->setMainHeroKey(layer->registry().front().first);
        if (withHud) {
            hud = UILayer::create(false);
            stage->addChild(hud, 1);
            // The layer goes into the link before the link is installed, because its lookups go
            // straight through that pointer.
            controls.layer = layer;
            Controls::install(&controls);
            layer->setUILayer(hud);
        }
    });
    // Opens the player info panel through its click handler with an ended touch, then shows and
    // fills the ranking, so that the timed updates run with these panels visible.
    if (withHud) {
        tresk::testsupport::asPressOf(hud, [&] {
            hud->onClickPlayerInfo(nullptr, static_cast<int>(engine::ui::TouchEventType::Ended));
        });
        tresk::testsupport::asTimerOf(hud, [&] {
            hud->normalRankingNode->setVisible(true);
            hud->updateNormalRanking();
        });
    }
    // One frame with no elapsed time is run before the clock starts, keeping first-frame work out
    // of the measurement.
    director.mainLoop(0.f);
    // The HUD's and the map layer's frame updates are timers of the battle scene.
    if (withHud) {
        for (auto _ : state) tresk::testsupport::asTimerOf(hud, [&] { hud->updateUILayer(1.f / 30); });
    } else {
        for (auto _ : state) {
            tresk::testsupport::asSceneStep([&] { layer->update(1.f / 30); });
            director.mainLoop(1.f / 30);
        }
    }
    // The layer drops its pointer to the HUD before the HUD is taken down, and the layer itself
    // goes last. The test on hud covers the run without one.
    tresk::testsupport::asSceneLeave([&] {
        if (hud) {
            layer->setUILayer(nullptr);
            hud->deInit();
        }
        layer->deInit();
    });
    director.reset();
    // Both links point at locals of this function, so they are cleared here and do not outlive
    // them.
    ViewScene::install(nullptr);
    Controls::install(nullptr);
    // The player manager is shared by the whole process. Without this, a repeated call would add
    // twelve more players to those of the previous run.
    pm.clearPlayerData();
    // The world stops while the event system still exists, as that is released only when the
    // function returns.
    battlebench::stopWorld(bm);
}
void BM_HudUpdate12Players(benchmark::State& state) { hudFrame(state, true); }
void BM_SceneFrameWithoutHud(benchmark::State& state) { hudFrame(state, false); }
BENCHMARK(BM_HudUpdate12Players);
BENCHMARK(BM_SceneFrameWithoutHud);

}  // namespace

BENCHMARK_MAIN();
