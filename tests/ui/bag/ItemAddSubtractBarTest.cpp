/*
 * Drives a count bar through the widgets of its container: presses, holds and releases go in at a
 * button, and results are read back from the "Num" text and from the values the owner's callback
 * collected. The fixture loads one container per test, and an Owner puts a bar on it with open().
 * A later open() on the same container takes it over from the bar before, so several tests run new
 * ranges on one box. Holds are timed in ticks: the first repeat comes on the 16th tick, then one
 * more on each tick.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "testkit/AppWays.h"
#include "tests/support/OpenedWindows.h"
#include "tests/ui/bag/BagFixture.h"
#include "ui/common/HelpFunc.h"
#include "ui/features/bag/ItemAddSubtractBar.h"

namespace countbartest {

// An owner as the dialogs are: it holds its bar and hears every change.
struct Owner {
    using Bar = ItemAddSubtractBar<Owner, int>;
    Bar::Holder bar;
    std::vector<int> seen;
    void itemBarChangedCallback(int* value) { seen.push_back(*value); }
    void open(engine::Node* container, int minimum, int maximum, int step, int value, int tenStep = 10) {
        bar.hold(Bar::create());
        bar->initData(container, minimum, maximum, step, value, tenStep, false);
        // Set after initData, so `seen` holds only changes made once the range and start value are
        // in place.
        bar->setCallback(this, &Owner::itemBarChangedCallback);
    }
};

class CountBar : public bagtest::BagTest {
protected:
    // Puts the layout under a dialog that later calls reuse, and returns its "SelectNum" child as
    // the container. Failures use EXPECT and a null return, because gtest's ASSERT macros return
    // without a value, which a method with a result cannot do.
    engine::Node* load(const std::string& layout) {
        engine::Node* root = HelpFunc::CreateUINode(layout, false);
        EXPECT_NE(root, nullptr) << layout;
        if (root == nullptr) return nullptr;
        // The layout inside the dialog that holds the bar (a stand-in for the purchase's).
        if (dialog == nullptr) dialog = tresk::testsupport::holderOnScene(scene, "BuyConform");
        EXPECT_NE(dialog, nullptr);
        if (dialog == nullptr) return nullptr;
        dialog->addChild(root);
        return root->getChildByName("SelectNum");
    }
    void ticks(int n) { h.frames(n, bagtest::kTick); }
    int shown() { return std::stoi(textAt(box, "Num")); }

    // Must stay declared before `box`: members are initialized in this order, and load() both
    // reads and sets `dialog`. The other way round, load() would read it uninitialized and its
    // value would then be reset to null. Both run in the constructor, so before SetUp().
    engine::Node* dialog = nullptr;
    engine::Node* box = load("Gui/ItemBar_Full.csb");
};

TEST_F(CountBar, ATapChangesOnceByTheReleaseStep) {
    Owner o;
    o.open(box, 1, 10, 1, 5);
    EXPECT_EQ(textAt(box, "Num"), "5");
    EXPECT_TRUE(o.seen.empty()) << "initData calls nobody";
    // 5 goes up to 6, then down to 5 and 4: three taps, three calls.
    tap(box, "Btn_R");
    ticks(5);
    tap(box, "Btn_L");
    tap(box, "Btn_L");
    EXPECT_EQ(o.seen, (std::vector<int>{6, 5, 4}));
    EXPECT_EQ(shown(), 4);
}

TEST_F(CountBar, HoldingWaitsThenRepeatsEveryTickAndTheReleaseAddsOneMore) {
    Owner o;
    o.open(box, 1, 100, 1, 1);
    down(box, "Btn_R");
    ticks(15);  // 0.6 s: not yet past the delay
    EXPECT_EQ(shown(), 1);
    EXPECT_TRUE(o.seen.empty());
    // Ticks 16 to 25 each repeat once, so 1 becomes 11; the release then applies its own step and
    // makes 12.
    ticks(10);
    EXPECT_EQ(shown(), 11);
    up(box, "Btn_R");
    EXPECT_EQ(shown(), 12);
    std::vector<int> expected;
    for (int v = 2; v <= 12; ++v) expected.push_back(v);
    EXPECT_EQ(o.seen, expected) << "one call per change";
    ticks(30);
    EXPECT_EQ(shown(), 12) << "the repeat ended with the release";
}

TEST_F(CountBar, TheRepeatStepIsATenthOfTheStep) {
    struct Case {
        int step;
        int afterRelease;  // from 500, one tap
        int perTick;
    };
    // The repeat step is the step divided by ten in whole numbers, but at least 1: 25 gives 2,
    // while 5 and 1 would give 0 and are raised to 1. For 25 the values run 500, 525 (tap), 523,
    // 521 (two repeats), 496 (release with the full step).
    for (const Case c : {Case{25, 525, 2}, Case{5, 505, 1}, Case{1, 501, 1}, Case{30, 530, 3}}) {
        SCOPED_TRACE(c.step);
        Owner o;
        o.open(box, 0, 1000, c.step, 500);
        tap(box, "Btn_R");
        EXPECT_EQ(shown(), c.afterRelease);
        down(box, "Btn_L");
        ticks(16);
        EXPECT_EQ(shown(), c.afterRelease - c.perTick);
        ticks(1);
        EXPECT_EQ(shown(), c.afterRelease - 2 * c.perTick);
        up(box, "Btn_L");
        EXPECT_EQ(shown(), c.afterRelease - 2 * c.perTick - c.step);
    }
}

TEST_F(CountBar, ButtonsGreyAtTheirBounds) {
    struct Case {
        const char* what;
        int minimum, maximum, value;
        bool minus, plus;  // Btn_L and Btn_Minus10; Btn_R, Btn_Max, Btn_Add10 and Btn_Add100
    };
    // With a range of one value, the value sits at both bounds, so both groups grey.
    for (const Case c :
         {Case{"in between", 1, 10, 5, true, true}, Case{"at the minimum", 1, 10, 1, false, true},
          Case{"at the maximum", 1, 10, 10, true, false}, Case{"one to one", 1, 1, 1, false, false}}) {
        SCOPED_TRACE(c.what);
        Owner o;
        o.open(box, c.minimum, c.maximum, 1, c.value);
        for (const char* b : {"Btn_L", "Btn_Minus10"}) EXPECT_EQ(usable(box, b), c.minus) << b;
        for (const char* b : {"Btn_R", "Btn_Max", "Btn_Add10", "Btn_Add100"})
            EXPECT_EQ(usable(box, b), c.plus) << b;
    }
}

TEST_F(CountBar, TheOptionalButtonsStepAndStopAtTheMaximum) {
    Owner o;
    o.open(box, 1, 99, 1, 95);
    tap(box, "Btn_Add10");
    EXPECT_EQ(shown(), 99);
    for (const char* b : {"Btn_R", "Btn_Max", "Btn_Add10", "Btn_Add100"}) EXPECT_FALSE(usable(box, b)) << b;

    // A held plus-ten reaching the maximum stops its own repeat.
    Owner held;
    // Takes the box over from `o`, which is still alive. Held, this button repeats by the full
    // ten, not a tenth: 80, 90, then 100 held to 99.
    held.open(box, 1, 99, 1, 80);
    down(box, "Btn_Add10");
    ticks(16);
    EXPECT_EQ(shown(), 90);
    ticks(1);
    EXPECT_EQ(shown(), 99);
    EXPECT_FALSE(held.bar->isScheduled(Owner::Bar::kAdd10));
    up(box, "Btn_Add10");
    EXPECT_EQ(shown(), 99);

    Owner more;
    more.open(box, 1, 500, 1, 150);
    tap(box, "Btn_Add100");
    tap(box, "Btn_Minus10");
    EXPECT_EQ(shown(), 240);
    tap(box, "Btn_Max");
    EXPECT_EQ(shown(), 500);
    EXPECT_EQ(more.seen, (std::vector<int>{250, 240, 500}));
}

TEST_F(CountBar, AMaximumBelowTheMinimumWins) {
    Owner o;
    // initData keeps the 4 as given, although it lies above the maximum.
    o.open(box, 5, 3, 1, 4);
    tap(box, "Btn_L");  // greyed only when not above the minimum: 4 < 5 is, so nothing
    EXPECT_EQ(shown(), 4);
    // Called directly, so the result does not hang on the button being enabled. 4 + 1 is 5,
    // brought down to 3. The maximum has the last word in clamp() too: -100 is below the minimum
    // of 5, yet the result is 3.
    o.bar->onClickItemBarRightButton(nullptr, engine::ui::TouchEventType::Ended);
    EXPECT_EQ(shown(), 3);
    EXPECT_EQ(o.bar->clamp(100), 3);
    EXPECT_EQ(o.bar->clamp(-100), 3);
}

TEST_F(CountBar, AHoldReleasedOutsideStopsWithWhatItMade) {
    Owner o;
    o.open(box, 1, 100, 1, 10);
    down(box, "Btn_R");
    ticks(17);
    EXPECT_EQ(shown(), 12);
    // Unlike up(), this adds no release step: the two repeats took 10 to 12, and 12 stays.
    upOutside(box, "Btn_R");
    EXPECT_EQ(shown(), 12);
    EXPECT_FALSE(o.bar->isScheduled(Owner::Bar::kAdd));
    ticks(20);
    EXPECT_EQ(shown(), 12);
}

TEST_F(CountBar, PressingAnotherButtonStopsTheOpposingRepeat) {
    Owner o;
    o.open(box, 1, 100, 1, 50);
    down(box, "Btn_R");
    // Btn_R is still down here, so the minus press itself has to end the plus repeat; otherwise
    // both would run and pull against each other.
    tresk::testsupport::asPressOf(box, [&] { o.bar->onClickItemBarLeftButton(nullptr, engine::ui::TouchEventType::Began); });
    EXPECT_FALSE(o.bar->isScheduled(Owner::Bar::kAdd));
    EXPECT_TRUE(o.bar->isScheduled(Owner::Bar::kSub));
    tresk::testsupport::asPressOf(box, [&] { o.bar->onClickItemBarBtnMax100Button(nullptr, engine::ui::TouchEventType::Began); });
    EXPECT_TRUE(o.bar->isScheduled(Owner::Bar::kSub)) << "plus-hundred stops nothing";
    tresk::testsupport::asPressOf(box, [&] { o.bar->onClickItemBarBtnLeft10Button(nullptr, engine::ui::TouchEventType::Began); });
    EXPECT_FALSE(o.bar->isScheduled(Owner::Bar::kMax100));
}

TEST_F(CountBar, AContainerWithoutTheOptionalButtonsWorks) {
    engine::Node* bare = load("Gui/ItemBar_Bare.csb");
    Owner o;
    o.open(bare, 1, 3, 1, 1);
    tap(bare, "Btn_R");
    tap(bare, "Btn_R");
    EXPECT_EQ(textAt(bare, "Num"), "3");
    EXPECT_FALSE(usable(bare, "Btn_R"));
    EXPECT_EQ(o.seen, (std::vector<int>{2, 3}));
    // Called directly, as this container lacks the optional buttons. At the maximum already, the
    // last value heard must still be 3.
    o.bar->onClickItemBarMaxButton(nullptr, engine::ui::TouchEventType::Ended);
    EXPECT_EQ(o.seen.back(), 3);
}

// Two owners on one container, let go in either order: the second bar takes the container
// over, neither release removes the other's bar, and no widget reaches a released bar.
TEST_F(CountBar, TwoBarsOnOneContainerInEitherOrder) {
    for (bool firstGoesFirst : {true, false}) {
        SCOPED_TRACE(firstGoesFirst);
        // Held by pointer so that each pass of the loop can choose which owner goes first.
        auto first = std::make_unique<Owner>();
        auto second = std::make_unique<Owner>();
        first->open(box, 1, 10, 1, 2);
        second->open(box, 1, 10, 1, 7);
        EXPECT_EQ(box->getChildByName(Owner::Bar::kChildName), second->bar.get());
        // The first owner still holds its bar, but the bar is off the container.
        EXPECT_EQ(first->bar->getParent(), nullptr);
        tap(box, "Btn_R");
        EXPECT_TRUE(first->seen.empty());
        EXPECT_EQ(second->seen, std::vector<int>{8});

        if (firstGoesFirst) {
            first.reset();
            EXPECT_EQ(box->getChildByName(Owner::Bar::kChildName), second->bar.get());
            tap(box, "Btn_R");
            EXPECT_EQ(second->seen, (std::vector<int>{8, 9}));
            second.reset();
        } else {
            second.reset();
            EXPECT_EQ(box->getChildByName(Owner::Bar::kChildName), nullptr);
            tap(box, "Btn_R");  // the widgets still name the released bar
            EXPECT_TRUE(first->seen.empty());
            first.reset();
        }
        EXPECT_EQ(box->getChildByName(Owner::Bar::kChildName), nullptr);
        // Both bars are gone: the tap and the frames after it must run without either of them.
        tap(box, "Btn_L");
        h.frames(2);
    }
}

}  // namespace countbartest
