// The role store's lifecycle, direct operations, boxes and side data.

#include "data/role/RoleInfoManager.h"

#include <algorithm>
#include <utility>

#include "config/TableConfigs.h"
#include "config/fight/FightLevelRecords.h"
#include "config/fight/GameModeRecords.h"
#include "data/Neighbours.h"
#include "data/ServerSettings.h"
#include "data/StoreEvents.h"
#include "data/StoreTips.h"
#include "data/StoreNotices.h"
#include "data/WindowNotices.h"
#include "data/clock/CTimeMgr.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleClamp.h"
#include "data/text/TextConfigLoader.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/Log.h"
#include "friends/friends.pb.h"
#include "guild/guild.pb.h"
#include "rank/rank.pb.h"
#include "session/NetworkStatusManager.h"
#include "util/HelpFuncText.h"
#include "util/KorvoSort.h"
#include "util/TextFormatUtil.h"
#include "util/TextNumber.h"

using zeph::xconf::TableConfigs;

// Holds one process-wide store that mirrors what the logic server says about the player. init
// subscribes the process handlers to the message link; each handler copies its message into public
// members, mostly replacing the earlier data, and then fires an event so that open windows read
// the members again. Data is therefore stored before its event goes out, and the getters only look
// at what is held. Other players' profiles sit in a small list ordered by last use, apart from the
// own role. clear returns the account's data to its defaults between logins, while the handlers
// and the level tables built by init stay.
RoleInfoManager RoleInfoManager::s_Instance;

// The smaller timeFromNow comes first. The comparison is strict, so equal times answer false both
// ways, as sort algorithms require.
bool sortByTime(const GameInfo& a, const GameInfo& b) { return a.timeFromNow < b.timeFromNow; }

bool sortHistorySeasonInfoBySeasonId(const SHistorySeasonInfo& a, const SHistorySeasonInfo& b) {
    return a.seasonId < b.seasonId;
}

// Assigning a fresh object resets every field to its default, so a field added to RoleInfo later
// is covered without a change here.
void RoleInfo::clear() { *this = RoleInfo(); }

// Overwrites the whole entry from the message, so the same object can be filled again without
// keeping old values.
void SSeasonUserInfo::set(const pto::rank::HistorySeasonInfo_SeasonUserInfo& in) {
    userId = in.userid();
    rank = data::toInt32(in.rank());
    sex = data::toInt32(in.sex());
    headIcon = in.headicon();
    customHeadIcon = in.customheadicon();
    nickName = in.nickname();
    level = data::toInt32(in.level());
    star = data::toInt32(in.star());
    fansNum = data::toInt32(in.fansnum());
    nationalFlag = in.nationalflag();
    // An entry sent without a VIP level or a frozen mark gets 0 and false here, rather than
    // whatever this object held before.
    vipLevel = in.has_viplevel() ? data::toInt32(in.viplevel()) : 0;
    frozen = in.has_frozen() ? in.frozen() : false;
}

// Clears the users first: a second set replaces the season's list instead of appending to it. The
// users keep the order of the message.
void SHistorySeasonInfo::set(const pto::rank::HistorySeasonInfo& info) {
    seasonId = data::toInt32(info.seasonid());
    users.clear();
    for (const auto& u : info.userinfos()) {
        SSeasonUserInfo s;
        s.set(u);
        users.push_back(std::move(s));
    }
}

// The registrations are bound to this object's address, so they have to go before the object does.
RoleInfoManager::~RoleInfoManager() { unregisterHandlers(); }

// Emptying the list after switching each registration off makes a second call do nothing, which
// lets init and the destructor both call this freely.
void RoleInfoManager::unregisterHandlers() {
    for (auto& r : m_handlers) data::LogicLink::off(engine::doors::key(), r);
    m_handlers.clear();
}

