/*
 * Holds the player's stage progress, stamina, talent levels and equipment box plans, combined with
 * limits and prices read from the config tables. readTables fills the table side, and Init runs it
 * again before hooking the three server messages and the equipment event. Each message handler
 * replaces or updates its part of the account state and then fires an event, so that screens read
 * the new values through the lookups. Stamina regeneration and free boxes are computed on request
 * from stored times and the current clock, not by a timer. Clear drops the account state but keeps
 * the table values and registrations.
 */
#include "data/pve/CPveStageDataMgr.h"

#include <algorithm>
#include <limits>

#include "config/TableConfigs.h"
#include "config/fight/PveRecords.h"
#include "config/genius/GeniusRecords.h"
#include "config/item/ItemRecords.h"
#include "config/task/TaskRecords.h"
#include "data/ServerSettings.h"
#include "data/StoreEvents.h"
#include "data/StoreSlots.h"
#include "data/StoreNotices.h"
#include "data/WindowNotices.h"
#include "data/clock/CTimeMgr.h"
#include "data/equip/EquiDataMgr.h"
#include "data/item/ItemManager.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "mapinfo/SMapInfo.h"
#include "util/HelpFuncText.h"
#include "util/KorvoSort.h"
#include "util/TextNumber.h"

namespace {

using zeph::xconf::TableConfigs;

constexpr const char* kPveLevelCountParam = "V_I_Value_MaxLevel";

// A setting read as atoi reads it; none without the row, 0 (with a log line) for a text
// that does not start with a number.
std::optional<int> pveSetting(int row) {
    const std::string* text = data::serverSetting(row);
    if (text == nullptr) return std::nullopt;
    if (!util::leadingInt64(*text)) {
        engine::log("CPveStageDataMgr: setting %d is \"%s\", not a number; read as 0", row, text->c_str());
        return 0;
    }
    return util::textToInt(*text);
}

int pveGroupPiece(const std::string& piece) {
    if (std::optional<int> v = util::parseWholeInt(piece)) return *v;
    engine::log("CPveStageDataMgr: stage group piece \"%s\" is not a number; read as 0", piece.c_str());
    return 0;
}

// Builds a fresh SMapInfo at each call, which is why readTables caches the result for the maps of
// the stage groups.
int pveLevelCount(int mapId) { return SMapInfo(mapId).GetInt(kPveLevelCountParam); }

// One shared empty plan lets boxPlan return a reference even for a type the server has not sent.
const pto::shop::EquipBoxPlan& pveEmptyPlan() {
    static const pto::shop::EquipBoxPlan plan;
    return plan;
}

// The clock gives milliseconds; the stamina and box times in this store are compared in seconds.
int64_t pveNowSeconds() { return CTimeMgr::Instance()->GetCurTime() / 1000; }

}  // namespace

CPveStageDataMgr* CPveStageDataMgr::Instance() {
    static CPveStageDataMgr instance;
    return &instance;
}

CPveStageDataMgr::CPveStageDataMgr() { readTables(); }

CPveStageDataMgr::~CPveStageDataMgr() { Deinit(); }

