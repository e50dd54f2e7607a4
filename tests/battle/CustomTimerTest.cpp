/*
 * Checks the order and timing in which a CustomTimer fires its tasks, against a hand-driven clock.
 * Each test schedules tasks whose actions append a name to a shared list or count runs, then steps
 * the clock a frame at a time and compares. Nothing fires between frames, since only the frame
 * step calls Update.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/match/CustomTimer.h"

namespace {

float g_now = 0.0f;
float now() { return g_now; }

class CustomTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock is a global that outlives each fixture, so without this reset a test would
        // start at the previous one's time.
        g_now = 0.0f;
        timer.setTimeSource(&now);
    }
    // Runs while fired still exists, which the actions from log write to through the captured
    // fixture.
    void TearDown() override { timer.Clear(); }
    void frame() {
        // The clock moves before Update, so the first Update already sees about 0.033.
        g_now = g_now + 1.0f / 30.0f;
        timer.Update();
    }
    TimerTask* task(bool second = false) { return new TimerTask(&timer, second, 0, "t"); }
    TimerTask::Action log(const std::string& name) {
        return [this, name](TimerTask*) { fired.push_back(name); };
    }

    CustomTimer timer;
    std::vector<std::string> fired;
};

}  // namespace

TEST_F(CustomTimerTest, TiesFireByFireTimeThenId) {
    task()->StartSchedule(0.05f, log("a"));        // id 3
    task(true)->StartSchedule(0.05f, log("s1"));   // id 2
    task()->StartSchedule(0.05f, log("b"));        // id 5
    task(true)->StartSchedule(0.05f, log("s2"));   // id 4
    task()->StartSchedule(0.01f, log("early"));    // id 7, earliest time
    frame();
    EXPECT_EQ(fired, (std::vector<std::string>{"early"}));
    frame();
    // The second frame reaches about 0.067, past 0.05. The four tied tasks then run by id, 2, 3,
    // 4, 5, not in the order they were scheduled.
    EXPECT_EQ(fired, (std::vector<std::string>{"early", "s1", "a", "s2", "b"}));
    EXPECT_TRUE(timer.IsDone());
}

TEST_F(CustomTimerTest, FollowersKeepTheirEarlierIds) {
    TimerTask* root = task();
    TimerTask* follower = root->Schedule(0.0f, log("follower"));  // id 3, before the next task's 5
    EXPECT_EQ(follower->id, 3u);
    root->StartSchedule(0.0f, log("root"));  // id 5
    frame();
    // The follower has the lower id and no delay, yet it waits for its root, and both still run
    // within one frame.
    EXPECT_EQ(fired, (std::vector<std::string>{"root", "follower"}));
    frame();
    EXPECT_TRUE(timer.IsDone());
}

TEST_F(CustomTimerTest, ShortStepsFireSeveralTimesInOneFrame) {
    int runs = 0;
    TimerTask* t = task();
    t->StartSchedule(0.1f, 0.01f, 5, [&](TimerTask*) { ++runs; });
    frame();
    frame();
    EXPECT_EQ(runs, 0);
    frame();  // time 0.1: fire times 0.1 only (0.11 is later)
    const int first = runs;
    EXPECT_GE(first, 1);
    frame();
    frame();
    // The fire times are 0.10 to 0.14 in steps of 0.01; the fifth frame, at about 0.167, is past
    // them all.
    EXPECT_EQ(runs, 5);  // never more than its count
    EXPECT_TRUE(timer.IsDone());
}

TEST_F(CustomTimerTest, FrozenTimerFiresNothingAndMeasuresFromZero) {
    g_now = 5.0f;
    timer.FreezeTimer();
    TimerTask* t = task();
    t->StartSchedule(0.5f, log("x"));
    // The clock reads 5, so an unfrozen start would give 5.5.
    EXPECT_EQ(t->fireTime, 0.5f);
    frame();
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(t->fireTime, 0.5f);
    timer.UnFreezeTimer();
    frame();
    EXPECT_EQ(fired, (std::vector<std::string>{"x"}));
    timer.Clear();
    EXPECT_FALSE(timer.IsFrozen());
    EXPECT_EQ(task()->StartSchedule(1.0f, log("y"))->id, 3u);  // sequences restart
    EXPECT_EQ(task(true)->StartSchedule(1.0f, log("z"))->id, 2u);
}

TEST_F(CustomTimerTest, StopOnARootWithTwoRunningFollowersStopsNothing) {
    TimerTask* root = task();
    root->Schedule(0.0f, 0.01f, [](TimerTask*) { return true; }, log("f1"));
    root->Schedule(0.0f, 0.01f, [](TimerTask*) { return true; }, log("f2"));
    root->StartSchedule(0.0f, log("root"));
    frame();  // the root fires and finishes; its followers start
    fired.clear();
    root->Stop();
    frame();
    EXPECT_FALSE(fired.empty());
    root->StopChain();
    // One frame is allowed after StopChain before the list is emptied; only the frame after that
    // must stay silent.
    frame();
    fired.clear();
    frame();
    EXPECT_TRUE(fired.empty());
    EXPECT_TRUE(timer.IsDone());
}

TEST_F(CustomTimerTest, RepeatsUntilStoppedAndCountsRuns) {
    TimerTask* t = task();
    t->StartSchedule(0.0f, 1.0f / 30.0f, [](TimerTask*) {});
    for (int i = 0; i < 10; ++i) frame();
    // A lower bound, because summed float times can push a repeat into the next frame.
    EXPECT_GE(t->GetCurrentRepeatCount(), 9);
    t->Stop();
    frame();
    EXPECT_TRUE(timer.IsDone());
}
