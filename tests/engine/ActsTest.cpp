// The act guard: which contexts refuse which acts, what a timer or an action carries, the window
// roots, the presses the dispatcher runs.
#include <functional>
#include <optional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Actions.h"
#include "engine/AsyncTasks.h"
#include "engine/EventDispatcher.h"
#include "engine/base/Acts.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/ui/TextField.h"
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
        denied = acts::deniesWithoutContext();
        acts::denyWithoutContext(doors::key(), true);
        scene = startScene();
    }
    void TearDown() override {
        EngineTest::TearDown();
        acts::denyWithoutContext(doors::key(), denied);
    }
    bool denied = false;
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

TEST_F(ActsTest, NoContextARedrawAndAServicesStepRefuseEveryActAndTheOtherContextsNone) {
    ExpectActFaults expected;
    const uint64_t before = acts::faults();
    for (Act act : kEveryAct) EXPECT_FALSE(acts::allow(act, "x")) << acts::nameOf(act);
    EXPECT_EQ(acts::faults(), before + std::size(kEveryAct)) << "each refusal is counted";
    EXPECT_EQ(expected.lines()[0], "acts: refused a send of x in no context: it came in by a way that names none");
    expected.clear();
    for (Context kind : {Context::Press, Context::Opening, Context::Timer, Context::Action, Context::Reaction,
                         Context::Notice, Context::Leave, Context::Handling, Context::Redraw}) {
        SCOPED_TRACE(acts::nameOf(kind));
        const acts::Scope scope(engine::doors::key(), kind, "Friend");
        for (Act act : kEveryAct) EXPECT_EQ(acts::allow(act, "x"), kind != Context::Redraw) << acts::nameOf(act);
    }
    ASSERT_EQ(expected.lines().size(), std::size(kEveryAct));
    EXPECT_EQ(expected.lines()[0], "acts: refused a send of x in the redraw of Friend: a redraw only draws");
    // A service's own step acts for no window, whatever reached it; a context it pushes is its own.
    expected.clear();
    {
        const acts::Scope press(engine::doors::key(), Context::Press, "Shop");
        const acts::Outside own(doors::key(), "Downloads");
        for (Act act : kEveryAct) EXPECT_FALSE(acts::allow(act, "x")) << acts::nameOf(act);
        const acts::Scope notice(engine::doors::key(), Context::Notice, "Mail");
        EXPECT_TRUE(acts::allow(Act::Open, "MailBox"));
    }
    ASSERT_EQ(expected.lines().size(), std::size(kEveryAct));
    EXPECT_EQ(expected.lines()[0], "acts: refused a send of x in the own step of Downloads: a service's own step acts for no window");
    // A context pushed inside a redraw does not launder its acts.
    expected.clear();
    {
        const acts::Scope redraw(engine::doors::key(), Context::Redraw, "Friend");
        const acts::Scope inner(engine::doors::key(), Context::Reaction, "Friend");
        EXPECT_FALSE(acts::allow(Act::Open, "Shop"));
    }
    EXPECT_THAT(expected.lines(), ElementsAre(HasSubstr("the opening of Shop in the redraw of Friend")));
}

TEST_F(ActsTest, ACutSceneRefusesAllButItsLeaveMessagesAndItsLeavesOwnSwitch) {
    scene->setLeaveMessages({"pto.room.CLeave"});
    ExpectActFaults expected;
    const acts::Scope timer(engine::doors::key(), Context::Timer, "Lobby");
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
        if (c.inLeave) leave.emplace(doors::key(), Context::Leave, "the lobby");
        EXPECT_EQ(acts::allow(c.act, c.what), c.allowed);
    }
    EXPECT_THAT(expected.lines(), ::testing::Contains(HasSubstr(
                                      "a send of pto.room.CMatch in a timer of Lobby: its scene is being left")));
    EXPECT_EQ(expected.lines().size(), 5u);
    // A scene that was not left is not cut: its switch was called off.
    director().uncutRunningScene();
    EXPECT_TRUE(acts::allow(Act::Send, "pto.room.CMatch"));
}

