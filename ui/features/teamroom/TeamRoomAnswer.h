#pragma once

// The team rooms at start-up: their makers in the lobby's room table and the room operations
// other windows call (ready status, the carried-card update). `uninstall` removes both.

namespace teamroom {

void installTeamRooms();
void uninstallTeamRooms();

}  // namespace teamroom
