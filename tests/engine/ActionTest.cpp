/*
 * Runs actions on nodes of a test scene and steps time by hand, so every position, angle or call
 * count can be worked out from the frame lengths. frames(n, dt) plays n frames of dt seconds each.
 * Every runAction() goes through asOpeningOf(), and the action takes effect in the frames that
 * follow. The middle part defines an action of its own to check what a part of a sequence sees
 * when it ends. The remaining tests cover copying, reversing, stopping and the lifetime of nodes
 * and actions.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Actions.h"
#include "engine/ui/Controls.h"
#include "testkit/AppWays.h"

using namespace engine;

// Gives each test a running scene with one node in it. Both pointers are plain, and the scene tree
// keeps the node alive, so a test that removes the node must retain it first if it still needs it.
class ActionTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = startScene();
        node = Node::create();
        scene->addChild(node);
    }
    Scene* scene = nullptr;
    Node* node = nullptr;
};

TEST_F(ActionTest, IntervalActionsInterpolateAtChosenTimes) {
    struct Case {
        const char* name;
        std::function<FiniteTimeAction*()> make;
        std::function<float(Node*)> read;
        float atQuarter, atEnd;
    };
    // Expected values follow from a quarter of the one-second run. FadeOut has 255 * 0.75, about
    // 191, left; TintTo has gone 50 of the 200 from 255 to 55. JumpBy is at 4 * 10 * 0.25 * 0.75 =
    // 7.5, and QuadOut at 1 - 0.75 * 0.75 = 0.4375 of the way. RotateTo 270 takes the shorter way
    // to -90, so it stands at -22.5.
    std::vector<Case> cases = {
        {"MoveTo", [] { return MoveTo::create(1.f, Vec2(100, 0)); },
         [](Node* n) { return n->getPositionX(); }, 25, 100},
        {"MoveBy", [] { return MoveBy::create(1.f, Vec2(0, -40)); },
         [](Node* n) { return n->getPositionY(); }, -10, -40},
        {"ScaleTo", [] { return ScaleTo::create(1.f, 3.f); }, [](Node* n) { return n->getScaleY(); }, 1.5f,
         3},
        {"ScaleBy", [] { return ScaleBy::create(1.f, 2.f, 1.f); }, [](Node* n) { return n->getScaleX(); },
         1.25f, 2},
        {"RotateBy", [] { return RotateBy::create(1.f, 360.f); }, [](Node* n) { return n->getRotation(); },
         90, 360},
        {"RotateTo short way", [] { return RotateTo::create(1.f, 270.f); },
         [](Node* n) { return n->getRotation(); }, -22.5f, -90},
        {"FadeOut", [] { return FadeOut::create(1.f); }, [](Node* n) { return float(n->getOpacity()); }, 191,
         0},
        {"TintTo", [] { return TintTo::create(1.f, Color3B(55, 255, 255)); },
         [](Node* n) { return float(n->getColor().r); }, 205, 55},
        {"SkewTo", [] { return SkewTo::create(1.f, 40.f, 0.f); }, [](Node* n) { return n->getSkewX(); }, 10,
         40},
        {"JumpBy height", [] { return JumpBy::create(1.f, Vec2(0, 0), 10.f, 1); },
         [](Node* n) { return n->getPositionY(); }, 7.5f, 0},
        {"QuadOut ease", [] { return Ease::create(MoveTo::create(1.f, Vec2(100, 0)), Ease::Curve::QuadOut); },
         [](Node* n) { return n->getPositionX(); }, 43.75f, 100},
    };
    for (auto& c : cases) {
        // A fresh node for each case starts from default values, so no case sees what an earlier
        // one left behind.
        auto* n = Node::create();
        scene->addChild(n);
        tresk::testsupport::asOpeningOf("the test's window", [&] { n->runAction(c.make()); });
        frames(1, 0.25f);
        EXPECT_NEAR(c.read(n), c.atQuarter, 1.0f) << c.name;
        // Four more quarters make 1.25 seconds, past the end of the action: the value must stop
        // exactly at its goal and the action must be gone.
        frames(4, 0.25f);
        EXPECT_NEAR(c.read(n), c.atEnd, 1e-3) << c.name;
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u) << c.name;
    }
}

TEST_F(ActionTest, SequenceCarriesLeftoverTimeIntoTheNextAction) {
    tresk::testsupport::asOpeningOf("the test's window", [&] { node->runAction(Sequence::create({MoveBy::create(1.f, Vec2(10, 0)), MoveBy::create(1.f, Vec2(0, 10))})); });
    // A single frame of 1.5 seconds finishes the first move and hands the remaining 0.5 seconds to
    // the second, which gets half of its 10. Without the carry-over y would still be 0.
    frames(1, 1.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
    EXPECT_FLOAT_EQ(node->getPositionY(), 5);
    frames(1, 0.5f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 10);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, InstantActionsRunOnceInSpawnAndSequence) {
    int calls = 0;
    tresk::testsupport::asOpeningOf("the test's window", [&] {
        node->runAction(
            Spawn::create({DelayTime::create(1.f), CallFunc::create([&] { ++calls; }), Hide::create()}));
    });
    // After 0.75 seconds the spawn is still waiting for its one-second delay, but the instant
    // parts have already run. The next three frames pass the end and must not run them again.
    frames(3, 0.25f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(node->isVisible());
    frames(3, 0.25f);
    EXPECT_EQ(calls, 1);
    tresk::testsupport::asOpeningOf("the test's window", [&] { node->runAction(Sequence::create({Show::create(), CallFunc::create([&] { ++calls; })})); });
    // A frame of zero length is enough to finish a sequence made only of instant actions.
    frames(1, 0.f);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(node->isVisible());
}

TEST_F(ActionTest, RepeatRestartsFromCurrentState) {
    tresk::testsupport::asOpeningOf("the test's window", [&] { node->runAction(Repeat::create(MoveBy::create(0.5f, Vec2(10, 0)), 3)); });
    // 0.75 seconds is one full move of 10 and half of the next, which starts from where the first
    // ended, hence 15. The long run after it stops at three moves, 30.
    frames(1, 0.75f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 15);
    frames(10, 0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30);
}

TEST_F(ActionTest, RepeatForeverTagsSpeedAndStops) {
    int calls = 0;
    auto* forever = RepeatForever::create(
        Sequence::create({DelayTime::create(0.5f), CallFunc::create([&] { ++calls; })}));
    forever->setTag(7);
    tresk::testsupport::asOpeningOf("the test's window", [&] { node->runAction(forever); });
    // Each 0.5 second frame completes one round of delay and call, so four frames give four calls.
    frames(4, 0.5f);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(node->getActionByTag(7), forever);
    node->stopActionByTag(7);
    frames(4, 0.5f);
    EXPECT_EQ(calls, 4);

    node->setPosition(0, 0);
    // At double speed 0.25 seconds count as 0.5, which is half of the way to 100.
    tresk::testsupport::asOpeningOf("the test's window", [&] { node->runAction(Speed::create(MoveTo::create(1.f, Vec2(100, 0)), 2.f)); });
    frames(1, 0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 50);
    // Stopping leaves the node where it was; it neither jumps to the goal nor returns to the
    // start.
    node->stopAllActions();
    frames(1, 0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 50);
}

TEST_F(ActionTest, ActionsPauseWithTheNodeAndStopWhenRemoved) {
    tresk::testsupport::asOpeningOf("the test's window", [&] { node->runAction(MoveTo::create(1.f, Vec2(100, 0))); });
    node->pause();
    frames(2, 0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0);
    node->resume();
    frames(1, 0.25f);
    // The half second spent paused is not made up: one quarter after resuming gives 25, not 75.
    EXPECT_FLOAT_EQ(node->getPositionX(), 25);
    // The scene's reference goes away with removeFromParent(), so this one keeps the node valid
    // for the check that follows.
    node->retain();
    node->removeFromParent();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    node->release();
}

TEST_F(ActionTest, CallbackThatStopsAllActionsOfItsTarget) {
    int after = 0;
    tresk::testsupport::asOpeningOf("the test's window", [&] {
        // The callback stops the very sequence that is calling it, so that sequence has to survive
        // until the call returns and must then not go on to its second part.
        node->runAction(Sequence::create(
            {CallFunc::create([this] { node->stopAllActions(); }), CallFunc::create([&] { ++after; })}));
    });
    // Added before any frame has run, so it is among the actions the callback stops, and the node
    // never leaves 0.
    tresk::testsupport::asOpeningOf("the test's window", [&] { node->runAction(MoveBy::create(1.f, Vec2(10, 0))); });
    frames(3, 0.5f);
    EXPECT_EQ(after, 0);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0);
}

TEST_F(ActionTest, FollowKeepsTheFollowedNodeCentred) {
    auto* world = Node::create();
    scene->addChild(world);
    auto* hero = Node::create();
    world->addChild(hero);
    hero->setPosition(1000, 375);
    tresk::testsupport::asOpeningOf("the test's window", [&] { world->runAction(Follow::create(hero)); });
    frames(1, 0.1f);
    // The hero sits at 1000 inside the world node and must appear at 667, the middle of the
    // screen, so it is the world that moves, by -333.
    EXPECT_FLOAT_EQ(hero->convertToWorldSpace(Vec2()).x, 667);
    // With the followed node out of the scene the action has to end by itself.
    hero->removeFromParent();
    frames(1, 0.1f);
    EXPECT_EQ(world->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, EaseCurvesMeetTheirEnds) {
    // Relies on the curves being numbered from 0 without gaps and on ElasticOut being the last; a
    // curve added after it would not be tested.
    for (int c = 0; c <= static_cast<int>(Ease::Curve::ElasticOut); ++c) {
        auto curve = static_cast<Ease::Curve>(c);
        EXPECT_FLOAT_EQ(Ease::apply(curve, 0.f), 0.f) << c;
        EXPECT_FLOAT_EQ(Ease::apply(curve, 1.f), 1.f) << c;
    }
    EXPECT_FLOAT_EQ(Ease::apply(Ease::Curve::QuadOut, 0.5f), 0.75f);
    // The third argument is the exponent of the In curve: 0.5 to the power of 3 is 0.125.
    EXPECT_FLOAT_EQ(Ease::apply(Ease::Curve::In, 0.5f, 3.f), 0.125f);
}

namespace {
// A user action in the style screens write: it asks isDone() inside update().
class BarRun : public ActionInterval {
public:
    static BarRun* create(float d, float from, float to, bool resetAtEnd) {
        auto* a = new BarRun();
        a->initWithDuration(d);
        a->from_ = from;
        a->to_ = to;
        a->reset_ = resetAtEnd;
        return autoreleased(a);
    }
    BarRun* clone() const override { return create(duration_, from_, to_, reset_); }
    BarRun* reverse() const override { return create(duration_, to_, from_, reset_); }
    void update(float t) override {
        auto* bar = dynamic_cast<ProgressTarget*>(target_);
        bar->setProgressPercent(from_ + (to_ - from_) * t);
        // isDone() has to be true already during the last update(), otherwise the reset would
        // never happen. Inside a sequence it must speak of this part alone, not of the whole
        // sequence.
        if (isDone() && reset_) bar->setProgressPercent(0);
    }

private:
    float from_ = 0, to_ = 0;
    bool reset_ = false;
};
}  // namespace

TEST_F(ActionTest, PartsOfASequenceSeeTheirOwnEnd) {
    auto* bar = ui::LoadingBar::create("bar.png", 40);
    scene->addChild(bar);
    std::vector<float> seen;
    tresk::testsupport::asOpeningOf("the test's window", [&] {
        bar->runAction(Sequence::create({BarRun::create(1.f, 40, 100, true), BarRun::create(1.f, 0, 100, true),
                                         BarRun::create(1.f, 0, 20, false)}));
    });
    for (int i = 0; i < 7; ++i) {
        frames(1, 0.5f);
        seen.push_back(bar->getPercent());
    }
    // Frame by frame: the first part is halfway from 40 to 100 at 70, then ends and resets to 0.
    // The second shows 50 and resets again. The third reaches 10 and 20 and keeps 20, as it has no
    // reset.
    std::vector<float> want = {70, 0, 50, 0, 10, 20, 20};
    ASSERT_EQ(seen.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(seen[i], want[i], 1e-3) << "frame " << i;
}

TEST_F(ActionTest, ClonesRunAgainAndReversesUndo) {
    struct Case {
        const char* name;
        RefPtr<FiniteTimeAction> action;  // outlives the frames' pool drains
    };
    std::vector<Case> cases = {
        {"MoveBy", MoveBy::create(1.f, Vec2(30, -10))},
        {"ScaleBy", ScaleBy::create(1.f, 2.f)},
        {"RotateBy", RotateBy::create(1.f, 45.f)},
        {"SkewBy", SkewBy::create(1.f, 10.f, 5.f)},
        {"JumpBy", JumpBy::create(1.f, Vec2(10, 0), 5.f, 2)},
        {"Sequence", Sequence::create({MoveBy::create(0.5f, Vec2(5, 0)), RotateBy::create(0.5f, 90.f)})},
        {"Spawn", Spawn::create({MoveBy::create(1.f, Vec2(0, 8)), ScaleBy::create(0.5f, 4.f)})},
        {"Repeat", Repeat::create(MoveBy::create(0.25f, Vec2(1, 1)), 4)},
        {"Ease", Ease::create(MoveBy::create(1.f, Vec2(50, 0)), Ease::Curve::SineOut)},
    };
    for (auto& c : cases) {
        auto* n = Node::create();
        scene->addChild(n);
        n->setPosition(100, 100);
        // Only a clone is run, so the original never starts; reverse() below must therefore work
        // from the action's settings and not from anything recorded during a run.
        tresk::testsupport::asOpeningOf("the test's window", [&] { n->runAction(c.action->clone()); });
        frames(5, 0.25f);
        auto* undo = c.action->reverse();
        ASSERT_NE(undo, nullptr) << c.name;
        tresk::testsupport::asOpeningOf("the test's window", [&] { n->runAction(undo); });
        // Each action lasts at most one second, so 1.25 seconds finish it. The starting point of
        // 100, 100 shows that the undo is relative and does not just return to zero.
        frames(5, 0.25f);
        EXPECT_NEAR(n->getPositionX(), 100, 1e-3) << c.name;
        EXPECT_NEAR(n->getPositionY(), 100, 1e-3) << c.name;
        EXPECT_NEAR(n->getScaleX(), 1, 1e-4) << c.name;
        EXPECT_NEAR(n->getRotation(), 0, 1e-3) << c.name;
        EXPECT_NEAR(n->getSkewX(), 0, 1e-3) << c.name;
    }
    // An action with an absolute goal does not know where it came from, so it has no reverse, and
    // one such part leaves a whole sequence without one.
    EXPECT_EQ(MoveTo::create(1.f, Vec2())->reverse(), nullptr);
    EXPECT_EQ(Sequence::create({MoveBy::create(1.f, Vec2()), MoveTo::create(1.f, Vec2())})->reverse(),
              nullptr);
}

TEST_F(ActionTest, TargetedActionMovesAnotherNodeAndStopsWithItsRunner) {
    auto* other = Node::create();
    node->addChild(other);
    tresk::testsupport::asOpeningOf("the test's window", [&] { node->runAction(TargetedAction::create(other, MoveTo::create(1.f, Vec2(-200, 0)))); });
    // The runner only supplies the time: the other node covers a quarter of -200 while the runner
    // itself stays at 0.
    frames(1, 0.25f);
    EXPECT_FLOAT_EQ(other->getPositionX(), -50);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0);
    frames(4, 0.25f);
    EXPECT_FLOAT_EQ(other->getPositionX(), -200);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    // Stopping the runner's actions stops the move; a node it moved that its parent dropped
    // stays alive as long as the action holds it.
    tresk::testsupport::asOpeningOf("the test's window", [&] { node->runAction(TargetedAction::create(other, MoveBy::create(1.f, Vec2(100, 0)))); });
    frames(1, 0.5f);
    node->stopAllActions();
    frames(2, 0.5f);
    // The second move began at -200 and got half of its 100 before the stop, so the node rests at
    // -150.
    EXPECT_FLOAT_EQ(other->getPositionX(), -150);
    tresk::testsupport::asOpeningOf("the test's window", [&] { node->runAction(TargetedAction::create(other, MoveBy::create(1.f, Vec2(100, 0)))); });
    // Takes the moved node from its parent while the action is still to run; the frames after it
    // must play to the end and leave no action behind.
    node->removeAllChildren();
    frames(3, 0.5f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(TargetedAction::create(nullptr, MoveBy::create(1.f, Vec2(1, 0))), nullptr);
}
