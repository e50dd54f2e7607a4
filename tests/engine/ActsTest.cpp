// The act guard: which contexts refuse which acts, what a timer or an action carries, the window
// roots, the presses the dispatcher runs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Actions.h"
#include "engine/EventDispatcher.h"
#include "engine/base/Acts.h"
#include "tests/support/ActFaults.h"

using namespace engine;
using acts::Act;
using acts::Context;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using tresk::testsupport::ExpectActFaults;

namespace {

class ActsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = startScene();
    }
    // A window as an opener leaves it: marked, on the scene, under its name.
    Node* window(const std::string& name) {
        auto* w = Layer::create();
        w->markWindowRoot();
        scene->addChild(w, 0, name);
        return w;
    }
    Scene* scene = nullptr;
};

constexpr Act kEveryAct[] = {Act::Send,   Act::Open,    Act::Close,      Act::Hide,
                             Act::ShowBox, Act::Switch, Act::EndWait, Act::ClearInput};

TEST_F(ActsTest, ARedrawRefusesEveryActAndTheOtherContextsNone) {
    ExpectActFaults expected;
    EXPECT_TRUE(acts::allow(Act::Send, "pto.x.CGet")) << "no context, no refusal";
    for (Context kind : {Context::Press, Context::Opening, Context::Timer, Context::Action, Context::Reaction,
                         Context::Notice, Context::Leave, Context::Redraw}) {
        SCOPED_TRACE(acts::nameOf(kind));
        const acts::Scope scope(kind, "Friend");
        for (Act act : kEveryAct) EXPECT_EQ(acts::allow(act, "x"), kind != Context::Redraw) << acts::nameOf(act);
    }
    ASSERT_EQ(expected.lines().size(), std::size(kEveryAct));
    EXPECT_EQ(expected.lines()[0], "acts: refused a send of x in the redraw of Friend: a redraw only draws");
    // A context pushed inside a redraw does not launder its acts.
    expected.clear();
    {
        const acts::Scope redraw(Context::Redraw, "Friend");
        const acts::Scope inner(Context::Reaction, "Friend");
        EXPECT_FALSE(acts::allow(Act::Open, "Shop"));
    }
    EXPECT_THAT(expected.lines(), ElementsAre(HasSubstr("the opening of Shop in the redraw of Friend")));
}

TEST_F(ActsTest, ACutSceneRefusesAllButItsLeaveMessagesAndItsLeavesOwnSwitch) {
    scene->setLeaveMessages({"pto.room.CLeave"});
    ExpectActFaults expected;
    const acts::Scope timer(Context::Timer, "Lobby");
    director().cutRunningScene();
    struct Case {
        bool inLeave;
        Act act;
        const char* what;
        bool allowed;
    };
    const Case cases[] = {
        {false, Act::Send, "pto.room.CLeave", true},  {false, Act::Send, "pto.room.CMatch", false},
        {false, Act::Switch, "the city", false},      {false, Act::EndWait, "wait", false},
        {true, Act::Switch, "the city", true},        {true, Act::EndWait, "wait", true},
        {true, Act::Open, "Shop", false},             {true, Act::Send, "pto.room.CLeave", true},
        {true, Act::ShowBox, "confirm box: ?", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.inLeave ? "leave " : "timer ") + acts::nameOf(c.act) + " " + c.what);
        std::optional<acts::Scope> leave;
        if (c.inLeave) leave.emplace(Context::Leave, "the lobby");
        EXPECT_EQ(acts::allow(c.act, c.what), c.allowed);
    }
    EXPECT_THAT(expected.lines(), ::testing::Contains(HasSubstr(
                                      "a send of pto.room.CMatch in a timer of Lobby: its scene is being left")));
    EXPECT_EQ(expected.lines().size(), 5u);
    // A scene that was not left is not cut: its switch was called off.
    director().uncutRunningScene();
    EXPECT_TRUE(acts::allow(Act::Send, "pto.room.CMatch"));
}

