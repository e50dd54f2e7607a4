#pragma once

// The store views' answers to the stores' window slot: the toasts and modal boxes over the
// running scene and the windows the stores open themselves. app/ installs it at launch.

#include "data/StoreSlots.h"

namespace engine {
class Node;
}
namespace pto::backpack {
class SOptItemNotice;
}

namespace storeview {

class StoreWindowViews : public data::StoreViews {
public:
    // The toast on the running common scene (nothing on another scene).
    void showTips(const std::string& text) override;
    // The running scene's box manager's one-button box; a box already shown keeps its text.
    void showSingleButtonInfo(const std::string& text) override;
    // Another player's mushroom god view, built from the answer; null when it does not build.
    static engine::Node* makeMushGodCommonView(const pto::common::SGetMushroomGodInfo& info);
};

// The items-gained popup (through the reward popups' slots, nothing until they are filled):
// the scene's open one takes the items, else a new one is added as "GetItemsCommon" at z 600.
void showItemsGained(engine::Node& scene, const pto::backpack::SOptItemNotice& items);
bool isItemsGainedPopup(engine::Node* node);

}  // namespace storeview
