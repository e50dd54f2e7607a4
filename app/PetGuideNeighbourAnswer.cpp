#include "app/Answers.h"
#include "data/Neighbours.h"
#include "data/island/PetWeaponDataManager.h"
#include "data/petegg/PetEggSystemDataManager.h"

namespace app {

namespace {

// The tutorial sync hands the island and the egg stores their own guide steps.
class PetGuideNeighbourAnswer : public data::PetGuideNeighbour {
public:
    void setPetWeaponGuideStep(int step) override { PetWeaponDataManager::Instance()->setNowGuideStep(step); }
    void setPetEggGuideStep(int step) override { PetEggSystemDataManager::Instance()->setNowGuideStep(step); }
};

PetGuideNeighbourAnswer g_petGuideNeighbourAnswer;

}  // namespace

void installPetGuideNeighbourAnswer() { korvo_util::Neighbour<data::PetGuideNeighbour>::install(&g_petGuideNeighbourAnswer); }
void uninstallPetGuideNeighbourAnswer() {
    korvo_util::Neighbour<data::PetGuideNeighbour>::remove(&g_petGuideNeighbourAnswer);
}

}  // namespace app
