// The one rule by which the star-protection card picks its step on a frame.

#include <gtest/gtest.h>

#include "battle/ui/StarCardChoice.h"

using battleresult::chooseStarCardStep;
using battleresult::StarCardState;
using battleresult::StarCardStep;

namespace {

// Starts from a settled panel, since an unsettled one answers None whatever else is set, and the
// rows expecting None would then pass for the wrong reason.
StarCardState settled() {
    StarCardState s;
    s.settled = true;
    return s;
}

// Walks the road taken with autoUse set. The lost level comes first and the score waits behind it:
// levelDown with levelApplied and a drained score gives ApplyForScore, while levelDown without
// levelApplied gives ApplyForLevel or None.
TEST(StarCardChoice, AutomaticRoadWaitsForAResultAndAppliesEachKindOnce) {
    struct Case {
        const char* what;
        bool levelDown, scoreSpent, scoreDrained, levelApplied, scoreApplied, pending;
        StarCardStep step;
    };
    // Rows are filled by position, so the flags must keep the order of the struct: levelDown,
    // scoreSpent, scoreDrained, levelApplied, scoreApplied, pending.
    const Case cases[] = {
        {"a loss with a result", true, false, false, false, false, true, StarCardStep::ApplyForLevel},
        {"a loss before its result", true, false, false, false, false, false, StarCardStep::None},
        {"a loss already undone", true, false, false, true, false, true, StarCardStep::None},
        // A pending loss keeps the score road shut even when the score was spent too.
        {"a loss before its result, score spent", true, true, true, false, false, false, StarCardStep::None},
        {"a drained score with a result", false, true, true, false, false, true, StarCardStep::ApplyForScore},
        {"a score still draining", false, true, false, false, false, true, StarCardStep::None},
        {"a score already refilled", false, true, true, false, true, true, StarCardStep::None},
        {"a loss undone, then the drained score", true, true, true, true, false, true, StarCardStep::ApplyForScore},
        {"nothing lost", false, false, false, false, false, true, StarCardStep::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StarCardState s = settled();
        s.autoUse = true;
        s.levelDown = c.levelDown;
        s.scoreSpent = c.scoreSpent;
        s.scoreDrained = c.scoreDrained;
        s.levelApplied = c.levelApplied;
        s.scoreApplied = c.scoreApplied;
        s.resultPending = c.pending;
        s.canWatchVideo = true;  // the automatic road leaves the video aside
        EXPECT_EQ(chooseStarCardStep(s), c.step);
    }
}

// autoUse keeps its default here, which leaves the choice to the video road. A spent score is
// enough for the offer; scoreDrained stays unset, though the automatic road waits for it.
TEST(StarCardChoice, VideoRoadOffersOnceThenReplaysEachResultThatComes) {
    struct Case {
        const char* what;
        bool canWatch, levelDown, scoreSpent, offered, arrived;
        StarCardStep step;
    };
    const Case cases[] = {
        {"a loss", true, true, false, false, false, StarCardStep::OfferVideo},
        {"a spent score", true, false, true, false, true, StarCardStep::OfferVideo},
        {"offered, no result yet", true, true, false, true, false, StarCardStep::None},
        {"offered, a result came", true, true, false, true, true, StarCardStep::ApplyVideoResult},
        {"no video to watch", false, true, false, false, true, StarCardStep::None},
        {"nothing lost", true, false, false, false, true, StarCardStep::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StarCardState s = settled();
        s.canWatchVideo = c.canWatch;
        s.levelDown = c.levelDown;
        s.scoreSpent = c.scoreSpent;
        s.videoOffered = c.offered;
        s.resultArrived = c.arrived;
        // Held true in every row, so the two offered rows differ in resultArrived alone: a pending
        // result without an arrival still gives None.
        s.resultPending = true;
        EXPECT_EQ(chooseStarCardStep(s), c.step);
    }
}

// Tries both roads on an unsettled panel. The last step changes nothing but settled, and the same
// state then yields OfferVideo, which shows that this flag was what held it back.
TEST(StarCardChoice, NothingHappensBeforeThePanelSettles) {
    StarCardState s;
    s.autoUse = true;
    s.levelDown = true;
    s.resultPending = true;
    EXPECT_EQ(chooseStarCardStep(s), StarCardStep::None);
    s.autoUse = false;
    s.canWatchVideo = true;
    EXPECT_EQ(chooseStarCardStep(s), StarCardStep::None);
    s.settled = true;
    EXPECT_EQ(chooseStarCardStep(s), StarCardStep::OfferVideo);
}

}  // namespace
