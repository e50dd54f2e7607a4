#pragma once

// The store views' answers to the stores' window slot: the windows the stores open themselves.
// app/ installs it at launch.

#include "data/StoreSlots.h"

namespace engine {
class Node;
}

namespace storeview {

// A window as the stores pass it along; the scene slot that adds it turns it back into a node.
inline data::StoreWindow* asStoreWindow(engine::Node* node) { return reinterpret_cast<data::StoreWindow*>(node); }
inline engine::Node* asNode(data::StoreWindow* window) { return reinterpret_cast<engine::Node*>(window); }

class StoreWindowViews : public data::StoreViews {
public:
    data::StoreWindow* createUserGetMonthCard() override;
    // The keypad from the room windows' table; null until the rooms are installed.
    data::StoreWindow* createRoomPassword(std::function<void(bool, const std::string&)> done) override;
};

}  // namespace storeview
