#pragma once

// The pet fighting windows the lobby makes by class name: the hub ("CPetFightingIdle"), the team
// screen ("CPetFightingNewArrayed") and the pet growth screen ("CPetFightingPetGrowUp"); and the
// answer to their set-up calls.

namespace petfight {

void installPetFightWindows();
void uninstallPetFightWindows();
// The pet windows' set-ups (PetFightWindowAnswer.cpp) and the makers of the screens they set up.
void installPetFightWindowAnswer();
void uninstallPetFightWindowAnswer();

}  // namespace petfight
