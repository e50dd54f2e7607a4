#pragma once

// The replays window. The default makes none.

#include "ui/neighbours/WindowOpening.h"
#include "util/Seams.h"

class ReplaySystemHUD;

namespace engine {
class Node;
}

namespace ui::neighbours {

class ReplaySystemCalls {
public:
    virtual ~ReplaySystemCalls() = default;
    // A new, autoreleased ReplaySystemHUD, shown (its opening builds and shows it), opened in
    // the window handed in, or null.
    virtual engine::Node* create(OpenedIn<ReplaySystemHUD> in) { SEAM_DEFAULT(); return nullptr; }
};

}  // namespace ui::neighbours
