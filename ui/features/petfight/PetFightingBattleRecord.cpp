/*
 * Converts the server's battle message into the plain record that the playback walks, and parses
 * the text operands of its steps. buildRecord copies participants, rounds and balance, cuts
 * oversized lists at fixed limits with a log line, and lays out one waiting play state per step.
 * Operands stay as text in the record until parseOperands is called on an atomic step, so a
 * malformed one costs that atomic step and not the whole battle. buildRecord leaves selfIndex at
 * -1; findSelfIndex gives the value for it.
 */
#include "ui/features/petfight/PetFightingBattleRecord.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/base/Log.h"

namespace petbattle {

namespace {

// The wire value is unsigned, so a plain cast could turn a large index into an arbitrary negative
// one; such values all become kPetBattleNoPlayer instead.
int recordPlayerIndex(uint32_t v) {
    return v <= static_cast<uint32_t>(std::numeric_limits<int>::max()) ? static_cast<int>(v) : kPetBattleNoPlayer;
}

// Keeps at most the first `most` ids, in order. An id out of range still takes a place, as -1, so
// the positions of the others do not shift.
std::vector<int> recordIds(const google::protobuf::RepeatedField<uint32_t>& ids, size_t most) {
    std::vector<int> out;
    for (uint32_t id : ids) {
        if (out.size() == most) break;
        // Ids beyond int range name no record.
        out.push_back(id <= static_cast<uint32_t>(std::numeric_limits<int>::max()) ? static_cast<int>(id) : -1);
    }
    return out;
}

PetFightingBattlePlayerInfo recordPlayer(const pto::logic::PetFightBattlePlayer& p) {
    PetFightingBattlePlayerInfo info;
    info.iPlayerIdx = recordPlayerIndex(p.playeridx());
    // A participant sent without an id keeps an empty one, which findSelfIndex never matches.
    if (p.has_guid()) info.szPlayerID = p.guid();
    info.heroIds = recordIds(p.heroids(), std::numeric_limits<size_t>::max());
    if (static_cast<size_t>(p.petids_size()) > kPetBattleMaxPetsPerSide)
        engine::log("pet battle: participant %d has %d pets; the first %zu are shown", info.iPlayerIdx,
                    p.petids_size(), kPetBattleMaxPetsPerSide);
    info.petIds = recordIds(p.petids(), kPetBattleMaxPetsPerSide);
    info.hp = p.hp();
    info.dodge = p.dodge();
    info.defence = p.defence();
    info.morale = p.morale();
    info.speed = p.speed();
    info.bFirstRound = p.firstround();
    return info;
}

PetFightingBattleRound recordRound(const pto::logic::PetFightBattleRound& r) {
    PetFightingBattleRound round;
    // An absent index gives -1 for a round but 0 for an atomic step below, so the two defaults
    // must not be merged.
    round.iPlayerIdx = r.has_playeridx() ? recordPlayerIndex(r.playeridx()) : -1;
    if (static_cast<size_t>(r.steps_size()) > kPetBattleMaxAtomicStepsPerRound)
        engine::log("pet battle: a round of %d atomic steps; the first %zu are played", r.steps_size(),
                    kPetBattleMaxAtomicStepsPerRound);
    size_t taken = 0;
    bool open = false;
    for (const auto& s : r.steps()) {
        // The count is compared before it is raised, so exactly kPetBattleMaxAtomicStepsPerRound
        // atomic steps are kept.
        if (taken++ == kPetBattleMaxAtomicStepsPerRound) break;
        PetFightingBattleAtomicStep a;
        a.iPlayerIdx = s.has_playeridx() ? recordPlayerIndex(s.playeridx()) : 0;
        a.stepType = static_cast<int>(s.steptype());
        a.vars.assign(s.vars().begin(), s.vars().end());
        a.iGroupId = s.groupid();
        // Neighbours with equal group ids are shown together.
        if (!open || round.steps.back().back().iGroupId != a.iGroupId) round.steps.emplace_back();
        // Until the first group exists there is no back() to compare with, which is what this flag
        // guards. Only neighbours merge: group ids 1, 1, 2, 1 give three steps of 2, 1 and 1
        // atomic steps.
        open = true;
        round.steps.back().push_back(std::move(a));
    }
    return round;
}

// An opponent id decides first, whatever the checkpoint holds; `spare` only tells the two kinds of
// stage apart.
int recordBattleKind(const PetFightingCheckpoint& c, const std::string& opponentId) {
    if (!opponentId.empty()) return kPetBattleMushGodPvp;
    return c.spare == 1 ? kPetBattleMushGodStage : kPetBattleMapStage;
}

}  // namespace

PetFightingBattleRecord buildRecord(const pto::logic::PetFightBalanceResult& m, const PetFightingCheckpoint& checkpoint,
                                    const std::string& opponentId) {
    PetFightingBattleRecord r;
    r.checkpoint = checkpoint;
    r.opponentId = opponentId;
    r.isPvp = !opponentId.empty();
    for (const auto& p : m.players()) r.players.push_back(recordPlayer(p));
    if (static_cast<size_t>(m.rounds_size()) > kPetBattleMaxRounds)
        engine::log("pet battle: %d rounds; the first %zu are played", m.rounds_size(), kPetBattleMaxRounds);
    for (const auto& round : m.rounds()) {
        if (r.rounds.size() == kPetBattleMaxRounds) break;
        r.rounds.push_back(recordRound(round));
        // Holds an index into r.rounds, taken after the push. The playback reads the last state of
        // this round to tell that the battle is over, so it must name a round that has steps.
        if (!r.rounds.back().steps.empty()) r.lastRoundWithSteps = static_cast<int>(r.rounds.size()) - 1;
    }
    r.result.battleKind = recordBattleKind(checkpoint, opponentId);
    const auto& b = m.balance();
    r.result.fMaxHurt = b.maxhurt();
    r.result.fOverHurt = b.overhurt();
    r.result.bWin = b.win();
    for (const auto& reward : b.rewards())
        r.result.rewards.push_back({static_cast<int32_t>(reward.itemid()), reward.count()});
    // The states mirror the rounds index for index, an empty round getting an empty list. Code
    // that walks one by the other's indices relies on this, so steps must not be added or removed
    // afterwards without their states.
    for (const auto& round : r.rounds) r.states.emplace_back(round.steps.size());
    return r;
}

int findSelfIndex(const std::vector<PetFightingBattlePlayerInfo>& players, const std::string& ownId) {
    int self = -1;
    if (ownId.empty()) return self;
    // There is no break, so the last match wins. A participant without a usable index is passed
    // over even when the id matches.
    for (const auto& p : players)
        if (p.szPlayerID == ownId && p.iPlayerIdx != kPetBattleNoPlayer) self = p.iPlayerIdx;
    return self;
}

std::optional<int> parseInt(const std::string& text) {
    int v = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, v);
    // The whole text must be used up: "12a" stops before the end and is refused, as are a leading
    // space or plus sign and a value beyond int range.
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return v;
}

