/*
 * Registers the makers that build pet windows on request, and builds the tips popup directly. A
 * maker creates its window, runs initLayer and hands over the node, or null when the build fails,
 * so a half-built window is not opened. Install and uninstall are a pair: a maker added to one
 * needs its counterpart in the other.
 */
#include "config/skill/EnhanceRecords.h"
#include "config/TableConfigs.h"
#include "ui/features/pets/PetsAnswer.h"

#include "ui/features/pets/CNewPetShowView.h"
#include "ui/features/pets/CPetSkin.h"
#include "ui/features/pets/PetDetail.h"
#include "ui/features/pets/PetUpGuideView.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/WindowOpening.h"

namespace pets {

void installPetPopups() {
    namespace kind = ui::neighbours::kind;
    ui::neighbours::WindowMakers::install<PetUpGuideView>([]() -> engine::Node* {
        PetUpGuideView* guide = PetUpGuideView::create();
        // Null when the guide's layout does not load, as initLayer then returns false.
        return guide->initLayer() ? guide : nullptr;
    });
    // A pet obtained opens whole on its card's id, its place among the popups and whether the
    // enhance panel brought it; its row is the table's own.
    ui::neighbours::WindowMakers::installOpening<CNewPetShowView, kind::PetCard, kind::PopupIndex,
                                                 kind::Plain>(
        [](int cardId, int popupIndex, bool fromEnhance) -> engine::Node* {
            CNewPetShowView* p = CNewPetShowView::create();
            return p != nullptr && p->initLayer(zeph::xconf::TableConfigs::get<config::skill::EnhanceConfig>(cardId), cardId,
                                                popupIndex, fromEnhance)
                       ? p
                       : nullptr;
        });
    // The ability window's skin chooser opens whole on its pet.
    ui::neighbours::WindowMakers::installOpening<CPetSkin, kind::PetCard>([](int petId) -> engine::Node* {
        CPetSkin* skins = CPetSkin::create();
        return skins != nullptr && skins->initLayer(petId) ? skins : nullptr;
    });
}

void uninstallPetPopups() {
    // Removal goes by class name and names the same three windows that installPetPopups registers;
    // PetDetail is not among them, as makePetDetail opens it without a registered maker.
    ui::neighbours::WindowMakers::remove(PetUpGuideView::kClassName);
    ui::neighbours::WindowMakers::remove(CNewPetShowView::kClassName);
    ui::neighbours::WindowMakers::remove(CPetSkin::kClassName);
}

engine::Node* makePetDetail(int petId) {
    return ui::neighbours::openWindow<PetDetail>(
        nullptr,
        [](int pet) {
            PetDetail* made = PetDetail::create();
            // The result is not checked: PetDetail::initLayer returns true in every case, and a
            // layout that fails to load leaves an empty popup.
            if (made != nullptr) made->initLayer(pet);
            return made;
        },
        petId);
}

}  // namespace pets
