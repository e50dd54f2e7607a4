#pragma once

// A recharge page as a window asks for it (2 the recharge window, 3 the limited gift): the
// recharge store's lists for that page answer the oldest ask of it, and only that ask opens the
// page on the lobby. Lists that come for the store's own refresh (page 1) answer none.

#include "ui/common/Asker.h"

namespace storeview {

// Asks for the page's lists (`fresh`: even when the store holds them); false, with nothing
// asked, when the store could not send (it tips that itself). Off the lobby no page opens: the
// lists are only refreshed.
bool askRechargePage(ui::common::Asker& asker, int page, bool fresh = false);

}  // namespace storeview
