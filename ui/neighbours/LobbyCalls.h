#pragma once

// The lobby's matchmaking state. The default is not matching.

namespace ui::neighbours {

class LobbyCalls {
public:
    virtual ~LobbyCalls() = default;
    // The lobby's current match type is not negative.
    virtual bool isMatching() { return false; }
};

}  // namespace ui::neighbours
