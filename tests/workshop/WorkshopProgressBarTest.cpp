// The progress window of transfers: its steps as tables, the time-out through the scheduler,
// and which kinds follow the upload's progress event.

#include <gtest/gtest.h>

#include <vector>

#include "engine/base/DoorKeyRing.h"
#include "testkit/AppWays.h"
#include "engine/base/FileUtils.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSystem.h"
#include "tests/workshop/WorkshopScreensFixture.h"
#include "ui/neighbours/WindowOpening.h"
#include "workshop/model/WorkshopEvents.h"
#include "workshop/model/WorkshopFires.h"
#include "workshop/screens/WorkshopProgressBar.h"

namespace workshoptest {
namespace {

using PB = WorkshopProgressBar;

// Sets up the three tip texts the tables compare with and a listener on UploadProgressTick, so
// that a test can check both what the bar shows and what it fires.
class ProgressBarTest : public ScreensTest {
protected:
    void SetUp() override {
        // The base goes first: it registers the layout kinds and runs the scene that parent() and
        // the harness's steps rely on.
        ScreensTest::SetUp();
        tresk::testsupport::addUiText(100177, "downloading");
        tresk::testsupport::addUiText(100178, "uploading");
        tresk::testsupport::addUiText(100199, "rebuilding");
        events()->UploadProgressTick.RegisterCallback(engine::doors::key(), &ticks_, [this](const LogicEventArgs&) {
            ++ticks_.count;
            return true;
        });
    }
    // Sends the value through the event and not to a bar directly, so whether a bar reacts depends
    // on its kind and on whether it is open at that moment.
    static void progress(int value) { workshop::fireProgress(value); }
    // Seconds on the one-second timer, stepped by the scheduler.
    void seconds(int n) {
        // Makes n steps of one second, not one step of n, so the tenth second arrives as a step of
        // its own.
        for (int i = 0; i < n; ++i) harness_.step(1.f);
    }