// Can be called again: the old handlers are removed first, so that a message is not handled twice,
// and the level tables are rebuilt from empty. The config tables must be loaded by then, since the
// levels and icons are read from them here.
void RoleInfoManager::init() {
    unregisterHandlers();
    using data::LogicLink;
    m_handlers.push_back(LogicLink::on(engine::doors::key(), this, &RoleInfoManager::processSSynRoleInfo));
    m_handlers.push_back(LogicLink::on(engine::doors::key(), this, &RoleInfoManager::processSSyncJewelBoxData));
    m_handlers.push_back(LogicLink::on(engine::doors::key(), this, &RoleInfoManager::processSSyncJewelBoxOpenTimes));
    m_handlers.push_back(LogicLink::on(engine::doors::key(), this, &RoleInfoManager::processSOpenJewelBoxResult));
    m_handlers.push_back(LogicLink::on(engine::doors::key(), this, &RoleInfoManager::processSOptExecuteResult));
    m_handlers.push_back(LogicLink::on(engine::doors::key(), this, &RoleInfoManager::processSHeadIconList));
    m_handlers.push_back(LogicLink::on(engine::doors::key(), this, &RoleInfoManager::processSNoticeUpgrade));
    m_handlers.push_back(LogicLink::on(engine::doors::key(), this, &RoleInfoManager::processSSeasonFightLevel));
    m_handlers.push_back(LogicLink::on(engine::doors::key(), this, &RoleInfoManager::processSGetSocialData));
    m_handlers.push_back(LogicLink::on(engine::doors::key(), this, &RoleInfoManager::processSSSeasonInfo));
    m_handlers.push_back(LogicLink::on(engine::doors::key(), this, &RoleInfoManager::processSSyncDailyData));
    m_handlers.push_back(LogicLink::on(engine::doors::key(), this, &RoleInfoManager::processSSyncOpenFightLevel));
    m_handlers.push_back(LogicLink::on(engine::doors::key(), this, &RoleInfoManager::processSSyncShareDate));
    m_handlers.push_back(LogicLink::on(engine::doors::key(), this, &RoleInfoManager::processSInvateRewardInfo));
    m_handlers.push_back(LogicLink::on(engine::doors::key(), this, &RoleInfoManager::processSSyncVoiceOpenInfo));
    m_handlers.push_back(LogicLink::on(engine::doors::key(), this, &RoleInfoManager::processEnhanceInfo));
    m_handlers.push_back(LogicLink::on(engine::doors::key(), this, &RoleInfoManager::processSGetSeasonKDAResult));
    m_handlers.push_back(LogicLink::on(engine::doors::key(), this, &RoleInfoManager::processSSyncFightRewardBox));
    m_handlers.push_back(LogicLink::on(engine::doors::key(), this, &RoleInfoManager::processSSSyncMatchAreaInfo));
    m_handlers.push_back(LogicLink::on(engine::doors::key(), this, &RoleInfoManager::processSChooseMatchArea));
    m_handlers.push_back(LogicLink::on(engine::doors::key(), this, &RoleInfoManager::processSMatchConfigInfo));
    m_handlers.push_back(LogicLink::on(engine::doors::key(), this, &RoleInfoManager::processSSyncGameOverInfo));

    m_fightLevels.clear();
    m_fightLevelIcons.clear();
    m_roomRoleIcons.clear();
    using config::fight::FightLevelConfig;
    using config::fight::GameMapNewElementsConfig;
    const auto& elements = TableConfigs::getTableConf_internal(GameMapNewElementsConfig::runtime_typeid());
    for (const auto& [id, rec] : TableConfigs::getTableConf_internal(FightLevelConfig::runtime_typeid())) {
        // The level is the record id without its last four digits: id 1230001 gives 1230001 /
        // 10000 = 123. Records whose ids differ only in those digits share a level; the icon of
        // the last one read stays.
        const int level = id / 10000;
        m_fightLevels.push_back(level);
        m_fightLevelIcons[level] = static_cast<const FightLevelConfig*>(rec)->Icon;
        for (const auto& [eid, erec] : elements) {
            const auto* e = static_cast<const GameMapNewElementsConfig*>(erec);
            if (e == nullptr) continue;
            std::vector<std::string> parts;
            HelpFuncText::split(e->FightLevelRange, ",", parts);
            // A range that does not split into at least two parts counts as 1 to 1, so such an
            // element matches level 1 only.
            int low = 1, high = 1;
            if (parts.size() >= 2) {
                low = util::textToInt(parts[0]);
                high = util::textToInt(parts[1]);
            }
            // Both ends belong to the range: "3,7" takes levels 3 to 7. The first element that
            // fits wins and ends the search; a level that fits none gets no entry in
            // m_roomRoleIcons.
            if (low <= level && level <= high) {
                m_roomRoleIcons[level] = e->RangeImage;
                break;
            }
        }
    }
}

// The map info has to be set first, because the one-argument overload decides by the kind it
// leaves in m_mapInfo. Empty data leaves the map as the room info described it.
void RoleInfoManager::setMapInfo(const pto::room::MapInfo& map, const std::string& data) {
    m_mapInfo.SetMapInfo(map);
    if (!data.empty()) setMapInfo(data);
}

void RoleInfoManager::setMapInfo(const std::string& data) {
    // For any other kind the data is dropped without a word, so a level string passed along with
    // an ordinary map changes nothing.
    if (m_mapInfo.kind == SMapInfo::kCustom || m_mapInfo.kind == SMapInfo::kMapFile) m_mapInfo.SetCustomMapData(data);
}

const SParseValueInfo* RoleInfoManager::getMapParseInfo(const std::string& name) const {
    return m_mapInfo.GetParseValue(name);
}

