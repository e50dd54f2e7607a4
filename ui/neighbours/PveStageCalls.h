#pragma once

// The PvE stage store as the stamina purchase dialog reads it: how many stamina purchases the
// player has made (the PowerBuyTimes of the last level data). The default has made none.

#include "util/Seams.h"

namespace ui::neighbours {

class PveStageCalls {
public:
    virtual ~PveStageCalls() = default;
    virtual int powerBuyTimes() { SEAM_DEFAULT(); return 0; }
};

}  // namespace ui::neighbours
