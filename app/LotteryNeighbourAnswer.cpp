#include "app/Answers.h"
#include "data/Neighbours.h"
#include "data/petegg/PetEggSystemDataManager.h"
#include "data/shop/LotteryDataManager.h"

namespace app {

namespace {

// Where an item can come from: the slot machine's show items and the pet egg plans' prize pools.
class LotteryNeighbourAnswer : public data::LotteryNeighbour {
public:
    const pto::recharge::SSlotMachineData* slotMachineData() override { return LotteryDataManager::s_Instance.data(); }
    std::vector<int> petEggPlanItems(int openType) override {
        return PetEggSystemDataManager::Instance()->planDropItemIds(openType);
    }
};

LotteryNeighbourAnswer g_lotteryNeighbourAnswer;

}  // namespace

void installLotteryNeighbourAnswer() { korvo_util::Neighbour<data::LotteryNeighbour>::install(&g_lotteryNeighbourAnswer); }
void uninstallLotteryNeighbourAnswer() { korvo_util::Neighbour<data::LotteryNeighbour>::remove(&g_lotteryNeighbourAnswer); }

}  // namespace app
