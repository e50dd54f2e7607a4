#pragma once

// What the workshop's screens call on the lobby's screen-jump dispatcher. The default jumps
// nowhere.

#include <string>

#include "util/Seams.h"

namespace engine {
class Node;
}

namespace ui::neighbours {

class WorkshopFeatureCalls {
public:
    virtual ~WorkshopFeatureCalls() = default;
    // GuiJumpManager::jumpUIByType: the screen of a jump code (1000: the own profile).
    virtual void jumpUIByType(int code, const std::string& parameter, engine::Node* node) { SEAM_DEFAULT(); }
};

}  // namespace ui::neighbours
