#include "ui/features/pets/PetsAnswer.h"

#include "ui/features/pets/CNewPetShowView.h"
#include "ui/features/pets/CPetSkin.h"
#include "ui/features/pets/PetDetail.h"
#include "ui/features/pets/PetUpGuideView.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/WindowOpening.h"

namespace pets {

void installPetPopups() {
    ui::neighbours::WindowMakers::install<PetUpGuideView>([]() -> engine::Node* {
        PetUpGuideView* guide = PetUpGuideView::create();
        return guide->initLayer() ? guide : nullptr;
    });
    // Built by the card store through EnhanceCalls::initNewPetShowView.
    ui::neighbours::WindowMakers::install<CNewPetShowView>([]() -> engine::Node* { return CNewPetShowView::create(); });
    // Built by the ability window through AbilitySideWindowCalls::initPetSkin.
    ui::neighbours::WindowMakers::install<CPetSkin>([]() -> engine::Node* { return CPetSkin::create(); });
}

void uninstallPetPopups() {
    ui::neighbours::WindowMakers::remove(PetUpGuideView::kClassName);
    ui::neighbours::WindowMakers::remove(CNewPetShowView::kClassName);
    ui::neighbours::WindowMakers::remove(CPetSkin::kClassName);
}

engine::Node* makePetDetail(int petId) {
    return ui::neighbours::openWindow<PetDetail>(
        nullptr,
        [](int pet) {
            PetDetail* made = PetDetail::create();
            if (made != nullptr) made->initLayer(pet);
            return made;
        },
        petId);
}

}  // namespace pets