// Runs through all account data first and fires the events last, so that a window redrawing on any
// of them reads the emptied store. A new account field needs its reset here, with the same default
// as its declaration. The handlers stay registered, so the next login needs no new init for them.
void RoleInfoManager::clear() {
    // Drops the head icon lists and their seeded mark along with the rest of the own role, so the
    // next head icon message builds the lists from the config again.
    m_selfInfo.clear();
    m_viewed.clear();
    clearTeamMember();
    m_enemies.clear();
    m_curSeasonId = 0;
    m_curSeasonRemainTime = 0;
    m_historySeasons.clear();
    m_lotteryAd.reset();
    m_protectStarAd.reset();
    m_jewelBoxAd.reset();
    m_mapShare.reset();
    m_petFightingAd.reset();
    m_matchAreaInfo.reset();
    m_matchConfig.reset();
    m_matchSummary.reset();
    m_matchSummaryMatch = 0;
    m_aiInfos.clear();
    m_watching = false;
    m_referee = false;
    m_bindPhone = false;
    m_selfHeroKDA.clear();
    m_selfSeasonKDA.clear();
    // The key table is parsed once and then kept; emptying it makes the next getJewelBoxKeys read
    // the server setting anew.
    m_jewelBoxKeys.clear();
    m_fightRewardBoxes.clear();
    m_activityGames.clear();
    m_chosenMatchArea = 0;
    // The rest of the account too, so that nothing of it shows to the next login. The fight
    // level tables and the match fields the lobby rewrites stay.
    m_pendingSeasonResult.reset();
    m_shownSeasonResult.reset();
    m_seasonRewardsTaken = false;
    m_levelUpPending = false;
    m_oldLevel = -1;
    m_newLevel = -1;
    m_newFightRewardBox = 0;
    m_prevFightLevel = -1;
    m_fightTierChanged = false;
    m_everReachMaxLevel = 1;
    m_weekCoinLimit = m_weekCoinNum = m_weekExpLimit = m_weekExpNum = 0;
    m_dailySoloTimes = m_nextUpdateSoloTime = 0;
    m_shareTotalTimes = m_shareDailyTimes = 0;
    // The cooldowns start at 1, not 0, as in their declarations.
    m_shareCdTime100 = m_shareCdTime110 = 1;
    m_inviteRewards.clear();
    m_openFightLevels.clear();
    m_closeHomeIos = m_closeOversea = false;
    m_gmDebug = m_gmSwitch = false;
    // What this account's screens marked: its acknowledged fight level, the rules it has read.
    m_ackFightLevel = -1;
    m_battleRoyaleRulesSeen = false;
    // The lobby's header and the open profile redraw, as after the full role sync, and the
    // windows of the season, the daily limits, the fight boxes, the head list, the match's summary
    // and the invitation rewards; the jewel box's sync is not fired, as it may open the new-key
    // popup.
    data::fireEvent(&LogicEventSystem::RoleLevelInfoUpdate);
    data::fireEvent(&LogicEventSystem::DailyDataSync);
    data::fireEvent(&LogicEventSystem::SeasonInfoUpdate);
    data::fireEvent(&LogicEventSystem::FightRewardBoxSync);
    data::fireEvent(&LogicEventSystem::HeadIconListUpdate);
    data::fireEvent(&LogicEventSystem::MatchSummaryUpdate);
    data::fireEvent(&LogicEventSystem::InviteRewardUpdate);
}

// The group size is reset together with the names, so that it never outlives the members it
// belongs to.
void RoleInfoManager::clearTeamMember() {
    m_teamMembers.clear();
    m_groupSize = 0;
}

void RoleInfoManager::addTeamMember(std::string name) { m_teamMembers.push_back(std::move(name)); }

bool RoleInfoManager::isInTeam(std::string name) const {
    return std::find(m_teamMembers.begin(), m_teamMembers.end(), name) != m_teamMembers.end();
}

// Counts add up per user: a first call with 2 and a second with 3 leave 5. The sum is made in 64
// bits and clamped, so a large count cannot wrap around.
void RoleInfoManager::addEnemy(std::string userId, int count) {
    auto [it, inserted] = m_enemies.emplace(std::move(userId), count);
    if (!inserted) it->second = data::clampToInt32(static_cast<int64_t>(it->second) + count);
}

bool RoleInfoManager::IsFightLevelOpen(int level) const {
    return std::find(m_openFightLevels.begin(), m_openFightLevels.end(), level) != m_openFightLevels.end();
}

// The pointer leads into m_matchConfig and is valid only until the next SMatchConfigInfo message
// or clear replaces that object. Callers should use it at once and not keep it.
const pto::logic::SMatchConfigInfo_MatchConfigInfo* RoleInfoManager::getFirstSMatchConfigInfo() const {
    if (m_matchConfig == nullptr || m_matchConfig->matchconfiginfo_size() == 0) return nullptr;
    return &m_matchConfig->matchconfiginfo(0);
}

const pto::logic::SMatchConfigInfo_MatchConfigInfo* RoleInfoManager::findMatchConfigInfo(uint32_t id) const {
    if (m_matchConfig == nullptr) return nullptr;
    for (const auto& record : m_matchConfig->matchconfiginfo())
        if (record.id() == id) return &record;
    return nullptr;
}

// The own id is tested first, then the kept players. An id that is neither changes nothing and
// fires no event, so windows redraw only when a mark was written.
void RoleInfoManager::setCertify(const std::string& userId, bool certified) {
    if (userId == m_selfInfo.userId) {
        m_selfInfo.certified = certified;
    } else if (ViewedPlayer* v = mutableViewed(userId)) {
        v->role.certified = certified;
    } else {
        return;
    }
    data::fireEvent(&LogicEventSystem::RoleCertifyUpdate);
}

// The result points into the m_viewed vector. keepViewed erases and appends there, so a pointer
// taken before such a call must be looked up again afterwards.
const RoleInfoManager::ViewedPlayer* RoleInfoManager::viewed(const std::string& userId) const {
    for (const ViewedPlayer& v : m_viewed)
        if (v.role.userId == userId) return &v;
    return nullptr;
}

RoleInfoManager::ViewedPlayer* RoleInfoManager::mutableViewed(const std::string& userId) {
    // Reuses the const lookup so that the search exists once. Casting the const away is allowed
    // because this method is not const, and so the list itself is not either.
    return const_cast<ViewedPlayer*>(std::as_const(*this).viewed(userId));
}

const RoleInfo* RoleInfoManager::viewedRole(const std::string& userId) const {
    const ViewedPlayer* v = viewed(userId);
    return v != nullptr ? &v->role : nullptr;
}

