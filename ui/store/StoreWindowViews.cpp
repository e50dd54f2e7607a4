/*
 * Opens a window by its name and shows the items-gained popup through function slots, so this code
 * needs no popup class. An unset slot is tolerated: nothing is recognised, made or updated through
 * it.
 */
#include "ui/store/StoreWindowViews.h"

#include "ui/common/MessageTip.h"
#include "ui/common/PopBoxesManager.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/RewardPopupSlots.h"
#include "ui/neighbours/TeamRoomCalls.h"
#include "ui/store/VIPView.h"

namespace storeview {

engine::Node* StoreWindowViews::makeMushGodCommonView(const std::string& guid) {
    return ui::neighbours::WindowMakers::open("CPetFightingMushGodCommonView", nullptr, guid);
}

bool isItemsGainedPopup(engine::Node* node) {
    auto& is = ui::neighbours::RewardPopupSlots::get().isItemsPopup;
    return node != nullptr && is && is(node);
}

void showItemsGained(engine::Node& scene) {
    auto& popups = ui::neighbours::RewardPopupSlots::get();
    engine::Node* popup = scene.getChildByName("GetItemsCommon");
    // A recognised popup is reused and only updated. A node that merely has the same name is left
    // in place, and a new popup is added beside it.
    if (!isItemsGainedPopup(popup)) {
        popup = popups.makeItemsPopup ? popups.makeItemsPopup() : nullptr;
        if (popup != nullptr) scene.addChild(popup, 600, "GetItemsCommon");
    }
    if (popup != nullptr && popups.updateItemsPopup) popups.updateItemsPopup(popup);
}

}  // namespace storeview
