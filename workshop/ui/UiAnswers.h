#pragma once

// The answers of workshop/ui to the interfaces of the battle scene, the room screens and the
// editor's own parts, and the host picker's cover entry.

#include <vector>

#include "engine/host/HostBridge.h"

namespace workshop {

// The host's picture picker class, whose native entry reports a saved cover.
inline constexpr const char* kImagePickerClass = "com/quelnet/util/ImagePicker";
void onImageCoverSaved(const std::vector<engine::HostValue>& args);
void installCoverPicker();
void uninstallCoverPicker();

void installSceneWorkshopAnswer();
void uninstallSceneWorkshopAnswer();
void installCustomRoomAnswer();
void uninstallCustomRoomAnswer();
void installEditorPartsAnswer();
void uninstallEditorPartsAnswer();

}  // namespace workshop
