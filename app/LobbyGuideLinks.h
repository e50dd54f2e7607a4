#pragma once

namespace app {

// The lobby's way to the tutorial overlay, which sits in a layer above it.
void installLobbyGuideLinks();
void uninstallLobbyGuideLinks();

}  // namespace app
