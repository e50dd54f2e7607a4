#pragma once

// The battle pass's data as the lobby's pass button asks for it: its answer to that ask opens
// the pass window (once the normal pass is owned) or its purchase window, when it says to open
// one. The same data answering no ask only changes the pass store.

#include "ui/common/Asker.h"

namespace storeview {

// False, with nothing asked, when the connection refused the request.
bool askBattlePass(ui::common::Asker& asker);

// The pass window and the pass purchase window on the lobby, at most one of each; nothing off
// the lobby or before the battle pass windows are installed. `returnToPass` makes the purchase
// window open the pass window on closing once the normal pass is owned.
void openBattlePassView();
void openBuyBattlePassView(bool returnToPass);

}  // namespace storeview