// Runs from the constructor and again from Init. The containers are emptied before they are
// filled, so a second run does not add to the first one's rows.
void CPveStageDataMgr::readTables() {
    // Without the row the cap keeps the value it had, unlike the maximum stamina below, which
    // falls to 0.
    if (auto v = pveSetting(kTalentCapSetting)) m_talentLevelCap = *v;
    m_tableMaxPower = static_cast<uint32_t>(pveSetting(kMaxPowerSetting).value_or(0));
    // The setting is in minutes; 64-bit so a large one cannot overflow before the cut.
    const int64_t minutes = pveSetting(kRecoverMinutesSetting).value_or(0);
    // Stored in seconds, the unit getPhysicalNum divides by: a setting of 5 gives 300.
    m_tableRecoverInterval = static_cast<uint32_t>(minutes * 60);
    // Kept optional because a missing row and a 0 differ: without a row the box is never free,
    // while 0 means no wait after the last free opening.
    m_boxOneCooldown = pveSetting(kBoxOneFreeSetting);
    m_boxThreeCooldown = pveSetting(kBoxThreeFreeSetting);
    // Must follow the reads above, since it copies the table maximum and interval into the live
    // values.
    resetStamina();

    m_stageGroups.clear();
    const std::string* groups = data::serverSetting(kStageGroupsSetting);
    if (groups != nullptr && !groups->empty()) {
        std::vector<std::string> pieces;
        HelpFuncText::split(*groups, "|", pieces);
        // Pieces pair up as normal and difficult map ids: "11|12|13" becomes {11, 12} and {13, 0},
        // a missing partner being 0.
        for (size_t i = 0; i < pieces.size(); i += 2) {
            const int normal = pveGroupPiece(pieces[i]);
            const int difficult = i + 1 < pieces.size() ? pveGroupPiece(pieces[i + 1]) : 0;
            m_stageGroups.push_back({normal, difficult});
        }
    }

    m_powerBuyCount = 0;
    m_powerBuyPrice.clear();
    m_powerBuyCurrency = 0;
    for (const auto& [id, conf] :
         TableConfigs::getTableConf_internal(config::fight::PVEPowerBuyConfig::runtime_typeid())) {
        const auto* row = static_cast<const config::fight::PVEPowerBuyConfig*>(conf);
        if (row == nullptr) continue;
        // Counted before the price check, so a row without a price still adds to the number of
        // purchases.
        ++m_powerBuyCount;
        if (!row->Cost) {
            engine::log("CPveStageDataMgr: stamina purchase row %d has no price", row->Id);
            continue;
        }
        // The first row of a purchase index keeps its price, while the currency below is taken
        // from the last priced row visited.
        m_powerBuyPrice.try_emplace(static_cast<uint32_t>(row->BuyIndex),
                                    static_cast<uint32_t>(row->Cost->Count));
        m_powerBuyCurrency = row->Cost->Item != nullptr ? row->Cost->Item->Id : 0;
    }

    m_geniusCostByLevel.clear();
    for (const auto& [id, conf] :
         TableConfigs::getTableConf_internal(config::genius::GeniusLevelUpCostConfig::runtime_typeid())) {
        const auto* row = static_cast<const config::genius::GeniusLevelUpCostConfig*>(conf);
        // Keeps the row's id rather than its pointer, so talentCanUp can look the row up afresh
        // after a table reload.
        if (row != nullptr) m_geniusCostByLevel.try_emplace(row->Level, row->Id);
    }

    m_mapLevelCount.clear();
    for (const auto& group : m_stageGroups)
        for (int mapId : group)
            m_mapLevelCount.try_emplace(static_cast<uint64_t>(static_cast<int64_t>(mapId)),
                                        static_cast<uint32_t>(pveLevelCount(mapId)));
    // An empty map makes getTaskIDForMapid rebuild the task lists from the current tables at its
    // next call.
    m_taskIdsByMap.clear();
}

// Returns the live stamina values to the table defaults with nothing in stock. Server values that
// processSShowUserLevelData wrote over them are lost until the next such message.
void CPveStageDataMgr::resetStamina() {
    m_maxPower = m_tableMaxPower;
    m_powerRecoverInterval = m_tableRecoverInterval;
    m_powerBuyTimes = 0;
    m_powerRecoverTime = 0;
    m_powerNumber = 0;
}

void CPveStageDataMgr::Init() {
    // Removing earlier registrations first lets Init run repeatedly without handling a message
    // twice.
    Deinit();
    // Start-up runs after every table load (a language switch reloads them): what the store
    // took from the tables before may be stale or freed.
    readTables();
    using Self = CPveStageDataMgr;
    m_registrations.push_back(data::LogicLink::on(engine::doors::key(), this, &Self::processSGeniusInfo));
    m_registrations.push_back(data::LogicLink::on(engine::doors::key(), this, &Self::processSShowUserLevelData));
    m_registrations.push_back(data::LogicLink::on(engine::doors::key(), this, &Self::processSEquipBoxData));
    // Without a running event system nothing is subscribed and m_subscribed stays null, which
    // Deinit accepts.
    if (LogicEventSystem* events = Singleton<LogicEventSystem>::ms_Singleton) {
        if (events->EquipBackChange)
            events->EquipBackChange->RegisterCallback(engine::doors::key(),
                this, [this](const LogicEventArgs& a) { return onEquipChanged(a); });
        m_subscribed = events;
    }
}

