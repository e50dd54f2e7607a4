#pragma once

// The profile window ("RoleInfoHUD", made through WindowMakers) as the lobby drives it. The
// default does nothing and lets the window open.

#include "util/Seams.h"

namespace engine {
class Node;
}

namespace ui::neighbours {

class ProfileCalls {
public:
    virtual ~ProfileCalls() = default;
    // Shows the own player (true) or the viewed one; false when it cannot be shown.
    virtual bool show(engine::Node* hud, bool own) { SEAM_DEFAULT(); return true; }
    // Refreshes an open window from the role store.
    virtual void updateHUD(engine::Node* hud, bool flag) { SEAM_DEFAULT(); }
    // The play-time limit started: the real-name entry follows the certification.
    virtual void openAntiAddiction(engine::Node* hud, bool flag) { SEAM_DEFAULT(); }
};

}  // namespace ui::neighbours
