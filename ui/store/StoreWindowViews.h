#pragma once

// The windows the stores' answers build themselves: another player's mushroom god view and the
// items-gained popup. A store's tip or box reaches the screen as a notice
// (ui/scene/SceneStoreBoxes.cpp), never through here.

#include <string>

namespace engine {
class Node;
}
namespace pto::backpack {
class SOptItemNotice;
}

namespace storeview {

class StoreWindowViews {
public:
    // Another player's mushroom god view, opened on the player's id: it draws what the
    // mushroom-god store holds of that player. Null when it does not open.
    static engine::Node* makeMushGodCommonView(const std::string& guid);
};

// The items-gained popup (through the reward popups' slots, nothing until they are filled), on
// the gains the item store holds unseen: the scene's open one draws them again, else a new one
// is added as "GetItemsCommon" at z 600.
void showItemsGained(engine::Node& scene);
bool isItemsGainedPopup(engine::Node* node);

}  // namespace storeview
