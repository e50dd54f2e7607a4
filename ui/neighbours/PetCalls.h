#pragma once

// The pet windows the lobby opens by class name through WindowMakers ("CPetFightingIdle",
// "CPetFightingActivePrize", "WeaponView", "PetEggView", "ResultOfPetEggView") and the calls it
// makes on them, with the pet stores it reads (the pet fighting model's running activity, the
// enhance store's pet gates and red point, the egg store). The defaults keep every pet feature
// locked and let windows open.

#include <cstdint>

namespace engine {
class Node;
}
namespace pto::backpack {
class SOptItemNotice;
}

namespace ui::neighbours {

class PetCalls {
public:
    virtual ~PetCalls() = default;

    // --- the enhance store (CEnhanceMgr)
    virtual bool petFightCanOpen() { return false; }
    // Owned ability pets pet fighting needs.
    virtual int petFightOpenNum() { return 0; }
    virtual bool petWeaponCanOpen() { return false; }
    virtual int petWeaponOpenNum() { return 0; }
    // getEnhanceNewCount(GetEnhanceInfosByType(105)).
    virtual int newPetCount() { return 0; }
    virtual bool petRedPointFlag() { return false; }
    virtual void clearPetRedPointFlag() {}
    // EnhancePanelNameSpace::openEnhancePanelPublic.
    virtual void openEnhancePanel(int page, int a, int b, int cardId) {}

    // --- the pet fighting model: the running activity's id (-1: none) and first reward item (0: none)
    virtual int petFightingActiveId() { return -1; }
    virtual int petFightingActiveFirstItem() { return 0; }

    // --- the egg store (PetEggSystemDataManager)
    virtual bool eggFreeChance() { return false; }
    // The last draw's item notice; null when none.
    virtual const pto::backpack::SOptItemNotice* lastEggNotice() { return nullptr; }

    // CPetFightingModel::setPetIcon with the own enhance record of an id (a battle panel's pet).
    virtual void setPetIcon(engine::Node* node, int enhanceId) {}

    // --- the windows; an init answering false keeps the window out
    virtual bool initPetIdle(engine::Node* hub) { return true; }
    virtual bool initPetIdleAt(engine::Node* hub, int map, int stage, int difficulty, bool flag, int sweep1,
                               int sweep2) {
        return true;
    }
    virtual void updatePetIdle(engine::Node* hub, int map, int stage, int difficulty, bool flag, int sweep1,
                               int sweep2) {}
    virtual void openPrizeUi(engine::Node* hub) {}
    virtual bool initActivePrize(engine::Node* window, int activityId) { return true; }
    virtual void showWeaponIslandByOwner(engine::Node* island, bool own) {}
    virtual void setIsMainSceneOpen(engine::Node* island, bool open) {}
    virtual void updatePetEggData(engine::Node* machine) {}
    virtual void updateEggResult(engine::Node* result, const pto::backpack::SOptItemNotice* notice, bool flag) {}
};

}  // namespace ui::neighbours
