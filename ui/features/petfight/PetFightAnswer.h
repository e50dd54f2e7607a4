#pragma once

// The pet fighting windows the lobby makes by class name: the hub ("CPetFightingIdle"), the team
// screen ("CPetFightingNewArrayed"); and the answer to their set-up calls.

namespace petfight {

void installPetFightWindows();
void uninstallPetFightWindows();
void installPetFightWindowAnswer();
void uninstallPetFightWindowAnswer();

}  // namespace petfight