// Can run repeatedly: both the registration list and m_subscribed are emptied, so a second call
// finds nothing to remove. Init and the destructor rely on this.
void CPveStageDataMgr::Deinit() {
    for (auto& r : m_registrations) data::LogicLink::off(engine::doors::key(), r);
    m_registrations.clear();
    // Only the system still running holds the subscription; a gone one took it with it.
    if (m_subscribed != nullptr && m_subscribed == Singleton<LogicEventSystem>::ms_Singleton)
        if (m_subscribed->EquipBackChange) m_subscribed->EquipBackChange->UnRegisterCallback(engine::doors::key(), this);
    m_subscribed = nullptr;
}

void CPveStageDataMgr::Clear() {
    m_geniusLevels.clear();
    m_levelUpTimes = 0;
    m_mapLevel.clear();
    m_mapIsCostPower.clear();
    m_mapMaxLevel.clear();
    m_mapLastPlayTime.clear();
    m_mapMultiStamina.clear();
    m_boxPlans.clear();
    m_boxDropItems.clear();
    m_pendingEquipShows.clear();
    m_boxTip.clear();
    m_equipCanCompose = false;
    m_firstMapJustCompleted = false;
    // A value below 1 keeps setFirstMapLastMaxLevel from reporting a completion on the next
    // account's first level data.
    m_firstMapLastMaxLevel = -1;
    // The next account must not see this one's stamina until its own level data come.
    resetStamina();
    data::fireEvent(&LogicEventSystem::GeniusInfoUpdate);
    data::fireEvent(&LogicEventSystem::UserLevelDataUpdate);
    // 0: an open mall redraws, none opens.
    IntArgs box;
    data::fireEvent(&LogicEventSystem::EquipBoxData, box);
}

// --- messages

void CPveStageDataMgr::processSGeniusInfo(const pto::equip::SGeniusInfo& m) {
    // The message carries the full list, so talents absent from it disappear; the level-up count,
    // in contrast, keeps its value when the field is absent.
    m_geniusLevels.clear();
    for (const auto& info : m.levelinfos()) m_geniusLevels.push_back({info.geniusid(), info.level()});
    if (m.has_leveluptimes()) m_levelUpTimes = m.leveluptimes();
    data::fireEvent(&LogicEventSystem::GeniusInfoUpdate);
}

// Rebuilds the per-map data from nothing, but changes a stamina field only when the message
// carries it. A map without one of the optional fields gets no entry for it, and the lookups then
// answer their fallback.
void CPveStageDataMgr::processSShowUserLevelData(const pto::room2::SShowUserLevelData& m) {
    m_mapLevel.clear();
    m_mapIsCostPower.clear();
    m_mapMaxLevel.clear();
    m_mapLastPlayTime.clear();
    m_mapMultiStamina.clear();
    for (const auto& level : m.userlevels()) {
        const auto mapId = static_cast<uint64_t>(level.mapid());
        // try_emplace: the first entry of a map id keeps its values.
        if (level.has_level()) m_mapLevel.try_emplace(mapId, static_cast<uint32_t>(level.level()));
        if (level.has_iscostpower()) m_mapIsCostPower.try_emplace(mapId, level.iscostpower());
        if (level.has_maxlevel()) m_mapMaxLevel.try_emplace(mapId, static_cast<uint32_t>(level.maxlevel()));
        if (level.has_lastdatatime()) m_mapLastPlayTime.try_emplace(mapId, level.lastdatatime());
        if (level.has_multireward()) m_mapMultiStamina.try_emplace(mapId, level.multireward());
    }
    // Needs the refilled m_mapMaxLevel, and must precede the event so listeners already see the
    // completion flag.
    setFirstMapLastMaxLevel();
    if (m.has_powerbuytimes()) m_powerBuyTimes = m.powerbuytimes();
    // Cut from milliseconds to seconds to match pveNowSeconds in getPhysicalNum.
    if (m.has_powerrecovertime()) m_powerRecoverTime = m.powerrecovertime() / 1000;
    if (m.has_maxpowernumber()) m_maxPower = static_cast<uint32_t>(m.maxpowernumber());
    if (m.has_powernumber()) m_powerNumber = static_cast<uint32_t>(m.powernumber());
    data::fireEvent(&LogicEventSystem::UserLevelDataUpdate);
}

