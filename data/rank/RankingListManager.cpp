/*
 * Keeps the ranking data the logic server sends and answers the pages from memory. After init has
 * hooked the handlers up, a message that passes its type check is converted or copied into the
 * store, and only then is an event fired, so a listener reading back through the getters finds the
 * new state. Ordinary and guild lists share the received flags and own ranks, kept once per local
 * and global scope. Those marks are reset on clear, or when the last ListsHeld lets go, while the
 * rows stay until a new list replaces them.
 */
#include "data/rank/RankingListManager.h"

#include <algorithm>

#include "data/LobbyNeighbours.h"
#include "data/StoreEvents.h"
#include "data/clock/CTimeMgr.h"
#include "data/role/RoleClamp.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/Log.h"
#include "friends/friends.pb.h"
#include "guild/guild.pb.h"
#include "util/KorvoSort.h"
#include "util/Neighbour.h"

RankingListManager RankingListManager::s_Instance;

namespace {

// Guards the fixed arrays of a Scope: types 0 to 75 are valid indexes, and both -1 and 76 are
// refused.
bool validType(int t) { return t >= 0 && t < RankingListManager::kTypes; }

// A type of -1 stands for no single list: clearHasData sends it when the marks of both scopes were
// reset.
void fireRankingList(int type, bool global) {
    updateRankingListArgs args;
    args.listType = type;
    args.flag = global;
    data::fireEvent(&LogicEventSystem::RankingListUpdate, args);
}

// Own ranks are stored signed because -1 means unknown. A plain cast would turn 4294967295 into
// that -1; held at the top it becomes 2147483647.
int32_t clampRank(uint32_t v) { return static_cast<int32_t>(std::min<uint32_t>(v, INT32_MAX)); }

}  // namespace

RankingInfo RankingInfo::fromRecord(const pto::rank::RankInfo& r) {
    RankingInfo i;
    i.nickName = r.nickname();
    i.userId = r.userid();
    i.headIcon = r.headicon();
    i.customHeadIcon = r.customheadicon();
    i.rank = r.rank();
    i.sex = r.sex();
    i.nationalFlag = r.nationalflag();
    i.officialVerify = r.officialverify();
    i.monthlyCard = r.monthlycard();
    for (const auto& p : r.maxpowerenha().power()) i.petPowers.push_back({p.uid(), p.fightpower()});
    // Strongest first, as the field promises; the order in the message is not relied on.
    korvo_util::sort(i.petPowers.begin(), i.petPowers.end(),
                     [](const PetPower& a, const PetPower& b) { return a.fightPower > b.fightPower; });
    i.vipLevel = r.viplevel();
    i.frozen = r.frozen();
    // The value is unsigned on the wire; a value past the signed range is held at its top.
    i.firstRankValue = data::toInt64(r.firstrankvalue());
    i.secondRankField = r.secondrankfield();
    return i;
}

GuildRankingInfo GuildRankingInfo::fromRecord(const pto::rank::GuildRankInfo& r) {
    GuildRankingInfo g;
    g.guildId = r.guildid();
    g.guildName = r.guildname();
    g.leaderName = r.leaderinfo().nickname();
    g.leaderNationalFlag = r.leaderinfo().nationalflag();
    g.rank = r.rank();
    g.flag = r.baseinfo().flag();
    g.totem = r.baseinfo().totem();
    g.ground = r.baseinfo().ground();
    g.flagColor = r.baseinfo().flagcolor();
    g.totemColor = r.baseinfo().totemcolor();
    g.firstRankValue = r.firstrankvalue();
    g.secondRankField = r.secondrankfield();
    return g;
}

// The arrays of a Scope have no initialisers of their own, and a zeroed own rank would not read as
// unknown, so both scopes are marked before any getter can run.
RankingListManager::RankingListManager() { markUnreceived(); }

// The registrations were made with this object's pointer, so they are taken back before it goes.
RankingListManager::~RankingListManager() { unregisterHandlers(); }

void RankingListManager::init() {
    // Makes a second init harmless: the old registrations go first, so no message is handled
    // twice.
    unregisterHandlers();
    using data::LogicLink;
    m_handlers.push_back(LogicLink::on(engine::doors::key(), this, &RankingListManager::processSSendRankList));
    m_handlers.push_back(LogicLink::on(engine::doors::key(), this, &RankingListManager::processSSendGuildRankList));
    m_handlers.push_back(LogicLink::on(engine::doors::key(), this, &RankingListManager::processSPetWeaponFriendRankInfo));
    m_handlers.push_back(LogicLink::on(engine::doors::key(), this, &RankingListManager::processSGetTimeLimitedRankInfo));
    m_handlers.push_back(LogicLink::on(engine::doors::key(), this, &RankingListManager::processSSendCustomMapRankList));
    m_handlers.push_back(LogicLink::on(engine::doors::key(), this, &RankingListManager::processSGetShowEquipInfo));
}

