#pragma once

// How the openers that make windows by class name make them: the opening is an act of whatever
// runs it (engine/base/Acts.h: refused in a redraw and in a scene being left), the maker runs
// in the window's opening, and the window it answers is marked as a window's root, so that its
// close, removal or hiding is an act of its own.

#include <string>
#include <utility>

#include "engine/Node.h"
#include "engine/base/Acts.h"

namespace ui::neighbours {

// `make` answers the new window or null; null too when the opening is refused.
template <class Make>
engine::Node* openAsWindow(const std::string& className, Make&& make) {
    if (!engine::acts::allow(engine::acts::Act::Open, className)) return nullptr;
    engine::Node* window = nullptr;
    {
        const engine::acts::Scope opening(engine::acts::Context::Opening, className);
        window = std::forward<Make>(make)();
    }
    if (window != nullptr) window->markWindowRoot();
    return window;
}

}  // namespace ui::neighbours
