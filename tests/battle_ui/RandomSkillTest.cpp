#include "ControlsFixture.h"
#include "testkit/AppWays.h"
#include "battle/ui/RandomSkillLayer.h"
#include "engine/Node.h"
#include "engine/ui/Controls.h"
#include "net/ini/ReadIniConfig.h"

namespace controlstest {
namespace {

using T = engine::ui::TouchEventType;
using Ops = std::vector<std::string>;

class RandomSkillTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        make();
    }
    void TearDown() override {
        ReadIniConfig::AUTO_RUN = false;
        if (layer) layer->release();
        ControlsTest::TearDown();
    }
    void make() {
        if (layer) layer->release();
        auto* scene = engine::Scene::create();
        tresk::testsupport::asLaunchOf(scene, [&] { engine::Director::getInstance().runWithScene(scene); });
        step(0.f);
        // Made in the battle scene's entry, once that scene runs: what it starts is that scene's.
        layer = tresk::testsupport::asSceneEntry([] { return RandomSkillLayer::CreateRandomSkillLayer(); });
        ASSERT_NE(layer, nullptr);
        layer->retain();
        scene->addChild(layer);
    }
    void step(float dt) { engine::Director::getInstance().mainLoop(dt); }
    void steps(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 1.f / 60) step(1.f / 60);
    }
    void offer(int key = 7, std::array<std::string, 3> icons = {"ic_a", "ic_b", "ic_c"}) {
        HeroScoreLevelupEventArgs a(key, 0, icons[0], icons[1], icons[2], "A", "B", "C");
        tresk::testsupport::asSceneStep([&] { events_->HeroScoreLevelup.FireEvent(a, true); });
    }
    void removal() { offer(7, {HeroScoreLevelupEventArgs::kRemovePanel, "", ""}); }
    bool panelShown() const { return layer->m_pPanel->isVisible(); }
    RandomSkillLayer* layer = nullptr;
};

TEST_F(RandomSkillTest, ShortOfferShowsOnlyFilledSlots) {
    offer(7, {"ic_a", "", ""});
    EXPECT_TRUE(panelShown());
    EXPECT_TRUE(layer->m_isOpen);
    steps(1.f);  // the reveal ends
    EXPECT_TRUE(layer->m_pSkillButtons[0]->isVisible());
    for (int i : {1, 2}) {
        EXPECT_FALSE(layer->m_pSkillButtons[i]->isVisible()) << i;
        EXPECT_FALSE(layer->m_pSkillIcons[i]->isVisible()) << i;
        EXPECT_FALSE(layer->m_pSkillTags[i]->isVisible()) << i;
    }
    // Another hero's offer only updates its level.
    links.calls.clear();
    offer(9);
    EXPECT_EQ(links.calls, Ops{"level 9"});
}

TEST_F(RandomSkillTest, OnePickPerOffer) {
    offer();
    steps(1.f);
    ASSERT_TRUE(layer->CanSelectSkill());
    tresk::testsupport::asPressOf(layer, [&] { layer->onClickSkill(layer->m_pSkillButtons[2], T::Ended); });
    EXPECT_EQ(sent.ops, Ops{"AddSkill 3 true"});
    EXPECT_FALSE(layer->CanSelectSkill());
    // A key after the hit, a second touch: nothing more.
    steps(1.f);
    EXPECT_FALSE(layer->m_isSelecting);
    EXPECT_TRUE(panelShown());
    layer->SelectSkill(1);
    tresk::testsupport::asPressOf(layer, [&] { layer->onClickSkill(layer->m_pSkillButtons[0], T::Ended); });
    EXPECT_EQ(sent.ops.size(), 1u);
    // The next offer takes a pick again, by key during its reveal.
    offer();
    EXPECT_TRUE(layer->CanSelectSkill());
    layer->SelectSkill(2);
    EXPECT_EQ(sent.ops, (Ops{"AddSkill 3 true", "AddSkill 2 true"}));
}

TEST_F(RandomSkillTest, AutoSelectPicksSlotTwoOnceAndManualPickCancelsIt) {
    links.autoSelect = true;
    offer();
    steps(0.6f);  // reveal done
    EXPECT_FALSE(layer->m_pSkillButtons[0]->isVisible());
    EXPECT_TRUE(layer->m_pSkillButtons[1]->isVisible());
    steps(1.9f);
    EXPECT_TRUE(sent.ops.empty());
    steps(0.2f);
    EXPECT_EQ(sent.ops, Ops{"AddSkill 2 true"});
    steps(3.f);
    EXPECT_EQ(sent.ops.size(), 1u);

    sent.ops.clear();
    offer();
    steps(0.6f);
    layer->SelectSkill(2);
    steps(3.f);
    EXPECT_EQ(sent.ops, Ops{"AddSkill 2 true"});
}