void RankingListManager::unregisterHandlers() {
    for (auto& r : m_handlers) data::LogicLink::off(engine::doors::key(), r);
    m_handlers.clear();
}

void RankingListManager::clear() {
    // Noted before the reset, since the event further down is fired only if there was something to
    // lose.
    const bool hadTimeLimited = m_timeLimitedRankInfo != nullptr;
    m_timeLimitedRankInfo.reset();
    m_petWeaponFriendRankList.clear();
    // This may fire RankingListUpdate at once, while the equipment is still held; the time-limited
    // description and the friends' ranking are already gone by then.
    clearHasData();
    const bool hadEquipment = !m_equipment.empty();
    m_equipment.clear();
    // A page still up draws the ranking gone, as one opened now does.
    if (hadTimeLimited) data::fireEvent(&LogicEventSystem::TimeLimitedRankUpdate);
    if (hadEquipment) data::fireEvent(&LogicEventSystem::ShownEquipmentUpdate, StringArgs());
}

void RankingListManager::markUnreceived() {
    for (Scope* s : {&m_local, &m_global}) {
        s->selfRank.fill(-1);
        s->hasData.fill(false);
    }
}

void RankingListManager::clearHasData() {
    // Worked out before the marks are wiped. A second call in a row finds nothing held and fires
    // nothing, so a logout followed by the last window closing gives one event.
    bool held = false;
    for (const Scope* s : {&m_local, &m_global})
        for (size_t t = 0; t < s->hasData.size(); ++t) held = held || s->hasData[t] || s->selfRank[t] != -1;
    markUnreceived();
    if (held) fireRankingList(-1, false);
}

void RankingListManager::ListsHeld::hold() {
    // A holder counts once however often it calls hold, which keeps the shared count equal to the
    // number of holders still holding.
    if (m_held) return;
    m_held = true;
    ++s_Instance.m_listHolders;
}

void RankingListManager::ListsHeld::release() {
    if (!m_held) return;
    m_held = false;
    // With two windows up the count goes from 2 to 1 and the lists stay received; the second
    // release brings it to 0 and resets them.
    if (s_Instance.m_listHolders > 0 && --s_Instance.m_listHolders == 0) s_Instance.clearHasData();
}

bool RankingListManager::sendCGetRankList(int rankType) {
    if (!pto::rank::RankType_IsValid(rankType)) {
        engine::log("RankingListManager: rank type %d unknown; not requested", rankType);
        return false;
    }
    pto::rank::CGetRankList m;
    m.set_ranktype(static_cast<pto::rank::RankType>(rankType));
    // Only the global list is asked for here; a local one is stored just the same when it comes.
    m.set_global(true);
    if (data::LogicLink::send(m)) return true;
    engine::log("RankingListManager: rank list %d request not sent", rankType);
    return false;
}

const std::vector<RankingInfo>& RankingListManager::getRankingList(int rankType, bool global) const {
    // Static, so that the reference returned for an invalid type stays good after the call.
    static const std::vector<RankingInfo> none;
    return validType(rankType) ? scope(global).lists[static_cast<size_t>(rankType)] : none;
}

bool RankingListManager::getHasData(int rankType, bool global) const {
    return validType(rankType) && scope(global).hasData[static_cast<size_t>(rankType)];
}

int32_t RankingListManager::getSelfRanking(int rankType, bool global) const {
    // An invalid type gives 0, while a valid type whose own rank is unknown gives -1.
    return validType(rankType) ? scope(global).selfRank[static_cast<size_t>(rankType)] : 0;
}

void RankingListManager::processSSendRankList(const pto::rank::SSendRankList& m) {
    // A type outside the enum arrives as an absent field, which would read as the first type.
    const int t = m.has_ranktype() ? static_cast<int>(m.ranktype()) : -1;
    if (!validType(t)) {
        engine::log("RankingListManager: rank list of type %d ignored", t);
        return;
    }
    const bool global = m.has_global() && m.global();
    Scope& s = scope(global);
    auto& list = s.lists[static_cast<size_t>(t)];
    list.clear();
    // Set only when the message carries an own rank; otherwise the stored value is left as it was.
    if (m.has_selfrank()) s.selfRank[static_cast<size_t>(t)] = clampRank(m.selfrank());
    s.hasData[static_cast<size_t>(t)] = true;
    for (const auto& r : m.rankinfolist()) list.push_back(RankingInfo::fromRecord(r));
    korvo_util::sort(list.begin(), list.end(), sortByRank);
    fireRankingList(t, m.global());
}

