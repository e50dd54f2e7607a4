#pragma once

// The lobby's matchmaking state. The default is not matching.

#include "util/Seams.h"

namespace ui::neighbours {

class LobbyCalls {
public:
    virtual ~LobbyCalls() = default;
    // The lobby's current match type is not negative.
    virtual bool isMatching() { SEAM_DEFAULT(); return false; }
};

}  // namespace ui::neighbours
