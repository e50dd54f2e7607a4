/*
 * Works out the levels of a holy pet's two sites, the price of the next step on them and the pets
 * that may be attached there. siteCost picks one cost row from the two levels;
 * getPetEnhanceUpNeedPieces compares it with the bag, isEnhanceCanUp turns that into yes or no,
 * and getFrequentInfo reads the piece count from the same row. Levels come from the server's
 * record, and setEnchanceSlave sends a request without changing that record.
 */
#include "data/enhance/CEnhanceMgr.h"

#include <algorithm>

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/enhance/CEnhanceParts.h"
#include "data/item/ItemManager.h"

using config::item::BaseItemConfig;
using config::skill::EnhanceSiteConsumeConfig;
using config::skill::EnhanceSiteConsumeIndexConfig;
using enhance_detail::enhanceNowMs;
using enhance_detail::isPiece;
using enhance_detail::kMaxSiteLevel;
using Record = SEnhanceInfoWithConfig;

namespace {

constexpr int kPetItemSubType = 16;

}  // namespace

// ---------------------------------------------------------------- holy-pet sites

int CEnhanceMgr::getEnhanceSiteLevel(const pto::logic::EnhanceInfo& info, int i, bool withTrial) {
    if (i < 0 || i >= info.attacheffect_size()) return 0;
    const auto& e = info.attacheffect(i);
    int lv = e.sitelevel();
    // A running trial can raise a level but not lower it: level 4 with trial level 10 gives 10
    // until validtime and 4 from then on.
    if (withTrial && enhanceNowMs() < info.validtime()) lv = std::max(lv, e.experlvl());
    return std::clamp(lv, 0, kMaxSiteLevel);
}

int CEnhanceMgr::getEnhanceSiteLevel(const Record* record, int i, bool withTrial) {
    return record != nullptr ? getEnhanceSiteLevel(record->info, i, withTrial) : 0;
}

int CEnhanceMgr::getEnhanceSiteCount(const Record* record, bool withTrial) {
    int n = 0;
    for (int i = 0; i < 2; ++i)
        if (getEnhanceSiteLevel(record, i, withTrial) > 0) ++n;
    return n;
}

std::vector<int> CEnhanceMgr::getEnchanceSlaveIds(int id) {
    // The index from master to slaves is built from the relation table on first use and then
    // reused; rows that lack either link are left out.
    if (slaveIds.empty()) {
        for (const auto& [rowId, conf] : zeph::xconf::TableConfigs::getTableConf_internal(
                 config::skill::HolyEnhanceRelationConfig::runtime_typeid())) {
            const auto* row = static_cast<const config::skill::HolyEnhanceRelationConfig*>(conf);
            if (row == nullptr || row->Master == nullptr || row->Slave == nullptr) continue;
            slaveIds[row->Master->Id].push_back(row->Slave->Id);
        }
    }
    std::vector<int> out;
    auto it = slaveIds.find(id);
    if (it == slaveIds.end()) return out;
    for (int slave : it->second) {
        const Record* r = FindEnhanceInfoByID(slave);
        // Only owned cards with a level count, so the list, and the positions in it, change as the
        // player gains or unlocks pets.
        if (r != nullptr && r->hasCard && r->info.level() != 0) out.push_back(slave);
    }
    return out;
}

bool CEnhanceMgr::setEnchanceSlave(int id, int site, int index) {
    // The index is a position in the list kept under kSlaveMaster, whatever card is being changed,
    // so the caller must have taken it from that same list.
    const std::vector<int> candidates = getEnchanceSlaveIds(kSlaveMaster);
    if (index < 0 || static_cast<size_t>(index) >= candidates.size()) return false;
    const int slave = candidates[static_cast<size_t>(index)];
    const Record* r = FindEnhanceInfoByID(id);
    if (r == nullptr) return false;
    const auto& effects = r->info.attacheffect();
    if (effects.empty() || effects.size() > 2) return false;
    // Refused while an attached effect has no uid, or when the chosen pet already sits on either
    // site.
    for (const auto& e : effects)
        if (!e.has_uid() || static_cast<int>(e.uid()) == slave) return false;
    pto::logic::COperateEnhanceSite m;
    m.set_enhanceid(static_cast<uint32_t>(id));
    m.set_opttype(pto::logic::OPTSITE_TYPE_3);
    m.set_optsite(site);
    m.set_attachenhanceid(static_cast<uint32_t>(slave));
    if (!data::LogicLink::send(m)) engine::log("CEnhanceMgr: COperateEnhanceSite not sent");
    return true;
}

// ---------------------------------------------------------------- site costs