void RankingListManager::processSSendGuildRankList(const pto::rank::SSendGuildRankList& m) {
    if (!m.has_ranktype() || m.ranktype() != kGuildRankType) {
        engine::log("RankingListManager: guild rank list of type %d ignored", static_cast<int>(m.ranktype()));
        return;
    }
    const bool global = m.has_global() && m.global();
    // Guild rows have their own vectors, but the received flag and own rank sit in the Scope at
    // index 27, so getHasData and getSelfRanking serve guilds too.
    auto& list = global ? m_globalGuildRankList : m_localGuildRankList;
    list.clear();
    Scope& s = scope(global);
    if (m.has_selfrank()) s.selfRank[kGuildRankType] = clampRank(m.selfrank());
    s.hasData[kGuildRankType] = true;
    for (const auto& r : m.rankinfolist()) list.push_back(GuildRankingInfo::fromRecord(r));
    korvo_util::sort(list.begin(), list.end(), sortByGuildRank);
    fireRankingList(kGuildRankType, m.global());
}

void RankingListManager::processSPetWeaponFriendRankInfo(const pto::rank::SSendPetWeaponFriendRankInfo& m) {
    m_petWeaponFriendRankList.clear();
    for (const auto& r : m.rankinfolist()) m_petWeaponFriendRankList.push_back(RankingInfo::fromRecord(r));
    // Ordered by the value, highest first, not by the rank field as the other lists are.
    korvo_util::sort(m_petWeaponFriendRankList.begin(), m_petWeaponFriendRankList.end(), sortByFirstValue);
    data::fireEvent(&LogicEventSystem::PetWeaponFriendRanking);
}

void RankingListManager::processSGetTimeLimitedRankInfo(const pto::rank::SGetTimeLimitedRankInfo& m) {
    m_timeLimitedRankInfo = std::make_unique<pto::rank::SGetTimeLimitedRankInfo>(m);
    const int t = m.ranktype();
    // The description comes without the rows, so the global list is requested unless already held.
    // A type the enum doesn't know is logged and refused by the request itself.
    if (!getHasData(t, true)) sendCGetRankList(t);
    auto& activity = korvo_util::Neighbour<data::ActivityStoreNeighbour>::get();
    const std::string type = std::to_string(t);
    const bool seen = activity.getLocalAnniversaryPointData(kSeenKey, type);
    const int64_t now = CTimeMgr::Instance()->GetCurTime();
    // The sign is checked before the cast: a time of -1 would become a huge unsigned number and
    // count as past the end. The end second itself counts as over.
    const bool refreshOver = now >= 0 && static_cast<uint64_t>(now) >= m.refreshendtime();
    const bool rewardPending = refreshOver && !activity.getLocalAnniversaryPointData(kRewardSeenKey, type);
    // Lit while the ranking is unseen, and again once the refresh is over until the reward is
    // seen. With an end of 1000, a seen ranking and an unseen reward, the point is 0 at 999 and 1
    // at 1000.
    activity.setAnniversaryRedPoint(kTimedRankRedPoint, !seen || rewardPending ? 1 : 0);
    data::fireEvent(&LogicEventSystem::TimeLimitedRankUpdate);
}

const pto::rank::SSendCustomMapRankList* RankingListManager::mapRankList(int rankType) const {
    // Types 36 to 39 map to slots 0 to 3; 35 gives -1 and 40 gives 4, and both return null.
    const int k = rankType - kFirstMapRankType;
    return k >= 0 && k < kMapRankTypes ? m_mapRankLists[static_cast<size_t>(k)].get() : nullptr;
}

void RankingListManager::processSSendCustomMapRankList(const pto::rank::SSendCustomMapRankList& m) {
    const int t = m.has_ranktype() ? static_cast<int>(m.ranktype()) : -1;
    const int k = t - kFirstMapRankType;
    if (k < 0 || k >= kMapRankTypes) {
        engine::log("RankingListManager: custom map rank list of type %d ignored", t);
        return;
    }
    // Frees the page held before, so a pointer taken from mapRankList must not be kept across
    // messages.
    m_mapRankLists[static_cast<size_t>(k)] = std::make_unique<pto::rank::SSendCustomMapRankList>(m);
    IntArgs args;
    args.value = t;
    data::fireEvent(&LogicEventSystem::CustomMapRankUpdate, args);
    data::fireAnswer(m);
}

// The pointer is good only until that player's entry is replaced, pushed out or cleared. A linear
// search is enough for the eight entries kept.
const pto::friends::SGetShowEquipInfo* RankingListManager::shownEquipment(const std::string& userId) const {
    for (const auto& [id, equipment] : m_equipment)
        if (id == userId) return equipment.get();
    return nullptr;
}

void RankingListManager::processSGetShowEquipInfo(const pto::friends::SGetShowEquipInfo& m) {
    const std::string& userId = m.guid();
    for (auto it = m_equipment.begin(); it != m_equipment.end(); ++it)
        if (it->first == userId) {
            m_equipment.erase(it);
            break;
        }
    m_equipment.emplace_back(userId, std::make_shared<const pto::friends::SGetShowEquipInfo>(m));
    // The players looked at longest ago fall off the front.
    while (m_equipment.size() > kEquipmentKept) m_equipment.pop_front();
    StringArgs args;
    args.text = userId;
    data::fireEvent(&LogicEventSystem::ShownEquipmentUpdate, args);
    data::fireAnswer(m);
}
