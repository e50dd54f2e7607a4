#pragma once

// The equipment screen the PvE world map makes by class name ("EquipmentView").

namespace equipscreens {

void installEquipmentWindows();
void uninstallEquipmentWindows();

}  // namespace equipscreens
