/*
 * Checks how score reward rows turn a score into a type and back, and which text id a kill streak
 * gets. The fixture adds rows with ids n * 10000 + 140 and then calls init, which reads them into
 * the instance. Rows added later count once init is called again.
 */
#include <gtest/gtest.h>

#include "battle/ui/DemonDataInstance.h"
#include "config/Role/RewardRecords.h"
#include "tests/battle/WorldFixture.h"

namespace {

class DemonData : public battletest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        row(10140, 100, 1);
        row(20140, 300, 2);
        row(30140, 600, 3);
        d.init();
    }
    static void row(int id, int score, int type) {
        auto* r = battletest::addRow<config::Role::ScoreRewardConfig>(id);
        r->Score = score;
        r->ScoreType = type;
    }
    DemonDataInstance d;
};

TEST_F(DemonData, ScoreTypesThresholdsAndDemons) {
    struct Case {
        int score, type;
    };
    // A threshold belongs to its own type: 299 is still type 1, 300 is type 2, and a score under
    // the first row gives 0.
    for (Case c : {Case{50, 0}, Case{100, 1}, Case{299, 1}, Case{300, 2}, Case{599, 2}, Case{5000, 3}})
        EXPECT_EQ(d.getScoreTypeWithScore(c.score), c.type) << c.score;
    EXPECT_TRUE(d.isDemon(600, 3));
    EXPECT_FALSE(d.isDemon(599, 3));
    EXPECT_FALSE(d.isDemon(600, 4));  // no row 40140
    EXPECT_FALSE(d.isDemon(600, 0));
    EXPECT_EQ(d.getScoreWithScoreType(2), 300);
    EXPECT_EQ(d.getScoreWithScoreType(9), 0);
    EXPECT_EQ(d.getScoreWithScoreType(0), 0);
    EXPECT_EQ(d.getScoreWithScoreType(5), 0);
}

TEST_F(DemonData, OddTypesChangeNothingAndTheScanStopsAtAGap) {
    row(40140, 900, 0);
    row(50140, 1000, 12);
    row(60140, 1200, 1);  // after a later row of type 1 replaces the first
    row(80140, 5, 8);     // past the gap at 70140: never read
    d.init();
    EXPECT_EQ(d.rowOfType(1), 60140);
    EXPECT_EQ(d.rowOfType(8), 0);
    // Type 1 now needs 1200, so 700 gets type 3 from the 600 row; types 0 and 12 add nothing.
    EXPECT_EQ(d.getScoreTypeWithScore(700), 3);
}

TEST_F(DemonData, KillStreakTexts) {
    struct Case {
        int count, text;
    };
    // Counts 1 and 9 give 50 plus the count, and 10 and 500 both give 60. Of the rest, 0 and -1
    // share 61 while -5 gives 60.
    for (Case c : {Case{1, 51}, Case{9, 59}, Case{10, 60}, Case{0, 61}, Case{-1, 61}, Case{-5, 60}, Case{500, 60}})
        EXPECT_EQ(DemonDataInstance::continueKillTextId(c.count), c.text) << c.count;
    EXPECT_EQ(DemonDataInstance::getTotalScoreByPlayerIndex(99), 0);
}

}  // namespace
