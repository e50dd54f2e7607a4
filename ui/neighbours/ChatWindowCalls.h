#pragma once

// The chat window a team room opens over itself, until the chat screens land. The default
// makes none.

#include "util/Seams.h"

namespace engine {
class Node;
}

namespace ui::neighbours {

class ChatWindowCalls {
public:
    virtual ~ChatWindowCalls() = default;
    // A new, autoreleased chat window set up with its layer arguments, or null.
    virtual engine::Node* makeChat(int kind, int channel, bool compact) { SEAM_DEFAULT(); return nullptr; }
};

}  // namespace ui::neighbours
