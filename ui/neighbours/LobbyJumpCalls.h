#pragma once

// The screen-jump dispatcher and the lobby's own openers, for windows below the lobby: a jump
// code with its parameter text opens the screen a tap on that lobby button would. The lobby
// answers while it exists; the default opens nothing.

#include <string>

#include "util/Seams.h"

namespace engine {
class Node;
}

namespace ui::neighbours {

class LobbyJumpCalls {
public:
    virtual ~LobbyJumpCalls() = default;
    // GuiJumpManager::jumpUIByType: node matters only to the codes that name a window.
    virtual void jumpUIByType(int code, const std::string& parameter, engine::Node* node) { SEAM_DEFAULT(); }
    // GuiJumpManager::jumpWebViewByUrl.
    virtual void jumpWebViewByUrl(const std::string& url, engine::Node* parent) { SEAM_DEFAULT(); }
    // Runs the lobby opener of that name ("touchPay", "touchFirstPay", ...) with a fresh button
    // of that tag, as a finished tap.
    virtual void touchOpener(const std::string& name, int tag) { SEAM_DEFAULT(); }
};

}  // namespace ui::neighbours
