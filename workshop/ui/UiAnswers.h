#pragma once

// The answers of workshop/ui to the interfaces of the battle scene and the room screens.

namespace workshop {

void installSceneWorkshopAnswer();
void uninstallSceneWorkshopAnswer();
void installCustomRoomAnswer();
void uninstallCustomRoomAnswer();

}  // namespace workshop
