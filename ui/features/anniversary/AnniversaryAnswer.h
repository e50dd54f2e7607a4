#pragma once

// The anniversary windows the lobby opens by class name: "AnniversaryPanel" and
// "AnniversaryWebShare" in WindowMakers. The lobby's feature calls (app/LobbyFeatureAnswer.cpp)
// set them up.

namespace anniversarywindows {

void installAnniversaryWindows();
void uninstallAnniversaryWindows();

}  // namespace anniversarywindows