// A window pushes no context (the doors' compile cases show it); what the primitives push inside
// a context of a cut scene is of that scene, whatever scene runs by then: the director's leave
// runs with none, a door's notice or a node's timer in it, a context named of no scene, a launch
// in one of its notices. Only its leave makes a context of no scene (the next scene's making).
TEST_F(ActsTest, AContextPushedInsideACutScenesContextIsCutWithIt) {
    const uint64_t serial = scene->serial();
    director().cutRunningScene();
    using Check = std::function<void()>;
    struct Case {
        const char* way;
        Context outer;
        bool noSceneRuns;
        std::function<void(const Check&)> inner;
        bool allowed;
        const char* fault;
    };
    const Node* subject = scene;
    const Case cases[] = {
        {"a notice in its leave", Context::Leave, true,
         [](const Check& check) {
             const acts::Scope s(doors::key(), Context::Notice, "Mail");
             check();
         },
         false, nullptr},
        {"a node's timer in its leave", Context::Leave, true,
         [subject](const Check& check) {
             const acts::Scope s(doors::key(), Context::Timer, subject, &Node::nameWindowOf);
             check();
         },
         false, nullptr},
        {"a reaction named of no scene in its notice", Context::Notice, false,
         [](const Check& check) {
             const acts::Scope s(doors::key(), Context::Reaction, "Shop", acts::kNoScene);
             check();
         },
         false, nullptr},
        {"a launch in its notice", Context::Notice, false,
         [](const Check& check) {
             const acts::Scope s = acts::Scope::launch(doors::key(), "the city");
             check();
         },
         false, "acts: refused the launch of the city in a notice to Lobby: its scene is being left"},
        {"the next scene's making in its leave", Context::Leave, false,
         [](const Check& check) {
             const acts::Scope s = acts::Scope::launch(doors::key(), "the city");
             check();
         },
         true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        ExpectActFaults expected;
        {
            const acts::Scope outer(doors::key(), c.outer, "Lobby", serial);
            if (c.noSceneRuns) acts::setRunningScene(acts::kNoScene);
            c.inner([&] {
                EXPECT_EQ(acts::currentIsCut(), !c.allowed);
                EXPECT_EQ(acts::allow(Act::Send, "pto.room.CMatch"), c.allowed);
                EXPECT_EQ(acts::allow(Act::Open, "Shop"), c.allowed);
            });
            acts::setRunningScene(serial);
        }
        std::vector<std::string> faults = expected.lines();
        if (c.fault != nullptr) {
            ASSERT_FALSE(faults.empty());
            EXPECT_EQ(faults.front(), c.fault);
            faults.erase(faults.begin());
        }
        EXPECT_EQ(faults.size(), c.allowed ? 0u : 2u);
        for (const std::string& line : faults) EXPECT_THAT(line, HasSubstr("its scene is being left"));
    }
}

TEST_F(ActsTest, ATimerOrAnActionStartedInNoContextIsRefusedAndNeverRuns) {
    Node* w = window("Friend");
    int ran = 0;
    int target = 0;
    ExpectActFaults expected;
    w->scheduleOnce([&](float) { ++ran; }, 0.f, "later");
    w->runAction(CallFunc::create([&] { ++ran; }));
    director().getScheduler().scheduleUpdate(&target, 0, false, [&](float) { ++ran; });
    EXPECT_FALSE(w->isScheduled("later"));
    EXPECT_EQ(director().getActionManager().getNumberOfRunningActionsInTarget(w), 0u);
    frames(2, 1.f / 30.f);
    EXPECT_EQ(ran, 0);
    EXPECT_THAT(expected.lines(),
                ElementsAre("acts: refused a timer (later) started in no context: it would run for no window",
                            "acts: refused an action on Friend started in no context: it would run for no window",
                            "acts: refused a per-frame update started in no context: it would run for no window"));
}

// An action that counts its steps and says when it is gone.
class Probe : public Action {
public:
    Probe(int* steps, bool* gone) : steps_(steps), gone_(gone) {}
    ~Probe() override { *gone_ = true; }
    void step(float) override { ++*steps_; }
    bool isDone() const override { return false; }
    Action* clone() const override { return autoreleased(new Probe(steps_, gone_)); }

private:
    int* steps_;
    bool* gone_;
};

// A window keeps the timeline it ran and plays it at a later press: a refused run must leave it
// alive as a running one would be, and still never step it.
TEST_F(ActsTest, ARefusedActionIsHeldForItsTargetAsARunOneWouldBeAndNeverSteps) {
    struct Case {
        const char* name;
        bool cutScene;  // started in a timer of a scene being left, else in no context
        bool stopByNode;  // let go by the node's removal, else by stopping it
    };
    const Case cases[] = {
        {"no context, stopped", false, false},
        {"no context, node removed", false, true},
        {"cut scene, stopped", true, false},
        {"cut scene, node removed", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* w = Node::create();  // a node of a window: its removal is no act
        window("Friend")->addChild(w);
        int steps = 0;
        bool gone = false;
        auto* probe = autoreleased(new Probe(&steps, &gone));
        ExpectActFaults expected;
        if (c.cutScene) {
            director().cutRunningScene();
            const acts::Scope timer(engine::doors::key(), Context::Timer, "Friend");
            w->runAction(probe);
        } else {
            w->runAction(probe);
        }
        frames(2, 1.f / 30.f);  // the frame's pool has let go of its reference
        ASSERT_FALSE(gone) << "the caller still holds it";
        EXPECT_NE(probe->clone(), nullptr) << "the caller's later use";
        EXPECT_EQ(steps, 0);
        if (c.cutScene) {
            EXPECT_THAT(expected.lines(), ::testing::IsEmpty());
        } else {
            EXPECT_THAT(expected.lines(), ElementsAre("acts: refused an action on Friend started in no context: it "
                                                      "would run for no window"));
            EXPECT_EQ(director().getActionManager().getNumberOfRunningActionsInTarget(w), 0u);
        }
        if (c.stopByNode) {
            w->removeFromParent();
        } else {
            w->stopAction(probe);
        }
        if (c.cutScene) director().uncutRunningScene();
        frames(1, 1.f / 30.f);
        EXPECT_TRUE(gone) << "let go as a running one is";
        EXPECT_EQ(steps, 0);
    }
}

// Refused once, then run where it may: it runs, on the one reference the hold took.
TEST_F(ActsTest, AnActionRefusedOnceRunsWhenStartedAgainInAContext) {
    Node* w = window("Friend");
    int steps = 0;
    bool gone = false;
    auto* probe = autoreleased(new Probe(&steps, &gone));
    {
        ExpectActFaults expected;
        w->runAction(probe);
        EXPECT_EQ(expected.lines().size(), 1u);
    }
    frames(1, 1.f / 30.f);
    {
        const acts::Scope press(engine::doors::key(), Context::Press, "Friend");
        w->runAction(probe);
    }
    EXPECT_EQ(director().getActionManager().getNumberOfRunningActionsInTarget(w), 1u);
    frames(2, 1.f / 30.f);
    EXPECT_EQ(steps, 2);
    w->stopAction(probe);
    EXPECT_TRUE(gone);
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
        const acts::Scope redraw(engine::doors::key(), Context::Redraw, "Friend");
        inside->scheduleOnce([&](float) { note(); }, 0.f, "later");
        inside->runAction(CallFunc::create([&] {
            note();
            w->removeFromParent();
        }));
    }
    {
        const acts::Scope own(engine::doors::key(), Context::Timer, "Friend");
        inside->scheduleOnce([&](float) { note(); }, 0.f, "own");
        inside->runAction(CallFunc::create(note));
    }
    ExpectActFaults expected;
    frames(2, 1.f / 30.f);
    EXPECT_THAT(ran, ::testing::UnorderedElementsAre("the redraw of Friend (carried by a timer)",
                                                     "the redraw of Friend (carried by an action)",
                                                     "a timer of Friend (carried by a timer)",
                                                     "a timer of Friend (carried by an action)"));
    EXPECT_THAT(expected.lines(),
                ElementsAre("acts: refused the close of Friend in the redraw of Friend (carried by an action): a "
                            "redraw only draws"));
    EXPECT_EQ(w->getParent(), scene) << "a refused close leaves the window up";
}

TEST_F(ActsTest, WhatACutSceneStartedRunsNoMoreAndAServicesOwnTimerRunsOn) {
    int carried = 0, service = 0, action = 0;
    int carriedKey = 0, serviceKey = 0;
    Node* other = Node::create();
    scene->addChild(other);
    {
        const acts::Scope press(engine::doors::key(), Context::Press, "Lobby");
        director().getScheduler().schedule([&](float) { ++carried; }, &carriedKey, 0.f, false, "carried");
        {
            const acts::Outside own(doors::key(), "Reports");
            EXPECT_EQ(acts::current()->describe(), "the own step of Reports");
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
        const acts::Scope redraw(engine::doors::key(), Context::Redraw, "Bag");
        cell->setVisible(false);
        cell->removeFromParent();
        w->setVisible(false);
        w->removeFromParent();
    }
    EXPECT_EQ(expected.lines().size(), 2u);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->getParent(), scene);
    const acts::Scope press(engine::doors::key(), Context::Press, "Bag");
    w->setVisible(false);
    w->removeFromParent();
    EXPECT_EQ(expected.lines().size(), 2u) << "a press closes its window";
    EXPECT_EQ(scene->getChildByName("Bag"), nullptr);
}

// Emptying what the player typed is the window's act; a text the window put there itself is its
// drawing, which a redraw takes back as it wrote it.
TEST_F(ActsTest, ARedrawMayEmptyAFieldItFilledButNotWhatThePlayerTyped) {
    Node* w = window("SignUp");
    auto* field = ui::TextField::create("name", "", 20);
    w->addChild(field);
    ExpectActFaults expected;
    {
        const acts::Scope opening(engine::doors::key(), Context::Opening, "SignUp");
        field->setString("Prefilled");
    }
    {
        const acts::Scope redraw(engine::doors::key(), Context::Redraw, "SignUp");
        field->setString("");
    }
    EXPECT_TRUE(expected.lines().empty());
    EXPECT_EQ(field->getString(), "");

    field->attachWithIME();
    field->insertText("ab");
    field->deleteBackward();
    {
        const acts::Scope redraw(engine::doors::key(), Context::Redraw, "SignUp");
        field->setString("");
    }
    EXPECT_THAT(expected.lines(), ElementsAre(HasSubstr("a redraw only draws")));
    EXPECT_EQ(field->getString(), "a");
    // Once the window writes the field again, the text is its own again.
    {
        const acts::Scope press(engine::doors::key(), Context::Press, "SignUp");
        field->setString("Set");
    }
    {
        const acts::Scope redraw(engine::doors::key(), Context::Redraw, "SignUp");
        field->setString("");
    }
    EXPECT_EQ(expected.lines().size(), 1u);
    EXPECT_EQ(field->getString(), "");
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

// A window whose destructor notes where it runs and whether it may end a wait there.
class NotesItsEnd : public Layer {
public:
    static NotesItsEnd* create(std::string* seen) {
        auto* w = createObject<NotesItsEnd>();
        w->seen_ = seen;
        return w;
    }
    ~NotesItsEnd() override {
        const std::optional<acts::Running> now = acts::current();
        *seen_ = (now ? now->describe() : "none") + (acts::allow(Act::EndWait, "its ask") ? ", ends its wait" : "");
    }

private:
    std::string* seen_ = nullptr;
};

// A window its own press takes down (a touch or a key on it), or a notice it hears (a custom
// event to its node), goes in that press or notice, though the dispatcher holds it for the call:
// its destructor ends its waits there, not in no context.
TEST_F(ActsTest, AWindowItsOwnPressOrNoticeTakesDownGoesInThatPressOrNotice) {
    // The engine has no opening of its own: the guard's windows here are bare layers marked so.
    const tresk::testsupport::AllowUnopened bare("the engine's own windows");
    enum class Way { Touch, Key, Notice };
    const struct {
        Way way;
        const char* name;
        const char* seen;
    } cases[] = {
        {Way::Touch, "a touch", "the press of Shop, ends its wait"},
        {Way::Key, "a key", "the press of Shop, ends its wait"},
        {Way::Notice, "a notice", "a notice to Shop, ends its wait"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string seen;
        NotesItsEnd* w = NotesItsEnd::create(&seen);
        w->markWindowRoot();
        scene->addChild(w, 0, "Shop");
        AutoreleasePool::getInstance().clear();  // the scene alone holds it, as one opened frames ago
        auto& dispatcher = director().getEventDispatcher();
        ExpectActFaults expected;
        switch (c.way) {
            case Way::Key: {
                auto* l = EventListenerKeyboard::create();
                l->onKeyReleased = [w](KeyCode, Event*) { w->removeFromParent(); };
                dispatcher.addEventListenerWithSceneGraphPriority(l, w);
                dispatcher.dispatchKey(KeyCode::Back, false);
                break;
            }
            case Way::Touch: {
                auto* l = EventListenerTouchOneByOne::create();
                l->onTouchBegan = [](Touch*, Event*) { return true; };
                l->onTouchEnded = [w](Touch*, Event*) { w->removeFromParent(); };
                dispatcher.addEventListenerWithSceneGraphPriority(l, w);
                dispatcher.touchBegan(1, Vec2(5, 5));
                dispatcher.touchEnded(1, Vec2(5, 5));
                break;
            }
            case Way::Notice: {
                auto* l = EventListenerCustom::create(doors::key(), "closed", [w](EventCustom*) { w->removeFromParent(); });
                dispatcher.addEventListenerWithSceneGraphPriority(l, w);
                dispatcher.dispatchCustomEvent("closed");
                break;
            }
        }
        EXPECT_EQ(seen, c.seen);
        EXPECT_TRUE(expected.lines().empty());
    }
}

// A window opened and taken down within one frame is held last by the frame's pool: it goes at
// the frame's end, in the context that took it down (a close press, its opening, its scene's
// leave), and its destructor ends its waits there, not in no context.
TEST_F(ActsTest, AWindowOpenedAndTakenDownInOneFrameGoesInWhatTookItDown) {
    // The engine has no opening of its own: the guard's windows here are bare layers marked so.
    const tresk::testsupport::AllowUnopened bare("the engine's own windows");
    enum class Down { ByAPress, InItsOpening, ByItsScenesLeave };
    const struct {
        Down down;
        const char* name;
        const char* seen;
    } cases[] = {
        {Down::ByAPress, "a close press", "the press of Shop (carried by the frame's release), ends its wait"},
        {Down::InItsOpening, "its opening", "the opening of Shop (carried by the frame's release), ends its wait"},
        {Down::ByItsScenesLeave, "its scene's leave", "the leave of Scene (carried by the frame's release), ends its wait"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string seen;
        ExpectActFaults expected;
        {
            const acts::Scope opening(engine::doors::key(), Context::Opening, "Shop");
            NotesItsEnd* w = NotesItsEnd::create(&seen);
            w->markWindowRoot();
            scene->addChild(w, 0, "Shop");
            if (c.down == Down::InItsOpening) w->removeFromParent();
            if (c.down == Down::ByAPress) {
                const acts::Scope press(engine::doors::key(), Context::Press, "Shop");
                w->removeFromParent();
            }
            if (c.down == Down::ByItsScenesLeave) {
                const acts::Scope press(engine::doors::key(), Context::Press, "Shop");
                director().replaceScene(Scene::create());
            }
        }
        EXPECT_EQ(seen, "") << "the pool still holds it";
        frames(1, 0.f);
        EXPECT_EQ(seen, c.seen);
        EXPECT_TRUE(expected.lines().empty());
        scene = director().getRunningScene();
    }
}

// A window that acts in its exit hook and its destructor, which a switch runs.
class ActsOnExit : public Layer {
public:
    static ActsOnExit* create(std::vector<std::string>* seen, Node* popup) {
        auto* w = createObject<ActsOnExit>();
        w->seen_ = seen;
        w->popup_ = popup;
        return w;
    }
    void onExit() override {
        act("exit");
        if (popup_ != nullptr) popup_->removeFromParent();
        Layer::onExit();
    }
    ~ActsOnExit() override { act("destructor"); }

private:
    void act(const char* when) {
        const std::optional<acts::Running> now = acts::current();
        seen_->push_back(std::string(when) + ": " + (now ? now->describe() : "none") + " send " +
                         (acts::allow(Act::Send, "pto.room.CMatch") ? "yes" : "no") + " leave " +
                         (acts::allow(Act::Send, "pto.room.CLeave") ? "yes" : "no") + " box " +
                         (acts::allow(Act::ShowBox, "confirm") ? "yes" : "no"));
    }
    std::vector<std::string>* seen_ = nullptr;
    Node* popup_ = nullptr;
};

TEST_F(ActsTest, AnExitHookAtASwitchIsTheLeaveAndMaySendNothingButItsLeaveMessages) {
    // The engine has no opening of its own: the guard's windows here are bare layers marked so.
    const tresk::testsupport::AllowUnopened bare("the engine's own windows");
    scene->setLeaveMessages({"pto.room.CLeave"});
    std::vector<std::string> seen;
    Node* popup = Layer::create();
    popup->markWindowRoot();
    popup->retain();
    auto* room = ActsOnExit::create(&seen, popup);
    scene->addChild(room, 1, "Room");
    room->addChild(popup, 0, "Popup");
    ExpectActFaults expected;
    Scene* next = Scene::create();
    {
        const acts::Scope press(engine::doors::key(), Context::Press, "Room");
        director().replaceScene(next);
    }
    frames(1, 0.f);
    ASSERT_EQ(director().getRunningScene(), next);
    // The destructor runs where the last hold goes (here the frame's pool), in the leave that took
    // the window down: it sends nothing either but the leave's own.
    EXPECT_THAT(seen, ElementsAre("exit: the leave of Scene send no leave yes box no",
                                  "destructor: the leave of Scene (carried by the frame's release) send no leave yes box no"));
    EXPECT_EQ(popup->getParent(), nullptr) << "a leave takes its windows down";
    popup->release();
    EXPECT_THAT(expected.lines(), ::testing::IsSupersetOf({
                                      "acts: refused a send of pto.room.CMatch in the leave of Scene: its scene is being left",
                                      "acts: refused a box (confirm) in the leave of Scene: its scene is being left"}));
}

TEST_F(ActsTest, TheNextScenesEntryIsItsOpening) {
    std::string entered;
    Scene* next = Scene::create();
    next->setOnEnterCallback([&] { entered = acts::current() ? acts::current()->describe() : "none"; });
    {
        const acts::Scope press(engine::doors::key(), Context::Press, "Lobby");
        director().replaceScene(next);
    }
    frames(1, 0.f);
    EXPECT_EQ(entered, "the opening of Scene");
    EXPECT_FALSE(acts::isCut(next->serial()));
}

TEST_F(ActsTest, ARefusedSendInAPresssOwnTimerOrActionMustTellThePlayerThere) {
    Node* w = window("Shop");
    struct Case {
        bool byAction;
        bool told;
        size_t faults;
    };
    for (const Case c : {Case{false, false, 1}, Case{false, true, 0}, Case{true, false, 1}, Case{true, true, 0}}) {
        SCOPED_TRACE(std::string(c.byAction ? "action" : "timer") + (c.told ? " told" : " silent"));
        auto refused = [c] {
            acts::connectionRefused("pto.shop.CBuy");
            if (c.told) acts::toldPlayer();
        };
        {
            const acts::Scope press(engine::doors::key(), Context::Press, "Shop");
            if (c.byAction)
                w->runAction(CallFunc::create(refused));
            else
                w->scheduleOnce([refused](float) { refused(); }, 0.f, "retry");
        }
        ExpectActFaults expected;
        frames(2, 1.f / 30.f);
        ASSERT_EQ(expected.lines().size(), c.faults);
        if (c.faults > 0) {
            EXPECT_EQ(expected.lines()[0], std::string("acts: the press of Shop (carried by ") +
                                               (c.byAction ? "an action" : "a timer") +
                                               ") had 1 send(s) refused by the connection (pto.shop.CBuy) and told "
                                               "the player nothing");
        }
    }
}

TEST_F(ActsTest, ACustomEventIsANoticeAndALoadRunsInWhatAskedForIt) {
    Node* w = window("Mail");
    std::vector<std::string> heard;
    auto note = [&heard](const char* what) {
        heard.push_back(std::string(what) + ": " + (acts::current() ? acts::current()->describe() : "none"));
    };
    auto* onNode = EventListenerCustom::create(doors::key(), "mail", [&](EventCustom*) { note("node"); });
    director().getEventDispatcher().addEventListenerWithSceneGraphPriority(onNode, w);
    director().getEventDispatcher().addCustomEventListener(doors::key(), "mail", [&](EventCustom*) { note("fixed"); });
    director().getEventDispatcher().dispatchCustomEvent("mail");
    {
        const acts::Scope press(engine::doors::key(), Context::Press, "Mail");
        AsyncTasks::getInstance().post([&] { note("load"); });
    }
    AsyncTasks::getInstance().pump();
    director().getEventDispatcher().removeCustomEventListeners("mail");
    EXPECT_THAT(heard, ElementsAre("node: a notice to Mail", "fixed: a notice to mail",
                                   "load: the press of Mail (carried by a load)"));
}

// What runs after the draw (a screen capture's save and its callback) is a timer of what asked
// for it: in no context it is refused, and from a scene cut before the draw it runs no more.
TEST_F(ActsTest, ARunAfterTheDrawCarriesWhatAskedForIt) {
    std::vector<std::string> ran;
    auto note = [&ran](const char* what) {
        return [&ran, what] { ran.push_back(std::string(what) + ": " + (acts::current() ? acts::current()->describe() : "none")); };
    };
    {
        ExpectActFaults expected;
        director().runAfterNextDraw(note("unasked"));
        EXPECT_THAT(expected.lines(), ElementsAre("acts: refused a run after the draw started in no context: it "
                                                  "would run for no window"));
    }
    {
        const acts::Scope press(engine::doors::key(), Context::Press, "Shot");
        director().runAfterNextDraw(note("pressed"));
    }
    frames(1, 1.f / 30.f);
    {
        const acts::Scope press(engine::doors::key(), Context::Press, "Shot");
        director().runAfterNextDraw(note("before the cut"));
    }
    director().cutRunningScene();
    frames(1, 1.f / 30.f);
    EXPECT_THAT(ran, ElementsAre("pressed: the press of Shot (carried by a run after the draw)"));
}

}  // namespace
