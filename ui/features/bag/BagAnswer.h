#pragma once

// The backpack's maker for the lobby's openers (WindowMakers, "CBagView").

namespace bagwindows {

void installBagWindows();
void uninstallBagWindows();

}  // namespace bagwindows
