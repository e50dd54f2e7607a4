#pragma once

// The in-game web page window. The default makes none.

#include <string>

#include "util/Seams.h"

namespace engine {
class Node;
}

namespace ui::neighbours {

class GameCenterCalls {
public:
    virtual ~GameCenterCalls() = default;
    // A new, autoreleased window showing the address (its initLayer run), or null.
    virtual engine::Node* create(const std::string& url) { SEAM_DEFAULT(); return nullptr; }
};

}  // namespace ui::neighbours
