/*
 * Picks the card's next step from the flags alone and remembers nothing, so the caller must record
 * each step it carries out or the same one comes back.
 */
#include "battle/ui/StarCardChoice.h"

namespace battleresult {

StarCardStep chooseStarCardStep(const StarCardState& s) {
    if (!s.settled) return StarCardStep::None;
    if (s.autoUse) {
        if (s.levelDown && !s.levelApplied) return s.resultPending ? StarCardStep::ApplyForLevel : StarCardStep::None;
        // Reached only once no unapplied level loss is left.
        if (s.scoreSpent && !s.scoreApplied && s.scoreDrained)
            return s.resultPending ? StarCardStep::ApplyForScore : StarCardStep::None;
        return StarCardStep::None;
    }
    if (!s.canWatchVideo || !(s.levelDown || s.scoreSpent)) return StarCardStep::None;
    if (!s.videoOffered) return StarCardStep::OfferVideo;
    return s.resultArrived ? StarCardStep::ApplyVideoResult : StarCardStep::None;
}

}  // namespace battleresult
