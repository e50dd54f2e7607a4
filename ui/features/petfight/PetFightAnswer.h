#pragma once

// The pet fighting windows the lobby makes by class name: the hub ("CPetFightingIdle") and the
// pet growth screen ("CPetFightingPetGrowUp").

namespace petfight {

void installPetFightWindows();
void uninstallPetFightWindows();
// The pet windows' set-ups (PetFightWindowAnswer.cpp) and the growth screen's maker.
void installPetFightWindowAnswer();
void uninstallPetFightWindowAnswer();

}  // namespace petfight
