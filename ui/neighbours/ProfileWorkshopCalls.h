#pragma once

// What the profile window's creative workshop button asks of the workshop stores, which sit
// above the feature screens. The default holds no info and sends nothing.

#include <string>

#include "util/Seams.h"

namespace ui::neighbours {

class ProfileWorkshopCalls {
public:
    virtual ~ProfileWorkshopCalls() = default;
    // Whether the creator store holds the player's own workshop profile.
    virtual bool hasCustomMapInfo() { SEAM_DEFAULT(); return false; }
    // WorkshopMgr::SendCustomMapInfoCmd; false when nothing was sent.
    virtual bool sendCustomMapInfo(int reason, const std::string& userId) { SEAM_DEFAULT(); return false; }
};

}  // namespace ui::neighbours
