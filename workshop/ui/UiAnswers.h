#pragma once

// The answers of workshop/ui to the interfaces of the battle scene, the room screens and the
// editor's own parts.

namespace workshop {

void installSceneWorkshopAnswer();
void uninstallSceneWorkshopAnswer();
void installCustomRoomAnswer();
void uninstallCustomRoomAnswer();
void installEditorPartsAnswer();
void uninstallEditorPartsAnswer();

}  // namespace workshop
