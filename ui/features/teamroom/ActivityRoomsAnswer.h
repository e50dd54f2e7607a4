#pragma once

// The activity rooms and the lobby's mode windows at start-up: the red-packet, three-hero and
// battle-royale rooms in the lobby's room makers (the first two answer the matching codes
// themselves), and the mode switch and entertainment windows by class name for the team
// panel. `uninstall` removes them.

namespace rooms {

void installActivityRooms();
void uninstallActivityRooms();

}  // namespace rooms
