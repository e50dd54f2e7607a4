/*
 * Reads the island's record, waiting pets and experience straight from PetWeaponDataManager on
 * each call, so callers get current values and this object holds none.
 */
#include "app/Answers.h"
#include "data/Neighbours.h"
#include "data/island/PetWeaponDataManager.h"

namespace app {

namespace {

// The island record, its placeable pets and its store, for the lobby and the entertainment room.
class PetWeaponNeighbourAnswer : public data::PetWeaponNeighbour {
public:
    // The store keeps ownership. The pointer is null while no record is held, so test it, and ask
    // again instead of keeping it.
    const pto::common::SPetWeaponInfo* weaponInfo() override { return island().petWeaponInfo.get(); }
    bool hasPendingPets() override { return !island().enhancePetList.empty(); }
    int64_t getTotalExpNow() override { return island().getTotalExpNow(); }
    int64_t getExpLimit() override { return island().getExpLimit(); }

private:
    static PetWeaponDataManager& island() { return *PetWeaponDataManager::Instance(); }
};

PetWeaponNeighbourAnswer g_petWeaponNeighbourAnswer;

}  // namespace

void installPetWeaponNeighbourAnswer() {
    korvo_util::Neighbour<data::PetWeaponNeighbour>::install(&g_petWeaponNeighbourAnswer);
}
void uninstallPetWeaponNeighbourAnswer() {
    korvo_util::Neighbour<data::PetWeaponNeighbour>::remove(&g_petWeaponNeighbourAnswer);
}

}  // namespace app
