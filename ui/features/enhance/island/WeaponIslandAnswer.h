#pragma once

// The island screen's window maker ("WeaponView"), installed by the app at launch.

namespace weaponisland {

void installWeaponIslandWindows();
void uninstallWeaponIslandWindows();

}  // namespace weaponisland