namespace {

// The cost of the next site step by the two sites' levels; `state` 1 at the top, 0 for none.
const EnhanceSiteConsumeConfig* siteCost(const Record* r, int& state) {
    // Both r and r->config are read without a check, so callers test them first. The state is
    // reset here so that a null row comes with a defined meaning.
    state = 0;
    const EnhanceSiteConsumeIndexConfig* index = r->config->SiteCosts;
    const auto& effects = r->info.attacheffect();
    const int r1 = effects.size() > 0 ? effects[0].sitelevel() : 0;
    const int r2 = effects.size() > 1 ? effects[1].sitelevel() : 0;
    // Capped from above only: a negative level matches no step below and has no price.
    const int s1 = std::min(r1, kMaxSiteLevel);
    const int s2 = std::min(r2, kMaxSiteLevel);
    auto site = [index](size_t i) -> const EnhanceSiteConsumeIndexConfig::SiteConsumeConfig* {
        return index != nullptr && i < index->Sites.size() ? index->Sites[i].get() : nullptr;
    };
    auto levelCost = [](const EnhanceSiteConsumeIndexConfig::SiteConsumeConfig* s, int i) -> const EnhanceSiteConsumeConfig* {
        return s != nullptr && i >= 0 && static_cast<size_t>(i) < s->LevelUpCosts.size() ? s->LevelUpCosts[static_cast<size_t>(i)]
                                                                                      : nullptr;
    };
    auto openCost = [](const EnhanceSiteConsumeIndexConfig::SiteConsumeConfig* s) -> const EnhanceSiteConsumeConfig* {
        return s != nullptr ? s->OpenCost : nullptr;
    };
    if (s1 == 0) return openCost(site(0));
    if (s1 < 0 || s2 < 0) return nullptr;
    if (s2 == 0) {
        // LevelUpCosts starts at the step from level 1, as opening has its own row: at level 3 the
        // price is entry 2, and at 10 the next step is opening site 1.
        if (r1 <= 9) return levelCost(site(0), r1 - 1);
        if (r1 == 10) return openCost(site(1));
        state = 1;
        return nullptr;
    }
    // Site 1 is priced only while site 0 stands at 10 or above; an open site 1 over a lower site 0
    // falls through to no price.
    if (s1 == 10) {
        if (r2 <= 9) return levelCost(site(1), r2 - 1);
        state = 1;
        return nullptr;
    }
    return nullptr;
}

}  // namespace

CEnhanceMgr::UpCost CEnhanceMgr::getPetEnhanceUpNeedPieces(const Record* record) {
    UpCost out;
    if (record == nullptr || record->config == nullptr || !record->hasCard || record->info.level() == 0 ||
        record->config->CardType != kPetType || record->config->SiteCosts == nullptr ||
        record->config->PieceItem == nullptr)
        return out;
    const auto& bag = ItemManager::s_pItemManager;
    out.heldPieces = bag.getItemNum(record->config->PieceItem->Id);
    const int coins = bag.getCoinNum();
    int state = 0;
    const EnhanceSiteConsumeConfig* cost = siteCost(record, state);
    if (cost == nullptr) {
        out.state = state;
        return out;
    }
    const auto& cells = cost->Cells;
    if (cells.empty() || cells.back() == nullptr) return out;
    // The last cell is the coin price; in a two-cell row the first is the piece price.
    out.needCoins = cells.back()->Count;
    if (cells.size() == 2 && cells[0] != nullptr && cells[0]->ItemId == kOwnPieceItem) {
        out.needPieces = cells[0]->Count;
        const bool coinsOk = coins >= out.needCoins;
        const bool piecesOk = out.heldPieces >= out.needPieces;
        // Coins are judged first: a price of 20 pieces and 500 coins gives 4 with 12 pieces and
        // 600 coins, but 3 with 400 coins, however many pieces are held.
        out.state = coinsOk && piecesOk ? 2 : (coinsOk ? 4 : 3);
    } else if (cells.size() == 1) {
        out.state = coins < out.needCoins ? 3 : 2;
    } else {
        out.state = 0;
        out.needPieces = 0;
    }
    return out;
}

bool CEnhanceMgr::isEnhanceCanUp(const Record* record) {
    if (record == nullptr) return false;
    // A card not yet owned is a matter of pieces alone; an owned card at level 0 can go up without
    // a price check here.
    if (!record->hasCard) return record->ownPieces >= record->needPieces;
    if (record->info.level() == 0) return true;
    return getPetEnhanceUpNeedPieces(record).state == 2;
}

CEnhanceMgr::FrequentInfo CEnhanceMgr::getFrequentInfo(int itemId) {
    const auto* item = zeph::xconf::TableConfigs::get<BaseItemConfig>(itemId);
    if (item == nullptr || item->Classification[1] != kPetItemSubType || item->Enhance == nullptr) return {};
    const Record* r = FindEnhanceInfoByID(item->Enhance->Id);
    if (r == nullptr || r->config == nullptr || !r->hasCard || r->info.level() == 0 || r->config->SiteCosts == nullptr)
        return {};
    int state = 0;
    const EnhanceSiteConsumeConfig* cost = siteCost(r, state);
    if (cost == nullptr) {
        // Past site 0's top with site 1 still locked: pieces are wanted, none counted.
        const auto& effects = r->info.attacheffect();
        const int r2 = effects.size() > 1 ? effects[1].sitelevel() : 0;
        if (state == 1 && r2 == 0) return {true, 0};
        return {};
    }
    if (cost->Cells.empty() || cost->Cells.front() == nullptr) return {};
    const auto* cell = cost->Cells.front().get();
    // kOwnPieceItem in the cell stands for the pet's own piece item; any other id is looked up. A
    // cell that is not a piece gives the empty answer.
    const BaseItemConfig* cellItem = cell->ItemId == kOwnPieceItem
                                         ? r->config->PieceItem
                                         : zeph::xconf::TableConfigs::get<BaseItemConfig>(cell->ItemId);
    if (isPiece(cellItem)) return {true, cell->Count};
    return {};
}
