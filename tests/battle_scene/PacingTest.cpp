// The pacing arithmetic driven with chosen render times: how many logic frames each source
// runs, the lateness estimate, the delivery window, the frequency and dead-stream timers, the
// catch-up decision and the stick's direction codes.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "battle/scene/FramePacing.h"

namespace {

using namespace pacing;

TEST(LocalClock, RenderRatesGiveTheirLogicFrames) {
    struct Case {
        const char* name;
        float dt;
        int renders;
        std::vector<int> expectFirst;  // logic frames of the first render frames
        int totalAtLeast, totalAtMost;
    };
    const Case cases[] = {
        {"30 fps: one per render", 1.0f / 30.0f, 90, {1, 1, 1, 1}, 89, 91},
        {"60 fps: at least one per render", 1.0f / 60.0f, 60, {1, 1, 1, 1}, 60, 60},
        {"15 fps: two per render on average", 1.0f / 15.0f, 30, {}, 59, 61},
        {"2 s stall: 30 then the rest dropped", 2.0f, 1, {30}, 30, 30},
    };
    for (const auto& c : cases) {
        LocalClock clock;
        int total = 0;
        for (int i = 0; i < c.renders; ++i) {
            const int n = clock.step(c.dt, false);
            if (static_cast<size_t>(i) < c.expectFirst.size()) {
                EXPECT_EQ(n, c.expectFirst[i]) << c.name << " render " << i;
            }
            total += n;
        }
        EXPECT_GE(total, c.totalAtLeast) << c.name;
        EXPECT_LE(total, c.totalAtMost) << c.name;
    }
}

TEST(LocalClock, OnTimeKeepsTheAccumulatorNearZeroAndStallsDropTheirRest) {
    LocalClock clock;
    for (int i = 0; i < 300; ++i) clock.step(1.0f / 30.0f, false);
    EXPECT_LE(clock.accum, 1.0f / 30.0f);
    EXPECT_GE(clock.accum, -1.0f / 30.0f);

    LocalClock stalled;
    EXPECT_EQ(stalled.step(2.0f, false), 30);
    // Frames past 30 are gone: the next on-time render frame runs one, not a backlog.
    EXPECT_EQ(stalled.step(1.0f / 30.0f, false), 1);
    EXPECT_LT(stalled.accum, 1.0f / 30.0f);

    LocalClock autoRun;
    EXPECT_EQ(autoRun.step(0.0f, true), 15);
    EXPECT_EQ(autoRun.accum, 0.0f);
}

TEST(LagEstimate, SmoothsClampsAndFloorsTheResponseDelay) {
    LagEstimate at20;
    at20.smoothed = 20.0f;
    at20.lastSample = 0.0f;
    // The sample is taken before smoothing: smoothing a sample equal to the value keeps it.
    EXPECT_EQ(at20.sample(20), 34);

    LagEstimate at40;
    at40.smoothed = 40.7f;
    EXPECT_EQ(at40.sample(41), 40);  // (41 + 29 × 40.7) / 30 = 40.71 → 40

    LagEstimate huge;
    huge.sample(5000);
    EXPECT_EQ(huge.lastSample, 5000.0f);
    EXPECT_FLOAT_EQ(huge.smoothed, 100.0f);  // 3000 / 30: the sample entered as 3000

    LagEstimate early;
    early.smoothed = 60.0f;
    early.sample(-40);
    EXPECT_EQ(early.lastSample, 0.0f);  // not late: sampled as 0
    EXPECT_FLOAT_EQ(early.smoothed, 58.0f);
}

TEST(NetworkFrames, BufferAndClockDecide) {
    struct Case {
        int buffered, due, expect;
    };
    const Case cases[] = {
        {0, 50, 0},      // nothing buffered: an empty render frame
        {5, 1000, 5},    // never more than buffered
        {500, 1000, 100},  // never more than 100 in one render frame
        {10, 0, 1},      // early by the clock: still one
        {10, -7, 1},
        {10, 3, 3},
    };
    for (const auto& c : cases) EXPECT_EQ(networkFrames(c.buffered, c.due), c.expect) << c.buffered << "/" << c.due;

    // elapsed 1000 ms, at frame 27 (900 ms), 34 ms response delay: (1000 - 900 - 34) / 33 = 2.
    EXPECT_EQ(dueFrames(1000, 27, 34), 2);
    EXPECT_EQ(dueFrames(1000, 30, 34), -1);  // ahead of the clock
    EXPECT_EQ(dueFrames(100000, 0, 34), 3029);
    EXPECT_EQ(unitTimeMs(31), 1033);
    // The server's units are counted without end: their time leaves the int range.
    EXPECT_EQ(unitTimeMs(INT32_MAX), int64_t{71582788233});
}

TEST(SpectatorFrames, SpeedDropsWhenTheBufferRunsLow) {
    bool slow = false;
    EXPECT_EQ(spectatorFrames(4, 300, 4.0f, false, slow), 4);
    EXPECT_FALSE(slow);
    EXPECT_EQ(spectatorFrames(4, 99, 4.0f, false, slow), 1);
    EXPECT_TRUE(slow);
    EXPECT_EQ(spectatorFrames(1, 5, 1.0f, false, slow), 1);
    EXPECT_FALSE(slow);
    EXPECT_EQ(spectatorFrames(1, 0, 1.0f, false, slow), 0);
    EXPECT_EQ(spectatorFrames(3, 300, 3.0f, true, slow), 0);
}

TEST(DeliveryWindow, CountsEmptyRenderFramesPerThirty) {
    DeliveryWindow w;
    for (int i = 0; i < 30; ++i) w.count(i % 3 == 0 ? 0 : 1);  // 10 empty of 30
    EXPECT_EQ(w.lastWindowEmpty, 0);
    w.count(0);  // closes the window; this render frame is not counted
    EXPECT_EQ(w.lastWindowEmpty, 10);
    EXPECT_EQ(w.frames, 0);
    EXPECT_EQ(w.empty, 0);
}

TEST(FrequencyControl, BadDeliveryRaisesAndGoodDeliveryLowers) {
    FrequencyControl f;
    f.high = false;
    int asked = 0;
    float t = 0.0f;
    // 7 empty frames a window, more than 3 s: high.
    while (asked == 0 && t < 10.0f) {
        asked = f.check(0.1f, 7, 7, 3, 1, 5);
        t += 0.1f;
    }
    EXPECT_EQ(asked, 3);
    EXPECT_NEAR(t, 3.1f, 0.11f);
    EXPECT_TRUE(f.high);
    // In between (some empty frames, under 7): nothing, timers held at 0.
    EXPECT_EQ(f.check(1.0f, 3, 7, 3, 1, 5), 0);
    EXPECT_EQ(f.lowTimer, 0.0f);
    // No empty frame for more than 5 s: low.
    asked = 0;
    t = 0.0f;
    while (asked == 0 && t < 10.0f) {
        asked = f.check(0.5f, 0, 7, 3, 1, 5);
        t += 0.5f;
    }
    EXPECT_EQ(asked, 1);
    EXPECT_FLOAT_EQ(t, 5.5f);
    EXPECT_FALSE(f.high);
}

TEST(DeadStream, ClosesOnlyWhenDeadLongEnoughAndNothingBuffered) {
    DeadStream d;
    for (int i = 0; i < 30; ++i) EXPECT_FALSE(d.check(0.1f, 25, true, 25, 3));
    EXPECT_TRUE(d.check(0.1f, 25, true, 25, 3));  // past 3 s
    EXPECT_EQ(d.timer, 0.0f);

    DeadStream buffered;
    for (int i = 0; i < 50; ++i) EXPECT_FALSE(buffered.check(0.1f, 30, false, 25, 3));
    DeadStream lively;
    for (int i = 0; i < 50; ++i) EXPECT_FALSE(lively.check(0.1f, 24, true, 25, 3));
    EXPECT_EQ(lively.timer, 0.0f);
}

TEST(Pursue, FirstDecisionChoosesCatchUpOrLoading) {
    Pursue p;
    p.checkPending = true;
    EXPECT_EQ(p.decide(150, false), Pursue::Act::kLoadingOnly);
    EXPECT_FALSE(p.pursuing);
    EXPECT_EQ(p.decide(400, false), Pursue::Act::kNone);  // only the first decision may start it

    Pursue q;
    q.checkPending = true;
    EXPECT_EQ(q.decide(151, false), Pursue::Act::kStart);
    EXPECT_TRUE(q.pursuing);

    Pursue watch;
    watch.checkPending = true;
    EXPECT_EQ(watch.decide(1000, true), Pursue::Act::kLoadingOnly);  // replays never catch up
    Pursue ahead;
    ahead.checkPending = true;
    EXPECT_EQ(ahead.decide(-5, false), Pursue::Act::kLoadingOnly);
}

TEST(Pursue, ProgressRisesNeverFallsAndEndsWithinTheSecond) {
    Pursue p;
    p.checkPending = true;
    ASSERT_EQ(p.decide(300, false), Pursue::Act::kStart);
    EXPECT_FLOAT_EQ(p.progress, 10.0f);
    EXPECT_EQ(p.decide(270, false), Pursue::Act::kProgress);
    EXPECT_FLOAT_EQ(p.progress, 20.0f);
    EXPECT_FLOAT_EQ(p.coverPercent(), 60.0f);
    // Falling further behind raises the start, and the bar does not move back.
    EXPECT_EQ(p.decide(320, false), Pursue::Act::kHold);
    EXPECT_EQ(p.startBehind, 320u);
    EXPECT_FLOAT_EQ(p.progress, 20.0f);
    EXPECT_EQ(p.decide(30, false), Pursue::Act::kProgress);
    EXPECT_TRUE(p.pursuing);
    EXPECT_EQ(p.decide(29, false), Pursue::Act::kEnd);
    EXPECT_FALSE(p.pursuing);
    EXPECT_EQ(p.decide(400, false), Pursue::Act::kNone);
}

TEST(StickDirection, CodesAsSent) {
    struct Case {
        int a, b, c, d;
        bool released;
        float radians;
        int expect;
    };
    const float pi = 3.1415927f;
    const Case cases[] = {
        {0, 0, 0, 0, true, 0.0f, -1},
        {0, 0, 0, 0, false, 0.0f, 89},       // 0° has its own code
        {0, 0, 0, 0, false, pi, 44},         // 180° too (not 45)
        {0, 0, 0, 0, false, pi / 2, 22},     // 90° → 22
        {0, 0, 0, 0, false, -pi / 2, 67},    // −90° → 270° → 67
        {1, 0, 0, 1, false, 0.0f, 78},       // 0° and 270°: 315° → 78
        {0, 0, 1, 0, true, 0.0f, 22},        // keyboard wins over a released stick
        {1, 1, 0, 0, false, pi, 44},         // opposite keys cancel: the stick decides
        {0, 1, 1, 0, true, 0.0f, 33},        // 90° and 180°: 135° → 33
    };
    for (const auto& c : cases)
        EXPECT_EQ(stickDirection(c.a, c.b, c.c, c.d, c.released, c.radians), c.expect)
            << c.a << c.b << c.c << c.d << " " << c.radians;
}

}  // namespace
