#pragma once

// The pet fighting windows the lobby makes by class name: the hub ("CPetFightingIdle").

namespace petfight {

void installPetFightWindows();
void uninstallPetFightWindows();

}  // namespace petfight
