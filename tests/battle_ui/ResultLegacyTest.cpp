/*
 * Checks how BattleResult turns a score into gold, and what its buttons and the back key do while
 * the chest and the gold popup are up. The reward rows are built first, then the screen is opened
 * on the figures of a leaving hero, and the presses are judged by the calls the scene records.
 * Rows have to exist before the screen opens, because the gold is already settled by then. The
 * module's pointer to its row is shared by all cases and is cleared after each one.
 */
#include "ResultFixture.h"
#include "battle/ui/BattleResult.h"
#include "config/Role/RewardRecords.h"
#include "config/item/ItemRecords.h"
#include "config/skill/SkillRecords.h"
#include "engine/media/Armature.h"
#include "events/LogicEventArgs.h"

using namespace resulttest;

class ResultLegacy : public ResultTest {
protected:
    void TearDown() override {
        // This static points at a row made by the case that just ran, so it must not be left for
        // the next one.
        config::Role::RewardModule::maxScoreReward = nullptr;
        ResultTest::TearDown();
    }
    // Score-reward rows of suffix 221: step 1 to `steps`, thresholds 0, 100, 200, ... and gold
    // 10 × step (with another item that is not gold); the module names step `top`.
    void addRows(int steps, int top) {
        auto* gold = addRow<config::item::BaseItemConfig>(BattleResult::kGoldItem);
        auto* other = addRow<config::item::BaseItemConfig>(3001);
        for (int step = 1; step <= steps; ++step) {
            auto* r = addRow<config::Role::ScoreRewardConfig>(step * 10000 + 221);
            // With top 3, steps 1 to 5 get -200, -100, 0, 100 and 200, so threshold 0 falls on the
            // row the module names.
            r->Score = (step - top) * 100;
            auto g = std::make_unique<config::item::ItemInfo>();
            g->Item = gold;
            g->Count = 10 * step;
            auto o = std::make_unique<config::item::ItemInfo>();
            o->Item = other;
            o->Count = 1000;
            // The other item goes in first and with a large count. Code that took the first
            // reward, or added up all of them, would be wrong by hundreds.
            r->Rewards.push_back(std::move(o));
            r->Rewards.push_back(std::move(g));
            if (step == top) config::Role::RewardModule::maxScoreReward = r;
        }
    }
    // The skill list is handed over by address and ends with this call, so the screen has to take
    // what it needs during initLayer.
    BattleResult* openLegacy(int score, std::vector<int> skills = {}) {
        HeroLeaveForOverScoreArgs args(7, 0, 2, score, 0, 3, &skills);
        // Opened on the leave's figures, which no record holds, as the battle scene opens it.
        BattleResult* s =
            tresk::testsupport::openedAsWindowOnScene<BattleResult>(h.runningScene(), "Legacy", 11, [&] {
                BattleResult* screen = BattleResult::create();
                EXPECT_TRUE(screen->initLayer(args));
                return screen;
            });
        EXPECT_NE(s, nullptr);
        return s;
    }
};

TEST_F(ResultLegacy, GoldSumsTheRowsBelowTheModuleAndTheScoresRow) {
    addRows(5, 3);  // rows 1 and 2 below (10 + 20); from row 3: thresholds 0, 100, 200
    struct Case {
        int score;
        int gold;
    } cases[] = {{-5, 30}, {0, 60}, {99, 60}, {100, 70}, {250, 80}, {100000, 80}};
    // Every row below the module's counts in full, but from there on only the highest threshold
    // reached is added. Score 100 gives 10 + 20 + 40 = 70, not 100, and -5 reaches no threshold
    // and keeps the 30.
    for (const Case& c : cases) EXPECT_EQ(BattleResult::goldForScore(c.score), c.gold) << c.score;
    // Without the module's row there is no starting point, and any gold would be a guess: the
    // answer is 0.
    config::Role::RewardModule::maxScoreReward = nullptr;
    EXPECT_EQ(BattleResult::goldForScore(500), 0);
}

