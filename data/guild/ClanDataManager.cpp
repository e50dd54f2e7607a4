/*
 * Holds the player's guild data as the server last sent it and tells the windows what changed.
 * Each answer is copied into the stored records, sorted where order matters, and followed in most
 * cases by one OpenClan event whose value names the part to redraw. Member lists take a longer
 * path: sorting them also rebuilds the friend rows for the invite lists, picks the top contributor
 * and announces the new rows. The rights of each post come from config tables instead, read when
 * the handlers are registered. init must therefore run before answers or rights can be used.
 */
#include "data/guild/ClanDataManager.h"

#include <algorithm>
#include <cstdlib>

#include "common/common.pb.h"
#include "config/TableConfigs.h"
#include "config/guild/GuildRecords.h"
#include "data/StoreEvents.h"
#include "data/StoreSlots.h"
#include "data/StoreTips.h"
#include "data/role/RoleInfoManager.h"
#include "data/text/TextConfigLoader.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/Log.h"
#include "util/KorvoSort.h"

// The constructor of s_Instance below writes into this array, so it is defined first.
std::array<int32_t, 14> ClanStateMapping{};
ClanDataManager ClanDataManager::s_Instance;

namespace {

using pto::guild::PBGuildMemberInfo;

void guildTip(int id) { data::showTip(engine::doors::key(), TextConfigLoader::s_pInstance.getTextByID(id)); }

void fireGuild(int value) {
    IntArgs args;
    args.value = value;
    data::fireEvent(&LogicEventSystem::OpenClan, args);
}

// A status outside the table gets 0, like one without a mapping. As lower ranks sort first, such
// members lead the list.
int32_t statusRank(int status) {
    return status >= 0 && status < static_cast<int>(ClanStateMapping.size()) ? ClanStateMapping[status] : 0;
}

// Steps 2 to 5 of the member order, shared with the contribution order; 0 on a tie.
int compareStanding(const PBGuildMemberInfo& a, const PBGuildMemberInfo& b) {
    const auto& ba = a.baseinfo();
    const auto& bb = b.baseinfo();
    // A negative result puts a first, so card holders come before the others.
    if (ba.monthlycard() != bb.monthlycard()) return ba.monthlycard() ? -1 : 1;
    if (a.post() != b.post()) {
        // Post 0 goes behind the numbered posts, which rise: 0, 3, 1 becomes 1, 3, 0.
        if (a.post() == 0) return 1;
        if (b.post() == 0) return -1;
        return a.post() < b.post() ? -1 : 1;
    }
    // Level and star run the other way from post: the higher value comes first.
    if (ba.fightlevel() != bb.fightlevel()) return ba.fightlevel() > bb.fightlevel() ? -1 : 1;
    if (ba.fightstar() != bb.fightstar()) return ba.fightstar() > bb.fightstar() ? -1 : 1;
    return 0;
}

SFriendInfo friendOf(const pto::guild::PBGuildPlayerBaseInfo& b) {
    return SFriendInfo(b.userid(), "", b.sex(), b.headicon(), b.customheadicon(), b.nickname(), b.status(), 0, 0,
                       b.fightlevel(), b.fightstar(), b.nationalflag(), "", b.monthlycard(), b.officialverify(),
                       static_cast<int32_t>(b.viplevel()), b.frozen());
}

}  // namespace

// The color is one decimal number with three digits per channel: "255128064" gives 255, 128 and
// 64. A missing leading zero does no harm, since the number is split from the right. Text that
// doesn't start with a number reads as 0, which is black.
void string2color(const std::string& text, int& red, int& green, int& blue) {
    const int value = std::atoi(text.c_str());
    red = value / 1000000;
    green = (value / 1000) % 1000;
    blue = value % 1000;
}