// Detects the moment the first map of the first group is completed by comparing its reached level
// with that of the previous message. Without a group or an entry for that map, both the flag and
// the remembered level stay as they were.
void CPveStageDataMgr::setFirstMapLastMaxLevel() {
    if (m_stageGroups.empty() || m_stageGroups.front().empty()) return;
    const int first = m_stageGroups.front().front();
    auto it = m_mapMaxLevel.find(static_cast<uint64_t>(static_cast<int64_t>(first)));
    if (it == m_mapMaxLevel.end()) return;
    const int64_t reached = it->second;
    const int64_t count = pveLevelCount(first);
    // With 20 levels, going from 19 to 20 sets the flag; the next message, again at 20, clears it
    // because 20 > 20 fails. A first message already at 20 does not set it, as the remembered
    // level is still -1.
    m_firstMapJustCompleted =
        m_firstMapLastMaxLevel >= 1 && reached == count && count > m_firstMapLastMaxLevel;
    // Written only after the comparison, which needs the previous level.
    m_firstMapLastMaxLevel = static_cast<int>(it->second);
}

void CPveStageDataMgr::processSEquipBoxData(const pto::shop::SEquipBoxData& m) {
    m_boxPlans.clear();
    m_boxDropItems.clear();
    for (const auto& plan : m.equipboxplandata()) {
        auto [it, fresh] = m_boxPlans.try_emplace(plan.plantype(), plan);
        // A further plan of the same type is merged into the first: its cost always replaces the
        // earlier one, the optional fields only where they are present.
        if (!fresh) {
            pto::shop::EquipBoxPlan& kept = it->second;
            kept.set_consumeitemid(plan.consumeitemid());
            kept.set_consumeitemnums(plan.consumeitemnums());
            if (plan.has_lastfreeopentime()) kept.set_lastfreeopentime(plan.lastfreeopentime());
            if (plan.has_totalopentimes()) kept.set_totalopentimes(plan.totalopentimes());
            if (plan.has_recopentimes()) kept.set_recopentimes(plan.recopentimes());
            if (plan.has_plandesc()) kept.set_plandesc(plan.plandesc());
            if (plan.has_dropprobdesc()) kept.set_dropprobdesc(plan.dropprobdesc());
        }
        // Drops of several plans sharing a type are joined into one list.
        auto& drops = m_boxDropItems[plan.plantype()];
        drops.insert(drops.end(), plan.planitem().begin(), plan.planitem().end());
    }
    for (auto& [type, drops] : m_boxDropItems)
        korvo_util::sort(drops.begin(), drops.end(), &stSortDropItemByWeight);
    m_boxTip = m.has_tip() ? m.tip() : "";
    IntArgs args;
    // 1 only when the server sets opensyncdata; otherwise 0, the value Clear also sends for a
    // plain redraw.
    args.value = m.has_opensyncdata() && m.opensyncdata() ? 1 : 0;
    data::fireEvent(&LogicEventSystem::EquipBoxData, args);
}

// --- lookups

namespace {

// The type of the fallback decides the return type, so each caller picks the conversion of the
// stored value through its third argument.
template <class Map, class V>
V pveValueOr(const Map& map, uint64_t key, V fallback) {
    auto it = map.find(key);
    return it != map.end() ? static_cast<V>(it->second) : fallback;
}

}  // namespace

int CPveStageDataMgr::getMapIdForLevel(uint64_t mapId) const { return pveValueOr(m_mapLevel, mapId, 0); }
// A map the server did not describe counts as costing stamina.
bool CPveStageDataMgr::getNeedCostPower(uint64_t mapId) const {
    return pveValueOr(m_mapIsCostPower, mapId, true);
}
// The level reached according to the server; getMapIdForMaxLevel gives the number of levels the
// map has.
int CPveStageDataMgr::getMapIdForPassMaxLevel(uint64_t mapId) const {
    return pveValueOr(m_mapMaxLevel, mapId, 0);
}
uint64_t CPveStageDataMgr::getMapIdForPlayTime(uint64_t mapId) const {
    return pveValueOr(m_mapLastPlayTime, mapId, uint64_t{0});
}
// Only maps named in the stage groups have a count here; others answer 0.
int CPveStageDataMgr::getMapIdForMaxLevel(uint64_t mapId) const {
    return pveValueOr(m_mapLevelCount, mapId, 0);
}
bool CPveStageDataMgr::getMapIdForMultiStamina(uint64_t mapId) const {
    return pveValueOr(m_mapMultiStamina, mapId, false);
}

// Changes only maps the server sent a value for and fires no event. The next level data replaces
// the local choice.
void CPveStageDataMgr::setMapIdForMultiStamina(uint64_t mapId, bool on) {
    auto it = m_mapMultiStamina.find(mapId);
    if (it != m_mapMultiStamina.end()) it->second = on;
}

