#pragma once

// The PvE world's popup the store views open by class name ("GetEquipView"), whole on an item.

namespace pveworld {

void installPveWorldWindows();
void uninstallPveWorldWindows();

}  // namespace pveworld
