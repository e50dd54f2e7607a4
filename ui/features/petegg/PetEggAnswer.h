#pragma once

// The egg windows the lobby and the sweep result make by class name: "PetEggView" and
// "ResultOfPetEggView".

namespace petegg {

void installPetEggWindows();
void uninstallPetEggWindows();

}  // namespace petegg
