#pragma once

namespace roomlobby {

// Lets the main scene make the lobby window by its class name.
void installRoomLobby();
void uninstallRoomLobby();

}  // namespace roomlobby