// Sets the member order by status. Lower ranks come first, so the mapped statuses appear as 3, 2,
// 5, 1, 4, after those left at 0.
ClanDataManager::ClanDataManager() {
    ClanStateMapping.fill(0);
    ClanStateMapping[1] = 4;
    ClanStateMapping[2] = 2;
    ClanStateMapping[3] = 1;
    ClanStateMapping[4] = 5;
    ClanStateMapping[5] = 3;
}

// The handlers are bound to this object and must not outlive it.
ClanDataManager::~ClanDataManager() { unregisterHandlers(); }

// Can run again: the old handlers go first, so no message is handled twice, and the rights tables
// are read afresh.
void ClanDataManager::init() {
    unregisterHandlers();
    using data::LogicLink;
    using C = ClanDataManager;
    m_handlers = {
        LogicLink::on(engine::doors::key(), this, &C::processSGuildListRandResponse),  LogicLink::on(engine::doors::key(), this, &C::processSGuildInfoResponse),
        LogicLink::on(engine::doors::key(), this, &C::processSGuildOperationResponse), LogicLink::on(engine::doors::key(), this, &C::processSGuildAppointResponse),
        LogicLink::on(engine::doors::key(), this, &C::processSGuildModifyResponse),    LogicLink::on(engine::doors::key(), this, &C::processSGuildRenameResponse),
        LogicLink::on(engine::doors::key(), this, &C::processSGuildDilatationResponse), LogicLink::on(engine::doors::key(), this, &C::processSGuildIDInfoNotice),
        LogicLink::on(engine::doors::key(), this, &C::processSGuildLogInfoResponse),   LogicLink::on(engine::doors::key(), this, &C::processSGuildSelectResponse),
        LogicLink::on(engine::doors::key(), this, &C::processSGuildApplyInfoResponse), LogicLink::on(engine::doors::key(), this, &C::processSGuildRefreshNotice),
        LogicLink::on(engine::doors::key(), this, &C::processSGuildRefreshResponse),   LogicLink::on(engine::doors::key(), this, &C::processSGuildDemonRewardData),
        LogicLink::on(engine::doors::key(), this, &C::processSGuildSignResponse),      LogicLink::on(engine::doors::key(), this, &C::processSGuildLogicDataNotice),
        LogicLink::on(engine::doors::key(), this, &C::processSGuildJoinInfoResponse),  LogicLink::on(engine::doors::key(), this, &C::processSGuildMemberListResponse),
    };
    initDroitList();
}

void ClanDataManager::unregisterHandlers() {
    for (auto& r : m_handlers) data::LogicLink::off(engine::doors::key(), r);
    m_handlers.clear();
}

// Empties the guild data, including the random and search lists that dropOwnGuild leaves alone.
// The handlers, the rights tables and the count of open windows stay. Both events fire even if
// nothing was held.
void ClanDataManager::clear() {
    randGuildList.Clear();
    guildInfo.Clear();
    applyInfo.Clear();
    searchGuildList.Clear();
    logList.clear();
    memberFriendList.clear();
    guildRewardList.clear();
    signTimes = 0;
    fireGuild(kCleared);
    announceMembers();
}

void ClanDataManager::dropOwnGuild() {
    // Taken before the lists are emptied. Both are checked because they can differ: a member list
    // answer fills only the friend rows, and a guild whose sole member is the player has a member
    // list but no rows.
    const bool hadMembers = !memberFriendList.empty() || guildInfo.memberlist_size() > 0;
    guildInfo.Clear();
    applyInfo.Clear();
    logList.clear();
    memberFriendList.clear();
    // The invite windows' guild tab lists these members; a role sync without a guild drops
    // nothing each time.
    if (hadMembers) announceMembers();
}

// The member rows went: an open invite list of the guild (a team room's) draws none of them.
void ClanDataManager::announceMembers() {
    FriendInfoUpdateEventArgs args;
    args.kind = kMemberListKind;
    data::fireEvent(&LogicEventSystem::OnlinePlayerListUpdate, args);
}

