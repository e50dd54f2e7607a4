#include "ui/store/StoreWindowViews.h"

#include "ui/neighbours/TeamRoomCalls.h"
#include "ui/store/VIPView.h"

namespace storeview {

data::StoreWindow* StoreWindowViews::createUserGetMonthCard() { return asStoreWindow(UserGetMonthCard::create()); }

data::StoreWindow* StoreWindowViews::createRoomPassword(std::function<void(bool, const std::string&)> done) {
    auto& make = ui::neighbours::RoomWindows::get().roomPassword;
    if (!make || !done) return nullptr;
    return asStoreWindow(make([done = std::move(done)](bool ok, std::string digits) { done(ok, digits); }));
}

}  // namespace storeview