TEST_F(ResultLegacy, ScreenShowsTheRecordSkillsAndTheChestBringsTheGold) {
    addRows(4, 2);
    auto* skill = addRow<config::skill::HeroSkillConfig>(310020);
    skill->Icon = "skill.png";
    // Skill 999 has no row, so it gets no icon and slot 2 stays hidden with the rest.
    BattleResult* s = openLegacy(150, {310020, 999});
    engine::Node* l = s->getLayout();
    EXPECT_EQ(textAt(l, "Root/Data/Num_Score"), "150");
    EXPECT_EQ(textAt(l, "Root/Data/Num_Kill"), "7");
    EXPECT_EQ(textAt(l, "Root/Data/Num_Dead"), "2");
    // Row 1 lies below the module's row and gives 10. Score 150 reaches threshold 100 on row 3,
    // which gives 30.
    EXPECT_EQ(s->getGold(), 10 + 30);
    EXPECT_EQ(textAt(l, "Root/Data/Num_Gold"), "40");
    EXPECT_TRUE(shown(l, "Root/Hero/Skill/Icon_1"));
    for (int n = 2; n <= 10; ++n) EXPECT_FALSE(shown(l, "Root/Hero/Skill/Icon_" + std::to_string(n))) << n;
    // The chest falls, then the gold popup; share and again wait for it to close, quit does not.
    ASSERT_EQ(l->getChildByPath("Root/AnimSlot")->getChildrenCount(), 1u);
    EXPECT_TRUE(s->isAnimating());
    EXPECT_FALSE(shown(l, "Reward"));
    run(1.6f);
    EXPECT_TRUE(shown(l, "Reward"));
    EXPECT_EQ(textAt(l, "Reward/Item/Num"), "40");
    EXPECT_FALSE(shown(l, "Root/AnimSlot"));
    tresk::testsupport::asPressOf(s, [&] { s->onClickShareButton(nullptr, kEnded); });
    tresk::testsupport::asPressOf(s, [&] { s->onClickAgainButton(nullptr, kEnded); });
    EXPECT_TRUE(scene.calls.empty());
    EXPECT_EQ(dynamic_cast<TestScene*>(h.runningScene())->tipSlot, nullptr);
    // Closing the popup ends the animating state, and the same two presses that were ignored above
    // now work.
    tresk::testsupport::asPressOf(s, [&] { s->onClickCoinCloseButton(nullptr, kEnded); });
    EXPECT_FALSE(s->isAnimating());
    EXPECT_FALSE(shown(l, "Reward"));
    tresk::testsupport::asPressOf(s, [&] { s->onClickShareButton(nullptr, kEnded); });
    EXPECT_NE(dynamic_cast<TestScene*>(h.runningScene())->tipSlot, nullptr);
    tresk::testsupport::asPressOf(s, [&] { s->onClickAgainButton(nullptr, kEnded); });
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"exit again"}));
    EXPECT_EQ(h.runningScene()->getChildByName("Legacy"), nullptr);
}

TEST_F(ResultLegacy, SingleGameGivesNoGoldAndQuitAlwaysLeaves) {
    addRows(4, 2);
    scene.single = true;
    BattleResult* s = openLegacy(150);
    // The same rows and score gave 40 above, so the zero comes from the single game alone. Without
    // gold there is no chest to wait for.
    EXPECT_EQ(s->getGold(), 0);
    EXPECT_FALSE(s->isAnimating());
    EXPECT_EQ(s->getLayout()->getChildByPath("Root/AnimSlot")->getChildrenCount(), 0u);
    EXPECT_EQ(textAt(s->getLayout(), "Root/Data/Num_Gold"), "0");
    tresk::testsupport::asPressOf(s, [&] { s->onClickHomeButton(nullptr, kEnded); });
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"exit home"}));
}

TEST_F(ResultLegacy, QuitWorksWhileTheChestFallsAndBackKeyLeavesOnlyWhenShown) {
    addRows(4, 2);
    BattleResult* s = openLegacy(0);
    // A hidden screen must leave the back key alone. Shown again, it takes the same key and
    // leaves.
    tresk::testsupport::asSceneStep([s] { s->setVisible(false); });
    h.key(engine::KeyCode::Back);
    EXPECT_TRUE(scene.calls.empty());
    s->setVisible(true);
    h.key(engine::KeyCode::Back);
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"exit home"}));
    BattleResult* again = openLegacy(0);
    ASSERT_TRUE(again->isAnimating());
    tresk::testsupport::asPressOf(again, [&] { again->onClickHomeButton(nullptr, kEnded); });
    EXPECT_EQ(scene.calls.back(), "exit home");
}
