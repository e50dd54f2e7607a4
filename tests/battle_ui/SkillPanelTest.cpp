/*
 * Calls SkillPanel's touch, key and tick handlers directly and compares the operations that arrive
 * in sent.ops and the state of the layout's nodes. SetUp builds a fresh panel for each test, and
 * make() can build another after a test has changed links, since part of the layout is decided at
 * creation. Entity functions fired through the fixture change the panel from outside: they show or
 * hide button sets, add guides and set texts.
 */
#include "ControlsFixture.h"
#include "testkit/AppWays.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/model/Hero.h"
#include "battle/ui/SkillPanel.h"
#include "engine/media/Armature.h"
#include "engine/ui/Controls.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

namespace controlstest {
namespace {

using engine::ui::Button;
using T = engine::ui::TouchEventType;
using Ops = std::vector<std::string>;

class SkillPanelTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        make();
    }
    void TearDown() override {
        if (panel) panel->release();
        ControlsTest::TearDown();
    }
    // Drops the panel it holds before creating the next, so it can be called again in the middle
    // of a test. Retaining the new one keeps it valid until TearDown.
    void make() {
        if (panel) panel->release();
        panel = SkillPanel::createSkillPanel(nullptr, engine::Vec2());
        ASSERT_NE(panel, nullptr);
        panel->retain();
    }
    // The path starts below the panel's root node. The result is null if the node is missing or is
    // not a Button.
    Button* at(const std::string& path) const { return panel->m_rootNode->getChildByPathAs<Button>(path); }
    // Feeds the phases to the handler in the order given, past the engine's touch dispatch. A
    // hidden button therefore still reacts here, unlike with a key.
    void press(void (SkillPanel::*cb)(engine::Ref*, T), Button* b, const std::vector<T>& phases) {
        for (T t : phases) (panel->*cb)(b, t);
    }
    SkillPanel* panel = nullptr;
};

TEST_F(SkillPanelTest, EveryButtonSendsItsOperation) {
    struct Case {
        void (SkillPanel::*cb)(engine::Ref*, T);
        const char* path;
        std::vector<T> phases;
        Ops expect;
    };
    // Skill buttons send when the touch ends and also when it is cancelled, as the Skill_2 row
    // shows, whereas a throw is dropped on cancel. Skills carry -1 as their second value; throws
    // and the view switch carry 1.
    const std::vector<Case> cases = {
        {&SkillPanel::onClickSkill1, "panel/Skill_1", {T::Began, T::Ended}, {"UseSkill 4 -1 false"}},
        {&SkillPanel::onClickSkill2, "panel/Skill_2", {T::Began, T::Canceled}, {"UseSkill 5 -1 false"}},
        {&SkillPanel::onClickSkill3, "panel/Skill_3", {T::Began, T::Moved, T::Ended}, {"UseSkill 3 -1 false"}},
        {&SkillPanel::onClickSkill5, "panel/Skill_5", {T::Began, T::Ended}, {"UseSkill 7 -1 false"}},
        {&SkillPanel::onClickSkill4, "panel/Skill_4", {T::Began, T::Ended}, {"UseSkill 14 -1 false"}},
        {&SkillPanel::onClickExtSkill, "panel/PetBag/List/Cell_1/Btn_Throw", {T::Began, T::Ended}, {"UseSkill 11 1 false"}},
        {&SkillPanel::onClickExtSkill, "panel/PetBag/List/Cell_3/Btn_Throw", {T::Began, T::Ended}, {"UseSkill 13 1 false"}},
        // A cancelled throw sends nothing.
        {&SkillPanel::onClickExtSkill, "panel/PetBag/List/Cell_2/Btn_Throw", {T::Began, T::Canceled}, {}},
        {&SkillPanel::onClickSwitchView, "panel/Switch", {T::Began, T::Ended}, {"UseSkill 10 1 false"}},
        // The attack goes on touch began only.
        {&SkillPanel::onClickAttack, "panel/attack_button", {T::Began, T::Moved, T::Ended}, {"NormalAttack false"}},
    };
    for (const auto& c : cases) {
        sent.ops.clear();
        Button* b = at(c.path);
        ASSERT_NE(b, nullptr) << c.path;
        press(c.cb, b, c.phases);
        EXPECT_EQ(sent.ops, c.expect) << c.path;
    }
    sent.ops.clear();
    // With this id set, the Skill_4 button sends 16 where it sent 14 in the table above.
    panel->setExpSkillId(2);
    press(&SkillPanel::onClickSkill4, at("panel/Skill_4"), {T::Ended});
    EXPECT_EQ(sent.ops, Ops{"UseSkill 16 -1 false"});
}

