#pragma once

// What the staying team has earned so far, worked out from the stores at a moment: the boxes
// (up to the cap), the time idled and the coins and exp mushrooms accrued. A window that shows
// the loot reads it at each draw and each press rather than keeping numbers handed to it.

#include <cstdint>

class CPetFightingModel;

namespace petfight {

struct StayLoot {
    int boxes = 0;
    int cap = 0;
    int seconds = 0;  // idled; 0 with no stay
    int gold = 0;
    int exp = 0;
};

StayLoot stayLoot(CPetFightingModel& model, int64_t nowMs);

}  // namespace petfight
