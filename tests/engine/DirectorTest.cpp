/*
 * Drives the director frame by frame and checks what each frame does and in which order. Scene
 * changes are only requested by a call and take place in a later mainLoop, so the tests call,
 * check that nothing has switched yet, run a frame and check again. Hook order is read from the
 * log that CountedNode writes, and its live count shows whether an outgoing tree was freed. The
 * later tests cover the time between request and switch, when the old scene is still the running
 * one but is cut off from updates and input.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/Actions.h"

using namespace engine;

class DirectorTest : public EngineTest {};

TEST_F(DirectorTest, ReplaceHappensBetweenFramesInHookOrder) {
    auto* first = Scene::create();
    first->addChild(CountedNode::create("old", &log));
    launch(first);
    // Launching only queues the scene; it becomes the running one in the first frame.
    EXPECT_EQ(director().getRunningScene(), nullptr);
    director().mainLoop(0.f);
    EXPECT_EQ(director().getRunningScene(), first);

    auto* second = Scene::create();
    second->addChild(CountedNode::create("new", &log));
    inPress([&] { director().replaceScene(second); });
    EXPECT_EQ(director().getRunningScene(), first);
    // Forgets the "enter old" line of the launch, so the log holds the switch alone.
    log.clear();
    director().mainLoop(0.f);
    EXPECT_EQ(log, (std::vector<std::string>{"exit old", "cleanup old", "enter new"}));
    EXPECT_EQ(director().getRunningScene(), second);
    // Only "new" is left alive: the replaced scene was freed together with its child.
    EXPECT_EQ(CountedNode::alive, 1);
}

TEST_F(DirectorTest, PushKeepsTheSceneAndPopReturnsToIt) {
    auto* first = Scene::create();
    first->addChild(CountedNode::create("a", &log));
    launch(first);
    director().mainLoop(0.f);
    auto* second = Scene::create();
    inPress([&] { director().pushScene(second); });
    director().mainLoop(0.f);
    EXPECT_EQ(director().getSceneStackSize(), 2u);
    inPress([&] { director().popScene(); });
    director().mainLoop(0.f);
    EXPECT_EQ(director().getRunningScene(), first);
    // A push makes the first scene exit without a cleanup, so its nodes keep their state and enter
    // again after the pop. A replace would have logged "cleanup a" as well.
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "exit a", "enter a"}));
}

TEST_F(DirectorTest, DesignResolutionPolicies) {
    auto& d = director();
    d.setFrameSize(2000, 750);
    // Height fixes the scale at 750 / 750 = 1, and the width follows the frame: 2000 / 1 = 2000
    // instead of the 1334 asked for.
    d.setDesignResolutionSize(1334, 750, ResolutionPolicy::FixedHeight);
    EXPECT_FLOAT_EQ(d.getWinSize().width, 2000);
    EXPECT_FLOAT_EQ(d.getWinSize().height, 750);
    d.setFrameSize(2668, 1500);
    d.setDesignResolutionSize(1334, 750, ResolutionPolicy::ShowAll);
    // Both ratios agree here, 2668 / 1334 = 2 and 1500 / 750 = 2, so no bars are left at the
    // edges.
    EXPECT_FLOAT_EQ(d.getScaleX(), 2.f);
    // Top-left pixel of the frame is the top-left of the design area.
    Vec2 p = d.convertToGL(Vec2(0, 0));
    // Frame coordinates count y downwards and design coordinates count it upwards, so the top
    // pixel row lands at 750.
    EXPECT_FLOAT_EQ(p.x, 0);
    EXPECT_FLOAT_EQ(p.y, 750);
    d.setFrameSize(2668, 1000);
    d.setDesignResolutionSize(1334, 750, ResolutionPolicy::NoBorder);
    // The larger ratio wins: 2668 / 1334 = 2 against 1000 / 750 = 1.33. At scale 2 the frame shows
    // 1000 / 2 = 500 of the 750 design units, and the hidden 250 are split evenly, which puts the
    // visible origin at y 125.
    EXPECT_FLOAT_EQ(d.getVisibleSize().width, 1334);
    EXPECT_FLOAT_EQ(d.getVisibleSize().height, 500);
    EXPECT_FLOAT_EQ(d.getVisibleOrigin().y, 125);
}

TEST_F(DirectorTest, FrameRunsSchedulerThenActionsThenInputThenRender) {
    auto* scene = startScene();
    // Hides the fixture's log of the same name; the lambdas below write to this one.
    std::vector<std::string> log;
    auto* actor = Node::create();
    scene->addChild(actor);
    inOpening([&] {
        scene->schedule([&](float) { log.push_back("scheduler"); }, "s");
        actor->runAction(CallFunc::create([&] { log.push_back("action"); }));
    });
    // Queued ahead of the frame, yet it runs after the scheduler and the actions of that frame.
    director().postInput([&](EventDispatcher&) { log.push_back("input"); });
    director().getEventDispatcher().addCustomEventListener(engine::doors::key(), Director::kEventAfterDraw, [&](EventCustom*) {
        log.push_back(std::string("after draw, rendered ") + (actor->isRenderedInLastFrame() ? "yes" : "no"));
    });
    director().mainLoop(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"scheduler", "action", "input", "after draw, rendered yes"}));
    // The frame that entered the scene in startScene counts too.
    EXPECT_EQ(director().getTotalFrames(), 2u);
}

TEST_F(DirectorTest, TimeScalePauseAndForcedBatching) {
    auto* scene = startScene();
    auto* n = Node::create();
    scene->addChild(n, 0, "n");
    inOpening([&] { n->runAction(MoveBy::create(1.f, Vec2(100, 0))); });
    director().getScheduler().setTimeScale(0.5f);
    director().mainLoop(0.5f);
    // Half a second at time scale 0.5 is 0.25 s of a one second move over 100 units, so x is 25.
    EXPECT_FLOAT_EQ(n->getPositionX(), 25);
    director().pause();
    director().mainLoop(0.5f);
    EXPECT_FLOAT_EQ(n->getPositionX(), 25);
    EXPECT_TRUE(n->isRenderedInLastFrame());  // drawing goes on while paused
    director().resume();

    struct Batched : Node {
        void visit(Renderer& r, const AffineTransform& t) override {
            // Enter and leave must bracket the base visit, so that the node and its children are
            // drawn batched and later nodes are not.
            r.enterForceBatch();
            Node::visit(r, t);
            r.leaveForceBatch();
        }
    };
    auto* b = createObject<Batched>();
    b->addChild(Node::create(), 0, "inside");
    scene->addChild(b, 1, "batched");
    // A frame of zero length draws without moving the action on.
    director().mainLoop(0.f);
    const auto& records = director().getRenderer().getDrawRecords();
    // The scene, "n", "batched" and "inside", in the order drawn; the z-order of 1 puts the
    // batched node after "n".
    ASSERT_EQ(records.size(), 4u);
    EXPECT_FALSE(records[1].batched);  // "n"
    EXPECT_TRUE(records[2].batched);
    EXPECT_TRUE(records[3].batched);
    EXPECT_EQ(records[3].name, "inside");
}

TEST_F(DirectorTest, MeasuredFrameRateFollowsTheFrameTimes) {
    startScene();
    EXPECT_EQ(director().getFrameRate(), 0.f);
    // Ten frames of 1/30 s add up to 0.33 s, short of the half second a measurement needs.
    frames(10, 1.f / 30.f);
    EXPECT_EQ(director().getFrameRate(), 0.f) << "not yet half a second";
    // Twenty frames now make 0.67 s, so the first value is out.
    frames(10, 1.f / 30.f);
    EXPECT_NEAR(director().getFrameRate(), 30.f, 0.01f);
    // Twenty frames of 0.05 s last a full second, enough for the new rate to replace the old one.
    frames(20, 1.f / 20.f);
    EXPECT_NEAR(director().getFrameRate(), 20.f, 0.01f);
    frames(5, 0.f);
    EXPECT_NEAR(director().getFrameRate(), 20.f, 0.01f) << "empty frames measure nothing";
    director().reset();
    EXPECT_EQ(director().getFrameRate(), 0.f);
}

TEST_F(DirectorTest, SceneReplacedAgainFromTheOutgoingScenesExitHook) {
    auto* first = Scene::create();
    launch(first);
    director().mainLoop(0.f);
    auto* second = Scene::create();
    second->addChild(CountedNode::create("second", &log));
    first->setOnExitCallback([this, first] {
        // The hook clears itself first, so that it cannot run a second time. The captures stay
        // usable only if the callback is not destroyed while it runs.
        first->setOnExitCallback(nullptr);
        auto* third = Scene::create();
        third->addChild(CountedNode::create("third", &log));
        director().replaceScene(third);
    });
    inPress([&] { director().replaceScene(second); });
    // Empties the pool so that no leftover reference keeps `second` alive; it must survive the
    // request for `third` made in the middle of its own switch.
    AutoreleasePool::getInstance().clear();  // the director alone holds the incoming scene now
    director().mainLoop(0.f);
    // The switch under way completes; the one asked for during it follows on the next frame.
    EXPECT_EQ(director().getRunningScene()->getChildren()[0]->getName(), "second");
    director().mainLoop(0.f);
    EXPECT_EQ(director().getRunningScene()->getChildren()[0]->getName(), "third");
    // The second scene enters fully and leaves fully before the third enters, although it was
    // already due for replacement when it entered.
    EXPECT_EQ(log,
              (std::vector<std::string>{"enter second", "exit second", "cleanup second", "enter third"}));
    EXPECT_EQ(CountedNode::alive, 1);
}

// A scene being replaced acts for no one from the replace on: the rest of that frame runs none
// of its updates, timers, actions or listeners, nothing that joins it runs, and no touch or key
// reaches anyone until the switch; custom events still go. Its exit hooks come with the switch,
// and the new scene takes input.
TEST_F(DirectorTest, AReplacedSceneIsCutAtOnce) {
    Scene* old = startScene();
    std::vector<std::string> ran;
    // Gives a node one of each thing a cut must silence: an update, a timer, an action and a touch
    // listener. Each writes the node's name and its kind to `ran`.
    auto hear = [&](Node* n, const std::string& name) {
        director().getScheduler().scheduleUpdate(n, 0, !n->isRunning(), [&ran, name](float) { ran.push_back(name + " update"); });
        n->schedule([&ran, name](float) { ran.push_back(name + " timer"); }, 0.f, "t");
        // The half second delay keeps the action out of the zero length frames, while the one
        // second frame below would be long enough to reach it.
        n->runAction(Sequence::create({DelayTime::create(0.5f), CallFunc::create([&ran, name] { ran.push_back(name + " action"); })}));
        n->setContentSize(Size(100, 100));
        auto* touch = EventListenerTouchOneByOne::create();
        touch->onTouchBegan = [&ran, name](Touch*, Event*) {
            ran.push_back(name + " touch");
            return true;
        };
        director().getEventDispatcher().addEventListenerWithSceneGraphPriority(touch, n);
    };
    auto tap = [this] {
        director().getEventDispatcher().touchBegan(1, Vec2(50, 50));
        director().getEventDispatcher().touchEnded(1, Vec2(50, 50));
    };
    auto* stays = CountedNode::create("stays", &log);
    old->addChild(stays);
    inOpening([&] { hear(stays, "stays"); });
    auto* keys = EventListenerKeyboard::create();
    // This listener has a fixed priority and belongs to no node, so it shows that keys are held
    // for everyone and not just for the old scene's nodes.
    keys->onKeyReleased = [&ran](KeyCode, Event*) { ran.push_back("key"); };
    director().getEventDispatcher().addEventListenerWithFixedPriority(keys, 1);
    director().getEventDispatcher().addCustomEventListener(engine::doors::key(), "c", [&ran](EventCustom*) { ran.push_back("custom"); });
    director().mainLoop(0.f);
    tap();
    ASSERT_EQ(ran, (std::vector<std::string>{"stays update", "stays timer", "stays touch"})) << "it all runs before the cut";

    // Early in a frame (as a logout read in a scene's step) the scene is replaced; a node joins
    // it afterwards, and the frame's input is queued.
    Scene* next = Scene::create();
    Node* joins = Node::create();
    int step = 0;
    inOpening([&] {
        // Priority -100 runs before the nodes' updates at 0, so the cut falls ahead of them in the
        // same frame. The target is the address of a local and not a node, so the cut does not
        // cover it.
        director().getScheduler().scheduleUpdate(&step, -100, false, [&](float) {
            // Only the first run does the replacing; the update stays registered and is called
            // again in later frames.
            if (step++ != 0) return;
            director().replaceScene(next);
            old->addChild(joins);
            hear(joins, "joins");
            // Resuming a node of a cut scene must not bring its updates or listeners back.
            stays->resume();
        });
    });
    director().postInput([](EventDispatcher& d) {
        d.touchBegan(2, Vec2(50, 50));
        d.touchEnded(2, Vec2(50, 50));
        d.dispatchKey(KeyCode::Back, false);
        d.dispatchCustomEvent("c");
    });
    ran.clear();
    log.clear();
    director().mainLoop(1.f);
    // The frame is over but the switch has not come, so a touch sent directly is held as well.
    tap();
    EXPECT_EQ(ran, std::vector<std::string>{"custom"});
    EXPECT_EQ(director().getRunningScene(), old) << "the switch comes with the next frame";
    EXPECT_TRUE(log.empty()) << "no exit hook before the switch";

    ran.clear();
    director().mainLoop(0.f);
    // Must go before the test ends, since the update refers to locals of this function.
    director().getScheduler().unscheduleUpdate(&step);
    EXPECT_EQ(director().getRunningScene(), next);
    EXPECT_EQ(log, (std::vector<std::string>{"exit stays", "cleanup stays"}));
    inOpening([&] { hear(next, "next"); });
    tap();
    director().getEventDispatcher().dispatchKey(KeyCode::Back, false);
    // Input flows again after the switch, and the key listener added before the cut is still
    // registered. The new node's update and timer are absent because no frame has run since they
    // were added.
    EXPECT_EQ(ran, (std::vector<std::string>{"next touch", "key"}));
}

// A cut whose switch will not come (the next scene could not be made) can be undone; while a
// switch to another scene is pending, it stays.
TEST_F(DirectorTest, ACutIsUndoneOnlyWhenNoSwitchComes) {
    Scene* old = startScene();
    int updates = 0;
    auto* n = Node::create();
    old->addChild(n);
    inOpening(
        [&] { director().getScheduler().scheduleUpdate(n, 0, false, [&updates](float) { ++updates; }); });
    // Cuts the scene without asking for another one, so nothing but uncutRunningScene can end it.
    director().cutRunningScene();
    director().mainLoop(0.f);
    EXPECT_EQ(updates, 0);
    EXPECT_TRUE(director().getEventDispatcher().isInputHeld());
    director().uncutRunningScene();
    director().mainLoop(0.f);
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(director().getEventDispatcher().isInputHeld());

    inPress([&] { director().replaceScene(Scene::create()); });
    // Has no effect now: replaceScene made a cut of its own, and its switch is still pending.
    director().uncutRunningScene();
    EXPECT_TRUE(n->isInCutScene());
    EXPECT_TRUE(director().getEventDispatcher().isInputHeld());
    director().mainLoop(0.f);
    EXPECT_FALSE(director().getEventDispatcher().isInputHeld());
    // Still the one update from the undone cut; the node got none in the frame that switched.
    EXPECT_EQ(updates, 1);
}
