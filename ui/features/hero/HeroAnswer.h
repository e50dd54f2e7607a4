#pragma once

namespace herowindow {

// The makers "HeroUpgradeHUD" (the lobby initialises it with show(0)) and "HeroProficiencyView"
// in WindowMakers.
void installHeroWindows();
void uninstallHeroWindows();

}  // namespace herowindow
