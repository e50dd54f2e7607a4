#pragma once

// The PvE stage store as the stamina purchase dialog and the currency bar read it: how many
// stamina purchases the player has made (the PowerBuyTimes of the last level data) and the
// stamina model; and as the where-to-get view reads it: the world's map entries (each a list
// of integers led by a map id) with the passed and highest level of a map. The default has
// made none, has no stamina and knows no map.

#include <cstdint>
#include <vector>

#include "util/Seams.h"

namespace ui::neighbours {

class PveStageCalls {
public:
    virtual ~PveStageCalls() = default;
    virtual int powerBuyTimes() { SEAM_DEFAULT(); return 0; }

    // The stored stamina, its maximum, the recovery interval and the server time at which the
    // stored value was valid, both in seconds.
    struct Stamina {
        int stored = 0;
        int maximum = 0;
        int64_t intervalSeconds = 0;
        int64_t baseSeconds = 0;
    };
    virtual Stamina stamina() { SEAM_DEFAULT(); return {}; }
    // CPveStageDataMgr's map entries, getMapIdForPassMaxLevel and getMapIdForMaxLevel.
    virtual std::vector<std::vector<int>> mapEntries() { SEAM_DEFAULT(); return {}; }
    virtual int passMaxLevel(int mapId) { SEAM_DEFAULT(); return 0; }
    virtual int maxLevel(int mapId) { SEAM_DEFAULT(); return 0; }
};

}  // namespace ui::neighbours
