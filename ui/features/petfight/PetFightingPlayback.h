#pragma once

// The pet battle playback's step scheduler: one pass per frame starts at most one step of the
// battle record, in round and step order, and the step ends when the longest of its
// presentations ends. Counted in frames, never by a clock; the presentations themselves are
// the view's, reached through StepPresenter.

#include <string>

#include "ui/features/petfight/PetFightingBattleRecord.h"

// What a presentation leaves the scheduler to wait for: a timeline's last frame or an effect
// armature's "stand_0", named by an opaque token the presenter compares, for so many frames.
struct StepWait {
    bool onTimeline = true;
    const void* token = nullptr;
    int frames = 0;
};

class StepPresenter {
public:
    virtual ~StepPresenter() = default;
    // Shows one atomic step whose operands parsed; the scheduler never calls it otherwise.
    virtual StepWait presentStep(const PetFightingBattleAtomicStep& step, const PetFightingStepOperands& operands) = 0;
};

class PetFightingPlayback {
public:
    enum State : int { kCreated = 0, kVersus = 1, kRunning = 2, kOver = 3, kFinished = 4 };
    // Frames a step may run past the frames its presentation gave before it ends anyway.
    static constexpr int kStepMarginFrames = 60;

    PetFightingPlayback(PetFightingBattleRecord& record, StepPresenter& presenter)
        : record_(record), presenter_(presenter) {}

    // The screen is set up and the versus screen shows.
    void start();
    // The versus screen ended; a skip already waiting for its result window keeps it.
    void versusEnded() {
        if (state_ != kOver) state_ = kRunning;
    }
    // One frame: true when the result window opens now (the state moves from 3 to 4).
    bool frame();
    // One scheduler pass (state 2 only through frame()).
    void pass();
    // The skip to the result.
    void skip();
    // A timeline reached its last frame; an armature completed a movement, or was replaced or
    // left the tree.
    void timelineEnded(const void* token);
    void armatureEnded(const void* token, const std::string& movement);
    void armatureGone(const void* token);

    int state() const { return state_; }
    int roundIndex() const { return round_; }
    int stepIndex() const { return step_; }
    int roundNumber() const { return roundNumber_; }
    const StepWait& awaited() const { return awaited_; }
    bool awaiting() const { return awaiting_; }

private:
    void runStep(int round, int step);
    StepWait presentAtomic(const PetFightingBattleAtomicStep& a);
    void finishCurrent();
    bool battleOver() const;

    PetFightingBattleRecord& record_;
    StepPresenter& presenter_;
    int state_ = kCreated;
    int round_ = -1;
    int step_ = -1;
    int roundNumber_ = 0;
    StepWait awaited_;
    bool awaiting_ = false;
    int runningFrames_ = 0;
};
