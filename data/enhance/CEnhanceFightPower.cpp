/*
 * Works out fight power for cards, pets and heroes. A card's value comes from the server when it
 * sent one, otherwise from a curve over the levels of its two sites, and is cached in the record.
 * The pet total adds server values only, and a hero's value is read from its upgrade table.
 */
#include "data/enhance/CEnhanceMgr.h"

#include <algorithm>
#include <cmath>

#include "config/TableConfigs.h"
#include "config/hero/HeroRosterRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/enhance/CEnhanceParts.h"
#include "data/enhance/HeroUpgradeDataManager.h"

using enhance_detail::cardInt;
using enhance_detail::enhanceNowMs;
using enhance_detail::kMaxSiteLevel;
using Record = SEnhanceInfoWithConfig;

// ---------------------------------------------------------------- fight power

int CEnhanceMgr::getEnhanceFightPower(const Record* record, int s) {
    if (record == nullptr || record->config == nullptr || record->config->FightPower == nullptr) return 0;
    // The sum of two site levels, so it runs from 0 to twice the site maximum; anything else gives
    // 0.
    if (s < 0 || s > 2 * kMaxSiteLevel) return 0;
    const auto* f = record->config->FightPower;
    if (s == 2 * kMaxSiteLevel) return f->MaxPower();
    if (s == 0) return f->MinPower();
    const double span = static_cast<double>(f->MaxPower()) - static_cast<double>(f->MinPower());
    // Exponent is in ten-thousandths. With power 100 to 1100 and s at 10, exponent 10000 gives 600
    // and 20000 gives 350.
    const double v = f->MinPower() + span * std::pow(s / 20.0, f->Exponent() / 10000.0);
    // Limited while still a double, since converting an out-of-range double to int is undefined.
    return static_cast<int>(std::clamp(std::trunc(v), static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

int CEnhanceMgr::getEnhanceFightPower(Record* record) {
    if (record == nullptr || record->config == nullptr) return 0;
    // A server value replaces the cache at each call; a computed one is kept while it is above 0.
    if (record->info.fightpower() >= 1) {
        record->fightPowerCache = cardInt(record->info.fightpower());
        return record->fightPowerCache;
    }
    if (record->fightPowerCache > 0) return record->fightPowerCache;
    if (record->config->FightPower == nullptr) return 0;
    auto plain = [record](int i) { return getEnhanceSiteLevel(record, i, false); };
    record->fightPowerCache = getEnhanceFightPower(record, plain(0) + plain(1));
    return record->fightPowerCache;
}

int CEnhanceMgr::getAllFightPower() const {
    const int64_t now = enhanceNowMs();
    int64_t sum = 0;
    for (const auto& [id, r] : records) {
        if (!r.info.has_fightpower() || r.config == nullptr || r.config->CardClass != kPetType) continue;
        // While a pet's trial runs, it counts only if the card is held with a level.
        if (now >= r.info.validtime() || (r.hasCard && r.info.level() != 0)) sum += r.info.fightpower();
    }
    return static_cast<int>(std::min<int64_t>(sum, INT32_MAX));
}

int CEnhanceMgr::getHeroFightPower(const Record* record) {
    if (record == nullptr || record->config == nullptr) return 0;
    int level = 0;
    for (const auto& [heroId, h] : HeroUpgradeDataManager::s_Instance.heroes) {
        if (h.heroCardId == record->config->Id) {
            level = h.lv;
            break;
        }
    }
    int result = 0;
    for (const auto& [id, conf] :
         zeph::xconf::TableConfigs::getTableConf_internal(config::hero::HeroSelectConfig::runtime_typeid())) {
        const auto* row = static_cast<const config::hero::HeroSelectConfig*>(conf);
        if (row == nullptr || !row->Enabled || row->Entity == nullptr || row->Enhance != record->config) continue;
        const auto& values = row->UpgradeLevels;
        // The level is the index itself, so level 3 reads the fourth entry. The loop goes on, so
        // the last matching row decides.
        result = level >= 0 && static_cast<size_t>(level) < values.size() && values[static_cast<size_t>(level)] != nullptr
                     ? values[static_cast<size_t>(level)]->Value3
                     : 0;
    }
    return result;
}
