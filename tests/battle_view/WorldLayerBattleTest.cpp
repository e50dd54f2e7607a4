// The world layer only watches: a scripted battle gives the same digests every 90 frames
// with the layer, its views on the model's own look, their overhead bars and the
// battle-royale HUD, and without, whatever the render rate.

#include <gtest/gtest.h>

#include "battle/match/ScriptedBattle.h"
#include "testkit/AppWays.h"
#include "battle/ui/BattleHUD_PUBG.h"
#include "battle/view/GameLayer.h"
#include "battle/view/LayerNode.h"
#include "battle/view/ModelLook.h"
#include "battle/view/ViewEntity.h"
#include "battle/view/ViewLinks.h"
#include "engine/Director.h"
#include "engine/media/TiledMap.h"
#include "tests/battle/MatchFixture.h"
#include "engine/base/DoorKeyRing.h"
#include "tests/support/OpenedWindows.h"

using namespace battletest;

namespace {

// Adds a running stage to the match fixture. Each call of run plays one whole battle on that stage
// and returns its digests, so a single test can compare several battles.
class WorldLayerBattle : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        auto& d = engine::Director::getInstance();
        d.reset();
        d.setFrameSize(1334, 750);
        d.setDesignResolutionSize(1334, 750, engine::ResolutionPolicy::ShowAll);
        stage = engine::Scene::create();
        tresk::testsupport::asLaunchOf(stage, [&] { d.runWithScene(stage); });
        d.mainLoop(0.f);
    }
    void TearDown() override {
        // Mirrors the setup in reverse: view state and director go before the match fixture
        // beneath them.
        LayerNode::clearSortBuffer();
        engine::Director::getInstance().reset();
        MatchTest::TearDown();
    }
    // Every run gets the same seed, heroes, map and limit, so the render rate and the views are
    // the only differences between two runs.
    ScriptedBattle::Config config() {
        addMapRow(kMatchMap, 2, "{}");
        ScriptedBattle::Config c;
        c.seed = 777;
        c.heroes = 4;
        c.heroEntity = kFreeHero;
        c.mapId = kMatchMap;
        c.gameLimit = 10.0f;
        return c;
    }

    // The battle at a render rate (0: logic frames only), with or without the world layer and
    // the HUD; entity functions 3, 1 (a bar property) and 5 go out for the first hero.
    std::vector<std::string> run(int fps, bool views, size_t* viewsSeen = nullptr) {
        // Remembers the key of the first hero created. The battle creates its entities itself, so
        // the event is how the test learns whom to address.
        struct FirstHero : ILogicEventHandler {
            int key = -1;
        } first;
        events_->EntityCreate.RegisterCallback(&first, [&](const LogicEventArgs& base) {
            const Entity* e = static_cast<const CreateEntityEventArgs&>(base).entity;
            // The test on a negative key keeps the first hero: later heroes and entities of other
            // types leave it unchanged.
            if (e && e->getEntityType() == Entity::kHero && first.key < 0) first.key = e->getKey();
            return true;
        });
        GameLayer* layer = nullptr;
        BattleHUD_PUBG* hud = nullptr;
        // The scene the bars and the HUD ask for: this layer and its followed hero.
        struct Scene : ViewSceneLinks {
            // Points at the local variable, not at the layer, so the answers change once the layer
            // is created below. In a run without views it stays null and the scene reports itself
            // absent.
            GameLayer** layer = nullptr;
            bool hasGameScene() const override { return *layer != nullptr; }
            bool hasWorldLayer() const override { return *layer != nullptr; }
            int getMainHeroKey() const override { return *layer ? (*layer)->getMainHeroKey() : -1; }
            ViewEntity* getViewEntityByKey(int key) const override { return *layer ? (*layer)->getViewEntityByKey(key) : nullptr; }
        } scene;
        scene.layer = &layer;
        ViewScene::swap(&scene);
        ModelEntityLook look;
        ViewEntityLook::swap(&look);
        if (views) {
            hud = tresk::testsupport::openedOnScene<BattleHUD_PUBG>(stage, "", 0, [] { return BattleHUD_PUBG::create(); });
            layer = GameLayer::create();
            stage->addChild(layer);
            EXPECT_TRUE(layer->initBackground(std::string(TRESK_FIXTURES) + "/battle/ground.tmx",
                                              engine::Size(2560, 2560)));
            layer->initMap_Common();
        }
        ScriptedBattle battle;
        battle.onLogicFrame = [&](int frame) {
            // Nothing is sent before a hero is known, and only on three logic frames. Counting
            // logic frames instead of renders puts the events at the same model moment at every
            // render rate.
            if (first.key < 0 || (frame != 40 && frame != 120 && frame != 200)) return;
            EntityFunctionEventArgs a;
            a.entityKey = first.key;
            // Frame 40 sends function 3, frame 120 function 1 and frame 200 function 5; the
            // parameters below are chosen by the same frames.
            a.eventId = frame == 40 ? 3 : frame == 120 ? 1 : 5;
            a.param = frame == 40    ? R"({"opt":[{"maxskill":3},{"show_dark_spreed":1,"count_down":5}]})"
                      : frame == 120 ? R"({"bloodOffSetY":20,"opt":[{"path":"blood","alpha":0}]})"
                                     : R"({"opt":[{"usetype":2}]})";
            // Fired whether or not views exist, so both kinds of run put the same events through
            // the model.
            tresk::testsupport::asSceneStep([&] { events_->EntityFunctionView.FireEvent(a, true); });
        };
        EXPECT_TRUE(battle.start(config()));
        int renders = 0;
        // The render bound ends the loop even if the battle never reports its end.
        while (!battle.gameOver() && renders < 100000) {
            tresk::testsupport::asSceneStep([&] {
                // At rate 0 each pass is exactly one logic frame. Otherwise a pass advances by
                // render time, for example 0.05 seconds at 20 a second, and the battle decides how
                // many logic frames fit.
                if (fps == 0) battle.logicFrame();
                else battle.renderStep(1.f / static_cast<float>(fps));
            });
            if (layer) {
                // The hero can be followed only after the layer has a view for it, so this is
                // retried each pass until it takes, then skipped.
                if (layer->getMainHeroKey() < 0 && first.key >= 0 && layer->getViewEntityByKey(first.key))
                    tresk::testsupport::asSceneStep([&] { layer->setMainHeroKey(first.key); });
                layer->update(1.f / static_cast<float>(fps ? fps : 30));
                hud->update(1.f / static_cast<float>(fps ? fps : 30));
                engine::Director::getInstance().mainLoop(1.f / static_cast<float>(fps ? fps : 30));
            }
            ++renders;
        }
        // Read before deInit, while the views are still registered. Runs without a layer leave the
        // caller's value untouched.
        if (layer && viewsSeen) *viewsSeen = layer->registry().size();
        std::vector<std::string> out;
        // The frame number is part of the text, so a mismatch shows where two battles parted. The
        // list is copied out before the battle is stopped.
        for (const auto& p : battle.progress()) out.push_back(std::to_string(p.frame) + " " + p.digest);
        battle.stop();
        if (layer) {
            layer->deInit();
            layer->removeFromParent();
            // As the next battle's entry takes the last one's HUD down.
            tresk::testsupport::asSceneEntry([hud] { hud->hide(); });
        }
        // The handler, the scene and the look are locals of this function, so all three must be
        // detached before it returns.
        events_->EntityCreate.UnRegisterCallback(engine::doors::key(), &first);
        ViewScene::install(nullptr);
        ViewEntityLook::install(nullptr);
        return out;
    }

    engine::Scene* stage = nullptr;
};

TEST_F(WorldLayerBattle, ViewsAndRenderRateNeverChangeTheModel) {
    // The reference is the barest run: logic frames alone, with no render steps and no views.
    const auto want = run(0, false);
    // Guards against a battle that ends at once, where near-empty lists would match and prove
    // nothing.
    ASSERT_GE(want.size(), 3u);
    size_t seen = 0;
    EXPECT_EQ(run(30, true, &seen), want);
    // Shows that the layer really held views, without which the equality above would say nothing
    // about them.
    EXPECT_GT(seen, 0u);
    // One rate below and one above 30, each with and without views, so a failure tells whether the
    // rate or the views caused it.
    for (int fps : {20, 60}) {
        EXPECT_EQ(run(fps, true), want) << fps << " a second with views";
        EXPECT_EQ(run(fps, false), want) << fps << " a second without views";
    }
}

}  // namespace