TEST_F(SkillPanelTest, HoldShowsTipOnceAndAttackResetsTimers) {
    Button* s1 = at("panel/Skill_1");
    engine::Node* tips = panel->m_rootNode->getChildByPath("panel/Tips");
    press(&SkillPanel::onClickSkill1, s1, {T::Began});
    // Nine ticks make about 0.9 seconds, just short of the one second a hold needs.
    for (int i = 0; i < 9; ++i) panel->update(0.1f);
    EXPECT_FALSE(tips->isVisible());
    panel->update(0.1f);  // reaches 1.0 s
    panel->update(0.1f);  // shows on the tick after
    EXPECT_TRUE(tips->isVisible());
    // The per-button arrays use the number that is sent: Skill_1 sends 4, so its state is at index
    // 4.
    EXPECT_TRUE(panel->m_tipShown[4]);
    EXPECT_EQ(panel->m_holdTime[4], -1.f);
    // Without a skill row the tip falls back to its text ids.
    EXPECT_EQ(panel->m_tipRichText->getElements().size(), 1u);
    // Two more seconds of holding must not start the timer again, or the tip would be shown a
    // second time. -1 means that no hold is being timed.
    for (int i = 0; i < 20; ++i) panel->update(0.1f);
    EXPECT_EQ(panel->m_holdTime[4], -1.f);
    // Releasing after a long hold hides the tip and still uses the skill.
    press(&SkillPanel::onClickSkill1, s1, {T::Ended});
    EXPECT_FALSE(tips->isVisible());
    EXPECT_EQ(sent.ops, Ops{"UseSkill 4 -1 false"});

    // Half a second into a hold on Skill_2, an attack must clear all running timers, so that no
    // tip appears during the fight.
    press(&SkillPanel::onClickSkill2, at("panel/Skill_2"), {T::Began});
    panel->update(0.5f);
    press(&SkillPanel::onClickAttack, at("panel/attack_button"), {T::Began});
    for (float t : panel->m_holdTime) EXPECT_EQ(t, -1.f);
}

TEST_F(SkillPanelTest, TipsWithoutContentShowNoBox) {
    for (int index : {6, 11, 12, 13, 0}) {
        panel->showButtonTip(index);
        EXPECT_FALSE(panel->m_rootNode->getChildByPath("panel/Tips")->isVisible()) << index;
    }
    // Index 5 does have a tip. It shows that the box can open in this layout, so the hidden
    // results above come from the indexes.
    panel->showButtonTip(5);
    EXPECT_TRUE(panel->m_rootNode->getChildByPath("panel/Tips")->isVisible());
}

// Nine keys give six operations: 5, 6, 7, 8, 9 and 16 send one each in the order listed, and 4, 10
// and 99 send nothing.
TEST_F(SkillPanelTest, KeysPressVisibleButtonsOnly) {
    for (int key : {5, 6, 7, 8, 9, 16, 4, 10, 99}) panel->onClickKeyboard(static_cast<OperationKey>(key));
    EXPECT_EQ(sent.ops, (Ops{"UseSkill 5 -1 false", "UseSkill 7 -1 false", "NormalAttack false",
                             "UseSkill 4 -1 false", "UseSkill 3 -1 false", "UseSkill 14 -1 false"}));
    sent.ops.clear();
    // A key acts through its button, so hiding Skill_1 also turns its key off.
    at("panel/Skill_1")->setVisible(false);
    tresk::testsupport::asPressOf(panel, [&] { panel->onClickKeyboard(OperationKey::Skill); });
    EXPECT_TRUE(sent.ops.empty());
}

TEST_F(SkillPanelTest, SecondSetTakesOverTipsAndKeys) {
    // Entity 7 is the player's own hero here. Showing panel_2 and hiding panel in one call makes
    // the second set, view index 1, the current one.
    fireEntityFunc(7, 5, R"({"opt":[{"path":"panel_2","ishide":false},{"path":"panel","ishide":true}]})");
    EXPECT_EQ(panel->m_viewIndex, 1);
    EXPECT_FALSE(panel->m_rootNode->getChildByName("panel")->isVisible());
    // panel_2 has no Skill_5: gift2 does nothing there.
    tresk::testsupport::asPressOf(panel, [&] { panel->onClickKeyboard(OperationKey::Gift2); });
    EXPECT_TRUE(sent.ops.empty());
    // The same index 4 now has to open the tip box inside panel_2, and the first set's box must
    // stay closed.
    panel->showButtonTip(4);
    EXPECT_TRUE(panel->m_rootNode->getChildByPath("panel_2/Tips")->isVisible());
    EXPECT_FALSE(panel->m_rootNode->getChildByPath("panel/Tips")->isVisible());
}

