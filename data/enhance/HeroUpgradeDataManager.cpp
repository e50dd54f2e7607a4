/*
 * Keeps the upgrade state of the enabled heroes and answers questions about it by hero id or by
 * enhance card. init registers for the two server messages and builds the maps; the list message
 * can fill many heroes at once, while the single answer updates one and is also kept in
 * m_lastAnswer. Both end in a HeroUpgradeUpdate event, fired after the state is stored so that
 * listeners read the new values. Trial levels sit beside the real ones and are weighed against the
 * clock at each question.
 */
#include "data/enhance/HeroUpgradeDataManager.h"

#include <algorithm>

#include "config/TableConfigs.h"
#include "config/hero/HeroRosterRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/StoreEvents.h"
#include "data/clock/CTimeMgr.h"
#include "data/role/RoleClamp.h"
#include "engine/base/DoorKeyRing.h"

using config::hero::HeroSelectConfig;
using config::hero::HeroUpgradeConfig;

HeroUpgradeDataManager HeroUpgradeDataManager::s_Instance;

namespace {

int64_t heroNowMs() { return CTimeMgr::Instance()->GetCurTime(); }

// Server values beyond int are kept at the int's limit rather than wrapped.
int clampInt(uint64_t v) { return v > static_cast<uint64_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(v); }

// Gives 0 for a hero without a row, which the top-level tests read as nothing left to upgrade.
size_t upgradeLevelCount(int heroId) {
    const auto* row = zeph::xconf::TableConfigs::get<HeroSelectConfig>(heroId);
    return row != nullptr ? row->UpgradeLevels.size() : 0;
}

// The levels both messages carry; the trial only when the message has it.
void applyLevels(HeroUpgradeInfo& info, const pto::logic::HeroInfo& h) {
    info.lv = clampInt(static_cast<uint64_t>(h.lv()));
    info.safeValue = clampInt(static_cast<uint64_t>(h.safevalue()));
    info.totalLv = clampInt(static_cast<uint64_t>(h.totallv()));
    if (h.has_experlvl()) info.experLvl = h.experlvl();
    if (h.has_expervalidtime()) info.experValidTime = data::toInt64(h.expervalidtime());
}

void fireUpdate(int first, int second) {
    Int2Args args;
    args.value1 = first;
    args.value2 = second;
    data::fireEvent(&LogicEventSystem::HeroUpgradeUpdate, args);
}

}  // namespace

// The registrations were made with this object's pointer, so they must go before it does.
HeroUpgradeDataManager::~HeroUpgradeDataManager() { unregisterHandlers(); }

void HeroUpgradeDataManager::init() {
    // Dropping the old registrations first lets init run again without each message being handled
    // twice.
    unregisterHandlers();
    m_registrations.push_back(data::LogicLink::on(engine::doors::key(), this, &HeroUpgradeDataManager::processSHeroUpgradeList));
    m_registrations.push_back(data::LogicLink::on(engine::doors::key(), this, &HeroUpgradeDataManager::processSHeroUpgrade));
    initHeroListConfig();
}

void HeroUpgradeDataManager::unregisterHandlers() {
    for (auto& r : m_registrations) data::LogicLink::off(engine::doors::key(), r);
    m_registrations.clear();
}

void HeroUpgradeDataManager::initHeroListConfig() {
    heroes.clear();
    for (const auto& [id, conf] : zeph::xconf::TableConfigs::getTableConf_internal(HeroSelectConfig::runtime_typeid())) {
        const auto* row = static_cast<const HeroSelectConfig*>(conf);
        // A disabled hero gets no entry, and the message handlers skip ids they do not find, so
        // its server data is not kept.
        if (row == nullptr || !row->Enabled) continue;
        HeroUpgradeInfo info;
        info.heroId = id;
        info.heroCardId = row->Enhance != nullptr ? row->Enhance->Id : -1;
        info.groupId = row->Param1;
        heroes.emplace(id, info);
    }
    upgradeConfigs.clear();
    for (const auto& [id, conf] :
         zeph::xconf::TableConfigs::getTableConf_internal(HeroUpgradeConfig::runtime_typeid())) {
        const auto* row = static_cast<const HeroUpgradeConfig*>(conf);
        if (row == nullptr) continue;
        // Both indexes go into one key, Index1 in the thousands: Index1 12 with Index2 3 gives
        // 12003. Index2 must stay from 0 to 999 for keys to be distinct. The sum is made in 64
        // bits so that the range test sees the true value.
        const int64_t key = static_cast<int64_t>(row->Index2) + static_cast<int64_t>(row->Index1) * 1000;
        if (key < INT32_MIN || key > INT32_MAX) {
            engine::log("HeroUpgradeDataManager: upgrade row %d has key %lld out of range; skipped", id,
                        static_cast<long long>(key));
            continue;
        }
        // When two rows give the same key, the first one met stays.
        upgradeConfigs.emplace(static_cast<int>(key), row);
    }
}

void HeroUpgradeDataManager::clear() {
    // Entries are reset in place, not removed, so pointers handed out by findHero stay valid and
    // the card links remain.
    for (auto& [id, h] : heroes) {
        const auto* row = zeph::xconf::TableConfigs::get<HeroSelectConfig>(id);
        h.lv = 0;
        h.safeValue = 0;
        h.experLvl = 0;
        h.experValidTime = 0;
        h.totalLv = 0;
        h.luckExpireTime = 0;
        h.luckCount = 0;
        h.luckLeftCount = 0;
        h.groupId = row != nullptr ? row->Param1 : 0;
    }
    // As a list sync: an open hero window draws the reset values, not this account's.
    fireUpdate(0, 0);
}

