#pragma once

// The pet windows the lobby opens by class name through WindowMakers ("CPetFightingIdle",
// "CPetFightingActivePrize", "WeaponView", "PetEggView", "ResultOfPetEggView") and the calls it
// makes on them, with the pet stores it reads (the pet fighting model's running activity, the
// enhance store's pet gates and red point, the egg store). The defaults keep every pet feature
// locked and let windows open.

#include <cstdint>

#include "util/Seams.h"

namespace engine {
class Node;
}
namespace pto::backpack {
class SOptItemNotice;
}
namespace pto::shop {
class SEggSystemData_EggSysPlan;
}

namespace ui::neighbours {

class PetCalls {
public:
    virtual ~PetCalls() = default;

    // --- the enhance store (CEnhanceMgr)
    virtual bool petFightCanOpen() { SEAM_DEFAULT(); return false; }
    // Owned ability pets pet fighting needs.
    virtual int petFightOpenNum() { SEAM_DEFAULT(); return 0; }
    virtual bool petWeaponCanOpen() { SEAM_DEFAULT(); return false; }
    virtual int petWeaponOpenNum() { SEAM_DEFAULT(); return 0; }
    // getEnhanceNewCount(GetEnhanceInfosByType(105)).
    virtual int newPetCount() { SEAM_DEFAULT(); return 0; }
    virtual bool petRedPointFlag() { SEAM_DEFAULT(); return false; }
    virtual void clearPetRedPointFlag() { SEAM_DEFAULT(); }
    // EnhancePanelNameSpace::openEnhancePanelPublic.
    virtual void openEnhancePanel(int page, int a, int b, int cardId) { SEAM_DEFAULT(); }

    // --- the pet fighting model: the running activity's id (-1: none) and first reward item (0: none)
    virtual int petFightingActiveId() { SEAM_DEFAULT(); return -1; }
    virtual int petFightingActiveFirstItem() { SEAM_DEFAULT(); return 0; }

    // --- the egg store (PetEggSystemDataManager)
    virtual bool eggFreeChance() { SEAM_DEFAULT(); return false; }
    // The last draw's item notice; null when none.
    virtual const pto::backpack::SOptItemNotice* lastEggNotice() { SEAM_DEFAULT(); return nullptr; }
    // The open type whose consumable the player lacked at the last draw attempt (0: none).
    virtual int eggNotEnoughOpenType() { SEAM_DEFAULT(); return 0; }
    virtual void setEggNotEnoughOpenType(int openType) { SEAM_DEFAULT(); }
    // The draw plan of an open type; null when none.
    virtual const pto::shop::SEggSystemData_EggSysPlan* eggPlan(int openType) { SEAM_DEFAULT(); return nullptr; }

    // CPetFightingModel::setPetIcon with the own enhance record of an id (a battle panel's pet).
    virtual void setPetIcon(engine::Node* node, int enhanceId) { SEAM_DEFAULT(); }

    // --- the windows; an init answering false keeps the window out
    // (The hub opens whole on its arguments: ui/features/petfight/PetFightAnswer.cpp.)
    virtual void updatePetIdle(engine::Node* hub, int map, int stage, int difficulty, bool flag, int sweep1,
                               int sweep2) { SEAM_DEFAULT(); }
    virtual void openPrizeUi(engine::Node* hub) { SEAM_DEFAULT(); }
    // CPetFightingIdle::openPetGrowupUi: the pet growth window over the hub.
    virtual void openPetGrowupUi(engine::Node* hub) { SEAM_DEFAULT(); }
    // The same, on a pet of the player (the skin chooser's get button).
    virtual void openPetGrowupUiOf(engine::Node* hub, int petId) { SEAM_DEFAULT(); }
    // CPetFightingIdle::openActiveStageUI: the hub's daily active-stage window.
    virtual void openActiveStageUI(engine::Node* hub) { SEAM_DEFAULT(); }
    // (The island opens whole on whose it is and whether the lobby's button opened it.)
    virtual void setIsMainSceneOpen(engine::Node* island, bool open) { SEAM_DEFAULT(); }
    // (A sweep's egg result opens whole on the pet fight store's sweep number.)
    // (Another player's mushroom god opens whole on the player's id, and the new-component popup
    // on the component's uid, through WindowMakers::open.)
};

}  // namespace ui::neighbours
