/*
 * Checks the percent a loading bar shows while level-up actions run on it, and the durations, end
 * points and copies of those actions. The fixture puts a bar under a lobby node, a test starts an
 * action on it, and the fixture then steps the director by a fixed time and samples the bar after
 * each step. The expected numbers therefore depend on both the step length and the sample index.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/ui/Controls.h"
#include "testkit/AppWays.h"
#include "tests/support/OpenedWindows.h"
#include "tests/ui/UiFixture.h"
#include "ui/common/ProgressLevelUp.h"

namespace {

class ProgressLevelUpTest : public uitest::UiTest {
protected:
    engine::ui::LoadingBar* bar() {
        auto* scene = startCommonScene();
        auto* b = engine::ui::LoadingBar::create();
        // Inside the lobby's window, whose team panel runs it (a stand-in).
        engine::Node* lobby = tresk::testsupport::holderOnScene(scene, "MainScene");
        // ASSERT_NE can't be used in a function that returns a value, so the null case is guarded
        // by hand below.
        EXPECT_NE(lobby, nullptr);
        if (lobby != nullptr) lobby->addChild(b);
        return b;
    }
    // Percent after each of n steps of dt.
    std::vector<float> run(engine::ui::LoadingBar* b, int n, float dt) {
        std::vector<float> out;
        for (int i = 0; i < n; ++i) {
            director().mainLoop(dt);
            // Sampled after the step, so entry i is the percent at (i + 1) * dt; the starting
            // percent is not recorded.
            out.push_back(b->getPercent());
        }
        return out;
    }
};

TEST_F(ProgressLevelUpTest, ThreeLevelsFillTwiceThenSettle) {
    auto* b = bar();
    tresk::testsupport::asOpeningOf("the test\'s window", [&] { b->runAction(ProgressLevelUp::create(1.0f, 40.f, 20.f, 3)); });
    // Quarter steps: 40->100 (reset), 0->100 (reset), 0->20.
    auto p = run(b, 13, 0.25f);
    // A quarter of the way from 40 to 100: 40 + 60 * 0.25 = 55.
    EXPECT_FLOAT_EQ(p[0], 55.f);
    EXPECT_FLOAT_EQ(p[2], 85.f);
    EXPECT_FLOAT_EQ(p[3], 0.f);  // the first bar ends and drops
    EXPECT_FLOAT_EQ(p[5], 50.f);
    EXPECT_FLOAT_EQ(p[7], 0.f);
    EXPECT_FLOAT_EQ(p[9], 10.f);
    EXPECT_FLOAT_EQ(p[11], 20.f);
    // Twelve steps use up the three one-second bars; the thirteenth shows that the last value
    // holds.
    EXPECT_FLOAT_EQ(p[12], 20.f);
    EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
}

TEST_F(ProgressLevelUpTest, OneLevelRunsBackwardsWithoutReset) {
    auto* b = bar();
    auto* chain = ProgressLevelUp::create(1.0f, 40.f, 20.f, 1);
    EXPECT_FLOAT_EQ(chain->getDuration(), 1.0f);
    EXPECT_FLOAT_EQ(ProgressLevelUp::create(0.5f, 0.f, 1.f, 4)->getDuration(), 2.0f);
    // A negative count still plays one bar.
    EXPECT_FLOAT_EQ(ProgressLevelUp::create(0.5f, 0.f, 1.f, -2)->getDuration(), 0.5f);
    // A count from the server far past the cap plays the cap's bars, not one action per level.
    for (int levels : {ProgressLevelUp::kMaxLevels, ProgressLevelUp::kMaxLevels + 1, 1000000, INT_MAX})
        EXPECT_FLOAT_EQ(ProgressLevelUp::create(0.5f, 0.f, 1.f, levels)->getDuration(), 0.5f * ProgressLevelUp::kMaxLevels)
            << levels;
    tresk::testsupport::asOpeningOf("the test\'s window", [&] { b->runAction(chain); });
    auto p = run(b, 3, 0.5f);
    // With one level the target may lie below the start: halfway from 40 to 20 is 30.
    EXPECT_FLOAT_EQ(p[0], 30.f);
    EXPECT_FLOAT_EQ(p[1], 20.f);
    EXPECT_FLOAT_EQ(p[2], 20.f);
}

TEST_F(ProgressLevelUpTest, ResetFlagEndsAtZero) {
    auto* b = bar();
    // The bool selects a single bar with a reset flag; a level count of 1 would end at 70.
    tresk::testsupport::asOpeningOf("the test\'s window", [&] { b->runAction(ProgressLevelUp::create(1.0f, 10.f, 70.f, true)); });
    auto p = run(b, 2, 0.5f);
    EXPECT_FLOAT_EQ(p[0], 40.f);
    EXPECT_FLOAT_EQ(p[1], 0.f);
}

TEST_F(ProgressLevelUpTest, CopyAndReverse) {
    auto* a = ProgressLevelUp::create(2.0f, 10.f, 90.f, true);
    auto* r = a->reverse();
    EXPECT_FLOAT_EQ(r->getDuration(), 2.0f);
    EXPECT_FLOAT_EQ(r->getFrom(), 90.f);
    EXPECT_FLOAT_EQ(r->getTo(), 10.f);
    // Reversing swaps the ends but keeps the reset flag.
    EXPECT_TRUE(r->isResetAtEnd());
    auto* c = a->clone();
    EXPECT_FLOAT_EQ(c->getFrom(), 10.f);
    EXPECT_FLOAT_EQ(c->getTo(), 90.f);
    EXPECT_FLOAT_EQ(c->getDuration(), 2.0f);
}

}  // namespace
