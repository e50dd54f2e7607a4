/*
 * Answers whether an item is on offer by gathering the ids a source holds at this moment and
 * comparing each with the item through one shared match. Table-driven sources walk from a setting,
 * level or award id to drop groups and their bags, while the others read live stores directly.
 * Missing data at any step, such as an absent setting, row or message, counts as not offered. The
 * shop checks are combined into one page number, and the jump check adds pet eggs to that. The
 * stage check at the end stands apart and compares map progress instead of items.
 */
#include "data/sources/CDetectionDataInManager.h"

#include <climits>
#include <cstdint>
#include <vector>

#include "config/TableConfigs.h"
#include "config/achieve/AchieveRecords.h"
#include "config/common/CommonRecords.h"
#include "config/item/ItemRecords.h"
#include "data/Neighbours.h"
#include "data/ServerSettings.h"
#include "data/activity/SevenDaysInfoManager.h"
#include "data/clock/CTimeMgr.h"
#include "data/item/ItemManager.h"
#include "data/market/MarketDataManager.h"
#include "data/role/RoleInfoManager.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "logic/logic.pb.h"
#include "recharge/recharge.pb.h"
#include "util/TextNumber.h"

using zeph::xconf::TableConfigs;

namespace {

bool matches(int item, int candidate) { return ItemManager::isSameItemOrFragment(item, candidate); }

bool foundIn(int item, const std::vector<int>& candidates) {
    for (int c : candidates)
        if (matches(item, c)) return true;
    return false;
}

// The first numbers of the falling items of the bags of every group.
std::vector<int> candidatesOf(const config::item::FallingGroupCombineConfig* combine) {
    std::vector<int> out;
    // A missing group gives an empty list, which matches nothing, so callers can pass a null
    // pointer on.
    if (combine == nullptr) return out;
    for (const auto& group : combine->Entries) {
        if (!group || group->Bag == nullptr || !group->Bag->Drop) continue;
        // Only the first number is the item id; the second is read separately by the jewel box
        // check, and is not looked at here.
        out.push_back(group->Bag->Drop->Values[0]);
    }
    return out;
}

bool foundInGoods(int item, const std::vector<pto::shop::Goods>& goods) {
    for (const auto& g : goods)
        if (matches(item, g.goodsitemid())) return true;
    return false;
}

// The first item of every stored commodity of the ids that is on show now.
bool foundInShownCommodities(int item, const std::vector<int32_t>& ids) {
    // Read once, so every commodity in the list is judged at the same moment.
    const int64_t now = CTimeMgr::Instance()->GetCurTime();
    for (int32_t id : ids) {
        const Commodity c = CStoreDataInfoMgr::Instance()->getCommodityForShopID(id);
        // An id of -1 is the default of an unfilled Commodity, so it marks a failed lookup. Both
        // ends of the show window are excluded: shown from 100 to 200, a commodity counts at 101
        // and at 199 but not at 100 or 200.
        if (c.id == -1 || !(c.showStart < now && now < c.showEnd) || c.itemIds.empty()) continue;
        if (matches(item, c.itemIds.front())) return true;
    }
    return false;
}

}  // namespace

bool CDetectionDataInManager::itemInDataForFirstPay(int item) {
    const std::string* setting = data::serverSetting(kFirstPaySetting);
    if (setting == nullptr) return false;
    // The setting holds an item id as text; what that item drops is what gets compared, not the
    // item itself, and only its first drop group counts.
    const auto* row = TableConfigs::get<config::item::BaseItemConfig>(util::textToInt(*setting));
    if (row == nullptr || row->DropGroups.empty()) return false;
    return foundIn(item, candidatesOf(row->DropGroups.front()));
}

bool CDetectionDataInManager::itemInDataForJewelBox(int item) {
    // The level stored with the first jewel box picks the table row whose drops are searched.
    const int level = RoleInfoManager::s_Instance.m_selfInfo.jewelBoxes[0].obtainSegLevel;
    const config::common::JewelBoxConfig* box = nullptr;
    for (const auto& [id, rec] : TableConfigs::getTableConf_internal(config::common::JewelBoxConfig::runtime_typeid())) {
        const auto* r = static_cast<const config::common::JewelBoxConfig*>(rec);
        // Both ends of the level range belong to the row, and the first row that fits ends the
        // search, so ranges should not overlap.
        if (r->MinSegLevel <= level && level <= r->MaxSegLevel) {
            box = r;
            break;
        }
    }
    if (box == nullptr) return false;
    const auto& bags = TableConfigs::getTableConf_internal(config::item::ItemFallingBagConfig::runtime_typeid());
    std::vector<int> collected;
    for (const auto& drop : box->DropList1) {
        if (!drop || drop->DropGroup == nullptr) continue;
        for (const auto& group : drop->DropGroup->Entries) {
            if (!group || group->Bag == nullptr || !group->Bag->Drop) continue;
            const int first = group->Bag->Drop->Values[0];
            // The entry's own first number must be a known item; otherwise the whole bag it names
            // is left out, including the other rows of that name.
            if (TableConfigs::get<config::item::BaseItemConfig>(first) == nullptr) continue;
            // A bag is spread over several rows that share a name, and the group points at just
            // one of them. Scanning the full table by name collects the items of all its rows,
            // except those whose second number is 0.
            for (const auto& [bagId, bagRec] : bags) {
                const auto* bag = static_cast<const config::item::ItemFallingBagConfig*>(bagRec);
                if (bag->BagName != group->Bag->BagName || !bag->Drop || bag->Drop->Values[1] == 0) continue;
                collected.push_back(bag->Drop->Values[0]);
            }
        }
    }
    return foundIn(item, collected);
}

