#pragma once

// The items-gained popup as the store views below it reach it: made, recognised and told that
// the item store holds another gain through these slots, which its folder fills at start-up.
// Empty slots make nothing.

#include <functional>

#include "util/Neighbour.h"

namespace engine {
class Node;
}
namespace ui::neighbours {

struct RewardPopupSlots {
    std::function<engine::Node*()> makeItemsPopup;
    std::function<bool(engine::Node*)> isItemsPopup;
    std::function<void(engine::Node*)> updateItemsPopup;

    template <class F>
    void forEachSlot(F&& f) const {
        f("makeItemsPopup", makeItemsPopup);
        f("isItemsPopup", isItemsPopup);
        f("updateItemsPopup", updateItemsPopup);
    }
    static RewardPopupSlots& get() { return korvo_util::Slots<RewardPopupSlots>::get(); }
};

}  // namespace ui::neighbours
