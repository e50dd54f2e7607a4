/*
 * Checks the loading cover, whose percentage and shown flag belong to the running loading and not
 * to one layer. A cover that opens later, or is already up, therefore draws what was reported
 * through another. The tests report through show() and updatePercent() and read the bar and labels
 * back by their node path. startLoading() puts the shared state back to hidden and zero, so the
 * fixture calls it on both sides of a test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ViewFixture.h"
#include "engine/media/Skeleton.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"

using namespace viewtest;

class LoadingLayerTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        LoadingLayer::startLoading();
    }
    // The reset comes before the base teardown, so a percent or shown flag left by this test does
    // not reach the next one.
    void TearDown() override {
        LoadingLayer::startLoading();
        ViewTest::TearDown();
    }
};

TEST_F(LoadingLayerTest, ProgressClampsAndHidesAtAHundred) {
    LoadingLayer* l = openCover(LoadingLayer::pickTip());
    ASSERT_NE(l->getRootNode(), nullptr);
    EXPECT_FALSE(l->isShow());
    ASSERT_NE(l->getSpinner(), nullptr);
    EXPECT_NE(l->getSpinner()->getParent(), nullptr);  // in "AnimSlot"
    l->show();
    EXPECT_TRUE(l->isShow());
    EXPECT_NE(l->getSpinner()->getCurrent(0), nullptr);
    auto* bar = l->getRootNode()->getChildByPathAs<engine::ui::LoadingBar>("Root/Bar/Bar");
    ASSERT_NE(bar, nullptr);
    struct Case {
        float in, bar;
        bool shown;
    };
    // The cases run in order on one cover and build on each other. -5 clamps to 0 and 150 to 100.
    // Reaching 100 hides the cover, and the last -5 then moves the bar back to 0 without showing
    // the cover again.
    const Case cases[] = {{-5.f, 0.f, true}, {99.9f, 99.9f, true}, {150.f, 100.f, false}, {-5.f, 0.f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        l->updatePercent(c.in);
        EXPECT_FLOAT_EQ(bar->getPercent(), c.bar);
        EXPECT_EQ(l->isShow(), c.shown);
    }
    // show() had put an animation on track 0; hiding at 100 has to clear it.
    EXPECT_EQ(l->getSpinner()->getCurrent(0), nullptr);
    // A null text has to be accepted, and the label must still take a real one after it.
    l->setLoadingText(nullptr);
    l->setLoadingText("Tip");
    EXPECT_EQ(l->getRootNode()->getChildByPathAs<engine::ui::Text>("Root/Tips")->getString(), "Tip");
}

// Both tables get a row with the same id but a different text, so the label tells which one was
// read. initLayer() without an argument leaves the choice of the tip to the layer.
TEST_F(LoadingLayerTest, TipComesFromTheTableOfTheMapType) {
    auto* tip = battletest::addRow<config::resource::TipsResourceConfig>(1);
    tip->Text = "common tip";
    auto* ground = battletest::addRow<config::resource::BattleGroundLoadingTipsConfig>(1);
    ground->Text = "battle tip";
    LoadingLayer* l = LoadingLayer::create();
    l->initLayer();
    EXPECT_EQ(l->getRootNode()->getChildByPathAs<engine::ui::Text>("Root/Tips")->getString(), "common tip");
}

TEST_F(LoadingLayerTest, ACoverOpenedAgainDrawsTheLoadingItsSceneReported) {
    auto textAt = [](LoadingLayer* l, const char* path) {
        auto* t = l->getRootNode()->getChildByPathAs<engine::ui::Text>(path);
        return t != nullptr ? t->getString() : "<none>";
    };
    auto percentOf = [](LoadingLayer* l) { return l->getRootNode()->getChildByPathAs<engine::ui::LoadingBar>("Root/Bar/Bar")->getPercent(); };
    LoadingLayer* first = openCover("a tip");
    first->show();
    first->updatePercent(40.f);
    // This cover gets no show() or percent of its own before the checks: its 40, its shown state
    // and its running spinner come from what was reported through the first.
    LoadingLayer* again = openCover("a tip");
    EXPECT_TRUE(again->isShow());
    EXPECT_NE(again->getSpinner()->getCurrent(0), nullptr);
    EXPECT_FLOAT_EQ(percentOf(again), 40.f);
    EXPECT_EQ(textAt(again, "Root/Bar_Tips_2"), textAt(first, "Root/Bar_Tips_2"));
    EXPECT_EQ(textAt(again, "Root/Tips"), "a tip");
    // Done: every cover hides, and one opened after it too.
    again->updatePercent(100.f);
    first->updatePercent(100.f);
    LoadingLayer* later = LoadingLayer::create();
    later->initLayer("");
    EXPECT_FALSE(later->isShow());
    EXPECT_FLOAT_EQ(percentOf(later), 100.f);
    // A new scene's loading starts hidden and at nothing.
    LoadingLayer::startLoading();
    LoadingLayer* next = LoadingLayer::create();
    next->initLayer("");
    EXPECT_FALSE(next->isShow());
    EXPECT_FLOAT_EQ(percentOf(next), 0.f);
}

// Every cover up draws the one loading at its next frame, whichever cover the scene reported on
// or whether a new loading started: as a cover opened then draws it.
TEST_F(LoadingLayerTest, EveryCoverUpDrawsTheLoadingAsItIsNow) {
    auto drawn = [](LoadingLayer* l) {
        auto* bar = l->getRootNode()->getChildByPathAs<engine::ui::LoadingBar>("Root/Bar/Bar");
        auto* label = l->getRootNode()->getChildByPathAs<engine::ui::Text>("Root/Bar_Tips_2");
        return std::to_string(bar->getPercent()) + " " + (label != nullptr ? label->getString() : "<none>") +
               (l->isShow() ? " shown" : " hidden");
    };
    LoadingLayer* first = openCover("a tip");
    first->show();
    first->updatePercent(50.f);
    LoadingLayer* second = openCover("a tip");
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    // The changes add up: 50 becomes 62 through the second cover, startLoading() takes the loading
    // to hidden and 0, and the last case shows it again at 38.
    const Case cases[] = {
        {"reported on the other cover", [second] { second->updatePercent(62.f); }},
        {"a new loading started", [] { LoadingLayer::startLoading(); }},
        {"shown again and reported", [second] {
             second->show();
             second->updatePercent(38.f);
         }},
    };
    for (const Case& c : cases) {
        c.change();
        frame();
        // Made after the frame and compared before another one runs, so it holds the state as read
        // at its initialisation. That makes it the reference for the two older covers.
        LoadingLayer* fresh = LoadingLayer::create();
        fresh->initLayer("a tip");
        EXPECT_EQ(drawn(first), drawn(fresh)) << c.name;
        EXPECT_EQ(drawn(second), drawn(fresh)) << c.name;
    }
}
