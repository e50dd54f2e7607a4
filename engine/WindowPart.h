#pragma once

// A node of window code that is no window of its own: it draws inside the window, or the scene's
// holder, that holds it (a cell, a bar, a passing tip). Saying so in its type is what lets it
// come up without an opening (ui/neighbours/WindowOpening.h); any other layer of window code up
// in a scene without one is a fault (engine::Node::isUnopenedLayer).

namespace engine {

class WindowPart {
public:
    virtual ~WindowPart() = default;

protected:
    WindowPart() = default;
};

}  // namespace engine
