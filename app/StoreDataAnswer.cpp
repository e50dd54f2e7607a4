#include "app/Answers.h"
#include "data/shop/LotteryDataManager.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/StoreDataCalls.h"

namespace app {

namespace {

// The store window and the lobby read the slot machine store's own copy, which the slot
// machine page updates after each draw.
class StoreDataAnswer : public ui::neighbours::StoreDataCalls {
public:
    const pto::recharge::SSlotMachineData* slotMachineData() override { return LotteryDataManager::s_Instance.data(); }
    const data::SlotMachineDraw* slotMachineDraw(int serial) override { return LotteryDataManager::s_Instance.draw(serial); }
    const data::SlotMachineDraw* lastSlotMachineDraw() override { return LotteryDataManager::s_Instance.lastDraw(); }
};

StoreDataAnswer g_storeDataAnswer;

}  // namespace

void installStoreDataAnswer() { ui::neighbours::Neighbour<ui::neighbours::StoreDataCalls>::install(&g_storeDataAnswer); }
void uninstallStoreDataAnswer() { ui::neighbours::Neighbour<ui::neighbours::StoreDataCalls>::remove(&g_storeDataAnswer); }

}  // namespace app
