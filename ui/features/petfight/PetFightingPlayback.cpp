/*
 * Plays a battle record one frame at a time, handing each step to the presenter and waiting for
 * its longest presentation to end. While running, frame() calls pass(), which makes at most one
 * move: on to the next round, or the start of one step. A step ends through an end callback
 * carrying the awaited token, through the frame limit, or at once when nothing needs waiting for.
 * The started and finished marks in record_.states are what pass() steers by.
 */
#include "ui/features/petfight/PetFightingPlayback.h"

#include "engine/base/Log.h"

void PetFightingPlayback::start() {
    round_ = 0;
    step_ = 0;
    roundNumber_ = 1;
    state_ = kVersus;
}

bool PetFightingPlayback::frame() {
    if (state_ == kOver) {
        // The end is reported on the frame after kOver is set, and the state moves on so that the
        // next call does not report it again.
        state_ = kFinished;
        return true;
    }
    if (state_ != kRunning) return false;
    // A presentation whose end never comes (an animation cut short, a callback lost) must not
    // hold the battle: the step ends a margin after the frames it announced.
    if (awaiting_ && ++runningFrames_ > awaited_.frames + kStepMarginFrames) {
        engine::log("pet battle: step %d of round %d ended after %d frames without its animation's end", step_,
                    round_, runningFrames_);
        finishCurrent();
    }
    pass();
    return false;
}

bool PetFightingPlayback::battleOver() const {
    // Empty rounds count as finished, so the last round with steps decides.
    if (record_.lastRoundWithSteps < 0) return true;
    // back() needs a round with at least one step, which buildRecord ensures for any index of 0 or
    // more.
    return record_.states[static_cast<size_t>(record_.lastRoundWithSteps)].back().finished;
}

void PetFightingPlayback::pass() {
    const int rounds = static_cast<int>(record_.rounds.size());
    if (rounds == 0 || battleOver()) {
        state_ = kOver;
        return;
    }
    if (round_ >= rounds || round_ < 0) {
        state_ = kFinished;
        return;
    }
    std::vector<StateOf>& states = record_.states[static_cast<size_t>(round_)];
    if (states.empty()) {
        // Only round_ moves here, so an empty round uses up no displayed number: with rounds of
        // steps, none, steps, the third is shown as round 2.
        ++round_;
        return;
    }
    if (states.back().finished) {
        ++round_;
        ++roundNumber_;
        return;
    }
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].finished) continue;
        step_ = static_cast<int>(i);
        // A step that has started but not finished is left alone, which holds back the steps after
        // it.
        if (!states[i].started) runStep(round_, step_);
        return;
    }
    ++round_;
}

void PetFightingPlayback::runStep(int round, int step) {
    StateOf& s = record_.states[static_cast<size_t>(round)][static_cast<size_t>(step)];
    s.started = true;
    StepWait kept;
    bool any = false;
    for (const PetFightingBattleAtomicStep& a : record_.rounds[static_cast<size_t>(round)].steps[static_cast<size_t>(step)]) {
        const StepWait w = presentAtomic(a);
        // The first of the longest; nothing of 0 frames or less.
        if (w.frames > (any ? kept.frames : 0)) {
            kept = w;
            any = true;
        }
    }
    awaited_ = kept;
    awaiting_ = any;
    runningFrames_ = 0;
    // With nothing to wait for, no callback would ever come, so the step finishes here and the
    // next pass moves on.
    if (!any && state_ != kFinished) s.finished = true;
}

StepWait PetFightingPlayback::presentAtomic(const PetFightingBattleAtomicStep& a) {
    const auto operands = petbattle::parseOperands(a);
    if (!operands) return {};
    return presenter_.presentStep(a, *operands);
}

void PetFightingPlayback::finishCurrent() {
    // Cleared first, so a second end signal for the same step is ignored. The bounds checks cover
    // a signal arriving after skip(), which puts round_ past the last round.
    awaiting_ = false;
    if (round_ < 0 || step_ < 0 || round_ >= static_cast<int>(record_.states.size())) return;
    auto& states = record_.states[static_cast<size_t>(round_)];
    if (step_ >= static_cast<int>(states.size())) return;
    states[static_cast<size_t>(step_)].started = true;
    states[static_cast<size_t>(step_)].finished = true;
}

void PetFightingPlayback::skip() {
    round_ = static_cast<int>(record_.rounds.size());
    state_ = kOver;
}

void PetFightingPlayback::timelineEnded(const void* token) {
    // The token is compared by identity only, never dereferenced, so a late end from an earlier
    // presentation cannot finish the current step.
    if (!awaiting_ || !awaited_.onTimeline || token == nullptr || token != awaited_.token || state_ == kFinished)
        return;
    finishCurrent();
}

void PetFightingPlayback::armatureEnded(const void* token, const std::string& movement) {
    // Only the end of the "stand_0" movement counts; other movements of the awaited armature leave
    // the step waiting.
    if (movement != "stand_0" || !awaiting_ || awaited_.onTimeline || token == nullptr || token != awaited_.token ||
        state_ == kFinished)
        return;
    finishCurrent();
}

// An armature removed early will not send its movement end, so its going ends the step without
// waiting for the frame limit.
void PetFightingPlayback::armatureGone(const void* token) {
    if (!awaiting_ || awaited_.onTimeline || token == nullptr || token != awaited_.token || state_ == kFinished) return;
    engine::log("pet battle: the awaited effect went before its end; step %d of round %d ends", step_, round_);
    finishCurrent();
}
