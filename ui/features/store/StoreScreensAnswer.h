#pragma once

// The reward popups' places in the neighbour tables: the items-gained popup behind the store
// views' slots (RewardPopupSlots), the windows the
// lobby makes by class name ("ItemDetail", "NewKey", "FirstPayHUD", "JewelBox"), and the
// store window's buy and gold-house pages (StorePageMakers).

namespace storescreens {

void installStoreScreens();
void uninstallStoreScreens();

}  // namespace storescreens
