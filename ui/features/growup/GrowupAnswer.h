#pragma once

// The growth windows other screens make by class name: the where-to-get view ("CJumpView"),
// the growth road ("GrowupHUD"), the story tips ("GrowupReadStoryTipsHUD"), the mission list
// ("MissionHUD").

namespace growup {

void installGrowupWindows();
void uninstallGrowupWindows();

}  // namespace growup