TEST_F(RandomSkillTest, RemovalDuringHitClosesAfterIt) {
    links.mapType = 7;
    links.localSingle = true;
    make();
    offer();
    EXPECT_FALSE(panelShown());  // the level map waits a second
    steps(1.05f);
    EXPECT_TRUE(panelShown());
    EXPECT_TRUE(links.paused);
    layer->SelectSkill(1);
    removal();
    EXPECT_TRUE(panelShown());
    EXPECT_TRUE(links.paused);
    steps(1.f);
    EXPECT_FALSE(panelShown());
    EXPECT_FALSE(links.paused);
}

TEST_F(RandomSkillTest, NetworkedLevelMapNeverPauses) {
    links.mapType = 7;
    links.localSingle = false;
    make();
    offer();
    steps(1.1f);
    EXPECT_TRUE(panelShown());
    EXPECT_FALSE(links.paused);
}

TEST_F(RandomSkillTest, AutoRunPicksSlotOneOnOpen) {
    ReadIniConfig::AUTO_RUN = true;
    offer();
    EXPECT_EQ(sent.ops, Ops{"AddSkill 1 true"});
    EXPECT_FALSE(layer->m_isOpen);
}

TEST_F(RandomSkillTest, RefusedPickKeepsOfferOpen) {
    sent.accept = false;
    offer();
    steps(1.f);
    layer->SelectSkill(1);
    EXPECT_EQ(links.calls.back(), "tip 3004");
    EXPECT_TRUE(layer->m_isOpen);
    EXPECT_EQ(layer->m_selectedIndex, 0);
    sent.accept = true;
    layer->SelectSkill(1);
    EXPECT_EQ(sent.ops, (Ops{"AddSkill 1 true", "AddSkill 1 true"}));
    EXPECT_FALSE(layer->m_isOpen);
}

TEST_F(RandomSkillTest, TrailOnlyForSlotFourOfMainHero) {
    struct Case {
        int key, button;
        bool flag;
        bool trail;
    };
    for (const Case& c : std::vector<Case>{{7, 4, true, true}, {7, 3, true, false}, {8, 4, true, false}, {7, 4, false, false}}) {
        offer();
        steps(1.f);
        layer->SelectSkill(1);
        links.calls.clear();
        UpdateSkillIconEventArgs a;
        a.entityKey = c.key;
        a.buttonIndex = c.button;
        a.flag = c.flag;
        tresk::testsupport::asSceneStep([&] { events_->SkillIconUpdate.FireEvent(a, true); });
        EXPECT_EQ(!links.calls.empty(), c.trail) << c.key << " " << c.button;
        EXPECT_EQ(layer->m_selectedIndex, c.flag ? 0 : 1);
        tresk::testsupport::asSceneStep([&] { events_->SkillIconUpdate.FireEvent(a, true); });  // consumed: never twice
        EXPECT_LE(links.calls.size(), 1u);
    }
}

TEST_F(RandomSkillTest, ConfirmationShowsIntroductionForSixSeconds) {
    ConformRandomSkillEventArgs a;
    a.entityKey = 7;
    a.skill = 424242;  // no row: shown, nothing filled
    tresk::testsupport::asSceneStep([&] { events_->ConformRandomSkill.FireEvent(a, true); });
    EXPECT_TRUE(layer->m_pTooltip->isVisible());
    layer->fadeOutSkillIntroduce(0.f);
    a.entityKey = 8;
    tresk::testsupport::asSceneStep([&] { events_->ConformRandomSkill.FireEvent(a, true); });
    EXPECT_FALSE(layer->m_pTooltip->isVisible());
}

TEST_F(RandomSkillTest, EntityFunctionSwitchesNodes) {
    fireEntityFunc(7, 4, R"({"opt":[{"path":"tooltip","ishide":false}]})");
    EXPECT_TRUE(layer->m_pTooltip->isVisible());
    fireEntityFunc(7, 4, R"({"opt":[{"path":"tooltip","ishide":true}]})");
    EXPECT_FALSE(layer->m_pTooltip->isVisible());
    fireEntityFunc(7, 4, R"({"opt":[{"path":"tooltip","ishide":1}]})");
    EXPECT_TRUE(layer->m_pTooltip->isVisible());
    fireEntityFunc(7, 4, R"({"opt":[{"guide":"Guide/arrow_guide.json","show":true,"path":"panel"}]})");
    EXPECT_NE(layer->m_pPanel->getChildByName("Guide/arrow_guide.json"), nullptr);
    fireEntityFunc(7, 4, R"({"opt":[{"guide":"Guide/arrow_guide.json","show":false,"path":"panel"}]})");
    EXPECT_EQ(layer->m_pPanel->getChildByName("Guide/arrow_guide.json"), nullptr);
}

}  // namespace
}  // namespace controlstest
