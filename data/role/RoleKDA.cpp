// Season statistics per hero: asking for them, keeping the answer and folding it with the
// statistics carried in the player's cards.

#include <algorithm>

#include "config/TableConfigs.h"
#include "config/hero/HeroRosterRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/Neighbours.h"
#include "data/ServerSettings.h"
#include "data/StoreEvents.h"
#include "data/StoreSlots.h"
#include "data/role/RoleClamp.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/Log.h"

using zeph::xconf::TableConfigs;

namespace {

constexpr int kHeroCardType = 102;
// Sent with the season request and used again to filter the records on cards, so both sources are
// summed for the same map level.
constexpr int kAskedMapLevel = 2;

// Adds in 64 bits and holds the total at the int limits: 2147483640 plus 10 gives 2147483647
// instead of a negative count.
void add(int32_t& sum, int32_t v) { sum = data::clampToInt32(static_cast<int64_t>(sum) + v); }

// Map level and proficiency stay unset, so folding this record adds nothing and leaves the base
// mastery in place.
pto::logic::KDA zeroRecord() {
    pto::logic::KDA k;
    k.set_choosetimes(0);
    k.set_kill(0);
    k.set_death(0);
    k.set_assist(0);
    k.set_ranktimes(0);
    return k;
}

// The answer comes after the profile that asked has opened: its record and mastery pages draw it.
// The profile of that player redraws its record pages, wherever it is open.
void redrawProfile(bool own) {
    IntArgs a;
    a.value = own ? 1 : 0;
    data::fireEvent(&LogicEventSystem::ProfileRecordChange, a);
}

}  // namespace

// An empty id means the own player. The test is on the kept answer, not on a request sent, so the
// own statistics are asked for again as long as none are held.
void RoleInfoManager::requesUserSeasonKDA(std::string userId, int seasonId) {
    if (userId.empty()) userId = m_selfInfo.userId;
    if (userId == m_selfInfo.userId) {
        if (!m_selfSeasonKDA.empty()) return;  // asked once per login
    } else if (ViewedPlayer* v = mutableViewed(userId)) {
        // The old answer goes before the request leaves, so a viewed profile does not show
        // outdated numbers while it waits.
        v->seasonKDA.clear();
    }
    pto::logic::CGetSeasonKDA m;
    m.set_seasonid(seasonId);
    m.set_maplevel(kAskedMapLevel);
    m.set_guid(userId);
    data::LogicLink::send(m);
}

void RoleInfoManager::processSGetSeasonKDAResult(const pto::logic::SGetSeasonKDAResult& m) {
    // Answers for season 0 alone are kept, the season processSSynRoleInfo asks for.
    if (!m.has_seasonid() || !m.has_guid() || m.seasonid() != 0) return;
    if (m_selfInfo.userId.empty()) {
        // Taken as the own answer it would stop the login's own request.
        engine::log("RoleInfoManager: season statistics before the own role; ignored");
        return;
    }
    if (m.guid() != m_selfInfo.userId) {
        // Kept with that player's card, which came before it; without it nothing names his cards.
        ViewedPlayer* v = mutableViewed(m.guid());
        if (v == nullptr) {
            engine::log("RoleInfoManager: season statistics of a player whose card is not kept; ignored");
            return;
        }
        v->seasonKDA.clear();
        const auto& cards = v->role.enhanceInfo.enhance();
        for (const auto& e : m.kdas()) {
            const bool listed = std::any_of(cards.begin(), cards.end(),
                                            [&](const auto& c) { return static_cast<uint32_t>(c.uid()) == e.uid(); });
            if (!listed) continue;
            // Entries that repeat a uid are joined in one list rather than the last replacing the
            // others.
            auto& list = v->seasonKDA[static_cast<int>(e.uid())];
            list.insert(list.end(), e.maplevelkda().begin(), e.maplevelkda().end());
        }
        redrawProfile(false);
        return;
    }
    m_selfSeasonKDA.clear();
    // Matched against the cards the own store holds at this moment; entries for other cards are
    // dropped and not looked at again when a card arrives later.
    const auto cards = data::Neighbour<data::EnhanceNeighbour>::get().getEnhanceInfosByType(kHeroCardType);
    for (const auto& e : m.kdas()) {
        const bool owned = std::any_of(cards.begin(), cards.end(),
                                       [&](const data::OwnEnhanceCard& c) { return static_cast<uint32_t>(c.id) == e.uid(); });
        if (!owned) continue;
        auto& list = m_selfSeasonKDA[static_cast<int>(e.uid())];
        list.insert(list.end(), e.maplevelkda().begin(), e.maplevelkda().end());
    }
    redrawProfile(true);
}

