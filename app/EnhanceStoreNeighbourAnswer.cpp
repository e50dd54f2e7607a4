#include <algorithm>

#include "app/Answers.h"
#include "config/skill/EnhanceRecords.h"
#include "data/LobbyNeighbours.h"
#include "util/Neighbour.h"
#include "data/enhance/CEnhanceMgr.h"

namespace app {

namespace {

// The lobby's calls on the card store: the workshop gate, the per-frame openings, the
// automatic run's choices and the holy pet it attaches on entering.
class EnhanceStoreNeighbourAnswer : public data::EnhanceStoreNeighbour {
public:
    bool workShopCanOpen() override { return CEnhanceMgr::Instance()->workShopCanOpen(); }
    int workShopOpenLevel() override { return CEnhanceMgr::Instance()->workshopOpenLevel; }
    void UpdateEnhanceOpenInfo(bool fire) override { CEnhanceMgr::Instance()->UpdateEnhanceOpenInfo(fire); }
    int slotTypeCount() override { return static_cast<int>(CEnhanceMgr::Instance()->typeLists.size()); }
    bool IsSkinType(int type) override { return CEnhanceMgr::IsSkinType(type); }
    // The card, not its skill: the run looks up the card's holy pets and compares card ids.
    int GetMainChooseCardId(int type) override {
        const SEnhanceInfoWithConfig* r = CEnhanceMgr::Instance()->GetMainChooseEnhanceInfo(type);
        return r != nullptr && r->config != nullptr ? r->config->Id : 0;
    }
    std::vector<int32_t> getEnchanceSlaveIds(int enhanceId) override {
        return CEnhanceMgr::Instance()->getEnchanceSlaveIds(enhanceId);
    }
    // The lobby names the holy pet by its id; the store takes its place among the candidates.
    void setEnchanceSlave(int enhanceId, int site, int slaveId) override {
        CEnhanceMgr& store = *CEnhanceMgr::Instance();
        const std::vector<int> candidates = store.getEnchanceSlaveIds(CEnhanceMgr::kSlaveMaster);
        const auto it = std::find(candidates.begin(), candidates.end(), slaveId);
        if (it == candidates.end()) return;
        store.setEnchanceSlave(enhanceId, site, static_cast<int>(it - candidates.begin()));
    }
    std::vector<int32_t> GetOpenEnhanceInfos(int type) override {
        std::vector<int32_t> out;
        for (const SEnhanceInfoWithConfig* r : CEnhanceMgr::Instance()->GetOpenEnhanceInfos(type))
            out.push_back(r->config->Id);
        return out;
    }
    void ChooseEnhance(int id, int pos, bool hero) override {
        if (!CEnhanceMgr::Instance()->ChooseEnhance(id, pos, hero))
            engine::log("EnhanceStoreNeighbourAnswer: choice of card %d not sent", id);
    }
};

EnhanceStoreNeighbourAnswer g_enhanceStoreNeighbourAnswer;

}  // namespace

void installEnhanceStoreNeighbourAnswer() {
    korvo_util::Neighbour<data::EnhanceStoreNeighbour>::install(&g_enhanceStoreNeighbourAnswer);
}
void uninstallEnhanceStoreNeighbourAnswer() {
    korvo_util::Neighbour<data::EnhanceStoreNeighbour>::remove(&g_enhanceStoreNeighbourAnswer);
}

}  // namespace app
