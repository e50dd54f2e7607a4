/*
 * Answers the data stores' questions about cards by copying fields out of the card store's records
 * into small structs. The callers therefore never hold pointers into the store, and a copy does
 * not follow later changes, so they ask again for fresh values. Updates go the other way, straight
 * into the store.
 */
#include "app/Answers.h"
#include "config/skill/EnhanceRecords.h"
#include "data/Neighbours.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/enhance/HeroUpgradeDataManager.h"

namespace app {

namespace {

// Builds the copy for both the list and the single lookup. A record without a config gets id 0.
// The two ownership fields have different sources: hasOwned is the store's own flag, owned is what
// the info message says.
data::OwnEnhanceCard ownCard(const SEnhanceInfoWithConfig& r) {
    data::OwnEnhanceCard c;
    c.id = r.config != nullptr ? r.config->Id : 0;
    c.hasOwned = r.hasCard;
    c.owned = r.info.isowned();
    c.kda.assign(r.info.kda().begin(), r.info.kda().end());
    return c;
}

// The bag, market, in-game store and role statistics ask the card store here.
class EnhanceNeighbourAnswer : public data::EnhanceNeighbour {
public:
    void updateEnhancePieces(int itemId, int count) override {
        CEnhanceMgr::Instance()->UpdateEnhancePieces(itemId, count);
    }
    void updateEnhanceInfoArray() override { CEnhanceMgr::Instance()->UpdateEnhanceInfoArray(); }
    void convItemShowEnhanceGet(int enhanceId, bool repeat) override {
        CEnhanceMgr::Instance()->convItemShowEnhanceGet(enhanceId, repeat);
    }
    std::vector<data::OwnEnhanceCard> getEnhanceInfosByType(int type) override {
        std::vector<data::OwnEnhanceCard> out;
        // A type without a list gives an empty vector, the same as a type with no cards; the
        // list's order is kept.
        if (const auto* list = CEnhanceMgr::Instance()->GetEnhanceInfosByType(type))
            for (const SEnhanceInfoWithConfig* r : *list) out.push_back(ownCard(*r));
        return out;
    }
    int getHeroStarFromEnhanceId(int enhanceId, bool withTrial) override {
        // Stars come from the hero upgrade store, not from the card record.
        return HeroUpgradeDataManager::s_Instance.getHeroStarFromEnhanceId(enhanceId, withTrial);
    }
    std::optional<data::OwnEnhanceCard> findEnhanceInfoByID(int enhanceId) override {
        const SEnhanceInfoWithConfig* r = CEnhanceMgr::Instance()->FindEnhanceInfoByID(enhanceId);
        if (r == nullptr) return std::nullopt;
        return ownCard(*r);
    }
    std::optional<data::OwnEnhancePieces> findEnhancePiecesByID(int enhanceId) override {
        const SEnhanceInfoWithConfig* r = CEnhanceMgr::Instance()->FindEnhanceInfoByID(enhanceId);
        if (r == nullptr) return std::nullopt;
        data::OwnEnhancePieces p;
        // In this struct owned is filled from hasCard, the value that ownCard puts into hasOwned.
        p.owned = r->hasCard;
        p.ownedPieces = r->ownPieces;
        p.neededPieces = r->needPieces;
        // One level for each attached effect, in the record's order: effects at site levels 2, 0
        // and 1 give {2, 0, 1}.
        for (const auto& e : r->info.attacheffect()) p.attachSiteLevels.push_back(e.sitelevel());
        return p;
    }
};

EnhanceNeighbourAnswer g_enhanceNeighbourAnswer;

}  // namespace

void installEnhanceNeighbourAnswer() { korvo_util::Neighbour<data::EnhanceNeighbour>::install(&g_enhanceNeighbourAnswer); }
void uninstallEnhanceNeighbourAnswer() { korvo_util::Neighbour<data::EnhanceNeighbour>::remove(&g_enhanceNeighbourAnswer); }

}  // namespace app
