#include "app/Answers.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/petegg/PetEggSystemDataManager.h"
#include "data/petfight/CPetFightingModel.h"
#include "engine/base/Log.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/features/enhance/EnhancePanel.h"
#include "ui/features/enhance/island/WeaponView.h"
#include "ui/neighbours/PetCalls.h"
#include "ui/features/petfight/CPetFightingIdle.h"
#include "ui/features/petfight/CPetFightingStagePopups.h"
#include "ui/store/PetFightWidgets.h"

namespace app {

namespace {

using PetSlot = ui::neighbours::Neighbour<ui::neighbours::PetCalls>;

// The card store's pet gates, counts and red point, the egg store's free draw, last result,
// shortage mark and plans, the egg windows' refreshes; the pet windows extend this class.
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
    int petFightingActiveId() override { return CPetFightingModel::Instance()->inPetFightingActive().number; }
    int petFightingActiveFirstItem() override {
        const PetFightActivity a = CPetFightingModel::Instance()->inPetFightingActive();
        return a.itemIds.empty() ? 0 : static_cast<int>(a.itemIds.front());
    }
    // A battle panel's pet: touchable, with its site marks.
    void setPetIcon(engine::Node* node, int enhanceId) override {
        storeview::setPetIcon(*CPetFightingModel::Instance(), node, store().FindEnhanceInfoByID(enhanceId), true, true,
                              false, false, false);
    }
    bool eggFreeChance() override { return PetEggSystemDataManager::Instance()->getFreeChance(); }
    const pto::backpack::SOptItemNotice* lastEggNotice() override {
        return PetEggSystemDataManager::Instance()->openNotice.get();
    }
    int eggNotEnoughOpenType() override {
        return static_cast<int>(PetEggSystemDataManager::Instance()->getNotEnoughOpenType());
    }
    void setEggNotEnoughOpenType(int openType) override {
        if (!pto::shop::EGGSYS_OPEN_TYPE_IsValid(openType)) {
            engine::log("PetAnswer: open type %d is no egg open type; the shortage mark stays", openType);
            return;
        }
        PetEggSystemDataManager::Instance()->setNotEnoughOpenType(static_cast<pto::shop::EGGSYS_OPEN_TYPE>(openType));
    }
    const pto::shop::SEggSystemData_EggSysPlan* eggPlan(int openType) override {
        const auto& plans = PetEggSystemDataManager::Instance()->plans;
        auto it = plans.find(openType);
        return it != plans.end() ? &it->second : nullptr;
    }
    void openEnhancePanel(int page, int a, int b, int cardId) override {
        EnhancePanelNameSpace::openEnhancePanelPublic(static_cast<EnhancePageType>(page), a, b, cardId);
    }
    // The pet fighting hub the lobby points at a stage and asks for the staying prize.
    void updatePetIdle(engine::Node* hub, int map, int stage, int difficulty, bool flag, int sweep1,
                       int sweep2) override {
        if (auto* idle = dynamic_cast<CPetFightingIdle*>(hub))
            idle->updateLayer(map, stage, difficulty, flag, SweepPara{sweep1, sweep2});
    }
    void openPrizeUi(engine::Node* hub) override {
        if (auto* idle = dynamic_cast<CPetFightingIdle*>(hub)) idle->openPrizeUi();
    }
    // The bag's level-up material: the growth screen over the hub, on no pet.
    void openPetGrowupUi(engine::Node* hub) override {
        if (auto* idle = dynamic_cast<CPetFightingIdle*>(hub)) idle->openPetGrowupUi(nullptr);
    }
    void openPetGrowupUiOf(engine::Node* hub, int petId) override {
        CEnhanceMgr* store = CEnhanceMgr::existing();
        auto* idle = dynamic_cast<CPetFightingIdle*>(hub);
        if (idle != nullptr && store != nullptr) idle->openPetGrowupUi(store->FindEnhanceInfoByID(petId));
    }
    // The mushroom-god window's more-slots button.
    void openActiveStageUI(engine::Node* hub) override {
        if (auto* idle = dynamic_cast<CPetFightingIdle*>(hub)) idle->openActiveStageUI();
    }
    // The lobby's island screen: the island shown, opened by the island button, the gain animated.
    void setIsMainSceneOpen(engine::Node* island, bool open) override {
        if (auto* view = dynamic_cast<WeaponView*>(island)) view->setIsMainSceneOpen(open);
    }

private:
    static CEnhanceMgr& store() { return *CEnhanceMgr::Instance(); }
};

PetAnswer g_petAnswer;

}  // namespace

void installPetAnswer() { PetSlot::install(&g_petAnswer); }
void uninstallPetAnswer() { PetSlot::remove(&g_petAnswer); }

}  // namespace app
