#pragma once

// The season windows the store views below them make: filled by the season folder at
// start-up. An empty slot makes nothing.

#include <functional>

#include "util/Neighbour.h"

namespace engine {
class Node;
}

namespace ui::neighbours {

struct SeasonSlots {
    // A new, autoreleased SeasonResult opened by `owner` (a node of the window or scene that
    // opens it) on the role store's shown settlement; null when the opening is refused.
    std::function<engine::Node*(const engine::Node* owner)> makeSeasonResult;

    template <class F>
    void forEachSlot(F&& f) const {
        f("makeSeasonResult", makeSeasonResult);
    }
    static SeasonSlots& get() { return korvo_util::Slots<SeasonSlots>::get(); }
};

}  // namespace ui::neighbours
