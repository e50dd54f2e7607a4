#pragma once

// The growth windows other screens make by class name: the where-to-get view ("CJumpView").

namespace growup {

void installGrowupWindows();
void uninstallGrowupWindows();

}  // namespace growup