// --- stamina

int CPveStageDataMgr::getPhysicalNum(bool withRegen) const {
    // A stock at or above the maximum is returned uncut, so the cap below never lowers it.
    if (!withRegen || m_powerNumber >= m_maxPower) return static_cast<int>(m_powerNumber);
    const int64_t now = pveNowSeconds();
    // A clock behind the recovery time regenerates nothing; it never takes stamina away.
    const int64_t regenerated = m_powerRecoverInterval == 0 || now <= m_powerRecoverTime
                                    ? 0
                                    : (now - m_powerRecoverTime) / m_powerRecoverInterval;
    // Only whole intervals count. With 10 in stock, an interval of 300 and 650 seconds elapsed,
    // 650 / 300 = 2 gives 12; with 29 in stock and a maximum of 30 the sum 31 is cut to 30. The
    // stored number is not changed.
    const int64_t total = static_cast<int64_t>(m_powerNumber) + regenerated;
    return static_cast<int>(total < static_cast<int64_t>(m_maxPower) ? total : m_maxPower);
}

// True when stamina is full, regeneration included; the cost of a stage plays no part.
bool CPveStageDataMgr::physicalIsEnough() const {
    return static_cast<uint32_t>(getPhysicalNum(true)) >= m_maxPower;
}

// The ordinal is matched against the table's purchase index; 0 means there is no price for it.
int CPveStageDataMgr::getCountForCurrency(uint32_t ordinal) const {
    return static_cast<int>(pveValueOr(m_powerBuyPrice, ordinal, uint32_t{0}));
}

// --- tasks

bool CPveStageDataMgr::sortTaskIdByWeight(int a, int b) {
    const auto* ra = TableConfigs::get<config::task::PVETaskConfig>(a);
    const auto* rb = TableConfigs::get<config::task::PVETaskConfig>(b);
    // Ids without a row sort last. Testing the left side first also makes two missing rows compare
    // as equal, which keeps the ordering consistent for the sort.
    if (ra == nullptr) return false;
    if (rb == nullptr) return true;
    return ra->SortWeight < rb->SortWeight;
}

bool CPveStageDataMgr::stSortDropItemByWeight(const pto::shop::PlanDropItem&,
                                              const pto::shop::PlanDropItem&) {
    return false;
}

std::vector<int> CPveStageDataMgr::getTaskIDForMapid(uint64_t mapId) {
    // The lists for all maps are built and sorted together at the first request, then reused until
    // readTables empties them.
    if (m_taskIdsByMap.empty()) {
        for (const auto& [id, conf] :
             TableConfigs::getTableConf_internal(config::task::PVETaskConfig::runtime_typeid())) {
            const auto* row = static_cast<const config::task::PVETaskConfig*>(conf);
            if (row == nullptr || row->ConditionType != kPveTaskKind || row->Params.empty() ||
                !row->Params.front())
                continue;
            // The first value of the first parameter is the map id the task belongs to.
            const int map = row->Params.front()->Values[0];
            m_taskIdsByMap[static_cast<uint64_t>(static_cast<int64_t>(map))].push_back(row->Id);
        }
        for (auto& [map, ids] : m_taskIdsByMap) korvo_util::sort(ids.begin(), ids.end(), &sortTaskIdByWeight);
    }
    auto it = m_taskIdsByMap.find(mapId);
    return it != m_taskIdsByMap.end() ? it->second : std::vector<int>{};
}

// --- red points

const pto::shop::EquipBoxPlan& CPveStageDataMgr::boxPlan(int openType) const {
    // The returned reference points into m_boxPlans, so it must not be held across the next box
    // message or Clear.
    auto it = m_boxPlans.find(static_cast<pto::shop::EquipBoxOpenType>(openType));
    return it != m_boxPlans.end() ? it->second : pveEmptyPlan();
}

const std::vector<pto::shop::PlanDropItem>& CPveStageDataMgr::boxDropItems(int openType) const {
    static const std::vector<pto::shop::PlanDropItem> none;
    auto it = m_boxDropItems.find(static_cast<pto::shop::EquipBoxOpenType>(openType));
    return it != m_boxDropItems.end() ? it->second : none;
}

