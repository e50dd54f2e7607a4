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
    PetDetail* popup = ui::neighbours::openWindow<PetDetail>(nullptr, [] { return PetDetail::create(); });
    if (popup == nullptr) return nullptr;
    popup->initLayer(petId);
    return popup;
}

}  // namespace pets
