#pragma once

// A player's head touched in a cell a store fills (a friend, a rank, a member): the running
// scene opens what the touch asks for, as its own head handlers do. The head carries the player
// (its string tag) and the kind of touch (its tag: 1 the role card, 2 the quick-operation popup
// next to it). The lobby and the battle scene answer while they run; elsewhere nothing opens.

#include "util/Seams.h"

namespace engine {
class Node;
}

namespace ui::neighbours {

class PlayerHeadCalls {
public:
    virtual ~PlayerHeadCalls() = default;
    // The mushroom-god head asks for the player's mushroom-god information instead.
    virtual void headTouched(engine::Node* head, bool mushroomGod) { SEAM_DEFAULT(); }
};

}  // namespace ui::neighbours