bool CDetectionDataInManager::itemInDataForAchievement(int item) {
    // The next award's row is worked out from the last one: the last four digits are dropped and
    // 10163 is added. A last id of 1230005 becomes 1230000 and then 1240163, as does any other id
    // from 1230000 to 1239999.
    const int64_t last = data::Neighbour<data::AchievementNeighbour>::get().lastAwardId();
    // Wide enough for any server number; a row id outside int32 has no row.
    const int64_t next = last - last % 10000 + 10163;
    if (next < INT32_MIN || next > INT32_MAX) return false;
    const auto* row = TableConfigs::get<config::achieve::AchievementAwardConfig>(static_cast<int>(next));
    if (row == nullptr || row->AwardGroup == nullptr) return false;
    return foundIn(item, candidatesOf(row->AwardGroup));
}

bool CDetectionDataInManager::itemInDataForAssignTask(int item, int type) {
    return foundIn(item, data::Neighbour<data::TaskNeighbour>::get().getAssignTaskRewardItems(type));
}

bool CDetectionDataInManager::itemInDataForSevenDay(int item) {
    // Reward ids are unsigned, so one above INT_MAX is passed over before the cast, which would
    // otherwise make it negative.
    for (const auto& day : SevenDaysInfoManager::s_pSevenDaysInfoManager.m_dayRewards)
        for (const auto& reward : day.iteminfos())
            if (reward.itemid() <= static_cast<uint32_t>(INT_MAX) && matches(item, static_cast<int>(reward.itemid())))
                return true;
    return false;
}

bool CDetectionDataInManager::itemInDataForShopRecomment(int item) {
    return foundInShownCommodities(item, CStoreDataInfoMgr::Instance()->m_suggestIds);
}

bool CDetectionDataInManager::itemInDataForShopRestrictions(int item) {
    return foundInShownCommodities(item, CStoreDataInfoMgr::Instance()->m_overflowIds);
}

bool CDetectionDataInManager::itemInDataForShopBuy(int item) {
    // No show window is checked here, unlike the two checks above: being in the stored list is
    // enough.
    for (const auto& c : CStoreDataInfoMgr::Instance()->m_commodities)
        if (!c.itemIds.empty() && matches(item, c.itemIds.front())) return true;
    return false;
}

bool CDetectionDataInManager::itemInDataForShopGambling(int item) {
    const auto* slots = data::Neighbour<data::LotteryNeighbour>::get().slotMachineData();
    // Without slot machine data nothing is on offer.
    if (slots == nullptr) return false;
    for (const auto& config : slots->slotmachineconfig())
        for (const auto& shown : config.showitem())
            if (shown.has_itemid() && matches(item, shown.itemid())) return true;
    return false;
}

bool CDetectionDataInManager::itemInDataForShopMushroom(int item) {
    return foundInGoods(item, MarketDataManager::s_Instance.m_marketGoods);
}

bool CDetectionDataInManager::itemInDataForShopChicken(int item) {
    return foundInGoods(item, MarketDataManager::s_Instance.m_chickenCurGoods);
}

bool CDetectionDataInManager::itemInDataForShopGoldRoom(int item) {
    return foundInGoods(item, MarketDataManager::s_Instance.m_goldHouseGoods);
}

int CDetectionDataInManager::itemInDataForShop(int item) {
    // The order decides the answer when several pages offer the item, since the first hit returns:
    // an item both recommended and in the mushroom shop gives 1, never 5. Moving a line changes
    // which page is reported.
    if (itemInDataForShopRecomment(item)) return 1;
    if (itemInDataForShopRestrictions(item)) return 2;
    if (itemInDataForShopBuy(item)) return 3;
    if (itemInDataForShopGambling(item)) return 4;
    if (itemInDataForShopMushroom(item)) return 5;
    if (itemInDataForShopChicken(item)) return 6;
    if (itemInDataForShopGoldRoom(item)) return 7;
    return 0;
}

bool CDetectionDataInManager::itemInDataForPetEgg(int item) {
    auto& lottery = data::Neighbour<data::LotteryNeighbour>::get();
    // One egg type offering the item is enough.
    for (int type : {kEggTypeA, kEggTypeB})
        if (foundIn(item, lottery.petEggPlanItems(type))) return true;
    return false;
}

// Eggs are searched only when no shop page has the item. A true answer can therefore go with a
// page number of 0, which callers must handle.
bool CDetectionDataInManager::itemInDataForJump(int item) { return itemInDataForShop(item) != 0 || itemInDataForPetEgg(item); }

// The first parameter is unnamed because the answer does not depend on the item.
bool CDetectionDataInManager::checkpointInPVELegitimacy(int, int map, int stage, pto::logic::PET_FIGHT_DIFFICULT difficulty) {
    // Maps and stages count from 1, so 0 or less is never open.
    if (map < 1 || stage < 1) return false;
    const auto [reachedMap, reachedStage] =
        data::Neighbour<data::PetFightingNeighbour>::get().getHurdlesProgress(static_cast<int>(difficulty));
    // Progress is compared by map first, then by stage. With map 3, stage 2 reached, every stage
    // of maps 1 and 2 is open, and so are 3-1 and 3-2, but 3-3 is not.
    return reachedMap > map || (reachedMap == map && reachedStage >= stage);
}
