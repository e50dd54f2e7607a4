#pragma once

// The battle pass's purchase window as the store views below it make it: filled by its folder
// at start-up. An empty slot makes nothing. (The pass window itself is made by class name
// through WindowMakers, "CBattlePassView", already set up.)

#include <functional>

#include "util/Neighbour.h"

namespace engine {
class Node;
}

namespace ui::neighbours {

struct BattlePassSlots {
    // A new, autoreleased CBuyPassView after initLayer(returnToPass); null when none.
    std::function<engine::Node*(bool returnToPass)> makeBuyPassView;

    template <class F>
    void forEachSlot(F&& f) const {
        f("makeBuyPassView", makeBuyPassView);
    }
    static BattlePassSlots& get() { return korvo_util::Slots<BattlePassSlots>::get(); }
};

}  // namespace ui::neighbours