// Finds or creates the entry and moves it to the back, which keeps the list ordered from the
// longest unused to the newest. The profile already held survives the move. userId must not refer
// to a string inside m_viewed, since the entry is moved out and erased before the id is written
// back.
RoleInfoManager::ViewedPlayer& RoleInfoManager::keepViewed(const std::string& userId) {
    ViewedPlayer kept;
    auto it = std::find_if(m_viewed.begin(), m_viewed.end(), [&](const ViewedPlayer& v) { return v.role.userId == userId; });
    if (it != m_viewed.end()) {
        kept = std::move(*it);
        m_viewed.erase(it);
    }
    kept.role.userId = userId;
    // The player's own old entry is gone by now, so refreshing one of 16 kept players leaves 15
    // and pushes nobody out. Only a new id arriving at a full list removes the front one, which
    // keeps the size at or below kKeptViewed.
    if (m_viewed.size() >= kKeptViewed) m_viewed.erase(m_viewed.begin());
    m_viewed.push_back(std::move(kept));
    return m_viewed.back();
}

// For false this is an empty role shared by all callers, so the figures built on it, such as
// getMatchNum(false), come out as 0.
const RoleInfo& RoleInfoManager::role(bool self) const {
    static const RoleInfo kNone;
    return self ? m_selfInfo : kNone;
}

// Sends up to three requests, the role card first. The answers arrive later through the handlers,
// so true means only that the card request was accepted, not that the profile is here.
bool RoleInfoManager::sendGetRoleInfo(std::string userId) {
    // An empty or one-character id stops here, before anything is sent, and leaves only a log
    // line, without a tip.
    if (userId.size() < 2) {
        engine::log("RoleInfoManager: role card of '%s' not asked, the id names no player", userId.c_str());
        return false;
    }
    pto::common::CGetRoleInfo m;
    m.set_userid(userId);
    if (!data::LogicLink::send(m)) {
        // The avatar and the season figures would be refused the same way.
        engine::log("RoleInfoManager: role card request not sent");
        data::showTip(engine::doors::key(), TextConfigLoader::s_pInstance.getTextByID(kTextNotSent));
        return false;
    }
    data::Neighbour<data::SocialNeighbour>::get().sendCShowCustomHeadIconInfo(userId);
    requesUserSeasonKDA(userId, 0);
    return true;
}

// Adds one field over the battle records in 64 bits, so the sum of many 32-bit figures cannot
// overflow before the caller clamps it to int. Records under a negative map level are left out, as
// in getHighestScore. The field is picked by a lambda, so the filter is written once for all
// totals.
template <class F>
int64_t RoleInfoManager::sumStats(bool self, F field) const {
    int64_t sum = 0;
    for (const auto& [mapLevel, stats] : role(self).battleStats)
        if (mapLevel >= 0) sum += field(stats);
    return sum;
}

int RoleInfoManager::getMatchNum(bool self) const {
    return data::clampToInt32(sumStats(self, [](const RoleInfoInBattle& s) { return s.playTimes; }));
}
int RoleInfoManager::getGameTime(bool self) const {
    return data::clampToInt32(sumStats(self, [](const RoleInfoInBattle& s) { return s.playDuration; }));
}
int RoleInfoManager::getDeathNum(bool self) const {
    return data::clampToInt32(sumStats(self, [](const RoleInfoInBattle& s) { return s.deadNum; }));
}
int RoleInfoManager::getKillNum(bool self) const {
    return data::clampToInt32(sumStats(self, [](const RoleInfoInBattle& s) { return s.killNum; }));
}
int RoleInfoManager::getFirstRankTimes(bool self) const {
    return data::clampToInt32(sumStats(self, [](const RoleInfoInBattle& s) { return s.firstRankTimes; }));
}
// Takes a maximum instead of a sum. It starts from 0, so a role without records answers 0.
int RoleInfoManager::getHighestScore(bool self) const {
    int best = 0;
    for (const auto& [mapLevel, stats] : role(self).battleStats)
        if (mapLevel >= 0) best = std::max(best, stats.maxScore);
    return best;
}

// ---- jewel boxes and fight reward boxes

int RoleInfoManager::getJewelBoxKeys(int index) {
    if (m_jewelBoxKeys.empty()) {
        if (const std::string* value = data::serverSetting(kJewelBoxKeysSetting)) {
            std::vector<std::string> parts;
            HelpFuncText::split(*value, "|", parts);
            for (size_t i = 0; i < parts.size(); ++i) m_jewelBoxKeys[static_cast<int>(i)] = util::textToInt(parts[i]);
        }
    }
    auto it = m_jewelBoxKeys.find(index);
    return it != m_jewelBoxKeys.end() ? it->second : kKeysWithoutSetting;
}

// Sums the listed costs of the first openings and adds the default for the rest. With the table 2,
// 4, 6 and five openings, the loop gives 12 and the two unlisted ones add 2 * 3, so 18 in all.
int64_t RoleInfoManager::spentJewelBoxKeys(int openings) {
    if (openings <= 0) return 0;
    getJewelBoxKeys(0);  // reads the table
    // Openings past the table need the default each: added at once, not looped, since the
    // count comes from the server.
    int64_t spent = 0;
    int listed = 0;
    for (const auto& [index, keys] : m_jewelBoxKeys) {
        // The map runs in ascending index order, so the first index at or past the count ends the
        // sum. Index 2, for example, is the third opening and is not counted for two openings.
        if (index >= openings) break;
        spent += keys;
        ++listed;
    }
    return spent + static_cast<int64_t>(openings - listed) * kKeysWithoutSetting;
}

// Kinds 1 and 2 map to array slots 0 and 1; the check keeps other values from indexing outside the
// two chests.
void RoleInfoManager::resetJewelBoxData(int kind) {
    if (kind != 1 && kind != 2) return;
    JewelBoxData& r = m_selfInfo.jewelBoxes[static_cast<size_t>(kind - 1)];
    // A chest already at zero fires no event, so repeated calls do not make the windows redraw.
    if (r.boxKeyNums == 0 && r.openBoxTimes == 0) return;
    r.boxKeyNums = 0;
    r.openBoxTimes = 0;
    // The windows drawing the chest's count or its countdown draw it again.
    data::fireEvent(&LogicEventSystem::JewelBoxDataSync);
}

