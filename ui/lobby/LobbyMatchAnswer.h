#pragma once

// What the match flow windows ask of the lobby, answered by the lobby scene. Installed at
// start-up; `uninstall` puts the do-nothing default back.

namespace lobby {

void installLobbyMatchCalls();
void uninstallLobbyMatchCalls();

}  // namespace lobby