std::optional<float> parseNumber(const std::string& text) {
    float v = 0.f;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, v);
    // from_chars also reads "inf" and "nan" as floats, so finiteness needs its own test.
    if (ec != std::errc() || ptr != end || text.empty() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<PetFightingStepOperands> parseOperands(const PetFightingBattleAtomicStep& step) {
    using K = pto::logic::PetFightBattleRound;
    PetFightingStepOperands o;
    o.kind = step.stepType;
    const auto& v = step.vars;
    // Reads v[a] without a bounds check; the cases below test the operand count first and rely on
    // && to stop there.
    auto ints = [&](size_t a, int& out) {
        auto x = parseInt(v[a]);
        if (x) out = *x;
        return x.has_value();
    };
    auto nums = [&](size_t a, float& out) {
        auto x = parseNumber(v[a]);
        if (x) out = *x;
        return x.has_value();
    };
    bool ok = false;
    switch (step.stepType) {
        case K::STEP_HERO_SKILL:
        case K::STEP_CALL_SKILL:
        case K::STEP_PET_EFFECT:
        case K::STEP_HERO_EFFECT:
            ok = v.size() == 2 && ints(0, o.int0) && ints(1, o.int1);
            break;
        // The digit in a field's name is the operand's position, so "3", "120.5", "0" fill int0,
        // num1 and num2, and num0 stays 0.
        case K::STEP_SUFFER_ATK:
            ok = v.size() == 3 && ints(0, o.int0) && nums(1, o.num1) && nums(2, o.num2);
            break;
        case K::STEP_HEAL_HP:
        case K::STEP_RELIVE:
            ok = v.size() == 2 && nums(0, o.num0) && nums(1, o.num1);
            break;
        // These kinds use no operands, so whatever vars they carry are ignored rather than
        // refused.
        case K::STEP_DEAD:
        case K::STEP_SKIP:
        case K::STEP_ROUND_DELAY:
            ok = true;
            break;
        default:
            break;
    }
    if (!ok) {
        engine::log("pet battle: atomic step of kind %d with %zu operands not shown", step.stepType, v.size());
        return std::nullopt;
    }
    return o;
}

}  // namespace petbattle