// Marks the key gain as shown by setting it to 0. No event is fired, because the stored key count
// itself does not change.
void RoleInfoManager::reSetJewelBoxAnim(int kind) {
    if (kind != 1 && kind != 2) return;
    m_selfInfo.jewelBoxes[static_cast<size_t>(kind - 1)].gainedKeys = 0;
}

RoleInfoManager::FightRewardBox RoleInfoManager::getFightRewardBox(int fightLevel) const {
    auto it = m_fightRewardBoxes.find(fightLevel);
    if (it != m_fightRewardBoxes.end()) return it->second;
    return FightRewardBox{0, true, false};
}

int RoleInfoManager::getCanOpenFightRewardBoxCount() const {
    int n = 0;
    for (const auto& [level, box] : m_fightRewardBoxes)
        if (box.unlocked && !box.opened) ++n;
    return n;
}

// Stores the chest's new state and, for data source 2, the figures an animation needs to run from
// the old state to the new one. Those figures are taken before the fields are overwritten, since
// afterwards the old counts are lost. The event fires for an unknown kind too, though nothing is
// stored then.
void RoleInfoManager::processSSyncJewelBoxData(const pto::common::SSyncJewelBoxData& m) {
    const int kind = m.jewelboxtype();
    const pto::common::JewelBoxData& d = m.jewelboxdata();
    if (kind == 1 || kind == 2) {
        JewelBoxData& r = m_selfInfo.jewelBoxes[static_cast<size_t>(kind - 1)];
        if (m.datasrc() == 2) {
            // The difference between the new and the held key count, in 64 bits so that the
            // subtraction cannot overflow.
            const int64_t gained = static_cast<int64_t>(d.boxkeynums()) - r.boxKeyNums;
            if (kind == 1) {
                // Progress towards the next box is what remains after paying for the boxes opened:
                // 14 keys and three openings costing 2, 4 and 6 leave 2.
                r.progressBefore = data::clampToInt32(r.boxKeyNums - spentJewelBoxKeys(r.openBoxTimes));
                r.gainedKeys = gained > 0 ? data::clampToInt32(gained) : 0;
            } else {
                if (data::serverSetting(kJewelBoxKind2Setting) != nullptr) {
                    const int64_t v = data::serverSettingInt(kJewelBoxKind2Setting);
                    // Kind 2 has one price for each box, so the remainder is the progress: 13 keys
                    // at a price of 5 give 3. A setting of 0 is caught first, because a remainder
                    // by zero is undefined.
                    r.progressBefore = v == 0 ? r.boxKeyNums : data::clampToInt32(r.boxKeyNums % v);
                }
                // Kind 2 reports a gain of at least 1, even when the count stayed the same or
                // fell; kind 1 reports 0 in that case.
                r.gainedKeys = gained >= 1 ? data::clampToInt32(gained) : 1;
            }
            r.collectBoxTimesBefore = r.collectBoxTimes;
        }
        r.boxType = kind;
        r.boxKeyNums = d.boxkeynums();
        r.openBoxTimes = d.openboxtimes();
        r.obtainSegLevel = d.obainseglvl();
        r.dailyAiGameTimes = d.dailyaigametimes();
        r.openBoxLimit = d.openboxlimit();
        r.collectBoxTimes = d.collectboxtimes();
        r.maxKeyNums = d.maxkeynums();
        r.dailyKeyNums = d.dailykeynums();
        r.refreshTime = m.refreshtime();
        const int unlocked = (m.has_unlock() ? m.unlock() : true) ? 1 : 0;
        // Set only on the step from locked to unlocked, so it must be tested before unlockState
        // takes the new value. This code does not lower the mark on a later sync. A message
        // without the unlock field counts as unlocked.
        if (unlocked == 1 && r.unlockState == 0) r.newlyUnlocked = true;
        r.unlockState = unlocked;
    } else {
        engine::log("RoleInfoManager: jewel box data of kind %d; nothing stored", kind);
    }
    data::fireEvent(&LogicEventSystem::JewelBoxDataSync);
}

void RoleInfoManager::processSSyncJewelBoxOpenTimes(const pto::common::SSyncJewelBoxOpenTimes&) {
    data::fireEvent(&LogicEventSystem::JewelBoxDataSync);
}

void RoleInfoManager::processSOpenJewelBoxResult(const pto::common::SOpenJewelBoxResult& m) {
    // The chest window that asked opens the experience card's guide on its first opening.
    ItemManager::s_pItemManager.processSOptItemNotice(m.openret());
    PointEventArgs args;
    // The event argument borrows the message, not a copy: listeners may use it only while the
    // message lives and should treat it as read-only, since the cast serves only to fit the
    // pointer's type.
    args.pointer = const_cast<pto::common::SOpenJewelBoxResult*>(&m);
    data::fireEvent(&LogicEventSystem::OpenJewelBoxResult, args);
}

// The message is the full list, so boxes it leaves out disappear. If a level comes twice, emplace
// keeps the first.
void RoleInfoManager::processSSyncFightRewardBox(const pto::common::SSyncFightRewardBox& m) {
    m_fightRewardBoxes.clear();
    for (const auto& b : m.boxes()) {
        FightRewardBox box;
        box.fightLevel = b.fightlevel();
        box.unlocked = b.has_unlocked() ? b.unlocked() : true;
        box.opened = b.opened();
        m_fightRewardBoxes.emplace(box.fightLevel, box);
    }
    // The mark is only raised here: a sync without a new box does not take back one that is still
    // to be shown.
    if (m.unlocknewbox()) m_newFightRewardBox = 1;
    data::fireEvent(&LogicEventSystem::FightRewardBoxSync);
}

