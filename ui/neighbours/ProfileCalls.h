#pragma once

// The profile window ("RoleInfoHUD", made through WindowMakers) as the lobby drives it. The
// default does nothing and lets the window open.

#include <string>

#include "util/Seams.h"

namespace engine {
class Node;
}

namespace ui::neighbours {

class ProfileCalls {
public:
    virtual ~ProfileCalls() = default;
    // Shows the own player; false when it cannot be shown.
    virtual bool show(engine::Node* hud, bool own) { SEAM_DEFAULT(); return true; }
    // Shows another player, on his card the role store keeps; false when it cannot be shown.
    virtual bool showPlayer(engine::Node* hud, const std::string& userId) { SEAM_DEFAULT(); return true; }
    // Refreshes an open window from the role store.
    virtual void updateHUD(engine::Node* hud, bool flag) { SEAM_DEFAULT(); }
    // The play-time limit started: the real-name entry follows the certification.
    virtual void openAntiAddiction(engine::Node* hud, bool flag) { SEAM_DEFAULT(); }
};

}  // namespace ui::neighbours
