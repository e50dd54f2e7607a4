#pragma once

// The popups the stores open over the lobby, made through WindowMakers ("UserLevelUp",
// "PlayerBackGift") and set up here. The defaults build nothing, so no popup opens.

#include "util/Seams.h"

namespace engine {
class Node;
}
namespace pto::backpack {
class SOptItemNotice;
}

namespace ui::neighbours {

class LobbyPopupCalls {
public:
    virtual ~LobbyPopupCalls() = default;
    // (The level-up popup opens whole on its level through WindowMakers::open.)
    // PlayerBackGift::showWithItemNotice(offlineDays, notice); false for another kind of node.
    virtual bool initPlayerBackGift(engine::Node* popup, int offlineDays, const pto::backpack::SOptItemNotice& notice) {
        SEAM_DEFAULT();
        return false;
    }
    virtual bool isPlayerBackGift(engine::Node* node) { SEAM_DEFAULT(); return false; }
};

}  // namespace ui::neighbours
