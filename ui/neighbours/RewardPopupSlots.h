#pragma once

// The items-gained popup as the store views below it reach it: made, recognised and fed a
// notice through these slots, which its folder fills at start-up. Empty slots make nothing.

#include <functional>

namespace engine {
class Node;
}
namespace pto::backpack {
class SOptItemNotice;
}

namespace ui::neighbours {

struct RewardPopupSlots {
    std::function<engine::Node*()> makeItemsPopup;
    std::function<bool(engine::Node*)> isItemsPopup;
    std::function<void(engine::Node*, const pto::backpack::SOptItemNotice&)> updateItemsPopup;

    static RewardPopupSlots& get() {
        static RewardPopupSlots s;
        return s;
    }
};

}  // namespace ui::neighbours