// The second after which a box can be opened free: its last free opening plus the cooldown, so
// 1,000 and 3,600 give 4,600. Types other than 1 and 3, or a missing setting, give none.
std::optional<int64_t> CPveStageDataMgr::boxFreeTime(int openType) const {
    const std::optional<int>& cooldown = openType == 1   ? m_boxOneCooldown
                                         : openType == 3 ? m_boxThreeCooldown
                                                         : std::optional<int>();
    if (!cooldown) return std::nullopt;
    return static_cast<int64_t>(boxPlan(openType).lastfreeopentime()) + *cooldown;
}

bool CPveStageDataMgr::boxFreeDue(int openType, int64_t nowSeconds) const {
    const std::optional<int64_t> free = boxFreeTime(openType);
    // Strictly later: a box free at 4,600 is not due at 4,600 but is at 4,601.
    return free && nowSeconds > *free;
}

bool CPveStageDataMgr::mallHasFree() {
    const CPveStageDataMgr* self = Instance();
    // Both cooldown settings must exist; with one missing, the other box is not checked either.
    if (!self->m_boxOneCooldown || !self->m_boxThreeCooldown) return false;
    const int64_t now = pveNowSeconds();
    return self->boxFreeDue(1, now) || self->boxFreeDue(3, now);
}

bool CPveStageDataMgr::talentCanUp() const {
    // The cost row is the one for the next level-up: after 4 level-ups, level 5 is looked up. No
    // such row means no further level-up is possible.
    auto it = m_geniusCostByLevel.find(static_cast<int>(m_levelUpTimes + 1));
    if (it == m_geniusCostByLevel.end()) return false;
    // Looked up at each use (every lobby frame): a row of released tables is never read.
    const auto* row = TableConfigs::get<config::genius::GeniusLevelUpCostConfig>(it->second);
    if (row == nullptr) return false;
    for (const auto& cost : row->Costs) {
        if (!cost) continue;
        const int itemId = cost->Item != nullptr ? cost->Item->Id : 0;
        // Each cost must be covered on its own, so the first shortage ends the check. A row
        // without costs answers true.
        if (ItemManager::s_pItemManager.getItemNum(itemId) < cost->Count) return false;
    }
    return true;
}

// Stores the answer in m_equipCanCompose so readers need not repeat the check; onEquipChanged
// refreshes it at each equipment change.
void CPveStageDataMgr::comEquipCanCompose() { m_equipCanCompose = EquiDataMgr::Instance()->getCanCompose(); }

bool CPveStageDataMgr::onEquipChanged(const LogicEventArgs&) {
    comEquipCanCompose();
    return true;
}

// --- equipment popups

void CPveStageDataMgr::equipPopupShown(bool shown) {
    // The floor of 0 matters: after an unmatched close, a count of -1 would fail showEquipGet's
    // test for 0 and queue items with no popup open.
    m_equipPopupsShown = std::max(m_equipPopupsShown + (shown ? 1 : -1), 0);
}

// Posts the popup at once when none is counted as shown, otherwise queues the item for
// showNextEquipGet. Outside the lobby the item is dropped, not queued.
void CPveStageDataMgr::showEquipGet(int itemId, bool allowDuplicate) {
    if (data::StoreSlots::sceneType() != data::kSceneLobby) return;
    if (m_equipPopupsShown == 0) {
        if (!data::StoreNotices<data::PveEquipNotice>::post(engine::doors::key(), {itemId}))
            engine::log("CPveStageDataMgr: the popup of equipment %d could not be made", itemId);
        return;
    }
    // Compared only with waiting items, not with the one on screen. With 7 waiting, another 7 is
    // dropped unless allowDuplicate is set, in which case it is queued again.
    if (!allowDuplicate)
        for (const auto& [id, dup] : m_pendingEquipShows)
            if (id == itemId) return;
    m_pendingEquipShows.emplace_back(itemId, allowDuplicate);
}

// Handles one waiting item per call. If a popup is still counted as shown, the item goes to the
// back of the queue; outside the lobby it is lost.
void CPveStageDataMgr::showNextEquipGet() {
    if (m_pendingEquipShows.empty()) return;
    // Copied, not referenced, because pop_front destroys the entry. It must be removed before
    // showEquipGet runs, or the duplicate check would find the item itself and drop it.
    const auto [id, allowDuplicate] = m_pendingEquipShows.front();
    m_pendingEquipShows.pop_front();
    showEquipGet(id, allowDuplicate);
}
