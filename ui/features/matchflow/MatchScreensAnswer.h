#pragma once

// The lobby's way to the match flow windows: their makers by class name and the operations
// on a made window. Installed at start-up; `uninstall` puts the do-nothing defaults back.

namespace matchflow {

void installLobbyScreens();
void uninstallLobbyScreens();

}  // namespace matchflow
