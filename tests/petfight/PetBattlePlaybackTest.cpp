// The pet battle record built from recorded server battles, and its step scheduler driven by a
// scripted presenter whose animations end when the test says: grouping, own side, operands,
// the frame each step starts, the waits, skips, late ends and the safety ends.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/petfight/BattleFixtures.h"
#include "ui/features/petfight/PetFightingPlayback.h"

namespace {

using namespace battlefix;
using petbattle::buildRecord;

// Builds a record as the tests need it, by default for checkpoint {3, 7, 2, 0} and with no
// opponent id, which makes it a stage battle and not one between players.
PetFightingBattleRecord recordOf(const Battle& b, const PetFightingCheckpoint& c = {3, 7, 2, 0},
                                 const std::string& opponent = "") {
    PetFightingBattleRecord r = buildRecord(result(b), c, opponent);
    // buildRecord is not told who the player is, so the own side is looked up afterwards from the
    // finished participant list.
    r.selfIndex = petbattle::findSelfIndex(r.players, kSelfId);
    return r;
}

// Reduces a round to the number of atomic steps in each of its steps, so a grouping can be
// compared as one short vector.
std::vector<size_t> stepSizes(const PetFightingBattleRound& r) {
    std::vector<size_t> out;
    for (const auto& s : r.steps) out.push_back(s.size());
    return out;
}

TEST(PetBattleRecord, NeighboursWithEqualGroupsFormOneStepAndEmptyRoundsKeepTheirPlace) {
    Battle b = noRounds();
    auto atom = [](int group) { return Atom{kSelf, Skip, {}, group}; };
    // Only neighbours join: the groups 5, 5, 7, 5 give steps of 2, 1 and 1 atomic steps, as the
    // last 5 is cut off from the first two by the 7. The third round is left empty on purpose.
    b.rounds = {{atom(5), atom(5), atom(7), atom(5)}, {atom(3), atom(3), atom(3)}, {}, {atom(1)}};
    const PetFightingBattleRecord r = recordOf(b);
    ASSERT_EQ(r.rounds.size(), 4u);
    EXPECT_EQ(stepSizes(r.rounds[0]), (std::vector<size_t>{2, 1, 1}));
    EXPECT_EQ(stepSizes(r.rounds[1]), (std::vector<size_t>{3}));
    EXPECT_TRUE(r.rounds[2].steps.empty());
    // The states run parallel to the rounds and steps, so an empty round keeps an empty entry and
    // the indices after it still match.
    EXPECT_TRUE(r.states[2].empty());
    EXPECT_EQ(r.states[0].size(), 3u);
    EXPECT_EQ(r.rounds[0].iPlayerIdx, -1);
    // This is an index into all rounds with the empty one counted: the last filled round is the
    // fourth, so 3. A battle without any step gives -1.
    EXPECT_EQ(r.lastRoundWithSteps, 3);
    EXPECT_EQ(recordOf(emptyMiddleAndLast()).lastRoundWithSteps, 2);
    EXPECT_EQ(recordOf(noRounds()).lastRoundWithSteps, -1);
}

TEST(PetBattleRecord, RewardCountsPastAnIntStayWhole) {
    Battle b = stageWin();
    // The first count is one above the largest 32-bit signed value and the second is the largest
    // unsigned one. Passing either through an int would change its value, which is why the
    // expected counts are 64-bit.
    b.rewards = {{2001, 2147483648u}, {2002, 4294967295u}};
    const PetFightingBattleRecord r = recordOf(b);
    ASSERT_EQ(r.result.rewards.size(), 2u);
    EXPECT_EQ(r.result.rewards[0].count, int64_t{2147483648});
    EXPECT_EQ(r.result.rewards[1].count, int64_t{4294967295});
}

TEST(PetBattleRecord, ParticipantsResultAndBattleKind) {
    const PetFightingBattleRecord r = recordOf(stageWin());
    ASSERT_EQ(r.players.size(), 2u);
    EXPECT_EQ(r.players[0].szPlayerID, kSelfId);
    EXPECT_EQ(r.players[0].heroIds, (std::vector<int>{kOwnHero}));
    EXPECT_FLOAT_EQ(r.players[0].dodge, 1.5f);
    EXPECT_EQ(r.selfIndex, 0);
    EXPECT_TRUE(r.result.bWin);
    EXPECT_FLOAT_EQ(r.result.fOverHurt, 12.5f);
    EXPECT_EQ(r.result.rewards, (std::vector<PetFightingBattleResult::RewardInfo>{{2001, 3}, {2002, 1}}));
    EXPECT_FALSE(recordOf(loss()).result.bWin);

    struct Case {
        PetFightingCheckpoint checkpoint;
        std::string opponent;
        int kind;
    };
    // A named opponent decides first: the kind is 2 even when the checkpoint's fourth field is 1,
    // as in the last case. Without an opponent that field decides, 1 giving kind 1 and 0 giving
    // kind 0.
    for (const Case& c : {Case{{1, 1, 1, 0}, "rival-7", 2}, Case{{4, 2, 1, 1}, "", 1}, Case{{3, 7, 2, 0}, "", 0},
                          Case{{3, 7, 2, 1}, "rival", 2}}) {
        const PetFightingBattleRecord k = recordOf(pvpWin(), c.checkpoint, c.opponent);
        EXPECT_EQ(k.result.battleKind, c.kind) << c.opponent;
        // The flag depends on the opponent id alone, so kind 1 is not a battle between players.
        EXPECT_EQ(k.isPvp, !c.opponent.empty());
    }
}

TEST(PetBattleRecord, OwnSideIsTheLastMatchAndNeverAParticipantWithoutId) {
    using P = PetFightingBattlePlayerInfo;
    auto player = [](int idx, std::string id) {
        P p;
        p.iPlayerIdx = idx;
        p.szPlayerID = std::move(id);
        return p;
    };
    // The result is the participant's own player index and not its place in the list: the second
    // "me" stands at place 1 but carries index 5.
    EXPECT_EQ(petbattle::findSelfIndex({player(2, "me"), player(5, "me"), player(7, "x")}, "me"), 5);
    EXPECT_EQ(petbattle::findSelfIndex({player(2, ""), player(5, "x")}, "me"), -1);
    // An empty own id matches nobody, not even a participant whose id is empty too. Otherwise a
    // client without a player would take over a side.
    EXPECT_EQ(petbattle::findSelfIndex({player(2, "")}, ""), -1);
    EXPECT_EQ(recordOf(noOwnParticipant()).selfIndex, -1);
    // A player index beyond int range names nobody; 41 pets are cut to the 40 sites.
    const PetFightingBattleRecord many = recordOf(manyPets());
    EXPECT_EQ(many.players[0].petIds.size(), kPetBattleMaxPetsPerSide);
    EXPECT_EQ(many.players[1].iPlayerIdx, kPetBattleNoPlayer);
    // A step whose player index cannot be held belongs to nobody, while the own side's step in the
    // same round is still recognised.
    EXPECT_FALSE(many.isSelf(many.rounds[0].steps[0][0].iPlayerIdx));
    EXPECT_TRUE(many.isSelf(many.rounds[0].steps[1][0].iPlayerIdx));
}

TEST(PetBattleRecord, OperandsParseOnlyWithTheirCountAndType) {
    struct Case {
        int kind;
        std::vector<std::string> vars;
        bool shown;
    };
    // HealHp takes exactly two operands, while Dead and Skip accept whatever they are given.
    // SufferAtk wants a whole number and then two finite numbers, so a decimal comma, nan and
    // 1e40, which is beyond a float, are refused. CallSkill wants two integers and refuses a
    // fraction, a value past an int and a leading space. The kinds 0 and 11 have no operands to
    // parse and are refused even when empty.
    const Case cases[] = {
        {HealHp, {"5"}, false},          {HealHp, {"5", "60", "1"}, false}, {HealHp, {"5", "60"}, true},
        {Dead, {}, true},                {Dead, {"1", "2", "3"}, true},     {Skip, {"x"}, true},
        {SufferAtk, {"0", "12,5", "80"}, false}, {SufferAtk, {"0", "nan", "80"}, false},
        {SufferAtk, {"0", "1e40", "80"}, false}, {SufferAtk, {"0", "12.5", "80"}, true},
        {SufferAtk, {"0.5", "12", "80"}, false}, {CallSkill, {"-1", "0"}, true},
        {CallSkill, {"4000170.5", "801"}, false}, {CallSkill, {"99999999999", "801"}, false},
        {CallSkill, {" 7", "801"}, false},     {HeroEffect, {"0", "701"}, true},
        {0, {}, false},                  {11, {}, false},                   {RoundDelay, {}, true},
    };
    for (const Case& c : cases) {
        PetFightingBattleAtomicStep a;
        a.stepType = c.kind;
        a.vars = c.vars;
        EXPECT_EQ(petbattle::parseOperands(a).has_value(), c.shown)
            << c.kind << " with " << c.vars.size() << (c.vars.empty() ? "" : " first " + c.vars[0]);
    }
    PetFightingBattleAtomicStep hit;
    hit.stepType = SufferAtk;
    hit.vars = {"2", "12.9", "87.25"};
    const auto o = petbattle::parseOperands(hit);
    // Stops here when parsing fails, since the lines below dereference the result.
    ASSERT_TRUE(o);
    EXPECT_EQ(o->int0, 2);
    // The operands keep their fraction. Cutting 12.9 down to 12 is left to whoever draws it.
    EXPECT_FLOAT_EQ(o->num1, 12.9f);
    EXPECT_FLOAT_EQ(o->num2, 87.25f);
}

// --- the scheduler

// Presents by kind: each kind's length and whether it waits on a timeline; the test ends the
// animations. Tokens are per kind, so two atomic steps of one kind share an animation.
struct Script : StepPresenter {
    std::map<int, int> lengths;
    // A kind that is not listed waits on a timeline, because operator[] inserts false for it.
    std::map<int, bool> onArmature;
    // The array is indexed by the kind itself, which therefore has to stay within 0 to 10. Only
    // the addresses are used, as animation identities, and the stored zeros mean nothing.
    int tokens[11] = {};
    int frame = 0;
    std::vector<std::pair<int, int>> started;  // (frame, kind) of every atomic step shown
    StepWait presentStep(const PetFightingBattleAtomicStep& a, const PetFightingStepOperands&) override {
        started.emplace_back(frame, a.stepType);
        // The length is looked up with find so that a listed 0 stays 0. A kind that is not listed
        // gets 10 frames.
        const auto it = lengths.find(a.stepType);
        return {!onArmature[a.stepType], &tokens[a.stepType], it != lengths.end() ? it->second : 10};
    }
    const void* token(int kind) const { return &tokens[kind]; }
};

// Plays one record with a scripted presenter and counts frames. A test sets the lengths on the
// script, calls versusEnded, and then steps.
struct Playback {
    PetFightingBattleRecord record;
    Script script;
    // The playback is built on the record and the script above it, so both must be declared before
    // it: members are constructed in the order of their declaration.
    PetFightingPlayback playback{record, script};
    // Stays at -1 until the result opens, and then keeps the first frame on which it did.
    int resultFrame = -1;
    int frame = 0;

