/*
 * Feeds touches, keys, mouse scrolls and custom events to the dispatcher and checks who hears them
 * and in which order. Listeners write to the fixture's log, so one comparison covers both the
 * order and the absence of calls. Listeners tied to a node follow the drawing order from the top
 * down, and those with a fixed priority run before or after them. Most tests call the dispatcher
 * directly, with no frame in between; the last one goes through the director's input queue. Other
 * tests remove nodes or listeners, some of them during a dispatch.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/EventDispatcher.h"

using namespace engine;

class EventTest : public EngineTest {
protected:
    // The scene has to be entered first, since listeners of nodes that are not on stage are
    // skipped.
    void SetUp() override {
        EngineTest::SetUp();
        scene = startScene();
    }
    EventDispatcher& dispatcher() { return director().getEventDispatcher(); }

    // A node at z with a touch listener that logs and claims when `claim`.
    Node* touchNode(const std::string& name, int z, bool claim, bool swallow, Node* parent = nullptr) {
        // Without a parent the node goes straight on the scene. No size is set and the handler
        // does not test the position, so every touch that gets this far is logged.
        auto* n = Node::create();
        (parent ? parent : scene)->addChild(n, z, name);
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // The return value is the claim: only a listener that returns true gets the later moved,
        // ended or cancelled calls.
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            log.push_back(name + " began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + " moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + " ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + " cancelled"); };
        dispatcher().addEventListenerWithSceneGraphPriority(l, n);
        return n;
    }
    Scene* scene = nullptr;
};

TEST_F(EventTest, TopmostNodeFirstAndSwallowingStopsTheRest) {
    touchNode("back", 0, true, false);
    touchNode("front", 5, true, true);
    touchNode("middle", 2, true, false);
    dispatcher().touchBegan(1, Vec2(10, 10));
    dispatcher().touchMoved(1, Vec2(12, 10));
    dispatcher().touchEnded(1, Vec2(12, 10));
    // The front node claims and swallows, so the other two do not even hear the beginning. They
    // were added around it in mixed order, which shows that z-order decides.
    EXPECT_EQ(log, (std::vector<std::string>{"front began", "front moved", "front ended"}));
}

TEST_F(EventTest, OnlyClaimingListenersSeeTheRestOfTheTouch) {
    // Set to swallow, but it declines the touch, and swallowing takes effect only together with a
    // claim. So b and c still hear it.
    touchNode("a", 2, false, true);
    touchNode("b", 1, true, false);
    touchNode("c", 0, true, false);
    dispatcher().touchBegan(1, Vec2(0, 0));
    dispatcher().touchCancelled(1, Vec2(0, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"a began", "b began", "c began", "b cancelled", "c cancelled"}));
}

// Whose a touch is while it lasts: each node whose listener claimed it, topmost first; none
// that declined it or that a swallowing one hid it from, and none once it ended.
TEST_F(EventTest, TouchTakersAreTheClaimingNodesWhileTheTouchLasts) {
    touchNode("declined", 3, false, false);
    Node* upper = touchNode("upper", 2, true, false);
    Node* lower = touchNode("lower", 1, true, true);
    touchNode("hidden", 0, true, false);
    dispatcher().touchBegan(1, Vec2(0, 0));
    // "lower" is in the list although it swallowed the touch: swallowing hides it from what lies
    // below, not from "upper", which was asked before.
    EXPECT_EQ(dispatcher().touchTakers(1), (std::vector<Node*>{upper, lower}));
    // Takers are kept by touch id, and no touch 2 has begun.
    EXPECT_TRUE(dispatcher().touchTakers(2).empty());
    dispatcher().touchEnded(1, Vec2(0, 0));
    EXPECT_TRUE(dispatcher().touchTakers(1).empty());
}

TEST_F(EventTest, FixedPrioritiesBracketTheSceneGraph) {
    touchNode("graph", 0, true, false);
    // Added with 5 first, to show that the number decides and not the order of adding. Negative
    // priorities run before the scene graph, positive ones after it.
    for (int prio : {5, -3}) {
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [this, prio](Touch*, Event*) {
            log.push_back("fixed " + std::to_string(prio));
            return false;
        };
        dispatcher().addEventListenerWithFixedPriority(l, prio);
    }
    dispatcher().touchBegan(1, Vec2(0, 0));
    // The last entry is reached because "graph" claims without swallowing.
    EXPECT_EQ(log, (std::vector<std::string>{"fixed -3", "graph began", "fixed 5"}));
}

TEST_F(EventTest, ChildDrawnAboveParentAndNegativeZBelow) {
    auto* parent = touchNode("parent", 0, false, false);
    touchNode("under", -1, false, false, parent);
    touchNode("over", 0, false, false, parent);
    dispatcher().touchBegan(1, Vec2(0, 0));
    // Touch order is the reverse of drawing order: a child at z 0 is drawn over its parent and
    // asked before it, a child at -1 is drawn under it and asked after it.
    EXPECT_EQ(log, (std::vector<std::string>{"over began", "parent began", "under began"}));
}

TEST_F(EventTest, ListenersOfNodesOffStageAreSkipped) {
    auto* n = touchNode("n", 0, true, false);
    // Holds the node while it has no parent; the release below balances this once the scene owns
    // it again.
    n->retain();
    // Leaving without cleanup keeps the listener registered, so it is skipped only while the node
    // is off stage.
    n->removeFromParentAndCleanup(false);
    dispatcher().touchBegan(1, Vec2(0, 0));
    dispatcher().touchEnded(1, Vec2(0, 0));
    EXPECT_TRUE(log.empty());
    scene->addChild(n);
    n->release();
    dispatcher().touchBegan(2, Vec2(0, 0));
    // The same listener works again after the node returns, without being added a second time.
    EXPECT_EQ(log, (std::vector<std::string>{"n began"}));
}

// Each node's listeners are kept by node as well: pausing, resuming and removing for a target
// reach exactly that node's (or its subtree's), whatever else was added or removed meanwhile.
TEST_F(EventTest, ListenersFollowTheirOwnNodeThroughPausesAndRemovals) {
    // Counted before any node is added, so that the later checks hold whatever is registered
    // already.
    const size_t base = dispatcher().getListenerCount();
    Node* a = touchNode("a", 1, true, false);
    // b is a child of a, which lets the calls below tell a node from its subtree.
    Node* b = touchNode("b", 2, true, false, a);
    auto* extra = EventListenerTouchOneByOne::create();
    extra->onTouchBegan = [this](Touch*, Event*) {
        log.push_back("a2 began");
        return true;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(extra, a);
    auto touch = [this](int id) {
        // Each round starts from an empty log and returns only the "began" lines. The touch is
        // also ended, so no claim is carried into the next round.
        log.clear();
        dispatcher().touchBegan(id, Vec2(0, 0));
        dispatcher().touchEnded(id, Vec2(0, 0));
        std::vector<std::string> began;
        for (const std::string& l : log)
            if (l.ends_with("began")) began.push_back(l);
        return began;
    };
    const std::vector<std::string> all{"b began", "a began", "a2 began"};
    EXPECT_EQ(touch(1), all);
    // Without the second argument only a's own two listeners pause; its child b still hears the
    // touch.
    dispatcher().pauseEventListenersForTarget(a);
    EXPECT_EQ(touch(2), std::vector<std::string>{"b began"});
    dispatcher().resumeEventListenersForTarget(a);
    EXPECT_EQ(touch(3), all);
    // With true the pause covers the subtree, so b falls silent too.
    dispatcher().pauseEventListenersForTarget(a, true);
    EXPECT_TRUE(touch(4).empty());
    dispatcher().resumeEventListenersForTarget(a, true);
    EXPECT_EQ(touch(5), all);
    dispatcher().removeEventListener(extra);
    EXPECT_EQ(touch(6), (std::vector<std::string>{"b began", "a began"}));
    dispatcher().removeEventListenersForTarget(b);
    EXPECT_EQ(touch(7), std::vector<std::string>{"a began"});
    // Of the three listeners added here only a's first is left: `extra` was removed by itself and
    // b's was removed for its target.
    EXPECT_EQ(dispatcher().getListenerCount(), base + 1);
    a->removeFromParentAndCleanup(true);
    // Clearing the pool drops the last references from creation, after which a's listener must be
    // gone from the count as well.
    AutoreleasePool::getInstance().clear();
    EXPECT_EQ(dispatcher().getListenerCount(), base);
    // After everything went at once, a new node's listener is kept and reached as before.
    dispatcher().removeAllEventListeners();
    Node* c = touchNode("c", 1, true, false);
    EXPECT_EQ(touch(8), std::vector<std::string>{"c began"});
    dispatcher().removeEventListenersForTarget(c, true);
    EXPECT_TRUE(touch(9).empty());
    // Zero and not `base`, because removing everything also took the listeners that were there
    // before the test.
    EXPECT_EQ(dispatcher().getListenerCount(), 0u);
}

TEST_F(EventTest, NodeDestroyedInsideItsOwnTouchHandler) {
    auto* n = Node::create();
    scene->addChild(n, 1);
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [](Touch*, Event*) { return true; };
    // The node removes itself from within its own handler, while the dispatcher is still
    // delivering this touch.
    l->onTouchEnded = [n](Touch*, Event*) { n->removeFromParent(); };
    dispatcher().addEventListenerWithSceneGraphPriority(l, n);
    touchNode("below", 0, true, false);
    // Once the pool lets go, the scene's reference is what keeps the node, so the removal in the
    // handler destroys it on the spot. Without this line the pool would keep it past the dispatch.
    AutoreleasePool::getInstance().clear();
    dispatcher().touchBegan(1, Vec2(0, 0));
    dispatcher().touchEnded(1, Vec2(0, 0));
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    // The touch goes on to "below" after the node above it is gone. It was heard there because the
    // upper listener does not swallow.
    EXPECT_EQ(log, (std::vector<std::string>{"below began", "below ended"}));
}

TEST_F(EventTest, TouchCarriesLocationsAndForce) {
    auto* l = EventListenerTouchOneByOne::create();
    std::vector<Vec2> deltas;
    float force = 0.f;
    l->onTouchBegan = [](Touch*, Event*) { return true; };
    l->onTouchMoved = [&](Touch* t, Event*) {
        // Measured from the previous location: (15, 12) - (10, 10) = (5, 2).
        deltas.push_back(t->getDelta());
        force = t->getForce();
    };
    // Measured from where the touch began and not from the last move: (20, 30) - (10, 10) = (10,
    // 20).
    l->onTouchEnded = [&](Touch* t, Event*) { deltas.push_back(t->getLocation() - t->getStartLocation()); };
    dispatcher().addEventListenerWithFixedPriority(l, 1);
    dispatcher().touchBegan(3, Vec2(10, 10));
    dispatcher().touchMoved(3, Vec2(15, 12), 3.5f, 6.f);
    dispatcher().touchEnded(3, Vec2(20, 30));
    ASSERT_EQ(deltas.size(), 2u);
    EXPECT_EQ(deltas[0], Vec2(5, 2));
    EXPECT_EQ(deltas[1], Vec2(10, 20));
    EXPECT_FLOAT_EQ(force, 3.5f);
}

TEST_F(EventTest, KeyboardStopPropagationAndKeyCodes) {
    // Pins the numeric values, since code that stores or passes keys as plain numbers depends on
    // them.
    EXPECT_EQ(static_cast<int>(KeyCode::Back), 6);
    EXPECT_EQ(static_cast<int>(letterKey('W')), 146);
    EXPECT_EQ(static_cast<int>(digitKey(9)), 85);
    Node* front = nullptr;
    for (int z : {0, 3}) {
        auto* n = Node::create();
        scene->addChild(n, z);
        if (z == 3) front = n;
        auto* l = EventListenerKeyboard::create();
        l->onKeyReleased = [this, z](KeyCode code, Event* e) {
            log.push_back("z" + std::to_string(z) + " " + std::to_string(static_cast<int>(code)));
            // Only the upper node stops a key, and only Back, so Space goes through to both.
            if (z == 3 && code == KeyCode::Back) e->stopPropagation();
        };
        dispatcher().addEventListenerWithSceneGraphPriority(l, n);
    }
    dispatcher().dispatchKey(KeyCode::Back, false);
    // The node whose listener stopped the key is told until the next key event.
    EXPECT_EQ(dispatcher().lastKeyTakenBy(), front);
    dispatcher().dispatchKey(KeyCode::Space, false);
    EXPECT_EQ(dispatcher().lastKeyTakenBy(), nullptr);
    dispatcher().dispatchKey(KeyCode::Back, true);  // no pressed handlers
    // Back ends at z3, Space reaches z3 and then z0. The last Back is a press and leaves no line,
    // as only release handlers are set.
    EXPECT_EQ(log, (std::vector<std::string>{"z3 6", "z3 59", "z0 59"}));
}

TEST_F(EventTest, MouseScrollReachesTopmostFirstAndStops) {
    for (int z : {0, 3}) {
        auto* n = Node::create();
        scene->addChild(n, z);
        auto* l = EventListenerMouse::create();
        l->onMouseScroll = [this, z, n](EventMouse* e) {
            log.push_back("z" + std::to_string(z) + " " + std::to_string(static_cast<int>(e->getScrollY())));
            // The event names the node whose listener is being called, and this changes as the
            // event travels from node to node.
            EXPECT_EQ(e->getCurrentTarget(), n);
            // Only a negative scroll is stopped: 5 reaches both nodes, -2 ends at z3.
            if (z == 3 && e->getScrollY() < 0) e->stopPropagation();
        };
        dispatcher().addEventListenerWithSceneGraphPriority(l, n);
    }
    dispatcher().dispatchMouseScroll(0.f, 5.f);
    dispatcher().dispatchMouseScroll(0.f, -2.f);
    dispatcher().dispatchKey(KeyCode::Back, false);  // keys are not the mouse listeners'
    EXPECT_EQ(log, (std::vector<std::string>{"z3 5", "z0 5", "z3 -2"}));
}

TEST_F(EventTest, CustomEventsByNameAndRemovalDuringDispatch) {
    int a = 0, b = 0;
    EventListenerCustom* first = nullptr;
    // Captured by reference, because `first` gets its value only after the lambda is made. It is
    // set by the time an event is dispatched.
    first = dispatcher().addCustomEventListener(engine::doors::key(), "after_draw", [&](EventCustom* e) {
        ++a;
        EXPECT_EQ(*static_cast<int*>(e->getUserData()), 42);
        // The listener removes itself while it runs; the second listener of the same name must
        // still get this event.
        dispatcher().removeEventListener(first);
    });
    dispatcher().addCustomEventListener(engine::doors::key(), "after_draw", [&](EventCustom*) { ++b; });
    dispatcher().addCustomEventListener(engine::doors::key(), "other", [&](EventCustom*) { b += 100; });
    int payload = 42;
    dispatcher().dispatchCustomEvent("after_draw", &payload);
    dispatcher().dispatchCustomEvent("after_draw", &payload);
    EXPECT_EQ(a, 1);
    // One for each of the two dispatches. A call to the "other" listener would have added 100.
    EXPECT_EQ(b, 2);
    dispatcher().removeCustomEventListeners("after_draw");
    dispatcher().dispatchCustomEvent("after_draw", &payload);
    // The third dispatch finds no listener of that name, so the count stays as it was.
    EXPECT_EQ(b, 2);
}

TEST_F(EventTest, QueuedInputIsDeliveredInTheFrame) {
    touchNode("n", 0, true, false);
    director().postInput([](EventDispatcher& d) { d.touchBegan(1, Vec2(1, 1)); });
    // Posting only queues the call; the touch reaches the node when the next frame runs its input.
    EXPECT_TRUE(log.empty());
    director().mainLoop(0.f);
    EXPECT_EQ(log, (std::vector<std::string>{"n began"}));
}
