#pragma once

// The PvE stage store as the stamina purchase dialog and the currency bar read it: how many
// stamina purchases the player has made (the PowerBuyTimes of the last level data) and the
// stamina model. The default has made none and has no stamina.

#include <cstdint>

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
};

}  // namespace ui::neighbours
