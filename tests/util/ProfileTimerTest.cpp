/*
 * Checks the profiling timers on a clock that the tests move by hand, so durations are exact. The
 * fixture swaps the clock in and out around each test, and both tests use block 7 of the one
 * shared profiler.
 */
#include <gtest/gtest.h>

#include <string>

#include "util/ProfileTimer.h"

namespace {
// At namespace scope, so the clock lambda can read it without a capture.
double g_now = 0.0;

class ProfileTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_now = 1000.0;
        // setClock hands back the clock it replaces, which TearDown puts back.
        old_ = KorvoProfiling::setClock([] { return g_now; });
    }
    void TearDown() override {
        // Drops block 7 from the shared profiler; the test of unknown blocks needs it to be absent
        // at its start.
        KorvoProfiler::sharedProfiler()->releaseTimer(7);
        KorvoProfiling::setClock(old_);
    }
    KorvoProfiling::Clock old_;
};
}  // namespace

TEST_F(ProfileTimerTest, AccumulatesOnTheInjectedClock) {
    const double runs[] = {4.0, 2.0, 6.0};
    for (double r : runs) {
        KorvoProfilingBeginTimingBlock(7);
        g_now += r;
        ASSERT_TRUE(KorvoProfilingEndTimingBlock(7));
    }
    KorvoProfilingTimer* t = KorvoProfiler::sharedProfiler()->find(7);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->numberOfCalls, 3);
    EXPECT_DOUBLE_EQ(t->totalTime, 12.0);
    EXPECT_DOUBLE_EQ(t->minTime, 2.0);
    EXPECT_DOUBLE_EQ(t->maxTime, 6.0);
    EXPECT_DOUBLE_EQ(t->averageTime2, 4.0);
    // A running average that halves the old value with each run: from 4, 2 and 6 it goes 2, 2, 4.
    EXPECT_DOUBLE_EQ(t->averageTime1, ((4.0 * 0.5 + 2.0) * 0.5 + 6.0) * 0.5);
    EXPECT_EQ(std::string(t->getDescription()).substr(0, 10), "7\t\ttotal: ");

    KorvoProfiler::sharedProfiler()->releaseAllTimers();
    ASSERT_EQ(KorvoProfiler::sharedProfiler()->find(7), t);  // blocks stay, statistics reset
    EXPECT_EQ(t->numberOfCalls, 0);
    // The minimum restarts very high so that the next run replaces it.
    EXPECT_DOUBLE_EQ(t->minTime, 100000000.0);
    EXPECT_DOUBLE_EQ(KorvoProfiling::VGLGetCurrentTimeStamp(), g_now / 1000.0);
}

TEST_F(ProfileTimerTest, UnknownBlocksAreRefusedNotFatal) {
    EXPECT_FALSE(KorvoProfilingEndTimingBlock(7));
    EXPECT_FALSE(ProfilingResetTimingBlock(7));
    KorvoProfilingBeginTimingBlock(7);
    EXPECT_TRUE(ProfilingResetTimingBlock(7));
    KorvoProf::GetCustomProfiler().LogInfo("%d-%s", 5, "x");
    EXPECT_STREQ(KorvoProf::GetCustomProfiler().lastInfo(), "5-x");
}