// ---- operation results

void RoleInfoManager::processSOptExecuteResult(const pto::common::SOptExecuteResult& m) {
    std::string text = m.resultcode() > 0 ? std::string(TextConfigLoader::s_pInstance.getTextByID(m.resultcode()))
                                          : m.externdata();
    const auto& p = m.paramlist();
    TextFormatUtil& f = *TextFormatUtil::getSingleton();
    switch (p.size()) {
    case 1: text = f.formatText(text, p[0]); break;
    case 2: text = f.formatText(text, p[0], p[1]); break;
    case 3: text = f.formatText(text, p[0], p[1], p[2]); break;
    case 4: text = f.formatText(text, p[0], p[1], p[2], p[3]); break;
    case 5: text = f.formatText(text, p[0], p[1], p[2], p[3], p[4]); break;
    case 6: text = f.formatText(text, p[0], p[1], p[2], p[3], p[4], p[5]); break;
    case 7: text = f.formatText(text, p[0], p[1], p[2], p[3], p[4], p[5], p[6]); break;
    default: break;  // none, or more than the formatter takes: shown as it is
    }
    if (!m.has_tiptype()) return;
    if (m.tiptype() == 2 || m.tiptype() == 3) {
        data::StoreNotices<data::InfoBoxNotice>::post(engine::doors::key(), {text});
    } else if (m.tiptype() == 1) {
        data::showTip(engine::doors::key(), text);
    }
}

// ---- seasons

void RoleInfoManager::processSSeasonFightLevel(const pto::common::SSeasonFightLevel& m) {
    // Heard by the lobby while it is on the screen, whose window shows it from here; otherwise it
    // waits for the lobby's entry, and a window still showing the one before goes on showing it.
    std::unique_ptr<pto::common::SSeasonFightLevel> before =
        std::exchange(m_shownSeasonResult, std::make_unique<pto::common::SSeasonFightLevel>(m));
    const bool beforeTaken = std::exchange(m_seasonRewardsTaken, false);
    if (data::StoreNotices<data::SeasonResultNotice>::post(engine::doors::key(), {})) return;
    // The inner exchange hands back the new settlement and restores the former one in a single
    // step; the taken mark is restored next to it, so rewards already handed out cannot be taken
    // twice.
    m_pendingSeasonResult = std::exchange(m_shownSeasonResult, std::move(before));
    m_seasonRewardsTaken = beforeTaken;
}

// Moving the pointer empties the pending slot, so a second call answers false. The taken mark
// falls because it belongs to the settlement shown before.
bool RoleInfoManager::takePendingSeasonResult() {
    if (!m_pendingSeasonResult) return false;
    m_shownSeasonResult = std::move(m_pendingSeasonResult);
    m_seasonRewardsTaken = false;
    return true;
}

void RoleInfoManager::showPendingSeasonResult() {
    if (takePendingSeasonResult()) data::StoreNotices<data::SeasonResultNotice>::post(engine::doors::key(), {});
}

// The pointer stays owned by m_shownSeasonResult, so it has to be used before another settlement
// takes that place or clear runs.
const pto::backpack::SOptItemNotice* RoleInfoManager::takeSeasonRewards() {
    if (m_shownSeasonResult == nullptr || !m_shownSeasonResult->has_items() || m_seasonRewardsTaken) return nullptr;
    m_seasonRewardsTaken = true;
    return &m_shownSeasonResult->items();
}

// The current season changes only when the message carries one. Past seasons are merged by id: one
// already held is skipped and keeps its first data, so repeated messages add no duplicates.
// Sorting afterwards puts the lowest season id first, whatever order they arrived in.
void RoleInfoManager::processSSSeasonInfo(const pto::rank::SSeasonInfo& m) {
    if (m.has_curseasoninfo()) {
        m_curSeasonId = m.curseasoninfo().seasonid();
        m_curSeasonRemainTime = m.curseasoninfo().seasonremaintime();
    }
    for (const auto& h : m.historyseasoninfo()) {
        const int32_t id = data::toInt32(h.seasonid());
        const bool known = std::any_of(m_historySeasons.begin(), m_historySeasons.end(),
                                       [id](const SHistorySeasonInfo& s) { return s.seasonId == id; });
        if (known) continue;
        SHistorySeasonInfo s;
        s.set(h);
        m_historySeasons.push_back(std::move(s));
    }
    korvo_util::sort(m_historySeasons.begin(), m_historySeasons.end(), &sortHistorySeasonInfoBySeasonId);
    data::fireEvent(&LogicEventSystem::SeasonInfoUpdate);
}

// ---- daily, share and invitation data

