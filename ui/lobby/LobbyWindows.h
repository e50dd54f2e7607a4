#pragma once

// Opening a window by name: the holder's child of that name is removed first (with cleanup),
// then the window of that class is made, initialised and added under the same name at its
// z-order, so at most one of each is open. A class nobody installed, or a window whose init
// fails, opens nothing (the failed window is destroyed, never added). The opening is an act
// (engine/base/Acts.h): where it is refused, nothing is removed or made.

#include <functional>
#include <string>

namespace engine {
class Node;
}

namespace lobby {

using WindowInit = std::function<bool(engine::Node* window)>;

// The window added, or null.
engine::Node* openWindow(engine::Node* holder, const std::string& className, const std::string& name, int z,
                         const WindowInit& init);
// The same without removing an open one first: a second call adds a second window.
engine::Node* addWindow(engine::Node* holder, const std::string& className, const std::string& name, int z,
                        const WindowInit& init);
// The init of a feature panel made by class name: the lobby's feature calls set it up with `arg`.
WindowInit panelInit(const char* className, int arg = 0);

}  // namespace lobby
