#include "app/Answers.h"
#include "data/Neighbours.h"
#include "ui/store/PetFightWidgets.h"

namespace app {

namespace {

// An item cell's pet detail: the pet fighting model's information popup on the running scene.
class PetDetailNeighbourAnswer : public data::PetDetailNeighbour {
public:
    void onClickPetDetailForDimensional(int enhanceId) override { storeview::openPetDetailForDimensional(enhanceId); }
};

PetDetailNeighbourAnswer g_petDetailNeighbourAnswer;

}  // namespace

void installPetDetailNeighbourAnswer() {
    korvo_util::Neighbour<data::PetDetailNeighbour>::install(&g_petDetailNeighbourAnswer);
}
void uninstallPetDetailNeighbourAnswer() {
    korvo_util::Neighbour<data::PetDetailNeighbour>::remove(&g_petDetailNeighbourAnswer);
}

}  // namespace app
