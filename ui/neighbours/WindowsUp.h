#pragma once

// The windows the one opening (WindowOpening.h) has up, asked by class: a presence check of a
// window asks here, never a scene's children by name (engine/WindowsUp.h).

#include <string>

#include "engine/WindowsUp.h"
#include "ui/neighbours/WindowOpening.h"

namespace ui::neighbours {

// The first window of that class that is up; null when none is. With a `holder` (a scene, or a
// node of a window: that window), only one held right on it.
inline engine::Node* windowUp(const std::string& className, const engine::Node* holder = nullptr) {
    return engine::WindowsUp::find(className, holder);
}
template <class Window>
engine::Node* windowUp(const engine::Node* holder = nullptr) {
    return windowUp(windowClassName<Window>(), holder);
}

}  // namespace ui::neighbours
