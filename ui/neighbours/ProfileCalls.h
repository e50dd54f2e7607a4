#pragma once

// The profile window ("RoleInfoHUD", opened whole through WindowMakers: on the own player, or
// on another by id) as the lobby drives it once up. The default does nothing.

#include <string>

#include "util/Seams.h"

namespace engine {
class Node;
}

namespace ui::neighbours {

class ProfileCalls {
public:
    virtual ~ProfileCalls() = default;
    // Refreshes an open window from the role store.
    virtual void updateHUD(engine::Node* hud, bool flag) { SEAM_DEFAULT(); }
    // The play-time limit started: the real-name entry follows the certification.
    virtual void openAntiAddiction(engine::Node* hud, bool flag) { SEAM_DEFAULT(); }
};

}  // namespace ui::neighbours