// An unknown id gives the empty default record, recognizable by its empty user id, so callers need
// no null check. A found record lives inside guildInfo, so the reference must not be kept across
// the next guild update.
const pto::guild::PBGuildPlayerBaseInfo& ClanDataManager::getMemberPlayerInfo(const std::string& userId) const {
    for (const auto& m : guildInfo.memberlist())
        if (m.baseinfo().userid() == userId) return m.baseinfo();
    return pto::guild::PBGuildPlayerBaseInfo::default_instance();
}

// Takes rewards from the back: a list of A, B gives B first, then A. On false, id and count are
// left untouched.
bool ClanDataManager::getGuildRewardAndDelete(int& id, int& count) {
    if (guildRewardList.empty()) return false;
    id = guildRewardList.back().itemId;
    count = guildRewardList.back().count;
    guildRewardList.pop_back();
    return true;
}

void ClanDataManager::sendCGuildListRandRequire() {
    if (!data::LogicLink::send(pto::guild::CGuildListRandRequire())) engine::log("ClanDataManager: list not asked");
}

void ClanDataManager::sendCGuildInfoRequire() {
    if (!data::LogicLink::send(pto::guild::CGuildInfoRequire())) engine::log("ClanDataManager: guild not asked");
}

// ---- orders ----

bool ClanDataManager::lessMember(const PBGuildMemberInfo& a, const PBGuildMemberInfo& b) {
    const int32_t ra = statusRank(a.baseinfo().status()), rb = statusRank(b.baseinfo().status());
    if (ra != rb) return ra < rb;
    return compareStanding(a, b) < 0;
}

// The higher day value comes first and standing breaks ties. sortMemberList uses it to find the
// guild's star.
bool ClanDataManager::lessContribution(const PBGuildMemberInfo& a, const PBGuildMemberInfo& b) {
    if (a.dayexp() != b.dayexp()) return a.dayexp() > b.dayexp();
    return compareStanding(a, b) < 0;
}

// Card holders come first; within each group the earliest application leads.
bool ClanDataManager::lessApply(const pto::guild::PBGuildApplyPlayerInfo& a,
                                const pto::guild::PBGuildApplyPlayerInfo& b) {
    if (a.baseinfo().monthlycard() != b.baseinfo().monthlycard()) return a.baseinfo().monthlycard();
    return a.applytime() < b.applytime();
}

// Newest entry first.
bool ClanDataManager::lessLog(const pto::guild::PBGuildLogInfo& a, const pto::guild::PBGuildLogInfo& b) {
    return a.logtime() > b.logtime();
}

// The member order as plain values, read once per member, so the insertion sort compares
// numbers instead of walking the records.
struct MemberKey {
    int32_t rank;
    // Inverted so that false, a card holder, sorts first like the lower ranks.
    bool noCard;
    int64_t post;  // 0 sorts after every post
    uint32_t level;
    uint32_t star;
    // Points at a record that the member list owns; the keys live only as long as one sort.
    PBGuildMemberInfo* member;

    explicit MemberKey(PBGuildMemberInfo* m)
        : rank(statusRank(m->baseinfo().status())),
          noCard(!m->baseinfo().monthlycard()),
          post(m->post() == 0 ? INT64_MAX : m->post()),
          level(m->baseinfo().fightlevel()),
          star(m->baseinfo().fightstar()),
          member(m) {}
    bool operator<(const MemberKey& o) const {
        if (rank != o.rank) return rank < o.rank;
        // The two differ here, so if the other has no card, this one has.
        if (noCard != o.noCard) return o.noCard;
        if (post != o.post) return post < o.post;
        if (level != o.level) return level > o.level;
        // Equal stars make neither key smaller, and the stable sort then keeps the incoming order.
        return star > o.star;
    }
};