    // Derives from ILogicEventHandler because its address is given as the handler when the
    // callback is registered.
    struct Ticks : ILogicEventHandler {
        int count = 0;
    } ticks_;
};

enum class Op { Open, Show, Seconds, Percent, Event, Cancel, Back };
// An operation with its argument, then the state expected right after it. The argument is seconds
// for Seconds, a value for Percent and Event, a kind for Open and Show, and it is ignored for
// Cancel and Back.
struct Step {
    Op op;
    int arg;
    bool shown;
    int percent;
    bool cancelShown;
    // A running total since the scenario began, not a count for this step: in the ten-second row
    // it stays 1 through the five seconds that follow.
    int ticks;
};
// One window's life from its opening to its closing. The tip is compared once, after the last
// step, so it is the text the steps leave behind.
struct Scenario {
    const char* name;
    int type;
    std::vector<Step> steps;
    const char* tip;
};

TEST_F(ProgressBarTest, StepsOfOneWindow) {
    // In the "-1 hides" row the event 40 moves the bar to 40, -1 hides it and leaves 40, and 80
    // still moves the hidden bar without showing it. The cancel button appears with the tenth
    // second for every kind tried, while the tick comes only for PROGRESS_UPLOAD.
    const Scenario scenarios[] = {
        {"show again changes nothing",
         PB::PROGRESS_UPLOAD,
         {{Op::Seconds, 3, true, 0, false, 0}, {Op::Show, PB::PROGRESS_DOWNLOAD, true, 0, false, 0}},
         "uploading"},
        {"nine seconds, then the tenth fires once",
         PB::PROGRESS_UPLOAD,
         {{Op::Seconds, 9, true, 0, false, 0},
          {Op::Seconds, 1, true, 0, true, 1},
          {Op::Seconds, 5, true, 0, true, 1}},
         "uploading"},
        {"150 hides at 100, -5 keeps it shown at 0",
         PB::PROGRESS_UPLOAD,
         {{Op::Percent, -5, true, 0, false, 0}, {Op::Percent, 150, false, 100, false, 0}},
         "uploading"},
        {"-1 hides and keeps the bar, 80 moves it",
         PB::PROGRESS_UPLOAD,
         {{Op::Event, 40, true, 40, false, 0}, {Op::Event, -1, false, 40, false, 0}, {Op::Event, 80, false, 80, false, 0}},
         "uploading"},
        {"cancelled, it still follows the event but stays hidden",
         PB::PROGRESS_UPLOAD,
         {{Op::Seconds, 10, true, 0, true, 1}, {Op::Cancel, 0, false, 0, true, 1}, {Op::Event, 80, false, 80, true, 1}},
         "uploading"},
        {"the back key hides; show starts again from 0",
         PB::PROGRESS_UPLOAD,
         {{Op::Event, 30, true, 30, false, 0},
          {Op::Back, 0, false, 30, false, 0},
          {Op::Show, PB::PROGRESS_RESET_MAP_LIST, true, 0, false, 0}},
         "rebuilding"},
        {"a download fires nothing at ten seconds and ignores the upload's event",
         PB::PROGRESS_DOWNLOAD,
         {{Op::Seconds, 10, true, 0, true, 0}, {Op::Event, -1, true, 0, true, 0}, {Op::Event, 80, true, 0, true, 0},
          {Op::Percent, 60, true, 60, true, 0}},
         "downloading"},
        {"the list rebuild follows the event but fires nothing",
         PB::PROGRESS_RESET_MAP_LIST,
         {{Op::Seconds, 10, true, 0, true, 0}, {Op::Event, -1, false, 0, true, 0}},
         "rebuilding"},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        // SetUp runs once for the whole table, so the count of the scenario before would carry
        // over without this.
        ticks_.count = 0;
        engine::Node* owner = parent();
        PB* bar = tresk::testsupport::asPressOf(owner, [&] { return PB::OpenProgressBar(owner, s.type); });
        // The steps below use the pointer at once, so a failed opening has to end the test here.
        ASSERT_NE(bar, nullptr);
        for (size_t i = 0; i < s.steps.size(); ++i) {
            const Step& st = s.steps[i];
            SCOPED_TRACE("step " + std::to_string(i));
            switch (st.op) {
                case Op::Open: bar = tresk::testsupport::asPressOf(owner, [&] { return PB::OpenProgressBar(owner, st.arg); }); break;
                case Op::Show: tresk::testsupport::asPressOf(owner, [&] { bar->show(st.arg); }); break;
                case Op::Seconds: seconds(st.arg); break;
                case Op::Percent: bar->updatePercent(st.arg); break;
                case Op::Event: progress(st.arg); break;
                // The point is in the button's own space and is turned into a world position, so
                // the tap takes the way of a real touch. A row therefore needs ten seconds before
                // its Cancel, for the button to be visible.
                case Op::Cancel: harness_.tap(bar->cancelButton()->convertToWorldSpace({100, 35})); break;
                case Op::Back: harness_.key(engine::KeyCode::Back); break;
            }
            // The bar is read after steps that hide it too: hiding must leave the window alive
            // under its owner, with its percent still readable.
            EXPECT_EQ(bar->isShow(), st.shown);
            EXPECT_EQ(bar->percent(), st.percent);
            // This is the button's own flag, not whether it can be seen: after Cancel the window
            // is hidden and the expected value is still true.
            EXPECT_EQ(bar->cancelButton()->isVisible(), st.cancelShown);
            EXPECT_FALSE(bar->retryButton()->isVisible());
            EXPECT_EQ(ticks_.count, st.ticks);
        }
        // Show on a window that is already shown must leave the tip alone, so the first row still
        // expects "uploading" after asking for a download. Show after the back key does change it,
        // to "rebuilding".
        EXPECT_EQ(bar->tipsText()->getString(), s.tip);
        // Takes the window away before the next scenario, as a bar left open would go on hearing
        // the events sent there.
        tresk::testsupport::closeAsPress(owner);
    }
}

// Follows one bar past the events before, during and after its own upload. Only the first end that
// comes while it is shown may hide it and be recorded.
TEST_F(ProgressBarTest, AShownBarDrawsOnlyItsOwnUploadAndOnlyItsEndHidesIt) {
    // An earlier upload ended at 100 before this bar showed: the bar starts at 0 and waits.
    progress(100);
    engine::Node* owner = parent();
    PB* bar = tresk::testsupport::asPressOf(owner, [&] { return PB::OpenProgressBar(owner, PB::PROGRESS_UPLOAD); });
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isShow());
    // The 100 sent before the opening must not be remembered, or the new bar would start full or
    // hide at once.
    EXPECT_EQ(bar->percent(), 0);
    EXPECT_EQ(bar->uploadEnd(), PB::UploadEnd::None);
    // Its own steps draw; a step at the top of the bar is still no end.
    progress(80);
    EXPECT_EQ(bar->percent(), 80);
    EXPECT_TRUE(bar->isShow());
    progress(100);
    EXPECT_FALSE(bar->isShow());
    EXPECT_EQ(bar->uploadEnd(), PB::UploadEnd::Done);
    // The end is used up: a later failure report changes nothing the screen decides by.
    progress(-1);
    EXPECT_EQ(bar->uploadEnd(), PB::UploadEnd::Done);
    tresk::testsupport::closeAsPress(owner);
}

// A parent has at most one progress window, found by its child name. Opening another removes the
// one there and starts from fresh state; closing with no window, or with no parent, does nothing.
TEST_F(ProgressBarTest, OpenReplacesTheParentsWindow) {
    engine::Node* owner = parent();
    // The reference keeps the first window alive after its parent lets it go. Its parent can then
    // still be read, and the second window cannot be given the same address, which the comparison
    // below depends on.
    engine::RefPtr<PB> first(tresk::testsupport::asPressOf(owner, [&] { return PB::OpenProgressBar(owner, PB::PROGRESS_DOWNLOAD); }));
    // Gives the first window a percent and an elapsed time other than zero, so the zeros expected
    // of the second show that nothing was taken over.
    first->updatePercent(50);
    seconds(4);
    PB* second = tresk::testsupport::asPressOf(owner, [&] { return PB::OpenProgressBar(owner, PB::PROGRESS_UPLOAD); });
    ASSERT_NE(second, first.get());
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(owner->getChildByName(PB::kChildName), second);
    // The name lookup alone would not notice an old window left beside the new one; the count of
    // children does.
    EXPECT_EQ(owner->getChildren().size(), 1u);
    EXPECT_EQ(second->tipsText()->getString(), "uploading");
    EXPECT_EQ(second->percent(), 0);
    EXPECT_EQ(second->elapsedTime(), 0.f);
    tresk::testsupport::asPressOf(owner, [&] { PB::CloseProgressBar(owner); });
    EXPECT_EQ(owner->getChildByName(PB::kChildName), nullptr);
    tresk::testsupport::asPressOf(owner, [&] { PB::CloseProgressBar(owner); });  // nothing left to close
    tresk::testsupport::asPressOf(owner, [&] { PB::CloseProgressBar(nullptr); });
    EXPECT_EQ(tresk::testsupport::asPressOf(nullptr, [&] { return PB::OpenProgressBar(nullptr, PB::PROGRESS_UPLOAD); }), nullptr);
}

// A kind the bar does not know is not refused: the window still opens and shows, and only its tip
// is left as it was.
TEST_F(ProgressBarTest, AnUnknownKindKeepsTheTip) {
    engine::Node* owner = parent();
    PB* bar = tresk::testsupport::asPressOf(owner, [&] { return PB::OpenProgressBar(owner, 9); });
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isShow());
    EXPECT_EQ(bar->tipsText()->getString(), "");
}

