/*
 * Serves stamina, purchase count and stage data out of the one PvE store. Each answer is copied
 * out by value, so a caller holds a snapshot and must ask again after the store changes.
 */
#include "app/Answers.h"
#include "data/pve/CPveStageDataMgr.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/PveStageCalls.h"

namespace app {

namespace {

CPveStageDataMgr& pveStore() { return *CPveStageDataMgr::Instance(); }

// The PvE store's stamina, purchases and stage groups for the currency bar, the purchase
// dialog and the jump view.
class PveStageAnswer : public ui::neighbours::PveStageCalls {
public:
    int powerBuyTimes() override { return pveStore().m_powerBuyTimes; }
    Stamina stamina() override {
        const CPveStageDataMgr& s = pveStore();
        // Filled by position, so the order must follow the fields of Stamina: current, maximum,
        // recovery interval, recovery time.
        return {static_cast<int>(s.m_powerNumber), static_cast<int>(s.m_maxPower),
                static_cast<int64_t>(s.m_powerRecoverInterval), s.m_powerRecoverTime};
    }
    std::vector<std::vector<int>> mapEntries() override { return pveStore().m_stageGroups; }
    int passMaxLevel(int mapId) override {
        // The id is widened with its sign and then made unsigned: 5 stays 5, while -1 becomes
        // 18446744073709551615. Pass real map ids.
        return pveStore().getMapIdForPassMaxLevel(static_cast<uint64_t>(static_cast<int64_t>(mapId)));
    }
    int maxLevel(int mapId) override {
        return pveStore().getMapIdForMaxLevel(static_cast<uint64_t>(static_cast<int64_t>(mapId)));
    }
};

PveStageAnswer g_pveStageAnswer;

}  // namespace

void installPveStageAnswer() {
    ui::neighbours::Neighbour<ui::neighbours::PveStageCalls>::install(&g_pveStageAnswer);
}
void uninstallPveStageAnswer() {
    ui::neighbours::Neighbour<ui::neighbours::PveStageCalls>::remove(&g_pveStageAnswer);
}

}  // namespace app
