#pragma once

// The backpack's makers (WindowMakers): the bag for the lobby's openers ("CBagView") and the
// piece purchase for the ability window ("BuyConform").

namespace bagwindows {

void installBagWindows();
void uninstallBagWindows();

}  // namespace bagwindows