// The end is what the screen can ask for after the bar has hidden, and the first one counts: -1
// followed by 100 stays Failed, while 20 and 99 end nothing.
TEST_F(ProgressBarTest, RecordsHowTheUploadEnded) {
    struct Case {
        int type;
        std::vector<int> events;
        PB::UploadEnd end;
        // Reports of an upload that ended before the bar opened: no end of the one it shows.
        std::vector<int> before = {};
    };
    // The last two rows send 20 and 100 before the opening. With nothing after it the end is None,
    // and with 40 and -1 after it the end is Failed, so the earlier Done has no say.
    const Case cases[] = {
        {PB::PROGRESS_UPLOAD, {20, 100}, PB::UploadEnd::Done},
        {PB::PROGRESS_UPLOAD_FOR_TEST_ROOM, {20, -1}, PB::UploadEnd::Failed},
        {PB::PROGRESS_UPLOAD, {20, 99}, PB::UploadEnd::None},
        {PB::PROGRESS_UPLOAD, {-1, 100}, PB::UploadEnd::Failed},
        {PB::PROGRESS_DOWNLOAD, {100}, PB::UploadEnd::None},
        {PB::PROGRESS_UPLOAD, {}, PB::UploadEnd::None, {20, 100}},
        {PB::PROGRESS_UPLOAD, {40, -1}, PB::UploadEnd::Failed, {20, 100}},
    };
    for (const Case& c : cases) {
        engine::Node* owner = parent();
        for (int v : c.before) progress(v);
        PB* bar = tresk::testsupport::asPressOf(owner, [&] { return PB::OpenProgressBar(owner, c.type); });
        for (int v : c.events) progress(v);
        EXPECT_EQ(bar->uploadEnd(), c.end) << c.type << " " << c.before.size();
        // An upload that ended by itself, well or badly, must not look like one the player called
        // off.
        EXPECT_FALSE(bar->wasCancelled());
        tresk::testsupport::closeAsPress(owner);
    }
}

