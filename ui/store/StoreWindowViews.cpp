#include "ui/store/StoreWindowViews.h"

#include "data/item/ItemManager.h"
#include "ui/store/VIPView.h"

namespace storeview {

data::StoreWindow* StoreWindowViews::createUserGetMonthCard() { return asStoreWindow(UserGetMonthCard::create()); }

void StoreWindowViews::loadItemCell() { ItemManager::s_pItemManager.loadItemCell(); }

}  // namespace storeview
