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
    // A new, autoreleased ReplaySystemHUD, shown (its opening builds and shows it), or null.
    virtual engine::Node* create() { SEAM_DEFAULT(); return nullptr; }
};

}  // namespace ui::neighbours
