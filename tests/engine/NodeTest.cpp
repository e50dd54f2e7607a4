/*
 * Drives scene-graph nodes through the engine fixture and checks ownership, sibling order, lookup,
 * coordinate conversion, cascading opacity, lifecycle hooks and render order. What create()
 * returns belongs to the autorelease pool, so a test clears the pool to find out who else holds a
 * node, and reads CountedNode::alive to see what was really freed. Tests that need a running stage
 * begin with startScene() and then advance time with frames() or the director's mainLoop(). The
 * later tests remove nodes or whole scenes from inside callbacks, where a premature free or a
 * leftover callback would show up in the counters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EngineFixture.h"
#include "engine/Actions.h"
#include "engine/EventDispatcher.h"
#include "engine/Ref.h"

using namespace engine;

class NodeTest : public EngineTest {};

TEST_F(NodeTest, AutoreleasedNodeIsFreedAtDrainUnlessOwned) {
    auto* kept = CountedNode::create("kept");
    auto* parent = Node::create();
    // Takes a reference beyond the pool's. Without it the drain would free the parent and "kept"
    // with it, and the count would fall from 2 to 0 instead of 1.
    parent->retain();
    parent->addChild(kept);
    CountedNode::create("dropped");
    EXPECT_EQ(CountedNode::alive, 2);
    AutoreleasePool::getInstance().clear();
    EXPECT_EQ(CountedNode::alive, 1);
    // The pool's reference is gone, so the 1 left is the parent's own. Releasing the parent
    // therefore frees this node too.
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    parent->release();
    EXPECT_EQ(CountedNode::alive, 0);
}

TEST_F(NodeTest, ZOrderThenArrivalOrder) {
    auto* p = Node::create();
    const char* names[] = {"a", "b", "c", "d", "e"};
    int zs[] = {1, -1, 1, 0, -1};
    for (int i = 0; i < 5; ++i) {
        auto* n = Node::create();
        p->addChild(n, zs[i], names[i]);
    }
    std::string order;
    for (auto* c : p->getChildren()) order += c->getName();
    // Sorted by z, with equals in order of arrival: b and e at -1, d at 0, a and c at 1.
    EXPECT_EQ(order, "bedac");
    // Reordering to the same z puts the child behind its equals.
    p->getChildByName("a")->setLocalZOrder(1);
    order.clear();
    for (auto* c : p->getChildren()) order += c->getName();
    // Only the last two letters change: a is now behind c, although its z was 1 before and after
    // the call.
    EXPECT_EQ(order, "bedca");
}

TEST_F(NodeTest, NameLookupIsDirectAndPathsDescend) {
    auto* root = Node::create();
    auto* a = Node::create();
    auto* deepCell = Node::create();
    auto* b = Node::create();
    root->addChild(a, 0, "Root");
    a->addChild(b, 0, "Cell");
    b->addChild(deepCell, 0, "Cell");
    // "Cell" exists one level further down, but a lookup by name sees direct children only.
    EXPECT_EQ(root->getChildByName("Cell"), nullptr);
    // The first segment names a child of the node asked, not the node itself; here that child
    // happens to be called "Root".
    EXPECT_EQ(root->getChildByPath("Root/Cell"), b);
    EXPECT_EQ(root->getChildByPath("Root/Cell/Cell"), deepCell);
    // An empty segment fails the whole path, so "Root/" gives null and not the child "Root". A
    // missing name fails it too, whether it comes first or last.
    for (const char* bad : {"", "Root/", "/Root", "Root//Cell", "Root/Nope", "Nope/Cell"}) {
        EXPECT_EQ(root->getChildByPath(bad), nullptr) << bad;
    }
    AutoreleasePool::getInstance().clear();
}

TEST_F(NodeTest, WorldConversionWithAnchorScaleAndRotation) {
    auto* scene = startScene();
    auto* parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2.f);
    scene->addChild(parent);
    auto* child = Node::create();
    child->setContentSize(Size(10, 20));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(10, 10);
    parent->addChild(child);

    // The child's origin is its corner, not its anchor. The anchor lies (5,10) inside the 10x20
    // box, so the corner sits at (10-5, 10-10) = (5,0) in the parent. The parent's scale of 2 and
    // position (100,50) turn that into (110,50).
    Vec2 w = child->convertToWorldSpace(Vec2(0, 0));
    EXPECT_FLOAT_EQ(w.x, 100 + 2 * (10 - 5));
    EXPECT_FLOAT_EQ(w.y, 50 + 2 * (10 - 10));
    Vec2 back = child->convertToNodeSpace(w);
    EXPECT_NEAR(back.x, 0, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);
    // The box is measured in the parent's space, so the parent's own scale and position play no
    // part and the width stays 10.
    Rect bb = child->getBoundingBox();
    EXPECT_FLOAT_EQ(bb.origin.x, 5);
    EXPECT_FLOAT_EQ(bb.origin.y, 0);
    EXPECT_FLOAT_EQ(bb.size.width, 10);

    // Clockwise: +90 degrees turns the node's x axis to point down.
    child->setRotation(90.f);
    // Subtracting two converted points cancels the translation and leaves only direction and
    // length. The length is 2 because of the parent's scale, and y grows upwards, so "down" is -2.
    Vec2 right = child->convertToWorldSpaceAR(Vec2(1, 0)) - child->convertToWorldSpaceAR(Vec2(0, 0));
    EXPECT_NEAR(right.x, 0, 1e-4);
    EXPECT_NEAR(right.y, -2, 1e-4);
}

TEST_F(NodeTest, CascadingOpacityAndColour) {
    auto* p = Node::create();
    auto* c = Node::create();
    p->addChild(c);
    p->setOpacity(128);
    // Cascading of opacity is off until asked for, so the parent's 128 doesn't reach the child
    // yet.
    EXPECT_EQ(c->getDisplayedOpacity(), 255);
    p->setCascadeOpacityEnabled(true);
    // Switching the cascade on updates the children at once, with no further setOpacity call.
    EXPECT_EQ(c->getDisplayedOpacity(), 128);
    c->setOpacity(128);
    // The two opacities multiply: 128 * 128 / 255 is about 64.25, kept as 64.
    EXPECT_EQ(c->getDisplayedOpacity(), 64);
    p->setCascadeColorEnabled(true);
    p->setColor(Color3B(255, 0, 128));
    EXPECT_EQ(c->getDisplayedColor(), Color3B(255, 0, 128));
    // A cascade changes the displayed colour only; the child's own colour is still the white it
    // started with.
    EXPECT_EQ(c->getColor(), Color3B::white());
    AutoreleasePool::getInstance().clear();
}

TEST_F(NodeTest, RecursiveCascadeOpacityFadesTheWholeTree) {
    auto* root = Node::create();
    auto* mid = Node::create();
    auto* leaf = Node::create();
    root->addChild(mid);
    mid->addChild(leaf);
    root->setCascadeOpacityEnabledRecursively(true);
    EXPECT_TRUE(mid->isCascadeOpacityEnabled());
    root->setOpacity(128);
    mid->setOpacity(128);
    // Both ancestors count. The leaf's own 255 is scaled by 128/255 twice, which gives 64, and
    // that works only if mid passes its cascade on.
    EXPECT_EQ(leaf->getDisplayedOpacity(), 64);
    root->setCascadeOpacityEnabledRecursively(false);
    EXPECT_FALSE(leaf->isCascadeOpacityEnabled());
    // With the cascade off again, both nodes fall back to their own opacity without being set
    // anew: 255 for the leaf, 128 for mid.
    EXPECT_EQ(leaf->getDisplayedOpacity(), 255);
    EXPECT_EQ(mid->getDisplayedOpacity(), 128);
    AutoreleasePool::getInstance().clear();
}

TEST_F(NodeTest, EnterExitAndCleanupHooks) {
    auto* scene = startScene();
    auto* a = CountedNode::create("a", &log);
    a->addChild(CountedNode::create("b", &log));
    scene->addChild(a);
    // The parent reports before its child, and the exit hooks below keep the same order.
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "enter b"}));
    EXPECT_TRUE(a->getChildByName("b")->isRunning());
    log.clear();
    // A reference of the test's own for the time without a parent; it is given back once the scene
    // holds the node again.
    a->retain();
    // Without cleanup only the exit hooks run, and the node can enter the stage again afterwards.
    a->removeFromParentAndCleanup(false);
    EXPECT_EQ(log, (std::vector<std::string>{"exit a", "exit b"}));
    EXPECT_FALSE(a->isRunning());
    log.clear();
    scene->addChild(a);
    a->release();
    // The call without an argument does clean up. The whole subtree exits first, and only then do
    // the cleanup hooks run, again parent before child.
    a->removeFromParent();
    EXPECT_EQ(log,
              (std::vector<std::string>{"enter a", "enter b", "exit a", "exit b", "cleanup a", "cleanup b"}));
    AutoreleasePool::getInstance().clear();
    EXPECT_EQ(CountedNode::alive, 0);
}

TEST_F(NodeTest, RemoveAllChildrenAndTeardownFreeEverything) {
    auto* scene = startScene();
    for (int i = 0; i < 3; ++i) {
        auto* n = CountedNode::create("n" + std::to_string(i));
        n->addChild(CountedNode::create("kid"));
        scene->addChild(n);
    }
    // Leaves the tree as the only owner, so that the removals below free nodes straight away.
    AutoreleasePool::getInstance().clear();
    EXPECT_EQ(CountedNode::alive, 6);
    // Takes the one "kid" from the first node: 6 - 1 = 5. The node itself stays.
    scene->getChildren()[0]->removeAllChildren();
    EXPECT_EQ(CountedNode::alive, 5);
    director().reset();
    EXPECT_EQ(CountedNode::alive, 0);
}

TEST_F(NodeTest, NodeRemovingItselfFromItsOwnCallbacks) {
    auto* scene = startScene();
    auto* a = CountedNode::create("a");
    auto* b = CountedNode::create("b");
    scene->addChild(a);
    scene->addChild(b);
    // Shared by both callbacks. It ends at 1 because the scheduled one runs once and is then gone,
    // and the CallFunc behind RemoveSelf is not reached.
    int ticks = 0;
    inOpening([&] {
        a->schedule(
            [a, &ticks](float) {
                ++ticks;
                a->removeFromParent();
            },
            "bye");
        // Removal with cleanup stops the rest of the sequence.
        b->runAction(Sequence::create(
            {DelayTime::create(0.1f), RemoveSelf::create(), CallFunc::create([&] { ++ticks; })}));
    });
    // Half a second in all, well past the 0.1 s delay, so a callback that survived its node's
    // removal would have had time to fire again.
    frames(5, 0.1f);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(CountedNode::alive, 0);
}

TEST_F(NodeTest, UserObjectIsRetained) {
    auto* n = Node::create();
    auto* obj = CountedNode::create("obj");
    // The node holds a reference of its own, so the object goes only when both the pool and the
    // node have let go.
    n->setUserObject(obj);
    AutoreleasePool::getInstance().clear();
    // n has gone with the pool, and took its user object along.
    EXPECT_EQ(CountedNode::alive, 0);
}

TEST_F(NodeTest, RenderPassRecordsDrawOrderAndRenderedFlag) {
    auto* scene = startScene();
    scene->setName("scene");
    auto* a = Node::create();
    auto* b = Node::create();
    auto* c = Node::create();
    auto* hidden = Node::create();
    scene->addChild(a, 1, "a");
    scene->addChild(b, -1, "b");
    a->addChild(c, -5, "c");
    scene->addChild(hidden, 0, "hidden");
    hidden->addChild(Node::create(), 0, "under-hidden");
    hidden->setVisible(false);
    director().mainLoop(0.f);
    // Children with a negative z draw before their parent, the others after it. So b (-1) precedes
    // the scene and c (-5) precedes a, while the hidden node takes its child out of the list with
    // it.
    EXPECT_EQ(director().getRenderer().getDrawOrder(), (std::vector<std::string>{"b", "scene", "c", "a"}));
    EXPECT_TRUE(a->isRenderedInLastFrame());
    EXPECT_FALSE(hidden->isRenderedInLastFrame());
    a->setVisible(false);
    // The flag describes the last frame, so hiding a shows only after another one. Its child c
    // loses the flag as well, though c itself was never hidden.
    director().mainLoop(0.f);
    EXPECT_FALSE(a->isRenderedInLastFrame());
    EXPECT_FALSE(c->isRenderedInLastFrame());
}

// Claims to lie outside the render rectangle whatever its position, so the test needs no
// coordinates to get a node culled.
class OutsideNode : public Node {
public:
    bool checkInRenderRect() const override { return false; }
};

TEST_F(NodeTest, RenderRectangleTestSkipsTheDrawButNotTheChildren) {
    auto* scene = startScene();
    auto* out = createObject<OutsideNode>();
    out->addChild(Node::create(), 0, "inside");
    scene->addChild(out, 0, "out");
    director().mainLoop(0.f);
    auto order = director().getRenderer().getDrawOrder();
    EXPECT_EQ(order.back(), "inside");
    EXPECT_FALSE(out->isRenderedInLastFrame());
}

TEST_F(NodeTest, DumpTreeAndClone) {
    auto* root = Node::create();
    root->setName("Root");
    auto* kid = Node::create();
    kid->setContentSize(Size(4, 5));
    kid->setVisible(false);
    // The integer third argument is the tag, not a name; the name is set separately below. The
    // dump shows both.
    root->addChild(kid, 2, 7);
    kid->setName("Kid");
    EXPECT_EQ(root->dumpTree(),
              "Node \"Root\" pos=(0,0)\n  Node \"Kid\" tag=7 z=2 pos=(0,0) size=(4,5) hidden\n");
    Node* copy = root->clone();
    EXPECT_EQ(copy->dumpTree(), root->dumpTree());
    // The copy is deep: equal text, but a different child object.
    EXPECT_NE(copy->getChildByName("Kid"), kid);
    AutoreleasePool::getInstance().clear();
}

TEST_F(NodeTest, AddingAChildThatHasAParentIsRefused) {
    auto* p1 = Node::create();
    auto* p2 = Node::create();
    auto* c = Node::create();
    p1->addChild(c);
    // The call returns normally and changes nothing: the child keeps its first parent and p2 stays
    // empty.
    p2->addChild(c);
    EXPECT_EQ(c->getParent(), p1);
    EXPECT_EQ(p2->getChildrenCount(), 0u);
    AutoreleasePool::getInstance().clear();
}

TEST_F(NodeTest, SubtreeTornDownMidFrameWithPendingWork) {
    auto* scene = startScene();
    auto* world = CountedNode::create("world");
    scene->addChild(world);
    // Counts calls from the timer, action and touch listener of all four nodes. It must stay 0,
    // since the nodes are gone before any of them gets a turn.
    int later = 0;
    for (int i = 0; i < 4; ++i) {
        auto* n = CountedNode::create("n" + std::to_string(i));
        world->addChild(n);
        inOpening([&] {
            n->schedule([&](float) { ++later; }, "tick");
            n->runAction(RepeatForever::create(
                Sequence::create({DelayTime::create(0.f), CallFunc::create([&] { ++later; })})));
        });
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [&](Touch*, Event*) {
            ++later;
            return true;
        };
        director().getEventDispatcher().addEventListenerWithSceneGraphPriority(l, n);
    }
    // The first thing to run this frame tears the whole world down.
    inOpening([&] {
        // Registered after the nodes' work, yet run before it because of the -100 priority. The
        // target is the test object, not a node, so no node's cleanup removes it and the test must
        // unschedule it by hand.
        director().getScheduler().scheduleUpdate(this, -100, false,
                                                 [scene](float) { scene->removeAllChildren(); });
    });
    // Now the scene alone keeps the world alive, so removing it in mid-frame really destroys the
    // nodes whose work is pending.
    AutoreleasePool::getInstance().clear();
    director().mainLoop(0.1f);
    director().getScheduler().unscheduleUpdate(this);
    // A touch after the teardown must find none of the four listeners.
    director().getEventDispatcher().touchBegan(1, Vec2(0, 0));
    director().mainLoop(0.1f);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(CountedNode::alive, 0);
}

TEST_F(NodeTest, SceneReplacedWhileItsNodesAreBusy) {
    auto* scene = startScene();
    auto* n = CountedNode::create("busy");
    scene->addChild(n);
    inOpening([&] {
        // The scene is replaced from inside a running sequence that still has a one-second move to
        // come on a node of the old scene.
        n->runAction(Sequence::create({DelayTime::create(0.1f),
                                       CallFunc::create([this] { director().replaceScene(Scene::create()); }),
                                       MoveBy::create(1.f, Vec2(10, 0))}));
    });
    frames(3, 0.1f);
    // Compares the pointer only. The old scene may already be freed and must not be dereferenced
    // here.
    EXPECT_NE(director().getRunningScene(), scene);
    EXPECT_EQ(CountedNode::alive, 0);
}

TEST_F(NodeTest, ParentRemovedFromItsChildsEnterOrExitHook) {
    // The child's hook takes its parent off the stage while the parent is adding or removing
    // the child; the parent may go before that call returns.
    for (bool onExit : {false, true}) {
        SCOPED_TRACE(onExit ? "exit hook" : "enter hook");
        auto* scene = startScene();
        auto* parent = CountedNode::create("parent");
        auto* child = CountedNode::create("child");
        scene->addChild(parent);
        if (onExit) {
            parent->addChild(child);
        } else {
            // In this case the child has no parent yet and would otherwise be freed by the drain
            // below.
            child->retain();
        }
        AutoreleasePool::getInstance().clear();  // the scene alone owns the parent now
        auto leave = [parent] { parent->removeFromParent(); };
        if (onExit) {
            child->setOnExitCallback(leave);
            parent->removeChild(child);
        } else {
            child->setOnEnterCallback(leave);
            parent->addChild(child);
            // The parent left the stage and died inside addChild, so the child is an orphan again.
            // Reading it is possible because of the retain above, and the release that follows
            // frees it.
            EXPECT_EQ(child->getParent(), nullptr);
            child->release();
        }
        EXPECT_EQ(scene->getChildrenCount(), 0u);
        EXPECT_EQ(CountedNode::alive, 0);
    }
}