// The members are reordered by their pointers: the same stable order as sorting copies, with
// no record copied, and the insertion points found by halving.
void ClanDataManager::sortMemberList(Members* members) {
    // Null changes nothing, not even the friend rows. For an empty list the rows are emptied and
    // announced, so open lists stop showing old members.
    if (members == nullptr) return;
    memberFriendList.clear();
    if (members->empty()) {
        announceMembers();
        return;
    }
    std::vector<MemberKey> keys;
    keys.reserve(static_cast<size_t>(members->size()));
    for (auto it = members->pointer_begin(); it != members->pointer_end(); ++it) keys.emplace_back(*it);
    // Positions move, not keys: an insertion shifts a run of small numbers.
    std::vector<uint32_t> order(keys.size());
    // Starts as the identity; the sort then moves these positions while the keys stay put.
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
    korvo_util::binaryInsertionSort(order.begin(), order.end(),
                                    [&keys](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
    auto slot = members->pointer_begin();
    // The keys still hold the original pointers, so overwriting the slots loses none. An order of
    // 2, 0, 1 puts the third record first. Each pointer is written back exactly once, which keeps
    // the list's ownership of its records intact.
    for (uint32_t i : order) *slot++ = keys[i].member;
    // The player's own record stays in the member list but is left out of the friend rows.
    const std::string& self = RoleInfoManager::s_Instance.m_selfInfo.userId;
    memberFriendList.reserve(keys.size());
    for (const auto& m : *members)
        if (m.baseinfo().userid() != self) memberFriendList.push_back(friendOf(m.baseinfo()));
    // The first of a stable sort is the first of the smallest.
    auto star = std::min_element(members->begin(), members->end(), lessContribution);
    // An empty list has already returned above, so there is always a record to read here.
    guildStarName = star->baseinfo().nickname();
    announceMembers();
}

void ClanDataManager::sortApplyInfoList(pto::guild::PBGuildApplyInfo& info) {
    auto* list = info.mutable_applylist();
    // Sorting by pointer rearranges the applications without copying any.
    korvo_util::sort(list->pointer_begin(), list->pointer_end(),
                     [](const auto* a, const auto* b) { return lessApply(*a, *b); });
}

// ---- rights ----

void ClanDataManager::initDroitList() {
    // Without this, a second init would append each right again.
    postDroits1.clear();
    postDroits2.clear();
    for (const auto& [id, rec] : zeph::xconf::TableConfigs::getTableConf_internal(config::guild::GuildDroitConfig::runtime_typeid())) {
        const auto* row = static_cast<const config::guild::GuildDroitConfig*>(rec);
        if (row == nullptr) continue;
        // Target picks the table; rows with a target other than 1 or 2 are skipped.
        DroitTable* table = row->Target == 1 ? &postDroits1 : row->Target == 2 ? &postDroits2 : nullptr;
        if (table == nullptr) continue;
        // One row grants its right to each post it names: a right listed for posts 1 and 2 lands
        // in the lists of both.
        for (const auto& post : row->Posts)
            if (post != nullptr) (*table)[post->Post].push_back(row->DroitType);
    }
}

// A right in either table is enough. A post that neither table knows has none.
bool ClanDataManager::hasDroit(int post, int droit) const {
    for (const DroitTable* table : {&postDroits2, &postDroits1}) {
        auto it = table->find(post);
        if (it != table->end() && std::find(it->second.begin(), it->second.end(), droit) != it->second.end())
            return true;
    }
    return false;
}

const ClanDataManager::DroitList& ClanDataManager::getDroitListByPos(int post, int target) const {
    // Static because a reference to it is returned: an unknown target or post yields this empty
    // list. References to real lists last only until the tables are built again.
    static const DroitList none;
    const DroitTable* table = target == 1 ? &postDroits1 : target == 2 ? &postDroits2 : nullptr;
    if (table == nullptr) return none;
    auto it = table->find(post);
    return it != table->end() ? it->second : none;
}

// ---- answers ----

void ClanDataManager::takeGuildInfo(const pto::guild::PBGuildInfo& info) {
    // Replaces the whole record, so sections missing from info disappear as well. The members
    // arrive in the server's order and have to be sorted again.
    guildInfo.CopyFrom(info);
    sortMemberList(guildInfo.mutable_memberlist());
}

void ClanDataManager::takeApplyInfo(const pto::guild::PBGuildApplyInfo& info) {
    // This copy is separate from the application data inside guildInfo, and it is the one that
    // gets sorted.
    applyInfo.CopyFrom(info);
    sortApplyInfoList(applyInfo);
}

void ClanDataManager::takeLogs(const pto::guild::PBGuildLogList& logs) {
    logList.assign(logs.log().begin(), logs.log().end());
    korvo_util::sort(logList.begin(), logList.end(), lessLog);
}

void ClanDataManager::processSGuildListRandResponse(const pto::guild::SGuildListRandResponse& m) {
    // Cleared first, so an answer without a list leaves none instead of the previous guilds.
    randGuildList.Clear();
    if (m.has_guildlist()) randGuildList.CopyFrom(m.guildlist());
    fireGuild(kLists);
}

void ClanDataManager::processSGuildInfoResponse(const pto::guild::SGuildInfoResponse& m) {
    // An answer without guild info keeps the stored guild, yet the windows are still told.
    if (m.has_guildinfo()) {
        takeGuildInfo(m.guildinfo());
        if (m.guildinfo().has_applyinfo()) takeApplyInfo(m.guildinfo().applyinfo());
    }
    fireGuild(kOwnGuild);
}

void ClanDataManager::processSGuildOperationResponse(const pto::guild::SGuildOperationResponse& m) {
    if (m.retcode() != 0) return;
    // An absent field would read as its default value and pass for a real operation.
    if (!m.has_optype()) {
        engine::log("ClanDataManager: guild operation answer without a known operation; ignored");
        return;
    }
    const int op = m.optype();
    // Leaving needs no guild data, so it is handled before the check that demands it.
    if (op == pto::guild::GuildOpType_4) {
        dropOwnGuild();
        return fireGuild(kLeft);
    }
    const bool handled = op == 1 || op == 2 || op == 10 || op == 11 || op == 12 || op == 5 || op == 6;
    // Other operations end here, without a tip or an event.
    if (!handled) return;
    // Shown before the check for guild data, so the tip appears even when the answer carries none.
    if (op == 6) guildTip(kTextSigned);
    if (!m.has_guildinfo()) return;
    const auto& info = m.guildinfo();
    switch (op) {
        case 1:
            guildInfo.mutable_applyinfo()->CopyFrom(info.applyinfo());
            // Has to come before the tip, which is chosen from the updated applyInfo.
            if (info.has_applyinfo()) takeApplyInfo(info.applyinfo());
            guildTip(applyInfo.isneedapply() != 0 ? kTextNeedApply : kTextNoApply);
            break;
        case 2:
        case 10:
        case 11:
        case 12:
            takeGuildInfo(info);
            if (info.has_applyinfo())
                takeApplyInfo(info.applyinfo());
            else
                applyInfo.clear_applylist();
            break;
        case 5: takeGuildInfo(info); break;
        // Only the player's own section changes, so the members need no new sort.
        case 6: guildInfo.mutable_userinfo()->CopyFrom(info.userinfo()); break;
    }
    fireGuild(kOwnGuild);
}

void ClanDataManager::processSGuildAppointResponse(const pto::guild::SGuildAppointResponse& m) {
    if (m.has_guildinfo()) takeGuildInfo(m.guildinfo());
    fireGuild(kOwnGuild);
}

// Shared by the modify and rename answers. A failure shows its tip and changes nothing. On success
// only the base section is replaced, leaving members and applications alone. info is never null,
// since the accessor gives a default record when the field is absent; hasInfo tells the two apart
// and keeps an empty record from wiping the stored one.
void ClanDataManager::modifyAnswer(int retCode, const pto::guild::PBGuildInfo* info, bool hasInfo) {
    if (retCode != 0) return guildTip(kTextModifyFailed);
    guildTip(kTextModified);
    if (hasInfo) guildInfo.mutable_baseinfo()->CopyFrom(info->baseinfo());
    fireGuild(kOwnGuild);
}

void ClanDataManager::processSGuildModifyResponse(const pto::guild::SGuildModifyResponse& m) {
    modifyAnswer(m.retcode(), &m.guildinfo(), m.has_guildinfo());
}

void ClanDataManager::processSGuildRenameResponse(const pto::guild::SGuildRenameResponse& m) {
    modifyAnswer(m.retcode(), &m.guildinfo(), m.has_guildinfo());
}

void ClanDataManager::processSGuildDilatationResponse(const pto::guild::SGuildDilatationResponse& m) {
    if (m.retcode() != 0) return guildTip(kTextExpandFailed);
    guildTip(kTextExpanded);
    // Only the level section is taken. The tip, the sound and the event follow a success even
    // without it.
    if (m.has_guildinfo()) guildInfo.mutable_levelinfo()->CopyFrom(m.guildinfo().levelinfo());
    data::StoreSlots::sceneManager().playSoundEffect(kExpandSound);
    fireGuild(kOwnGuild);
}

void ClanDataManager::processSGuildIDInfoNotice(const pto::guild::SGuildIDInfoNotice&) {}

void ClanDataManager::processSGuildLogInfoResponse(const pto::guild::SGuildLogInfoResponse& m) {
    // An answer without a log list reads as an empty one and clears the stored log.
    takeLogs(m.loglist());
    fireGuild(kLog);
}

void ClanDataManager::processSGuildSelectResponse(const pto::guild::SGuildSelectResponse& m) {
    searchGuildList.Clear();
    if (m.has_guildlist()) searchGuildList.CopyFrom(m.guildlist());
    // Tested on the stored list after the copy, so a missing list and an empty one give the same
    // tip.
    if (searchGuildList.guildinfo_size() == 0) guildTip(kTextNoSearchResult);
    fireGuild(kLists);
}

void ClanDataManager::processSGuildApplyInfoResponse(const pto::guild::SGuildApplyInfoResponse& m) {
    // An answer without application data therefore empties the list.
    applyInfo.Clear();
    if (m.has_applyinfo()) takeApplyInfo(m.applyinfo());
    fireGuild(kOwnGuild);
}

// Counts open guild windows, so closing one of two still leaves the guild shown. The floor at 0
// keeps an unmatched close from cancelling the next open.
void ClanDataManager::guildWindowShown(bool shown) {
    m_guildWindowsShown = std::max(m_guildWindowsShown + (shown ? 1 : -1), 0);
}

// The notice carries no guild data. While a guild window is open its description is sent back as a
// request, and processSGuildRefreshResponse takes the answer; with none open nothing is asked.
void ClanDataManager::processSGuildRefreshNotice(const pto::guild::SGuildRefreshNotice& m) {
    if (m_guildWindowsShown == 0) return;
    pto::guild::CGuildRefreshRequire echo;
    auto* ref = echo.mutable_refdata();
    if (m.has_refdata()) {
        const auto& in = m.refdata();
        // Copies only fields that are set, so the request has the same ones present as the notice.
        if (in.has_guildid()) ref->set_guildid(in.guildid());
        if (in.has_reftype()) ref->set_reftype(in.reftype());
        for (const auto& id : in.resuserid()) ref->add_resuserid(id);
    }
    if (!data::LogicLink::send(echo)) engine::log("ClanDataManager: refresh echo not sent");
}

// The refresh type is a set of bits, each naming a section to replace, so one answer can update
// several and still fires a single event. Without refresh data nothing is stored and only the
// event goes out.
void ClanDataManager::processSGuildRefreshResponse(const pto::guild::SGuildRefreshResponse& m) {
    if (!m.has_guildinfo()) return;
    const auto& info = m.guildinfo();
    if (!m.has_refdata()) return fireGuild(kOwnGuild);
    const uint32_t type = m.refdata().reftype();
    // No bits at all stands for the whole guild.
    if (type == 0) {
        takeGuildInfo(info);
        return fireGuild(kOwnGuild);
    }
    if (type & pto::guild::GuildRefreshType_1) guildInfo.mutable_baseinfo()->CopyFrom(info.baseinfo());
    if (type & pto::guild::GuildRefreshType_2) {
        auto* members = guildInfo.mutable_memberlist();
        // When the answer names members, only those already held are overwritten: none is added or
        // removed. Without names the list is replaced as a whole.
        if (m.refdata().resuserid_size() > 0) {
            for (const auto& in : info.memberlist()) {
                auto held = std::find_if(members->begin(), members->end(), [&](const PBGuildMemberInfo& h) {
                    return h.baseinfo().userid() == in.baseinfo().userid();
                });
                if (held != members->end()) held->CopyFrom(in);
            }
        } else {
            members->CopyFrom(info.memberlist());
        }
        // New values can change a member's place, and this also brings the friend rows and the
        // star up to date.
        sortMemberList(members);
    }
    if (type & pto::guild::GuildRefreshType_4) guildInfo.mutable_levelinfo()->CopyFrom(info.levelinfo());
    if (type & pto::guild::GuildRefreshType_8) takeApplyInfo(info.applyinfo());
    if (type & pto::guild::GuildRefreshType_16) takeLogs(info.loglist());
    if (type & pto::guild::GuildRefreshType_32) guildInfo.mutable_userinfo()->CopyFrom(info.userinfo());
    fireGuild(kOwnGuild);
}

// Replaces rewards not yet collected and fires no event; getGuildRewardAndDelete hands them out
// one at a time. Ids and counts are capped before the cast, so 3000000000 becomes 2147483647
// instead of a negative number.
void ClanDataManager::processSGuildDemonRewardData(const pto::common::SGuildDemonRewardData& m) {
    guildRewardList.clear();
    for (const auto& item : m.itemlist())
        guildRewardList.push_back({static_cast<int>(std::min<uint32_t>(item.itemid(), INT32_MAX)),
                                   static_cast<int>(std::min<uint32_t>(item.itemnums(), INT32_MAX))});
}

// The tip comes with or without guild data; only the player's own section is updated.
void ClanDataManager::processSGuildSignResponse(const pto::guild::SGuildSignResponse& m) {
    guildTip(kTextSigned);
    if (!m.has_guildinfo()) return;
    guildInfo.mutable_userinfo()->CopyFrom(m.guildinfo().userinfo());
    fireGuild(kOwnGuild);
}

void ClanDataManager::processSGuildLogicDataNotice(const pto::guild::SGuildLogicDataNotice& m) {
    signTimes = m.singtimes();
    fireGuild(kSignTimes);
}

void ClanDataManager::processSGuildJoinInfoResponse(const pto::guild::SGuildJoinInfoResponse& m) {
    // Shares the list with the random guilds, which give way to this single guild.
    randGuildList.Clear();
    randGuildList.add_guildinfo()->CopyFrom(m.guildinfo());
    fireGuild(kLists);
}

void ClanDataManager::processSGuildMemberListResponse(const pto::guild::SGuildMemberListResponse& m) {
    // The handler sees the message read-only; its members are sorted in a copy.
    Members members(m.memberlist());
    // Refreshes the friend rows and the star and announces them, while guildInfo keeps its own
    // member list. The sorted copy ends with this call, which is fine because the rows hold their
    // own data.
    sortMemberList(&members);
}
