#pragma once

// The task windows the lobby opens by class name: the achievement window ("AchievementHUD").

namespace taskwindows {

void installTaskWindows();
void uninstallTaskWindows();

}  // namespace taskwindows
