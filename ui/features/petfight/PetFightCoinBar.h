#pragma once

// The currency bar of a pet screen: at the top right corner of its layout's "Root", above
// everything, named "CoinBar".

#include "engine/Node.h"
#include "ui/neighbours/ActivityRoomCalls.h"
#include "ui/neighbours/Neighbour.h"

namespace petfight {

inline void addCoinBar(engine::Node* layoutRoot, int first, int second, int third) {
    engine::Node* root = layoutRoot != nullptr ? layoutRoot->getChildByName("Root") : nullptr;
    if (root == nullptr) return;
    auto& rooms = ui::neighbours::Neighbour<ui::neighbours::ActivityRoomCalls>::get();
    if (engine::Node* bar = rooms.createCoinBar(first, second, third)) {
        const engine::Size& size = root->getContentSize();
        bar->setPosition({size.width, size.height});
        root->addChild(bar, 999, "CoinBar");
    }
}

}  // namespace petfight
