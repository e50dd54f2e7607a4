#pragma once

namespace app {

// The replay list window: made for the settings panel and the lobby's GM command, and its
// playback started in the lobby.
void installReplayLinks();
void uninstallReplayLinks();

}  // namespace app
