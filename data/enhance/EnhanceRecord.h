#pragma once

// One enhance card of the player as the card store keeps it: the server's record, its table
// row, the pieces held in the bag and the pet growth values. Records live in the store's map;
// everything else holds plain pointers into it.

#include <cstdint>
#include <vector>

#include "data/role/RoleClamp.h"
#include "logic/logic.pb.h"

namespace config::skill {
struct EnhanceConfig;
}
namespace config::item {
struct BaseItemConfig;
}

namespace data {
// A level's cost of one pour: the table's cost over its pour count, 0 without a count. Worked
// out wide: the lowest cost over a count of -1 does not fit an int, and is held at its top.
inline int costPerPour(int cost, int pourCount) {
    return pourCount == 0 ? 0 : clampToInt32(int64_t{cost} / pourCount);
}
}  // namespace data

struct SEnhanceInfoWithConfig {
    pto::logic::EnhanceInfo info;
    const config::skill::EnhanceConfig* config = nullptr;
    int ownPieces = 0;
    int needPieces = 0;
    int composeCoin = 0;
    // The card's piece item; null for a record made from server data.
    const config::item::BaseItemConfig* pieceItem = nullptr;
    // The player's card from the server; false for piece placeholders and trials not owned.
    bool hasCard = false;
    bool limitFree = false;
    // Listed; false while its timed opening has not come.
    bool opened = true;
    // Fight power worked out here; 0 until then, and again whenever `info` is replaced.
    int fightPowerCache = 0;
    int growthLv = 1;
    int growthStep = 0;
    int growthSkillLv = 0;
    int growthExp = 0;
    int repeatCostNum = 0;
    float growthSpeed = 0;
    float growthDefence = 0;
    float growthDodge = 0;
    float growthMorale = 0;

    // The card may be used: owned, and either levelled or the player reached its first level.
    bool unlocked() const;
    // A running trial whose two holy-pet sites both carry trial level 10.
    bool isEnoughStarCard() const;
    // The id the card store files this record under (FindEnhanceInfoByID): a window keeps this,
    // never the record, and looks it up at each use.
    int storeId() const;
    // Replaces the server record; the cached fight power belongs to the old one.
    void setInfo(const pto::logic::EnhanceInfo& e) {
        info = e;
        fightPowerCache = 0;
    }
};

// One limited-time-free period (milliseconds).
struct SEnhanceLimitTimeFree {
    int64_t curRoundTime = 0;
    int64_t nextRoundTime = 0;
    std::vector<int> limitFreeIds;
};

// One attached holy pet's skill for the battle: its skill id and rate (0 to 100).
struct SkillArgs {
    int skillId = 0;
    int rate = 0;
};
