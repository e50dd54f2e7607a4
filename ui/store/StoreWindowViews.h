#pragma once

// The windows the stores' answers build themselves: another player's mushroom god view and the
// items-gained popup. A store's tip or box reaches the screen as a notice
// (ui/scene/SceneStoreBoxes.cpp), never through here.

namespace pto::common {
class SGetMushroomGodInfo;
}

namespace engine {
class Node;
}
namespace pto::backpack {
class SOptItemNotice;
}

namespace storeview {

class StoreWindowViews {
public:
    // Another player's mushroom god view, built from the answer; null when it does not build.
    static engine::Node* makeMushGodCommonView(const pto::common::SGetMushroomGodInfo& info);
};

// The items-gained popup (through the reward popups' slots, nothing until they are filled):
// the scene's open one takes the items, else a new one is added as "GetItemsCommon" at z 600.
void showItemsGained(engine::Node& scene, const pto::backpack::SOptItemNotice& items);
bool isItemsGainedPopup(engine::Node* node);

}  // namespace storeview
