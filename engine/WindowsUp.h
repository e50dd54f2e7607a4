#pragma once

// Which windows the openers recorded (engine/WindowRecord.h) are up: a window is up while it is
// on a running scene that is not being left. A window closed, by whoever (its own press too), or
// on a scene switched away from is not up, whether or not it still lives; a freed one is gone.
// Whether a window is up is asked here, never of a scene's children by name.

#include <memory>
#include <string>
#include <vector>

#include "engine/WindowRecord.h"

namespace engine {

class WindowsUp {
public:
    struct Entry {
        Node* window = nullptr;
        std::shared_ptr<const WindowRecord> record;
        bool up = false;
    };
    // Every recorded window that has come up and still lives, in the order they first came up.
    static std::vector<Entry> alive();
    // The first of them of that class that is up; null when none is. With a `holder` (a scene,
    // or a node of a window: that window), only one held right on it.
    static Node* find(const std::string& className, const Node* holder = nullptr);
};

}  // namespace engine
