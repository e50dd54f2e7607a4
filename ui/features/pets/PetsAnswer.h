#pragma once

// The pet popups' makers: the upgrade guide for the ability window ("PetUpGuideView", built at
// step 1) and the tips popup, which `app/` gives the common scenes for their pet icons.

namespace engine {
class Node;
}

namespace pets {

void installPetPopups();
void uninstallPetPopups();
// A tips popup of a pet, built.
engine::Node* makePetDetail(int petId);

}  // namespace pets
