/*
 * Answers which skins, skill and hero skin rows belong to a card, mostly by turning table links
 * round into maps from card id to row id. The maps fill on the first lookup and serve later ones;
 * a card without an entry gives an empty list or -1.
 */
#include "data/enhance/CEnhanceMgr.h"

#include <map>

#include "config/TableConfigs.h"
#include "config/hero/HeroRosterRecords.h"
#include "config/skill/EnhanceRecords.h"

using config::skill::EnhanceConfig;
using Record = SEnhanceInfoWithConfig;

// ---------------------------------------------------------------- skins

std::vector<int> CEnhanceMgr::getPetSkins(int id) {
    if (petSkins.empty()) {
        for (const auto& [rowId, conf] : zeph::xconf::TableConfigs::getTableConf_internal(EnhanceConfig::runtime_typeid())) {
            const auto* row = static_cast<const EnhanceConfig*>(conf);
            // A skin row is one of CardClass 5 whose Substitute names the pet it belongs to; its
            // own row id goes into that pet's list.
            if (row != nullptr && row->CardClass == 5 && row->Substitute != nullptr)
                petSkins[row->Substitute->Id].push_back(rowId);
        }
    }
    auto it = petSkins.find(id);
    return it != petSkins.end() ? it->second : std::vector<int>{};
}

int CEnhanceMgr::getEnhanceSkinSkillId(const Record* record) {
    if (record == nullptr) return 0;
    return currentSkillId(FindEnhanceInfoByID(record->info.wearskin()));
}

namespace {

// The row of table T that first links the card `id` (built into `map` on first use); -1 for none.
template <class T>
int firstRowOfCard(std::map<int, int>& map, int id) {
    // Each map must be used with one T: once filled, it answers without looking at the table
    // again.
    if (map.empty()) {
        for (const auto& [rowId, conf] : zeph::xconf::TableConfigs::getTableConf_internal(T::runtime_typeid())) {
            const auto* row = static_cast<const T*>(conf);
            // emplace leaves an existing key alone, so when two rows link one card the row met
            // first stands.
            if (row != nullptr && row->Enhance != nullptr) map.emplace(row->Enhance->Id, rowId);
        }
    }
    auto it = map.find(id);
    return it != map.end() ? it->second : -1;
}

}  // namespace

int CEnhanceMgr::getSkinGradeIdByEnhanceId(int id) {
    return firstRowOfCard<config::hero::HeroSkinGradeConfig>(skinGradeIds, id);
}

int CEnhanceMgr::getHeroSkinIdByEnhanceId(int id) { return firstRowOfCard<config::hero::HeroSkinConfig>(heroSkinIds, id); }
