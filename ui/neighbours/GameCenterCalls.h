#pragma once

// The in-game web page window. The default makes none.

#include <string>

#include "ui/neighbours/WindowOpening.h"
#include "util/Seams.h"

namespace engine {
class Node;
}
class GameCenter;

namespace ui::neighbours {

class GameCenterCalls {
public:
    virtual ~GameCenterCalls() = default;
    // A new, autoreleased window showing the address (its initLayer run), opened in the window
    // handed in (none: a jump's, which no window asks for), or null.
    virtual engine::Node* create(OpenedIn<GameCenter> in, const std::string& url) { SEAM_DEFAULT(); return nullptr; }
};

}  // namespace ui::neighbours
