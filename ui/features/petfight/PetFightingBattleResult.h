#pragma once

// What a finished pet battle leaves for its result windows: the two damage figures, the win
// flag, the rewards in the server's order and the kind of battle. The playback builds it from
// the server's battle record.

#include <cstdint>
#include <vector>

// Who the player fought: a stage of a map, a mushroom-god stage or another player.
enum PetFightingBattleKind : int {
    kPetBattleMapStage = 0,
    kPetBattleMushGodStage = 1,
    kPetBattleMushGodPvp = 2,
};

struct PetFightingBattleResult {
    struct RewardInfo {
        int32_t itemId = 0;
        int64_t count = 0;  // the server's uint32 whole
        bool operator==(const RewardInfo&) const = default;
    };

    float fMaxHurt = 0.f;
    float fOverHurt = 0.f;
    bool bWin = false;
    std::vector<RewardInfo> rewards;
    int battleKind = kPetBattleMapStage;
};
