#pragma once

namespace app {

// The room lobby's answers from the scene manager and the map style table, until the workshop
// store lands: the pending-return marker and the map styles.
void installRoomLobbyLinks();
void uninstallRoomLobbyLinks();

}  // namespace app
