#pragma once

// The stores' answer to what the settings windows ask of them (ui/neighbours/): the gift-code
// and invite-reward switches, the recommended match area, the equipment lookups' rebuild and
// the item cell filler. app/ installs it at launch.

#include "ui/neighbours/SettingsStoreCalls.h"

class StoreSettingsCalls : public ui::neighbours::SettingsStoreCalls {
public:
    bool serialOpen() override;
    bool inviteRewardEnabled() override;
    int bestMatchArea() override;
    void initEquipPropertyCfg() override;
    void setItemNodeView(engine::Node* cell, int itemId, int count, bool detailOnTouch) override;
};
