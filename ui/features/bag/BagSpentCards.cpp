/*
 * Tells whether an experience card has nothing left to raise, by comparing the level its
 * enhancement has reached with the row's UseLevelCap. Which level is compared depends on the
 * enhancement's CardClass. spentCards runs that test over the items the bag shows.
 */
#include "ui/features/bag/BagSpentCards.h"

#include <algorithm>
#include <cstdint>

#include "config/skill/EnhanceRecords.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/enhance/HeroUpgradeDataManager.h"
#include "data/item/ItemManager.h"
#include "ui/features/bag/BagRows.h"

namespace bag {

bool isSpentCard(int itemId) {
    const config::item::BaseItemConfig* r = bagrows::rowOf(itemId);
    if (r == nullptr || bagrows::typeOf(*r) == 3 || bagrows::subTypeOf(*r) != 21 || r->Enhance == nullptr) return false;
    CEnhanceMgr* mgr = CEnhanceMgr::existing();
    const SEnhanceInfoWithConfig* e = mgr != nullptr ? mgr->FindEnhanceInfoByID(r->Enhance->Id) : nullptr;
    // An enhancement whose card is not owned, or that is still at level 0, counts as not spent
    // whatever the cap is.
    if (e == nullptr || !e->hasCard || e->info.level() == 0) return false;
    const int v = r->UseLevelCap;
    const config::skill::EnhanceConfig* cfg = e->config != nullptr ? e->config : r->Enhance;
    // Here the site levels of the attached effects are added up: 5, 5 and 10 make 20, which is
    // spent at a cap of 20 but not at 25.
    if (cfg->CardClass == 105) {
        int64_t sum = 0;
        for (const auto& a : e->info.attacheffect()) sum += a.sitelevel();
        return sum >= v;
    }
    if (cfg->CardClass == 2)
        return HeroUpgradeDataManager::s_Instance.getHeroTotalLevelFromEnhanceId(cfg->Id, false) >= v;
    // The level is held to the last index of Levels: with 11 entries, a level of 12 counts as 10.
    const int64_t top = static_cast<int64_t>(cfg->Levels.size()) - 1;
    return std::min<int64_t>(e->info.level(), top) >= v;
}

std::vector<Item> spentCards() {
    std::vector<Item> out;
    for (const auto& [id, item] : ItemManager::s_pItemManager.m_items) {
        const config::item::BaseItemConfig* r = bagrows::rowOf(id);
        if (item == nullptr || r == nullptr || !r->ShowInBag || item->itemNum < 1 || !isSpentCard(id)) continue;
        out.emplace_back(id, item->itemNum);
    }
    return out;
}

}  // namespace bag
