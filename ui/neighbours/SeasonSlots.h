#pragma once

// The season windows the store views below them make: filled by the season folder at
// start-up. An empty slot makes nothing.

#include <functional>

#include "util/Neighbour.h"

namespace engine {
class Node;
}
namespace pto::common {
class SSeasonFightLevel;
}

namespace ui::neighbours {

struct SeasonSlots {
    // A new, autoreleased SeasonResult after initLayer on its own copy of the settlement.
    std::function<engine::Node*(const pto::common::SSeasonFightLevel& settlement)> makeSeasonResult;

    template <class F>
    void forEachSlot(F&& f) const {
        f("makeSeasonResult", makeSeasonResult);
    }
    static SeasonSlots& get() { return korvo_util::Slots<SeasonSlots>::get(); }
};

}  // namespace ui::neighbours
