#pragma once

// The replays window. The default makes none.

#include "util/Seams.h"

namespace engine {
class Node;
}

namespace ui::neighbours {

class ReplaySystemCalls {
public:
    virtual ~ReplaySystemCalls() = default;
    // A new, autoreleased ReplaySystemHUD, or null.
    virtual engine::Node* create() { SEAM_DEFAULT(); return nullptr; }
    virtual void show(engine::Node* hud) { SEAM_DEFAULT(); }
};

}  // namespace ui::neighbours
