#pragma once

// The battle record the playback walks: the server's whole pet battle converted once into
// participants, rounds of steps (each step a group of atomic steps shown together), the result
// and one play state per step. Plain values; nothing of the scene graph.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/petfight/CPetFightingModel.h"
#include "logic/logic.pb.h"
#include "ui/features/petfight/PetFightingBattleResult.h"

// What is left out of a playback whatever the server sends; the result window still shows
// the balance.
inline constexpr size_t kPetBattleMaxRounds = 500;
inline constexpr size_t kPetBattleMaxAtomicStepsPerRound = 500;
inline constexpr size_t kPetBattleMaxPetsPerSide = 40;
// A player index beyond int range: it names no participant, so it is the opponent's side.
inline constexpr int kPetBattleNoPlayer = -2;

using PetFightingStepKind = pto::logic::PetFightBattleRound_PetFightBattleRoundStepType;

struct PetFightingBattlePlayerInfo {
    int iPlayerIdx = 0;
    std::string szPlayerID;
    std::vector<int> heroIds;
    std::vector<int> petIds;
    float hp = 0.f;
    float dodge = 0.f;
    float defence = 0.f;
    float morale = 0.f;
    float speed = 0.f;
    bool bFirstRound = false;
};

struct PetFightingBattleAtomicStep {
    int iPlayerIdx = kPetBattleNoPlayer;
    int stepType = 0;
    std::vector<std::string> vars;
    int iGroupId = 0;
};

using PetFightingBattleOneStep = std::vector<PetFightingBattleAtomicStep>;

struct PetFightingBattleRound {
    int iPlayerIdx = -1;
    std::vector<PetFightingBattleOneStep> steps;
};

struct StateOf {
    bool started = false;
    bool finished = false;
};

// The operands of an atomic step, parsed by its kind. Integer operands are whole base-10
// numbers in int range; number operands finite floats.
struct PetFightingStepOperands {
    int kind = 0;
    int int0 = 0;
    int int1 = 0;
    float num0 = 0.f;
    float num1 = 0.f;
    float num2 = 0.f;
};

struct PetFightingBattleRecord {
    std::vector<PetFightingBattlePlayerInfo> players;
    std::vector<PetFightingBattleRound> rounds;
    std::vector<std::vector<StateOf>> states;
    PetFightingBattleResult result;
    PetFightingCheckpoint checkpoint{1, 1, 1, 0};
    std::string opponentId;
    bool isPvp = false;
    int selfIndex = -1;
    // The last round that has steps; -1 when none has.
    int lastRoundWithSteps = -1;

    bool isSelf(int playerIdx) const { return playerIdx == selfIndex; }
};

namespace petbattle {

// Builds the record from the server's message; the play states all waiting.
PetFightingBattleRecord buildRecord(const pto::logic::PetFightBalanceResult& result,
                                    const PetFightingCheckpoint& checkpoint, const std::string& opponentId);
// The player index of the last participant whose user id is `ownId`; -1 when none is (an empty
// id matches nobody).
int findSelfIndex(const std::vector<PetFightingBattlePlayerInfo>& players, const std::string& ownId);
// The kind's operands, or nothing for a kind outside 1 to 10, a wrong operand count or an
// operand that is not a number of its type.
std::optional<PetFightingStepOperands> parseOperands(const PetFightingBattleAtomicStep& step);
// One operand as an int or a finite float; nothing otherwise (no exceptions).
std::optional<int> parseInt(const std::string& text);
std::optional<float> parseNumber(const std::string& text);

}  // namespace petbattle