void RoleInfoManager::processSSyncDailyData(const pto::common::SSyncDailyData& m) {
    m_weekCoinNum = m.weekcoinnum();
    m_weekCoinLimit = m.weekcoinlimitnum();
    m_weekExpNum = m.weekexpnum();
    m_weekExpLimit = m.weekexplimitnum();
    m_dailySoloTimes = m.dailysolotimes();
    m_nextUpdateSoloTime = m.nextupdatesolotime();
    data::Neighbour<data::TaskNeighbour>::get().setDailyTaskResetLimitNum(m.dailytaskresetlimitnum());
    // The clock is read once, so all activity entries of a message carry the same syncTime.
    const int64_t now = CTimeMgr::Instance()->GetCurTime();
    m_activityGames.clear();
    for (const auto& g : m.activitygameinfo()) {
        SActivityGameInfo a;
        a.mapId = data::toInt32(g.mapid());
        a.dailyLimitTimes = data::toInt32(g.dailylimittimes());
        a.dailyPlayTimes = data::toInt32(g.dailyplaytimes());
        a.nextUpdateTime = data::toInt32(g.nextupdatetime());
        a.syncTime = now;
        a.todayFirstWin = g.todayfirstwin();
        a.dailyRewardTimes = data::toInt32(g.dailyrewardtimes());
        a.todayRewardTimes = data::toInt32(g.todayrewardtimes());
        m_activityGames.emplace(a.mapId, a);
    }
    data::fireEvent(&LogicEventSystem::DailyDataSync);
}

// Returns a copy, with default values for a map the last daily message did not list; callers need
// no null check but cannot tell the two apart by the call alone.
SActivityGameInfo RoleInfoManager::getActivityGameInfo(int mapId) const {
    auto it = m_activityGames.find(mapId);
    return it != m_activityGames.end() ? it->second : SActivityGameInfo();
}

void RoleInfoManager::processSSyncOpenFightLevel(const pto::common::SSyncOpenFightLevel& m) {
    m_openFightLevels.clear();
    for (uint32_t level : m.fightlevel()) m_openFightLevels.push_back(data::toInt32(level));
    // The season's bands are listed by the levels open: told as the role's levels are.
    data::fireEvent(&LogicEventSystem::RoleLevelInfoUpdate);
}

// Types 100 and 110 are plain shares whose counts are added together: totals of 3 and 4 show as 7,
// while each keeps its own cooldown. The other known types are stored whole in their own slot, and
// a slot the message does not mention keeps its earlier entry. Unknown types are ignored.
void RoleInfoManager::processSSyncShareDate(const pto::common::SSyncShareDate& m) {
    int64_t total = 0, daily = 0;
    bool lottery = false, jewelBox = false, petFighting = false;
    auto keep = [](std::unique_ptr<pto::common::SSyncShareDate_ShareDate>& slot,
                   const pto::common::SSyncShareDate_ShareDate& entry) {
        slot = std::make_unique<pto::common::SSyncShareDate_ShareDate>(entry);
    };
    for (const auto& e : m.sharedate()) {
        switch (static_cast<int>(e.sharetype())) {
        case 100:
        case 110:
            total += e.totaltimes();
            daily += e.dailytimes();
            (e.sharetype() == 100 ? m_shareCdTime100 : m_shareCdTime110) = e.sharecdtime();
            break;
        case 102: keep(m_lotteryAd, e); lottery = true; break;
        case 111: keep(m_protectStarAd, e); break;
        case 112: keep(m_jewelBoxAd, e); jewelBox = true; break;
        case 132: keep(m_mapShare, e); break;
        case 140: keep(m_petFightingAd, e); petFighting = true; break;
        default: break;
        }
    }
    m_shareTotalTimes = data::clampToInt32(total);
    m_shareDailyTimes = data::clampToInt32(daily);
    // The two switches are optional in the message; when absent, the last known value stays.
    if (m.has_closehomeios()) m_closeHomeIos = m.closehomeios();
    if (m.has_closeoversea()) m_closeOversea = m.closeoversea();
    // Once every entry is held: a window redrawn by one reads the others too.
    if (lottery) {
        MushrromAdArgs a;
        a.value1 = a.value2 = -1;
        data::fireEvent(&LogicEventSystem::MushroomAdResult, a);
    }
    if (jewelBox) data::fireEvent(&LogicEventSystem::JewelBoxAdResult);
    if (petFighting) {
        PetFightingAdArgs a;
        a.value1 = a.value2 = -1;
        data::fireEvent(&LogicEventSystem::PetFightingAdResult, a);
    }
    // The share counts and cooldowns are daily data: the share window draws them.
    data::fireEvent(&LogicEventSystem::DailyDataSync);
}

void RoleInfoManager::processSInvateRewardInfo(const pto::assign::SInvateRewardInfo& m) {
    m_inviteRewards.assign(m.rewardinfos().begin(), m.rewardinfos().end());
    data::fireEvent(&LogicEventSystem::InviteRewardUpdate);
}

void RoleInfoManager::processSSyncVoiceOpenInfo(const pto::common::SSyncVoiceOpenInfo& m) {
    data::Neighbour<data::DeviceNeighbour>::get().setVoiceOpenInfo(m.initopen(), m.openim(), m.opentalking(), false);
    // What offers voice (the rooms' voice buttons) redraws.
    data::fireEvent(&LogicEventSystem::VoiceOpenInfoSync);
}

// ---- match area and match configuration

void RoleInfoManager::processSSSyncMatchAreaInfo(const pto::user::SSyncMatchAreaInfo& m) {
    m_matchAreaInfo = std::make_unique<pto::user::SSyncMatchAreaInfo>(m);
    // An open settings panel draws the areas (a reconnect sends them again).
    data::fireEvent(&LogicEventSystem::MatchAreaUpdate);
}

// The choice is stored first, so a panel redrawn by the event or by the answer already reads the
// new area.
void RoleInfoManager::processSChooseMatchArea(const pto::user::SChooseMatchArea& m) {
    m_chosenMatchArea = m.choosematcharea();
    // An open settings panel draws its zone from here; the one that asked closes its list (its ask).
    data::fireEvent(&LogicEventSystem::MatchAreaUpdate);
    data::fireAnswer(m);
}