TEST_F(ActsTest, ATimerOrAnActionCarriesTheContextThatStartedIt) {
    Node* w = window("Friend");
    Node* inside = Node::create();
    w->addChild(inside);
    std::vector<std::string> ran;
    auto note = [&ran] {
        const std::optional<acts::Running> now = acts::current();
        ran.push_back(now ? now->describe() : "none");
    };
    {
        const acts::Scope redraw(Context::Redraw, "Friend");
        inside->scheduleOnce([&](float) { note(); }, 0.f, "later");
        inside->runAction(CallFunc::create([&] {
            note();
            w->removeFromParent();
        }));
    }
    inside->scheduleOnce([&](float) { note(); }, 0.f, "own");
    inside->runAction(CallFunc::create(note));
    ExpectActFaults expected;
    frames(2, 1.f / 30.f);
    EXPECT_THAT(ran, ::testing::UnorderedElementsAre("the redraw of Friend (carried by a timer)",
                                                     "the redraw of Friend (carried by an action)",
                                                     "a timer of Friend", "an action of Friend"));
    EXPECT_THAT(expected.lines(),
                ElementsAre("acts: refused the close of Friend in the redraw of Friend (carried by an action): a "
                            "redraw only draws"));
    EXPECT_EQ(w->getParent(), scene) << "a refused close leaves the window up";
}

TEST_F(ActsTest, WhatACutSceneStartedRunsNoMoreAndAServicesOwnTimerCarriesNothing) {
    int carried = 0, service = 0, action = 0;
    int carriedKey = 0, serviceKey = 0;
    Node* other = Node::create();
    scene->addChild(other);
    {
        const acts::Scope press(Context::Press, "Lobby");
        director().getScheduler().schedule([&](float) { ++carried; }, &carriedKey, 0.f, false, "carried");
        {
            const acts::Outside own;
            EXPECT_FALSE(acts::current().has_value());
            director().getScheduler().schedule([&](float) { ++service; }, &serviceKey, 0.f, false, "service");
        }
        other->runAction(RepeatForever::create(Sequence::create({DelayTime::create(0.f), CallFunc::create([&] { ++action; })})));
    }
    frames(1, 1.f / 30.f);
    EXPECT_EQ(carried, 1);
    EXPECT_EQ(service, 1);
    const int actionsBefore = action;
    EXPECT_GT(actionsBefore, 0);
    director().cutRunningScene();
    // The node is in the cut scene and stands still too; the action is carried, so it would
    // stay still on a node of any scene.
    director().getActionManager().resumeTarget(other);
    frames(2, 1.f / 30.f);
    EXPECT_EQ(carried, 1) << "a timer started in a press of the cut scene";
    EXPECT_EQ(service, 3) << "a service's own timer runs on";
    EXPECT_EQ(action, actionsBefore);
    director().getScheduler().unscheduleAllForTarget(&carriedKey);
    director().getScheduler().unscheduleAllForTarget(&serviceKey);
}

TEST_F(ActsTest, OnlyAWindowsOwnRootIsAnActToCloseOrHide) {
    Node* w = window("Bag");
    Node* cell = Node::create();
    w->addChild(cell);
    ExpectActFaults expected;
    {
        const acts::Scope redraw(Context::Redraw, "Bag");
        cell->setVisible(false);
        cell->removeFromParent();
        w->setVisible(false);
        w->removeFromParent();
    }
    EXPECT_EQ(expected.lines().size(), 2u);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->getParent(), scene);
    w->setVisible(false);
    w->removeFromParent();
    EXPECT_EQ(expected.lines().size(), 2u) << "outside any context nothing is refused";
    EXPECT_EQ(scene->getChildByName("Bag"), nullptr);
}

TEST_F(ActsTest, APressIsOfTheWindowItsNodeBelongsToAndMustTellARefusedSend) {
    Node* w = window("Shop");
    auto* button = Node::create();
    button->setName("Btn_Buy");
    w->addChild(button);
    struct Case {
        bool told;
        size_t faults;
    };
    for (const Case c : {Case{false, 1}, Case{true, 0}}) {
        SCOPED_TRACE(c.told);
        std::string seen;
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [](Touch*, Event*) { return true; };
        l->onTouchEnded = [&seen, c](Touch*, Event*) {
            seen = acts::current()->describe();
            acts::connectionRefused("pto.shop.CBuy");
            if (c.told) acts::toldPlayer();
        };
        director().getEventDispatcher().addEventListenerWithSceneGraphPriority(l, button);
        ExpectActFaults expected;
        director().getEventDispatcher().touchBegan(1, Vec2(5, 5));
        director().getEventDispatcher().touchEnded(1, Vec2(5, 5));
        director().getEventDispatcher().removeEventListener(l);
        EXPECT_EQ(seen, "the press of Shop");
        ASSERT_EQ(expected.lines().size(), c.faults);
        if (c.faults > 0) {
            EXPECT_EQ(expected.lines()[0], "acts: the press of Shop had 1 send(s) refused by the connection "
                                           "(pto.shop.CBuy) and told the player nothing");
        }
    }
}

}  // namespace