TEST_F(SkillPanelTest, GuidesAndTextsFromEntityFunctions) {
    // The guide becomes a child of the button and is named after its file, which is how the next
    // call with show false finds and removes it.
    fireEntityFunc(7, 5, R"({"opt":[{"guide":"Guide/arrow_guide.json","show":true,"path":"panel/Skill_1","scale":2}]})");
    auto* a = dynamic_cast<engine::Armature*>(at("panel/Skill_1")->getChildByName("Guide/arrow_guide.json"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getScaleX(), 2.f);
    fireEntityFunc(7, 5, R"({"opt":[{"guide":"Guide/arrow_guide.json","show":false,"path":"panel/Skill_1"}]})");
    EXPECT_EQ(at("panel/Skill_1")->getChildByName("Guide/arrow_guide.json"), nullptr);
    // Without "path", with a wrong-typed scale, for another hero or while watching: nothing.
    fireEntityFunc(7, 5, R"({"opt":[{"guide":"Guide/arrow_guide.json","show":true}]})");
    fireEntityFunc(8, 5, R"({"opt":[{"guide":"Guide/arrow_guide.json","show":true,"path":"panel/Skill_2"}]})");
    links.watching = true;
    fireEntityFunc(7, 5, R"({"opt":[{"guide":"Guide/arrow_guide.json","show":true,"path":"panel/Skill_2"}]})");
    EXPECT_EQ(at("panel/Skill_2")->getChildByName("Guide/arrow_guide.json"), nullptr);
    links.watching = false;
    // A scale that is not a number does not stop the guide: it appears at scale 1.
    fireEntityFunc(7, 5, R"({"opt":[{"guide":"Guide/arrow_guide.json","show":true,"path":"panel/Skill_2","scale":"big"}]})");
    auto* b = dynamic_cast<engine::Armature*>(at("panel/Skill_2")->getChildByName("Guide/arrow_guide.json"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getScaleX(), 1.f);

    fireEntityFunc(7, 5, R"({"opt":[{"path":"panel/Tips/Name","text":"Hit it"}]})");
    EXPECT_EQ(panel->m_rootNode->getChildByPathAs<engine::ui::Text>("panel/Tips/Name")->getString(), "Hit it");
}

TEST_F(SkillPanelTest, NoEnergyPressStillSendsAndWarns) {
    // A freshly made hero lacks the energy for the skill. The operation goes out all the same, and
    // the warning comes in addition to it.
    Hero hero;
    links.hero = &hero;
    press(&SkillPanel::onClickSkill1, at("panel/Skill_1"), {T::Ended});
    EXPECT_EQ(sent.ops, Ops{"UseSkill 4 -1 false"});
    EXPECT_EQ(links.calls, std::vector<std::string>{"nomana 0"});
    // Item count: positive counts only.
    auto* num = panel->m_rootNode->getChildByPathAs<engine::ui::TextBMFont>("panel/Skill_3/Num");
    for (auto [n, text] : std::vector<std::pair<int, std::string>>{{3, "3"}, {0, ""}, {-2, ""}}) {
        panel->setItemNum(n);
        EXPECT_EQ(num->getString(), text);
    }
    // The hero is a local object, so the link to it must be cleared before it goes out of scope;
    // the panel is released later, in TearDown.
    links.hero = nullptr;
}

TEST_F(SkillPanelTest, SwitchWhileWatchingCyclesRankingOrder) {
    // Watching has to be set before the panel is built again, as creation decides that the switch
    // button is shown and the attack button is not.
    links.watching = true;
    make();
    EXPECT_TRUE(at("panel/Switch")->isVisible());
    EXPECT_FALSE(at("panel/attack_button")->isVisible());
    auto& mgr = PlayerInfoManager::Instance();
    mgr.clear();
    // The players are entered with keys out of numerical order. From 30 the view goes to 10 and
    // from 20 to 30, while 99 is no player and changes nothing.
    for (int key : {30, 10, 20}) {
        PlayInfo::DataForInit d;
        d.common.key = key;
        d.common.seatIndex = key;
        mgr.addPlayer(d);
    }
    Ops seen;
    for (int followed : {30, 20, 99}) {
        links.calls.clear();
        links.mainKey = followed;
        press(&SkillPanel::onClickSwitchView, at("panel/Switch"), {T::Ended});
        seen.push_back(links.calls.empty() ? "none" : links.calls[0]);
    }
    EXPECT_EQ(seen, (Ops{"view 10", "view 30", "none"}));
    // While watching, the switch button moves just the local view. In a battle of one's own the
    // same button sends UseSkill 10.
    EXPECT_TRUE(sent.ops.empty());
    mgr.clear();
}

TEST_F(SkillPanelTest, SurvivesLayoutWithoutOptionalNodes) {
    // Hide the optional nodes' effect by removing them from a fresh panel's sets.
    for (const char* p : {"panel/Skill_5", "panel/PetBag", "panel/Tips", "panel/Skill_3/Num"})
        if (auto* n = panel->m_rootNode->getChildByPath(p)) n->removeFromParent();
    // Reads the first set again now that the nodes are gone, so the calls below work with what is
    // left and not with what was found at creation.
    panel->initSkillButtons("panel", 0);
    panel->useSkillButtonsIndex(0);
    // The same six keys sent six operations in the full layout. Key 6 belongs to the removed
    // Skill_5, which leaves the five counted at the end.
    for (int key : {5, 6, 7, 8, 9, 16}) panel->onClickKeyboard(static_cast<OperationKey>(key));
    for (int i = 0; i < SkillPanel::kButtonCount; ++i) panel->showButtonTip(i);
    // One step of two seconds is longer than a hold needs, so the tick also runs past that limit
    // without a tip box.
    panel->update(2.f);
    panel->setItemNum(4);
    panel->updateMainHeroSkillIcon();
    EXPECT_EQ(sent.ops.size(), 5u);
}

}  // namespace
}  // namespace controlstest
