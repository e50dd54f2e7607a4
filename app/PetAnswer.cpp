#include "app/Answers.h"
#include "data/enhance/CEnhanceMgr.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/features/enhance/EnhancePanel.h"
#include "ui/neighbours/PetCalls.h"

namespace app {

namespace {

using PetSlot = ui::neighbours::Neighbour<ui::neighbours::PetCalls>;

// The card store's pet gates, counts and red point; the pet windows extend this class.
class PetAnswer : public ui::neighbours::PetCalls {
public:
    bool petFightCanOpen() override { return store().petFightCanOpen(); }
    int petFightOpenNum() override { return store().petFightOpenCount; }
    bool petWeaponCanOpen() override { return store().petWeaponCanOpen(); }
    int petWeaponOpenNum() override { return store().petWeaponOpenCount; }
    int newPetCount() override {
        return CEnhanceMgr::getEnhanceNewCount(store().GetEnhanceInfosByType(CEnhanceMgr::kPetType));
    }
    bool petRedPointFlag() override { return store().petRedPoint; }
    void clearPetRedPointFlag() override { store().petRedPoint = false; }
    void openEnhancePanel(int page, int a, int b, int cardId) override {
        EnhancePanelNameSpace::openEnhancePanelPublic(static_cast<EnhancePageType>(page), a, b, cardId);
    }

private:
    static CEnhanceMgr& store() { return *CEnhanceMgr::Instance(); }
};

PetAnswer g_petAnswer;

}  // namespace

void installPetAnswer() { PetSlot::install(&g_petAnswer); }
void uninstallPetAnswer() { PetSlot::remove(&g_petAnswer); }

}  // namespace app
