#pragma once

// The replays window. The default makes none.

namespace engine {
class Node;
}

namespace ui::neighbours {

class ReplaySystemCalls {
public:
    virtual ~ReplaySystemCalls() = default;
    // A new, autoreleased ReplaySystemHUD, or null.
    virtual engine::Node* create() { return nullptr; }
    virtual void show(engine::Node* hud) {}
};

}  // namespace ui::neighbours