    // Leaves the playback started but still on its versus screen, so no step plays until the test
    // calls versusEnded.
    explicit Playback(const Battle& b) : record(recordOf(b)) { playback.start(); }
    // One frame: the awaited animation ends once its frames have passed since it started.
    void step(bool animate = true) {
        ++frame;
        // Set before the playback's pass, because the presenter stamps each atomic step it shows
        // with this number.
        script.frame = frame;
        // The end is reported before this frame's pass, so the same frame can go on to the next
        // step. With animate false no end is ever reported, and only the scheduler's own limits
        // can finish a step.
        if (animate && playback.awaiting() && !script.started.empty()) {
            const StepWait& w = playback.awaited();
            if (frame - lastStart() >= w.frames) {
                // An end must come by the channel the wait names, and an armature must also name
                // the movement that ended: the scheduler ignores the other channel and other
                // movements.
                if (w.onTimeline) playback.timelineEnded(w.token);
                else playback.armatureEnded(w.token, "stand_0");
            }
        }
        // The call returns true when the result opens. Only the first time is recorded, so
        // stepping on afterwards does not move the frame.
        if (playback.frame() && resultFrame < 0) resultFrame = frame;
    }
    int lastStart() const { return script.started.back().first; }
    // Frames until the result opens; false after `most`.
    bool toResult(int most = 10000, bool animate = true) {
        for (int i = 0; i < most && resultFrame < 0; ++i) step(animate);
        return resultFrame >= 0;
    }
};

TEST(PetBattleScheduler, StepsStartOnePassAfterTheEndBeforeAndRoundsCostAPass) {
    Battle b = noRounds();
    // The first round has two steps, as its groups differ, and the second has one, so the test
    // covers both the change of step and the change of round.
    b.rounds = {{{kSelf, Skip, {}, 1}, {kFoe, Dead, {}, 2}}, {{kSelf, RoundDelay, {}, 1}}};
    Playback run(b);
    run.script.lengths = {{Skip, 5}, {Dead, 3}, {RoundDelay, 4}};
    // Comes after the lengths are set, and lets the very next frame start the first step.
    run.playback.versusEnded();
    ASSERT_TRUE(run.toResult());
    // Skip starts in frame 1 and ends before frame 6's pass, which starts Dead; Dead ends in
    // frame 9, whose pass moves to round 2; RoundDelay starts in frame 10 and ends in frame 14,
    // whose pass finds the battle over; frame 15 opens the result.
    EXPECT_EQ(run.script.started, (std::vector<std::pair<int, int>>{{1, Skip}, {6, Dead}, {10, RoundDelay}}));
    EXPECT_EQ(run.resultFrame, 15);
    EXPECT_EQ(run.playback.state(), PetFightingPlayback::kFinished);
    EXPECT_EQ(run.playback.roundNumber(), 2);
}

TEST(PetBattleScheduler, EveryRecordedBattleEndsOnItsResult) {
    struct Case {
        const char* name;
        Battle battle;
        // May be smaller than the number of atomic steps the server sent, since it counts only
        // those that reached the presenter.
        int shown;  // atomic steps presented
    };
    const Case cases[] = {
        {"stage win", stageWin(), 17},       {"loss", loss(), 3},
        {"pvp", pvpWin(), 3},                {"no rounds", noRounds(), 0},
        {"empty rounds", emptyMiddleAndLast(), 2}, {"wrong counts", wrongCounts(), 1},
        {"bad numbers", badNumbers(), 1},    {"no own", noOwnParticipant(), 2},
        {"41 pets", manyPets(), 2},
    };
    for (const Case& c : cases) {
        Playback run(c.battle);
        // Kinds left out take the default of 10 frames. HeroEffect is given 0, so a step made of
        // nothing else waits for nothing.
        run.script.lengths = {{SufferAtk, 12}, {HeroEffect, 0}, {CallSkill, 20}};
        run.script.onArmature = {{PetEffect, true}};
        run.playback.versusEnded();
        ASSERT_TRUE(run.toResult()) << c.name;
        EXPECT_EQ(static_cast<int>(run.script.started.size()), c.shown) << c.name;
        // Every step has to end as finished, including one that showed nothing; a step left open
        // would show that the battle had jumped over it.
        for (const auto& states : run.record.states)
            for (const StateOf& s : states) EXPECT_TRUE(s.finished) << c.name;
        // The steps start in order, each after the one before ended.
        for (size_t i = 1; i < run.script.started.size(); ++i)
            EXPECT_GE(run.script.started[i].first, run.script.started[i - 1].first) << c.name;
    }
}

TEST(PetBattleScheduler, NoRoundsOpensTheResultOnTheSecondFrameAfterTheVersus) {
    Playback run(noRounds());
    run.step();
    run.step();
    // Two frames have passed and the versus screen still holds: frames alone do not end it, only
    // its own end does.
    EXPECT_EQ(run.playback.state(), PetFightingPlayback::kVersus);
    run.playback.versusEnded();
    run.step();
    // Frame 3 is the first after the versus screen. Its pass finds no rounds and only marks the
    // battle as over, so the result opens in frame 4.
    EXPECT_EQ(run.playback.state(), PetFightingPlayback::kOver);
    EXPECT_EQ(run.resultFrame, -1);
    run.step();
    EXPECT_EQ(run.resultFrame, 4);
}

TEST(PetBattleScheduler, WaitsForTheFirstOfTheLongestAndNeverForNothing) {
    struct Case {
        const char* what;
        Round step;
        std::map<int, int> lengths;
        int awaitedKind;  // 0: nothing awaited
    };
    const Case cases[] = {
        {"hit longer than effect", {{kFoe, SufferAtk, {"0", "1", "9"}, 1}, {kSelf, PetEffect, {"0", "1"}, 1}},
         {{SufferAtk, 30}, {PetEffect, 20}}, SufferAtk},
        {"effect longer than hit", {{kFoe, SufferAtk, {"0", "1", "9"}, 1}, {kSelf, PetEffect, {"0", "1"}, 1}},
         {{SufferAtk, 10}, {PetEffect, 20}}, PetEffect},
        {"a tie keeps the first", {{kSelf, PetEffect, {"0", "1"}, 1}, {kFoe, SufferAtk, {"0", "1", "9"}, 1}},
         {{SufferAtk, 20}, {PetEffect, 20}}, PetEffect},
        {"hero effect alone", {{kSelf, HeroEffect, {"0", "1"}, 1}}, {{HeroEffect, 0}}, 0},
        {"negative frames", {{kSelf, Skip, {}, 1}}, {{Skip, -4}}, 0},
    };
    for (const Case& c : cases) {
        Battle b = noRounds();
        // The second round gives the playback something to start once a step that waits for
        // nothing has finished. That start is how the case shows the battle did not stall.
        b.rounds = {c.step, {{kSelf, Dead, {}, 9}}};
        Playback run(b);
        run.script.lengths = c.lengths;
        run.script.onArmature = {{PetEffect, true}};
        run.playback.versusEnded();
        // Steps without reporting any end, so the wait is still in place when it is examined.
        run.step(false);
        if (c.awaitedKind == 0) {
            EXPECT_FALSE(run.playback.awaiting()) << c.what;
            // With no frames to wait for, the step is finished in the pass that started it, frame
            // 1. Frame 2 moves to the next round and frame 3 starts Dead.
            EXPECT_TRUE(run.record.states[0][0].finished) << c.what;
            run.step(false);
            run.step(false);
            // Finished in its own pass: the round moves on, then the next step starts.
            EXPECT_EQ(run.script.started.back(), (std::pair<int, int>{3, Dead})) << c.what;
            continue;
        }
        ASSERT_TRUE(run.playback.awaiting()) << c.what;
        // The tokens differ by kind, so this tells which atomic step of the group is awaited. In
        // the tie both take 20 frames, and PetEffect wins because it stands first.
        EXPECT_EQ(run.playback.awaited().token, run.script.token(c.awaitedKind)) << c.what;
        EXPECT_EQ(run.playback.awaited().onTimeline, c.awaitedKind != PetEffect) << c.what;
    }
}

TEST(PetBattleScheduler, OnlyTheAwaitedEndFinishesAStep) {
    Battle b = noRounds();
    b.rounds = {{{kSelf, PetEffect, {"0", "1"}, 1}}, {{kSelf, Skip, {}, 1}}};
    Playback run(b);
    run.script.onArmature = {{PetEffect, true}};
    run.playback.versusEnded();
    run.step(false);
    ASSERT_TRUE(run.playback.awaiting());
    // The token the step waits for. Each call below gets one thing wrong about the end, and none
    // of them may finish the step.
    const void* effect = run.script.token(PetEffect);
    run.playback.timelineEnded(effect);                 // a timeline end for an armature wait
    run.playback.armatureEnded(effect, "stand_1");      // another movement
    run.playback.armatureEnded(run.script.token(Skip), "stand_0");  // another armature
    run.playback.armatureEnded(nullptr, "stand_0");
    EXPECT_FALSE(run.record.states[0][0].finished);
    // Now the channel, the armature and the movement all match, and the step finishes inside the
    // call without needing a frame.
    run.playback.armatureEnded(effect, "stand_0");
    EXPECT_TRUE(run.record.states[0][0].finished);

    // A replaced armature ends the step that waited for it.
    Playback replaced(b);
    replaced.script.onArmature = {{PetEffect, true}};
    replaced.playback.versusEnded();
    replaced.step(false);
    // The loss of an armature nobody waits for leaves the step open.
    replaced.playback.armatureGone(replaced.script.token(Skip));
    EXPECT_FALSE(replaced.record.states[0][0].finished);
    replaced.playback.armatureGone(replaced.script.token(PetEffect));
    EXPECT_TRUE(replaced.record.states[0][0].finished);
}

TEST(PetBattleScheduler, AStepWhoseEndNeverComesEndsAfterItsMargin) {
    Battle b = noRounds();
    b.rounds = {{{kSelf, Skip, {}, 1}, {kSelf, Dead, {}, 2}}};
    Playback run(b);
    run.script.lengths = {{Skip, 8}, {Dead, 8}};
    run.playback.versusEnded();
    run.step(false);  // Skip starts at frame 1
    // Skip starts in frame 1, so after this loop exactly its 8 frames and the whole margin have
    // passed. That is still within the limit.
    for (int i = 0; i < 8 + PetFightingPlayback::kStepMarginFrames; ++i) run.step(false);
    EXPECT_FALSE(run.record.states[0][0].finished);
    run.step(false);
    // One frame past the limit finishes the step, and the same pass already starts Dead.
    EXPECT_TRUE(run.record.states[0][0].finished);
    EXPECT_EQ(run.script.started.back().second, Dead);
    // Dead gets no end either, so the battle reaches its result by the limits alone.
    EXPECT_TRUE(run.toResult(1000, false));
}

TEST(PetBattleScheduler, SkipDuringTheVersusOpensTheResultAndPlaysNothing) {
    Playback run(stageWin());
    std::vector<int> states;
    // Skips while the versus screen still shows, before any frame has passed.
    run.playback.skip();
    states.push_back(run.playback.state());
    run.step();
    states.push_back(run.playback.state());
    EXPECT_EQ(run.resultFrame, 1);
    run.playback.versusEnded();
    states.push_back(run.playback.state());
    run.step();
    states.push_back(run.playback.state());
    // The states after the skip, after the frame that opens the result, after a late versus end,
    // and after one more frame. The late end takes the state from 4 back to 2, and the next frame
    // returns it to 4 with no step started.
    EXPECT_EQ(states, (std::vector<int>{3, 4, 2, 4}));
    EXPECT_TRUE(run.script.started.empty());
    EXPECT_EQ(run.playback.roundIndex(), 3);
    // A versus end before the skip's result opened keeps the result coming.
    Playback early(stageWin());
    // The same two calls without a frame between them: the versus end arrives before the skip's
    // result has opened and must not cancel it.
    early.playback.skip();
    early.playback.versusEnded();
    early.step();
    EXPECT_EQ(early.resultFrame, 1);
}

TEST(PetBattleScheduler, LateEndsInTheFinishedStateChangeNothing) {
    Battle b = noRounds();
    b.rounds = {{{kSelf, Skip, {}, 1}}};
    Playback run(b);
    run.playback.versusEnded();
    run.step(false);
    ASSERT_TRUE(run.playback.awaiting());
    // Skips in the middle of a wait, so the step is abandoned and not finished.
    run.playback.skip();
    run.step(false);
    ASSERT_EQ(run.playback.state(), PetFightingPlayback::kFinished);
    // The end would match the abandoned wait in every detail, but in the finished state it is
    // ignored and the step stays unfinished.
    run.playback.timelineEnded(run.script.token(Skip));
    EXPECT_FALSE(run.record.states[0][0].finished);
    EXPECT_EQ(run.playback.state(), PetFightingPlayback::kFinished);
}

}  // namespace
