// The battle HUD's parts draw from the battle as it is now: a part opened when the battle
// started and a copy of it opened after the battle went on draw alike.

#include <gtest/gtest.h>

#include "battle/match/BattleManager.h"
#include "battle/scene/GameScene.h"
#include "battle/ui/MapIndicatorHUD.h"
#include "battle/ui/SquareMiniMap.h"
#include "battle/ui/UILayer.h"
#include "tests/battle_scene/SceneFixture.h"
#include "tests/support/RecordCopy.h"
#include "ui/scene/SceneManager.h"

namespace {

using namespace scenetest;

class HudCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(env.loaded);
        hooks.install();
        for (int type : {Scene_Start, Scene_Main, Scene_CreativeWorkshop})
            SceneManager::setMaker(type, []() -> engine::Scene* { return engine::Scene::create(); });
    }
    void TearDown() override {
        engine::Director::getInstance().reset();
        SceneManager::destroyInstance();
        hooks.uninstall();
    }

    // A local game played for `seconds` of battle time with its bots moving.
    GameScene* played(int seconds) {
        GameScene* scene = startSingleGame();
        if (!scene->isBattleStarted()) return scene;
        ScriptedInput input(5, 1);
        runScene([] { return false; }, 1.0f, seconds, [&] { input.step(); });
        return scene;
    }

    SceneEnvironment env;
    Recorder hooks;
};

TEST_F(HudCopyTest, TheHudsCopyDrawsTheHeroWeightAndSkillsAsTheHud) {
    GameScene* scene = played(20);
    ASSERT_TRUE(scene->isBattleStarted());
    UILayer* hud = scene->getUILayer();
    ASSERT_NE(hud, nullptr);
    tresk::testsupport::expectCopyDrawsAsWindow(hud, scene);
}

TEST_F(HudCopyTest, TheMapPartsCopiesDrawTheBattlesEntitiesAsThePartsDo) {
    GameScene* scene = played(20);
    ASSERT_TRUE(scene->isBattleStarted());
    UILayer* hud = scene->getUILayer();
    ASSERT_NE(hud, nullptr);
    auto* indicators = dynamic_cast<MapIndicatorHUD*>(hud->mapIndicatorHUD);
    auto* minimap = dynamic_cast<SquareMiniMap*>(hud->squareMiniMap);
    ASSERT_NE(indicators, nullptr);
    ASSERT_NE(minimap, nullptr);
    // The parts show points of the battle's entities, which a copy opened now has to find itself.
    EXPECT_FALSE(indicators->m_points.empty());
    EXPECT_FALSE(minimap->m_points.empty());
    tresk::testsupport::expectCopyDrawsAsWindow(indicators, hud);
    tresk::testsupport::expectCopyDrawsAsWindow(minimap, hud);
}

}  // namespace