// A bar made again from its record, where another owner holds it, waits for the same end as the
// first from its opening: both hide at it and record it, and a download's waits for none.
TEST_F(ProgressBarTest, ACopyFromTheRecordWaitsForTheSameEnd) {
    // Hiding and recording are separate expectations, because the list rebuild hides at -1 yet
    // records None.
    struct Case {
        int type;
        int end;
        bool hidden;
        PB::UploadEnd recorded;
    };
    const Case cases[] = {
        {PB::PROGRESS_UPLOAD, 100, true, PB::UploadEnd::Done},
        {PB::PROGRESS_UPLOAD_FOR_TEST_ROOM, -1, true, PB::UploadEnd::Failed},
        {PB::PROGRESS_RESET_MAP_LIST, -1, true, PB::UploadEnd::None},
        {PB::PROGRESS_DOWNLOAD, -1, false, PB::UploadEnd::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        engine::Node* owner = parent();
        // Two owners are needed since opening a window replaces the one its parent already has.
        engine::Node* other = parent();
        PB* first = tresk::testsupport::asPressOf(owner, [&] { return PB::OpenProgressBar(owner, c.type); });
        ASSERT_NE(first, nullptr);
        ASSERT_NE(first->windowRecord(), nullptr);
        PB* copy = dynamic_cast<PB*>(tresk::testsupport::asPressOf(
            other, [&] { return ui::neighbours::WindowClasses::again(*first->windowRecord(), other); }));
        ASSERT_NE(copy, nullptr);
        // The copy is attached here by the test, under the same child name that an opened bar has.
        other->addChild(copy, 0, PB::kChildName);
        EXPECT_TRUE(copy->isShow());
        EXPECT_EQ(copy->progressType(), c.type);
        // One event reaches both bars. The 40 is no end for any kind, so the value after it is the
        // first that could hide them.
        progress(40);
        progress(c.end);
        for (PB* bar : {first, copy}) {
            EXPECT_EQ(bar->isShow(), !c.hidden);
            EXPECT_EQ(bar->uploadEnd(), c.recorded);
        }
        tresk::testsupport::closeAsPress(owner);
        tresk::testsupport::closeAsPress(other);
    }
}

// Points the resource root at the fixtures' layouts, where opening must give null, log the class
// name and leave no half-built child on the parent.
TEST_F(ProgressBarTest, ALayoutWithoutItsBarOpensNothing) {
    auto& files = engine::FileUtils::getInstance();
    // FileUtils is one shared instance, so the root is kept here and put back below. The check in
    // between is an EXPECT, which goes on after a failure, so the root is restored even then.
    const std::string root = files.getResourceRoot();
    files.setResourceRoot(TRESK_SOURCE_DIR + "/tests/fixtures/workshop_screens");
    engine::Node* owner = parent();
    EXPECT_EQ(tresk::testsupport::asPressOf(owner, [&] { return PB::OpenProgressBar(owner, PB::PROGRESS_UPLOAD); }), nullptr);
    files.setResourceRoot(root);
    EXPECT_TRUE(harness_.logs.contains("WorkshopProgressBar"));
    EXPECT_EQ(owner->getChildByName(PB::kChildName), nullptr);
}

}  // namespace
}  // namespace workshoptest
