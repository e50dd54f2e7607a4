/*
 * Fixes the order and timing rules of the scheduler. Each plain test owns a Scheduler, registers
 * callbacks under the address of a local variable, calls update with a chosen frame length and
 * checks what the callbacks recorded. The address is the identity that later calls use to pause,
 * replace or remove the work, and timers add a text key to it. Registrations from the test body
 * are wrapped in inOpening, while callbacks register more work directly. One fixture goes through
 * the director instead, to tie timers to a node's life in a scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/Scheduler.h"

using namespace engine;

TEST(SchedulerTest, UpdatesRunByPriorityThenArrival) {
    Scheduler s;
    std::vector<std::string> log;
    int a = 0, b = 0, c = 0, d = 0;
    inOpening([&] {
        s.scheduleUpdate(&a, 0, false, [&](float) { log.push_back("a0"); });
        s.scheduleUpdate(&b, -5, false, [&](float) { log.push_back("b-5"); });
        s.scheduleUpdate(&c, 0, false, [&](float) { log.push_back("c0"); });
        s.scheduleUpdate(&d, 3, false, [&](float) { log.push_back("d3"); });
        // Timers run after the updates of every priority, so this one comes last, even behind the
        // update of priority 3.
        s.schedule([&](float) { log.push_back("timer"); }, &a, 0.f, false, "t");
    });
    s.update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"b-5", "a0", "c0", "d3", "timer"}));
}

TEST(SchedulerTest, IntervalRepeatAndDelayFireAtExactSteps) {
    Scheduler s;
    int key = 0;
    std::vector<int> fired;  // frame numbers
    int frame = 0;
    // Every 0.5 s, first after 1 s, 1 + 2 runs.
    inOpening([&] { s.schedule([&](float) { fired.push_back(frame); }, &key, 0.5f, 2, 1.0f, false, "k"); });
    for (frame = 1; frame <= 20; ++frame) s.update(0.25f);
    // At 0.25 s a frame, 1.0 s is frame 4, and each further 0.5 s is two frames more: 6 and 8. The
    // repeat count of 2 means two runs after the first, and then the timer removes itself.
    EXPECT_EQ(fired, (std::vector<int>{4, 6, 8}));
    EXPECT_FALSE(s.isScheduled("k", &key));
}

TEST(SchedulerTest, SixtiethsReachAnInterval) {
    Scheduler s;
    int key = 0, count = 0;
    inOpening([&] { s.schedule([&](float) { ++count; }, &key, 0.5f, false, "k"); });
    // Thirty float additions of 1/60 need not give exactly 0.5, but the timer still has to fire by
    // the thirtieth frame and not one frame late.
    for (int i = 0; i < 30; ++i) s.update(1.f / 60.f);
    EXPECT_EQ(count, 1);
}

TEST(SchedulerTest, LongFrameRunsSeveralTimes) {
    Scheduler s;
    int key = 0;
    std::vector<float> args;
    inOpening([&] { s.schedule([&](float dt) { args.push_back(dt); }, &key, 0.1f, false, "k"); });
    s.update(0.35f);
    // 0.35 s holds three whole intervals of 0.1 s, so the timer runs three times in one frame.
    // Each run is passed the interval, not the length of the frame.
    EXPECT_EQ(args.size(), 3u);
    EXPECT_FLOAT_EQ(args[0], 0.1f);
}

TEST(SchedulerTest, OnceAndSelfUnscheduleAndPause) {
    Scheduler s;
    int t = 0;
    int once = 0, self = 0, paused = 0;
    inOpening([&] {
        s.scheduleOnce([&](float) { ++once; }, &t, 0.f, "once");
        s.schedule(
            [&](float) {
                ++self;
                // The callback removes its own timer while it is running, which has to take effect
                // without upsetting the frame under way.
                s.unschedule("self", &t);
            },
            &t, 0.f, false, "self");
    });
    s.update(0.1f);
    s.update(0.1f);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(self, 1);

    int other = 0;
    inOpening([&] { s.schedule([&](float) { ++paused; }, &other, 0.f, false, "p"); });
    s.pauseTarget(&other);
    s.update(0.1f);
    EXPECT_TRUE(s.isTargetPaused(&other));
    s.resumeTarget(&other);
    s.update(0.1f);
    // The run missed during the pause is not made up: only the frame after the resume counts.
    EXPECT_EQ(paused, 1);
    s.unscheduleAllForTarget(&other);
    s.update(0.1f);
    EXPECT_EQ(paused, 1);
}

TEST(SchedulerTest, ScheduledDuringAFrameStartsNextFrame) {
    Scheduler s;
    int t = 0;
    int inner = 0;
    inOpening([&] {
        // "outer" runs every frame, so the second update schedules "inner" again, and "inner" is
        // still counted just once in that frame.
        s.schedule([&](float) { s.schedule([&](float) { ++inner; }, &t, 0.f, false, "inner"); }, &t, 0.f,
                   false, "outer");
    });
    s.update(0.1f);
    EXPECT_EQ(inner, 0);
    s.update(0.1f);
    EXPECT_EQ(inner, 1);
}

TEST(SchedulerTest, RescheduleSameKeyReplaces) {
    Scheduler s;
    int t = 0, a = 0, b = 0;
    inOpening([&] {
        s.schedule([&](float) { ++a; }, &t, 0.f, false, "k");
        // Target and key together name a timer, so this call replaces the first one and its
        // callback never runs.
        s.schedule([&](float) { ++b; }, &t, 0.f, false, "k");
    });
    s.update(0.1f);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

TEST(SchedulerTest, FunctionsFromOtherThreadsRunAfterTheFrame) {
    Scheduler s;
    std::vector<std::string> log;
    int t = 0;
    // The function is queued before the update is even registered and still runs after it, because
    // the queue is emptied at the end of the frame.
    s.performFunctionInMainThread([&] { log.push_back("queued"); });
    inOpening([&] { s.scheduleUpdate(&t, 0, false, [&](float) { log.push_back("update"); }); });
    s.update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"update", "queued"}));
}

class NodeScheduleTest : public EngineTest {};

TEST_F(NodeScheduleTest, NodeSchedulesWaitForEnterAndEndWithCleanup) {
    auto* n = Node::create();
    // The node has no parent yet. The extra reference keeps it alive until it is added and again
    // after it is removed, when isScheduled is asked; the release at the end balances it.
    n->retain();
    int count = 0;
    inOpening([&] { n->schedule([&](float) { ++count; }, "k"); });
    director().mainLoop(0.1f);
    EXPECT_EQ(count, 0);  // not running yet
    auto* scene = startScene();
    scene->addChild(n);
    director().mainLoop(0.1f);
    EXPECT_EQ(count, 1);
    n->removeFromParent();
    director().mainLoop(0.1f);
    EXPECT_EQ(count, 1);
    // Removal from the parent erases the timer instead of pausing it, so adding the node again
    // would not bring it back.
    EXPECT_FALSE(n->isScheduled("k"));
    n->release();
}

TEST(SchedulerTest, UpdateReplacingItselfKeepsRunningSafely) {
    Scheduler s;
    int t = 0;
    std::vector<std::string> log;
    auto big = std::make_shared<std::string>("captured");  // a capture that owns memory
    inOpening([&] {
        // The capture of big is a copy, and after big.reset() it is the only owner of the string.
        // The callback replaces itself halfway through, so the scheduler has to keep the old
        // closure alive until it returns, or the second read of *big would touch freed memory.
        s.scheduleUpdate(&t, 0, false, [&, big](float) {
            log.push_back("old " + *big);
            s.scheduleUpdate(&t, -1, false, [&](float) { log.push_back("new"); });
            log.push_back("old still here " + *big);
        });
    });
    big.reset();
    s.update(0.1f);
    s.update(0.1f);
    // The replacement has the earlier priority of -1 but still waits for the second frame.
    EXPECT_EQ(log, (std::vector<std::string>{"old captured", "old still here captured", "new"}));
    EXPECT_TRUE(s.isUpdateScheduled(&t));
}

TEST(SchedulerTest, TimerScheduledFromAnUpdateStartsNextFrame) {
    // A timer set up by a per-frame update counts from the next frame, like one set up by a timer.
    Scheduler s;
    int t = 0;
    std::vector<int> fired;
    int frame = 0;
    inOpening([&] {
        s.scheduleUpdate(&t, 0, false, [&](float) {
            if (frame == 0) {
                s.scheduleOnce([&](float) { fired.push_back(frame); }, &t, 0.3f, "once");
                s.schedule([&](float) { fired.push_back(100 + frame); }, &t, 0.f, false, "every");
            }
        });
    });
    // In frame 3 both timers are due, and "once", which was scheduled first, runs first: 3 comes
    // before 103.
    for (; frame < 4; ++frame) s.update(0.1f);
    // "every" runs from frame 1 on; "once" after three whole frames of 0.1 s, in frame 3.
    EXPECT_EQ(fired, (std::vector<int>{101, 102, 3, 103}));
}

// Many targets, each asked about on its own as nodes enter, leave and are cleaned up: a pause,
// an unschedule or a re-schedule touches only its target, an unscheduled update's captures go
// at once, and the frame keeps priority-then-arrival order across all of it.
TEST(SchedulerTest, PerTargetCallsAmongManyTargetsTouchOnlyTheirTarget) {
    Scheduler s;
    constexpr int kTargets = 200;
    std::vector<int> targets(kTargets);
    std::vector<int> ran;
    auto probe = std::make_shared<int>(0);
    std::weak_ptr<int> watched = probe;
    inOpening([&] {
        for (int i = 0; i < kTargets; ++i)
            s.scheduleUpdate(&targets[i], i % 2, false, [&ran, i](float) { ran.push_back(i); });
        s.schedule([&ran](float) { ran.push_back(-1); }, &targets[7], 0.f, false, "timer");
        // This replaces the update of target 3 with one that holds probe. After probe.reset()
        // below, that closure is the only owner, so the weak pointer shows the moment the
        // scheduler lets it go.
        s.scheduleUpdate(&targets[3], 0, false, [&ran, probe](float) { ran.push_back(3); });
    });
    probe.reset();
    s.pauseTarget(&targets[7]);
    s.unscheduleUpdate(&targets[5]);
    s.unscheduleUpdate(&targets[3]);
    EXPECT_TRUE(watched.expired());  // dropped by the unschedule, not at the frame's end
    // Scheduling again counts as a new arrival: target 4 loses its place between 2 and 6 and runs
    // after 198, the last of priority 0.
    inOpening([&] { s.scheduleUpdate(&targets[4], 0, false, [&ran](float) { ran.push_back(1004); }); });

    EXPECT_TRUE(s.isTargetPaused(&targets[7]));
    EXPECT_FALSE(s.isTargetPaused(&targets[8]));
    EXPECT_FALSE(s.isUpdateScheduled(&targets[5]));
    EXPECT_FALSE(s.isUpdateScheduled(&targets[3]));
    EXPECT_TRUE(s.isUpdateScheduled(&targets[4]));
    EXPECT_TRUE(s.isScheduled("timer", &targets[7]));

    // Even targets have priority 0 and run first, then the odd ones. Targets 3 and 5 were
    // unscheduled and 7 is paused, which holds back its timer too, so no -1 appears.
    std::vector<int> expected;
    for (int i = 0; i < kTargets; i += 2)
        if (i != 4) expected.push_back(i);
    expected.push_back(1004);
    for (int i = 1; i < kTargets; i += 2)
        if (i != 3 && i != 5 && i != 7) expected.push_back(i);
    s.update(0.1f);
    EXPECT_EQ(ran, expected);

    ran.clear();
    s.resumeTarget(&targets[7]);
    s.unscheduleAllForTarget(&targets[0]);
    s.update(0.1f);
    // The first frame ran 197 callbacks. Losing target 0 and regaining two from target 7 makes
    // 198.
    EXPECT_EQ(ran.size(), expected.size() + 1);  // 0 gone, 7's update and timer back
    EXPECT_EQ(std::count(ran.begin(), ran.end(), 7), 1);
    EXPECT_EQ(std::count(ran.begin(), ran.end(), -1), 1);
    EXPECT_EQ(std::count(ran.begin(), ran.end(), 0), 0);
}

// What waits to run on a target: a one-shot's time left shrinks with the frames and it goes once
// run; a repeating timer and a paused one never count as about to run once.
TEST(SchedulerTest, PendingTimersTellTheOneShotsLeftAndTheRepeatingApart) {
    Scheduler s;
    int target = 0, other = 0;
    inOpening([&] {
        s.scheduleOnce([](float) {}, &target, 1.0f, "soon");
        s.scheduleOnce([](float) {}, &target, 2.5f, "later");
        s.schedule([](float) {}, &target, 0.5f, false, "loop");
        s.schedule([](float) {}, &target, 0.5f, 3, 0.f, false, "three");
        s.scheduleOnce([](float) {}, &other, 0.2f, "held");
    });
    s.pauseTarget(&other);
    // The first column is the length of the next frame, so the times add up to 0, 0.25, 1.0 and
    // 2.5 s. At 1.0 s "soon" has run, which leaves "later" with 1.5 s; at 2.5 s that has run as
    // well. onceIn is the time to the nearest one-shot, and 0 when none is left.
    const struct {
        float frame;
        int once;
        double onceIn;
    } steps[] = {{0.f, 2, 1.0}, {0.25f, 2, 0.75}, {0.75f, 1, 1.5}, {1.5f, 0, 0.0}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.frame);
        if (step.frame > 0.f) s.update(step.frame);
        const Scheduler::Pending p = s.pendingTimers(&target);
        EXPECT_EQ(p.once, step.once);
        EXPECT_NEAR(p.onceIn, step.onceIn, 1e-5);
        // "three" has a limited number of runs but counts as repeating until they are used up. Its
        // four runs, 0.5 s apart, are over before 2.5 s, which leaves only "loop".
        EXPECT_EQ(p.repeating, step.frame < 1.5f ? 2 : 1);
    }
    EXPECT_EQ(s.pendingTimers(&other).once, 0);
    s.resumeTarget(&other);
    EXPECT_EQ(s.pendingTimers(&other).once, 1);
}
