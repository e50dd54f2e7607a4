#include "ui/store/StoreWindowViews.h"

#include "data/item/ItemManager.h"
#include "ui/neighbours/TeamRoomCalls.h"
#include "ui/store/VIPView.h"

namespace storeview {

data::StoreWindow* StoreWindowViews::createUserGetMonthCard() { return asStoreWindow(UserGetMonthCard::create()); }

void StoreWindowViews::loadItemCell() { ItemManager::s_pItemManager.loadItemCell(); }

data::StoreWindow* StoreWindowViews::createRoomPassword(std::function<void(bool, const std::string&)> done) {
    auto& make = ui::neighbours::RoomWindows::get().roomPassword;
    if (!make || !done) return nullptr;
    return asStoreWindow(make([done = std::move(done)](bool ok, std::string digits) { done(ok, digits); }));
}

}  // namespace storeview
