#pragma once

// The PvE world's popup the store views make by class name ("GetEquipView"), built for an item
// through the PvE world calls.

namespace pveworld {

void installPveWorldWindows();
void uninstallPveWorldWindows();

}  // namespace pveworld
