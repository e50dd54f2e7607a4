// The battle HUD's parts draw from the battle as it is now: a part opened when the battle
// started and a copy of it opened after the battle went on draw alike.

#include <gtest/gtest.h>

#include "battle/match/BattleManager.h"
#include "battle/scene/GameScene.h"
#include "battle/ui/MapIndicatorHUD.h"
#include "battle/ui/SquareMiniMap.h"
#include "battle/ui/UILayer.h"
#include "data/guide/CUserGuideMgr.h"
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

// Whether the battle runs the tutorial is judged at its start: a guide sync that puts the
// progress back at the tutorial's battle starts no overlay in the HUD up, and a copy made from
// the HUD's record opens as the HUD did, its quick talk button shown.
TEST_F(HudCopyTest, AGuideSyncDuringTheBattleLeavesTheHudAndItsCopyAsTheBattleStarted) {
    // The guide's answer as the app's: the tutorial runs while the progress is at its battle.
    struct GuideSays : HudPanelMakers {
        HudPanelMakers* next = nullptr;
        engine::Node* make(const std::string& kind) override { return next->make(kind); }
        engine::Node* makeWatch(const std::string& kind, const UILayer& hud) override { return next->makeWatch(kind, hud); }
        engine::Node* makeSettingPanel(bool restricted) override { return next->makeSettingPanel(restricted); }
        int spectateMode() const override { return next->spectateMode(); }
        bool battleTutorialActive() const override { return CUserGuideMgr::Instance()->mainStep == 0; }
        void endSpectator(engine::Node* overlay) override { next->endSpectator(overlay); }
    } guide;
    guide.next = &korvo_util::Neighbour<HudPanelMakers>::get();
    HudPanelMakers* before = korvo_util::Neighbour<HudPanelMakers>::swap(&guide);
    CUserGuideMgr::Instance()->mainStep = 1;
    GameScene* scene = played(5);
    ASSERT_TRUE(scene->isBattleStarted());
    UILayer* hud = scene->getUILayer();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->getChildByName("UserGuide"), nullptr);
    EXPECT_TRUE(hud->quickTalkButton->isVisible());
    CUserGuideMgr::Instance()->mainStep = 0;
    tresk::testsupport::expectCopyDrawsAsWindow(hud, scene);
    EXPECT_TRUE(hud->quickTalkButton->isVisible());
    korvo_util::Neighbour<HudPanelMakers>::swap(before);
    CUserGuideMgr::destroyInstance();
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
