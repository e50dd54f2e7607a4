#pragma once

// The profile window as others reach it: its maker ("RoleInfoHUD") and the lobby's calls
// (show, refresh, the play-time limit).

namespace profile {

void installRoleInfoWindow();
void uninstallRoleInfoWindow();

}  // namespace profile