void HeroUpgradeDataManager::processSHeroUpgradeList(const pto::logic::SHeroUpgradeList& m) {
    for (const auto& h : m.herolist()) {
        auto it = heroes.find(clampInt(static_cast<uint64_t>(h.id())));
        if (it == heroes.end()) continue;
        HeroUpgradeInfo& info = it->second;
        applyLevels(info, h);
        // The luck fields are optional in the message; one that is absent leaves the stored value
        // as it was.
        if (h.has_upgradeluckexpiretime()) info.luckExpireTime = data::toInt64(h.upgradeluckexpiretime());
        if (h.has_upgradeluckcount()) info.luckCount = clampInt(static_cast<uint64_t>(h.upgradeluckcount()));
        if (h.has_upgradeluckleftcount())
            info.luckLeftCount = clampInt(static_cast<uint64_t>(h.upgradeluckleftcount()));
    }
    for (const auto& u : m.upgrade()) {
        auto it = heroes.find(clampInt(static_cast<uint64_t>(u.id())));
        if (it != heroes.end()) it->second.groupId = clampInt(static_cast<uint64_t>(u.groupid()));
    }
    fireUpdate(0, 0);
}

void HeroUpgradeDataManager::processSHeroUpgrade(const pto::logic::SHeroUpgrade& m) {
    const auto& i = m.info();
    auto it = heroes.find(clampInt(static_cast<uint64_t>(i.id())));
    // An unknown hero changes no entry, yet the answer is still recorded and announced, so a
    // waiting screen gets its result.
    if (it != heroes.end()) applyLevels(it->second, i);
    // The level change travels unsigned; a failure that costs a level is -1 on the wire.
    const int lvAdd = static_cast<int32_t>(m.lvadd());
    m_lastAnswer.heroId = clampInt(static_cast<uint64_t>(i.id()));
    m_lastAnswer.lvAdd = lvAdd;
    m_lastAnswer.addMultiPercent = m.addmultipercent();
    ++m_lastAnswer.count;
    // The answer names its hero, which a list sync's update does not.
    HeroUpgradeAnswerArgs args;
    args.value1 = lvAdd;
    args.value2 = m.addmultipercent() ? 1 : 0;
    args.heroId = m_lastAnswer.heroId;
    data::fireEvent(&LogicEventSystem::HeroUpgradeUpdate, args);
}

bool HeroUpgradeDataManager::isMaxUpgradeLevel(const HeroUpgradeInfo* info) const {
    if (info == nullptr) return false;
    if (zeph::xconf::TableConfigs::get<HeroSelectConfig>(info->heroId) == nullptr) return true;
    // The top is one less than the row's number of levels: with 10 entries, a totalLv of 9 is the
    // last. The sum is widened so that adding 1 to a totalLv held at the int limit cannot
    // overflow.
    return static_cast<int64_t>(info->totalLv) + 1 >= static_cast<int64_t>(upgradeLevelCount(info->heroId));
}

const HeroUpgradeConfig* HeroUpgradeDataManager::getHeroUpgradeConfig(int key) const {
    auto it = upgradeConfigs.find(key);
    return it != upgradeConfigs.end() ? it->second : nullptr;
}

const HeroUpgradeInfo* HeroUpgradeDataManager::firstByCard(int enhanceId) const {
    // Heroes are walked in id order, so if several share a card the lowest id is used.
    for (const auto& [id, h] : heroes)
        if (h.heroCardId == enhanceId) return &h;
    return nullptr;
}

int HeroUpgradeDataManager::getHeroStarFromEnhanceId(int enhanceId, bool withTrial) const {
    const HeroUpgradeInfo* h = firstByCard(enhanceId);
    if (h == nullptr) return 0;
    // The trial is given in total levels, five to a star here: experLvl 12 gives 2 stars, which
    // replaces lv 1 but not lv 3.
    if (withTrial && h->experValidTime > 0 && heroNowMs() < h->experValidTime) return std::max(h->lv, h->experLvl / 5);
    return h->lv;
}

int HeroUpgradeDataManager::getHeroTotalLevelFromEnhanceId(int enhanceId, bool withTrial) const {
    const HeroUpgradeInfo* h = firstByCard(enhanceId);
    if (h == nullptr) return 0;
    if (withTrial && h->experValidTime > 0 && heroNowMs() < h->experValidTime) return std::max(h->totalLv, h->experLvl);
    return h->totalLv;
}

const HeroUpgradeInfo* HeroUpgradeDataManager::getHeroLuckInfo() const {
    const int64_t now = heroNowMs();
    for (const auto& [id, h] : heroes) {
        if (zeph::xconf::TableConfigs::get<HeroSelectConfig>(id) == nullptr) continue;
        // A hero at the top is passed over even if its luck period still runs, since it has no
        // upgrade left to use it on.
        if (static_cast<int64_t>(h.totalLv) + 1 >= static_cast<int64_t>(upgradeLevelCount(id))) continue;
        if (h.luckExpireTime > 0 && now < h.luckExpireTime && h.luckLeftCount > 0) return &h;
    }
    return nullptr;
}

int HeroUpgradeDataManager::getHeroIdForEnhanceId(int enhanceId) const {
    const HeroUpgradeInfo* h = firstByCard(enhanceId);
    return h != nullptr ? h->heroId : 0;
}

const HeroUpgradeInfo* HeroUpgradeDataManager::findHero(int heroId) const {
    auto it = heroes.find(heroId);
    return it != heroes.end() ? &it->second : nullptr;
}
