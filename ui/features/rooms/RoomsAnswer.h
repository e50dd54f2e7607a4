#pragma once

// The custom rooms, room creation and the keypad at start-up: their makers in the room
// window table (and the lobby's room makers as they land). `uninstall` removes them.

namespace rooms {

void installRooms();
void uninstallRooms();

}  // namespace rooms
