#pragma once

// What the star-protection card does on a frame once the fight level panel has settled: the
// card's flags and the panel's outcome meet here, so the rule is one pure function that the
// card asks each frame and then acts on, whatever the order its events came in.

namespace battleresult {

enum class StarCardStep {
    None,
    // The automatic road: the result undoes the lost star or tier.
    ApplyForLevel,
    // The automatic road: the result refills the spent protect score.
    ApplyForScore,
    // The video road: the keep-stars video is offered, once.
    OfferVideo,
    // The video road: the result the video bought is replayed.
    ApplyVideoResult,
};

struct StarCardState {
    // The panel's steps are done and its gauge idle.
    bool settled = false;
    bool levelDown = false;
    bool scoreSpent = false;
    bool scoreDrained = false;
    // A card is spent on its own (the switch is on and cards are left).
    bool autoUse = false;
    bool levelApplied = false;
    bool scoreApplied = false;
    // A result is at hand (it may come before or after the panel settles).
    bool resultPending = false;
    bool canWatchVideo = false;
    bool videoOffered = false;
    // A result came since the last one was replayed.
    bool resultArrived = false;
};

StarCardStep chooseStarCardStep(const StarCardState& s);

}  // namespace battleresult
