#pragma once

// Store values and calls of the settings windows: the gift-code switch, the invite reward
// switch, the recommended match area, the equipment lookup rebuild and the item cell filler.
// The stores answer it (ui/store/SettingsStoreAnswer.h); the default answers off, -1 and does
// nothing.

#include "util/Seams.h"

namespace engine {
class Node;
}

namespace ui::neighbours {

class SettingsStoreCalls {
public:
    virtual ~SettingsStoreCalls() = default;
    // The role store's serialOpen (from the server's switch message).
    virtual bool serialOpen() { SEAM_DEFAULT(); return false; }
    // The activity store's getIsInviteRewardEnable.
    virtual bool inviteRewardEnabled() { SEAM_DEFAULT(); return false; }
    // The country lookup's bestMatchArea; -1 until known.
    virtual int bestMatchArea() { SEAM_DEFAULT(); return -1; }
    // EquiDataMgr::initEquipPropertyCfg.
    virtual void initEquipPropertyCfg() { SEAM_DEFAULT(); }
    // The item store's storeview::setItemNodeView.
    virtual void setItemNodeView(engine::Node* cell, int itemId, int count, bool detailOnTouch) {
        SEAM_DEFAULT();
    }
};

}  // namespace ui::neighbours