void RoleInfoManager::processSSyncGameOverInfo(const pto::common::SSyncGameOverInfo& m) {
    // The summary names no match: it is of the match the session is in as it comes.
    const NetworkStatusManager* net = NetworkStatusManager::getSingleton();
    // Without a session the summary is filed under match 0. The id is kept beside it because the
    // message does not carry one.
    m_matchSummaryMatch = net != nullptr ? net->m_ullMatchId : 0;
    m_matchSummary = std::make_unique<pto::common::SSyncGameOverInfo>(m);
    data::fireEvent(&LogicEventSystem::MatchSummaryUpdate);
}

// Comparing the ids keeps a summary left from an earlier match from being shown for the current
// one. The pointer lives until the next summary or clear.
const pto::common::SSyncGameOverInfo* RoleInfoManager::matchSummary(uint64_t matchId) const {
    return m_matchSummary != nullptr && m_matchSummaryMatch == matchId ? m_matchSummary.get() : nullptr;
}

void RoleInfoManager::processSMatchConfigInfo(const pto::logic::SMatchConfigInfo& m) {
    m_matchConfig = std::make_unique<pto::logic::SMatchConfigInfo>(m);
    if (m_matchConfig->matchconfiginfo_size() > 0) {
        // Refers to the stored copy, whose strings the loop below points at. Only the first
        // tournament's pictures are fetched ahead, and empty or already downloaded addresses are
        // skipped.
        const auto& first = m_matchConfig->matchconfiginfo(0);
        auto& downloads = data::Neighbour<data::DownloadNeighbour>::get();
        for (const std::string* url : {&first.icon(), &first.picture()}) {
            if (!url->empty() && !downloads.isDownloaded(*url)) downloads.addDownload(*url);
        }
    }
    // An empty list fires too: a sign-up form up on a tournament withdrawn draws it gone.
    data::fireEvent(&LogicEventSystem::MatchSignUp);
}

// ---- head icons

namespace {

// Puts entries with a negative time first, those with a positive time next and those at 0 last, by
// weights 10, 20 and 999.
int headSortWeight(const SHeadIcon& h) { return h.validTime < 0 ? 10 : h.validTime > 0 ? 20 : 999; }

// Equal weights fall back to the id, which gives a fixed order however the list was arranged
// before.
bool HeadIconSort(const SHeadIcon& a, const SHeadIcon& b) {
    const int wa = headSortWeight(a), wb = headSortWeight(b);
    return wa == wb ? a.id < b.id : wa < wb;
}

}  // namespace

// Builds the selectable icons and frames from the config once, each with time 0, then writes the
// server's times over them. Entries at 0 outside their offer period are removed, and both lists
// are sorted, which has to come after the times are set since the order depends on them.
void RoleInfoManager::processSHeadIconList(const pto::common::SHeadIconList& m) {
    using config::item::HeadIconConfig;
    RoleInfo& self = m_selfInfo;
    if (!self.headIconsSeeded) {
        // Seeding again on a later message would append every entry a second time, so the mark
        // lets it happen once until the own role is cleared.
        self.headIconsSeeded = true;
        for (const auto& [id, rec] : TableConfigs::getTableConf_internal(HeadIconConfig::runtime_typeid())) {
            const auto* h = static_cast<const HeadIconConfig*>(rec);
            if (!h->Param14) continue;
            const int kind = h->Classification[0];
            if (kind == 19 || kind == 20) self.headIcons.push_back({static_cast<uint32_t>(id), 0});
            else if (kind == 6) self.headFrames.push_back({static_cast<uint32_t>(id), 0});
        }
    }
    for (const auto& icon : m.icon()) {
        auto match = [&](std::vector<SHeadIcon>& list) {
            for (SHeadIcon& h : list) {
                if (h.id == icon.iconid()) {
                    h.validTime = icon.validtime();
                    return true;
                }
            }
            return false;
        };
        // Frames are searched only when no icon has the id. An id found in neither list is passed
        // over, and nothing is added for it.
        if (!match(self.headIcons)) match(self.headFrames);
    }
    const int64_t now = CTimeMgr::Instance()->GetCurTime();
    auto outOfOffer = [now](const SHeadIcon& h) {
        // Any time other than 0 keeps the entry, whatever its offer period says.
        if (h.validTime != 0) return false;
        const auto* rec = TableConfigs::get<HeadIconConfig>(static_cast<int>(h.id));
        if (rec == nullptr) return false;
        // An empty start or end leaves that side open. The bounds themselves are inside the
        // period: at exactly StartTime or EndTime the entry stays.
        if (!rec->StartTime.empty() && now < CTimeMgr::ParseStringTime(rec->StartTime)) return true;
        return !rec->EndTime.empty() && CTimeMgr::ParseStringTime(rec->EndTime) < now;
    };
    for (auto* list : {&self.headIcons, &self.headFrames}) {
        list->erase(std::remove_if(list->begin(), list->end(), outOfOffer), list->end());
        korvo_util::sort(list->begin(), list->end(), &HeadIconSort);
    }
    data::fireEvent(&LogicEventSystem::HeadIconListUpdate);
}

SHeadIcon RoleInfoManager::getHeadFrameForId(unsigned id) const {
    for (const SHeadIcon& h : m_selfInfo.headFrames)
        if (h.id == id) return h;
    // Id 0 tells the caller that no frame matched, as long as no frame uses that id.
    return SHeadIcon{0, -1};
}
