#pragma once

// The box a press shows a player short of coins when the store's coin page has something for
// him (data/shop/CStoreDataInfoMgr.h, offersCoins).

namespace storeview {

// False, with no box, when the store offers no coins. Else the box over the running scene: its
// Yes opens the store on its coin page (the lobby does), while the store still offers them.
bool offerStoreCoins();

}  // namespace storeview
