#pragma once

// The answers of workshop/ui to the interfaces of the battle scene, the room screens and the
// editor shell.

namespace workshop {

void installSceneWorkshopAnswer();
void uninstallSceneWorkshopAnswer();
void installCustomRoomAnswer();
void uninstallCustomRoomAnswer();
// The play and data editor panels of the editor shell.
void installEditorPartsAnswer();
void uninstallEditorPartsAnswer();

}  // namespace workshop