// Builds the totals in two passes: first the season answer and the card records are gathered by
// card id, then each card's records are summed into its hero. A player whose card is not kept
// gives an empty map.
std::map<int, HeroInfoKDA> RoleInfoManager::getPlayerKDAByHero(const std::string& userId) {
    using config::skill::EnhanceConfig;
    std::map<int, HeroInfoKDA> result;
    const bool own = userId.empty() || userId == m_selfInfo.userId;
    const ViewedPlayer* other = own ? nullptr : viewed(userId);
    if (!own && other == nullptr) return result;
    std::map<int, std::vector<pto::logic::KDA>> viewedWorking;
    auto& working = own ? m_selfHeroKDA : viewedWorking;
    // Assigned afresh on each call, so the card records appended below never pile up and the
    // season answer itself stays unchanged.
    working = own ? m_selfSeasonKDA : other->seasonKDA;

    auto walkCard = [&](int id, int star, const auto& kdas) {
        const EnhanceConfig* conf = TableConfigs::get<EnhanceConfig>(id);
        if (conf == nullptr) return;
        if (conf->CardClass == 2) result[id].star = star;
        for (const auto& k : kdas)
            if (k.maplevel() == kAskedMapLevel) working[id].push_back(k);
        // Gives a hero without card records an entry in the map, so the second pass still visits
        // him and can set his base mastery.
        if (conf->CardClass == 2 && kdas.empty()) working[id].push_back(zeroRecord());
    };
    if (own) {
        auto& enhance = data::Neighbour<data::EnhanceNeighbour>::get();
        for (const data::OwnEnhanceCard& c : enhance.getEnhanceInfosByType(kHeroCardType)) {
            if (c.id == 0) continue;
            walkCard(c.id, enhance.getHeroStarFromEnhanceId(c.id, c.hasOwned && c.owned), c.kda);
        }
    } else {
        for (const auto& c : other->role.enhanceInfo.enhance()) walkCard(c.uid(), c.uplvl(), c.kda());
    }

    const int baseMastery = data::serverSettingInt(kBaseMasterySetting);
    using config::hero::HeroProficiencyConfig;
    const size_t masteryRows = TableConfigs::getTableConf_internal(HeroProficiencyConfig::runtime_typeid()).size();
    for (const auto& [id, records] : working) {
        const EnhanceConfig* conf = TableConfigs::get<EnhanceConfig>(id);
        // A card skipped here adds no totals, but a class 2 card may already have its star in the
        // result from the first pass.
        if (conf == nullptr || (conf->CardClass != 2 && conf->CardClass != 3) || conf->ListState != 1) continue;
        int hero = id;
        // A class 3 card counts for the hero it substitutes: 3 kills on it and 7 on the hero's own
        // card make 10 for that hero.
        if (conf->CardClass == 3) {
            if (conf->Substitute == nullptr) continue;
            hero = conf->Substitute->Id;
        }
        HeroInfoKDA& h = result[hero];
        // Set before the records are read, so a nonzero proficiency in them overrides it. Card
        // records stand after the season's, so theirs wins.
        if (conf->CardClass == 2) h.proficiency = baseMastery;
        for (const auto& k : records) {
            add(h.kill, k.kill());
            add(h.death, k.death());
            add(h.assist, k.assist());
            add(h.chooseTimes, k.choosetimes());
            add(h.rankTimes, k.ranktimes());
            if (k.maplevel() == kAskedMapLevel && k.has_proficiency() && k.proficiency() != 0 && conf->CardClass == 2)
                h.proficiency = k.proficiency();
        }
        // Climbs the rows until one is missing or needs at least the points held. With rows
        // needing 0, 100 and 300, a proficiency of 300 stops at the third and keeps the second
        // row's level.
        for (size_t j = 1; j <= masteryRows; ++j) {
            const auto* row = TableConfigs::get<HeroProficiencyConfig>(static_cast<int>(j * 10000 + 284));
            if (row == nullptr || static_cast<uint32_t>(row->PointsNeeded) >= static_cast<uint32_t>(h.proficiency)) break;
            h.masteryLevel = row->Level;
        }
    }
    return result;
}
