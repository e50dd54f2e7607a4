#pragma once

// Makes the battle pass windows reachable: the pass window by class name and the purchase
// window through its slot, for the store's openers.

namespace battlepasswindows {

void installBattlePassWindows();
void uninstallBattlePassWindows();

}  // namespace battlepasswindows
