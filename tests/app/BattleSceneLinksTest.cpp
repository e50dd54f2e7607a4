// The settings panel's battle calls and the gamepad's stick and keys reach the current battle
// scene through the app's links, and do nothing without one.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/AppLinks.h"
#include "testkit/AppWays.h"
#include "battle/match/BattleManager.h"
#include "battle/scene/GameScene.h"
#include "battle/ui/Stick.h"
#include "battle/ui/UILayer.h"
#include "battle/view/ViewLinks.h"
#include "engine/Director.h"
#include "engine/ui/Controls.h"
#include "platform/PlatformShell.h"
#include "tests/battle_scene/SceneFixture.h"
#include "ui/common/LoadingLayer.h"
#include "ui/neighbours/BattleSceneCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/scene/SceneManager.h"

namespace {

using BattleCalls = ui::neighbours::Neighbour<ui::neighbours::BattleSceneCalls>;

TEST(BattleSceneLinks, TheSettingsCallsAndTheGamepadReachTheCurrentBattle) {
    scenetest::SceneEnvironment env;
    ASSERT_TRUE(env.loaded);
    app::installLinks();
    for (int type : {Scene_Start, Scene_Main}) SceneManager::setMaker(type, [] { return engine::Scene::create(); });
    // Without a battle nothing is there and nothing happens.
    EXPECT_FALSE(BattleCalls::get().hasGameScene());
    EXPECT_FALSE(BattleCalls::get().isExercise());
    BattleCalls::get().exitGameScene(false, true);
    BattleCalls::get().setBodyShadowVisible(true);
    platform::shell().hudKey(true, 146, 1);
    platform::shell().stickSetAngleToward(1.f, 0.f);

    GameScene* scene = scenetest::startSingleGame();
    ASSERT_TRUE(scene->isBattleStarted());
    EXPECT_TRUE(BattleCalls::get().hasGameScene());
    EXPECT_FALSE(BattleCalls::get().isExercise());

    UILayer* hud = scene->getUILayer();
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(hud->stick, nullptr);
    // A hardware stick pushed up points the joystick up; at rest it lets go.
    platform::shell().stickSetAngleToward(0.f, 1.f);
    EXPECT_FALSE(hud->stick->m_isIdle);
    EXPECT_NEAR(hud->stick->m_angle, 1.5707964f, 1e-5f);
    platform::shell().stickSetReleased();
    EXPECT_TRUE(hud->stick->m_isIdle);

    // The exit the settings panel asks for leaves the battle a few render frames later.
    BattleCalls::get().exitGameScene(false, true);
    scenetest::runScene([] { return GameScene::current() == nullptr; }, 1.0f / 30.0f, 10);
    EXPECT_EQ(GameScene::current(), nullptr);
    EXPECT_FALSE(BattleCalls::get().hasGameScene());
    // The scene goes first: it hands the app's answers back, which then go with the links.
    engine::Director::getInstance().reset();
    app::uninstallLinks();
    SceneManager::destroyInstance();
}

// The cover every scene gets from the app: a battle shows it from the start of its preloading
// and it goes once the loading bar has run to its end.
TEST(BattleSceneLinks, ABattlesLoadingCoverShowsWhileItLoadsAndGoes) {
    scenetest::SceneEnvironment env;
    ASSERT_TRUE(env.loaded);
    app::installLinks();
    for (int type : {Scene_Start, Scene_Main}) SceneManager::setMaker(type, [] { return engine::Scene::create(); });
    GameScene* scene = GameScene::create();
    scene->setSingleMode(true);
    tresk::testsupport::asLaunchOf(scene, [&] { engine::Director::getInstance().runWithScene(scene); });
    engine::Director::getInstance().mainLoop(0.0f);
    LoadingLayer* cover = ViewScene::get().getLoadingLayer();
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover, scene->getLoadingLayer());
    EXPECT_EQ(cover->getLocalZOrder(), CommonScene::kTopLayerZOrder);
    EXPECT_TRUE(cover->isShow());
    auto* bar = cover->getRootNode()->getChildByPathAs<engine::ui::LoadingBar>("Root/Bar/Bar");
    ASSERT_NE(bar, nullptr);
    // The preloading fills the first half of the bar, the entry the second.
    scenetest::runScene([scene] { return !scene->isPreloading(); }, 1.0f / 30.0f, 20);
    EXPECT_TRUE(cover->isShow());
    EXPECT_FLOAT_EQ(bar->getPercent(), 50.f);
    std::vector<float> shown;
    scenetest::runScene([cover] { return !cover->isShow(); }, 1.0f / 30.0f, 120,
                        [&] { shown.push_back(bar->getPercent()); });
    EXPECT_FALSE(cover->isShow());
    EXPECT_TRUE(scene->isBattleStarted());
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    ASSERT_FALSE(shown.empty());
    EXPECT_GT(shown.back(), 90.f);
    // The scene goes first: it hands the app's answers back, which then go with the links.
    engine::Director::getInstance().reset();
    app::uninstallLinks();
    SceneManager::destroyInstance();
}

}  // namespace
