/*
 * Holds the player's friend lists in memory, one slot per friend type, and updates them from the
 * logic server's answers. Init registers the message handlers and fills the status ranks that
 * sorting reads. A request method queues a message and returns; the matching process method later
 * fills the list and fires an event so the windows redraw. A null list has not been set up yet,
 * while an empty one is held without entries. The mutual list is copied from the follow entries
 * that carry both the follow and the fan bit. Platform friends also pass through m_platformSlots,
 * a table lined up with the platform's profile list so that accounts already asked for are not
 * asked for again.
 */
#include "data/friend/CFriendDataMgr.h"

#include <algorithm>

#include "assign/assign.pb.h"
#include "common/common.pb.h"
#include "data/StoreEvents.h"
#include "data/StoreSlots.h"
#include "data/StoreTips.h"
#include "data/role/RoleInfoManager.h"
#include "data/text/TextConfigLoader.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/Log.h"
#include "util/KorvoSort.h"
#include "util/TextFormatUtil.h"

// All zero until Init fills it; before that the statuses rank equal and lists sort by month card
// and user id alone.
std::array<int32_t, 14> StateMapping{};
CFriendDataMgr* CFriendDataMgr::s_pInstance = nullptr;

namespace {

using pto::friends::FriendInfo;

std::string friendText(int id) { return TextConfigLoader::s_pInstance.getTextByID(id); }
void friendTip(int id) { data::showTip(engine::doors::key(), friendText(id)); }

// The status comes from the server, so it is checked before it indexes the table. A status outside
// 0 to 13 gets rank 0, as does one Init gives no rank, and sorts ahead of the ranked ones.
int rankOf(int32_t status) {
    return status >= 0 && status < static_cast<int32_t>(StateMapping.size()) ? StateMapping[status] : 0;
}

// Sorting moves entries within the vector, so a pointer got from findIn before it may name another
// player afterwards.
void sortList(CFriendDataMgr::FriendList& list) {
    korvo_util::sort(list.begin(), list.end(), [](const SFriendInfo& a, const SFriendInfo& b) { return less_len(a, b); });
}

// The fields a fresher record brings to an entry already held; the rest are the entry's own.
void refreshEntry(SFriendInfo& e, const FriendInfo& r) {
    e.headIcon = r.headicon();
    e.nickName = r.nickname();
    e.playerId = r.playerid();
    e.sex = r.sex();
    e.onlineStatus = r.status();
    e.fightLevel = r.fightlevel();
    e.fightStar = r.fightstar();
    e.killMeTimes = r.killmetimes();
    // A record may leave the friend type out; the bits already held then stay, because the mutual
    // list is worked out from them.
    if (r.has_friendtype()) e.friendType = r.friendtype();
    e.nationalFlag = r.nationalflag();
    e.vipLevel = static_cast<int32_t>(r.viplevel());
    e.frozen = r.frozen();
}

// Stands in a platform slot while the server's answer is awaited. Its missing user id is what
// marks the slot as unanswered.
SFriendInfo placeholder(const std::string& accountId) {
    SFriendInfo p;
    p.onlineStatus = CFriendDataMgr::kOfflineStatus;
    p.accountId = accountId;
    return p;
}

// Accepts a null list, so callers can pass a slot that was not filled yet. The result points into
// the vector and holds until the list grows, is sorted or is cleared.
SFriendInfo* findIn(CFriendDataMgr::FriendList* list, const std::string& userId) {
    if (list == nullptr) return nullptr;
    for (auto& e : *list)
        if (e.userId == userId) return &e;
    return nullptr;
}

bool validFriendSlot(int type) { return type >= 0 && type < CFriendDataMgr::kFriendSlots; }

}  // namespace

// A friend record brings no match id, so matchId starts at -1 until processSEachPowderStatus
// supplies one.
SFriendInfo::SFriendInfo(std::string userId_, std::string playerId_, uint32_t sex_, uint32_t headIcon_,
                         std::string customHeadIcon_, std::string nickName_, int32_t onlineStatus_,
                         uint32_t friendType_, uint32_t killMeTimes_, uint32_t fightLevel_, uint32_t fightStar_,
                         int32_t nationalFlag_, std::string accountId_, bool monthlyCard_, bool officialVerify_,
                         int32_t vipLevel_, bool frozen_)
    : userId(std::move(userId_)),
      playerId(std::move(playerId_)),
      sex(sex_),
      headIcon(headIcon_),
      customHeadIcon(std::move(customHeadIcon_)),
      nickName(std::move(nickName_)),
      onlineStatus(onlineStatus_),
      matchId(-1),
      friendType(friendType_),
      killMeTimes(killMeTimes_),
      fightLevel(fightLevel_),
      fightStar(fightStar_),
      nationalFlag(nationalFlag_),
      accountId(std::move(accountId_)),
      monthlyCard(monthlyCard_),
      officialVerify(officialVerify_),
      vipLevel(vipLevel_),
      frozen(frozen_) {}

// Builds a whole entry, so a friend type the record lacks becomes the message's default here,
// whereas refreshEntry keeps the old one.
SFriendInfo SFriendInfo::fromRecord(const FriendInfo& r) {
    return SFriendInfo(r.userid(), r.playerid(), r.sex(), r.headicon(), r.customheadicon(), r.nickname(), r.status(),
                       r.friendtype(), r.killmetimes(), r.fightlevel(), r.fightstar(), r.nationalflag(),
                       r.accountid(), r.monthlycard(), r.officialverify(), static_cast<int32_t>(r.viplevel()),
                       r.frozen());
}

// The user id breaks ties, which keeps the order the same from one sort to the next. Ids compare
// as text: with equal rank and card, "10" comes before "9".
bool less_len(const SFriendInfo& a, const SFriendInfo& b) {
    const int ra = rankOf(a.onlineStatus), rb = rankOf(b.onlineStatus);
    if (ra != rb) return ra < rb;
    if (a.monthlyCard != b.monthlyCard) return a.monthlyCard;
    return a.userId < b.userId;
}

CFriendDataMgr* CFriendDataMgr::Instance() {
    if (s_pInstance == nullptr) {
        // The pointer is set before Init runs, so a call to Instance from within Init would find
        // this object instead of creating a second one.
        s_pInstance = new CFriendDataMgr();
        s_pInstance->Init();
    }
    return s_pInstance;
}

CFriendDataMgr::~CFriendDataMgr() {
    Deinit();
    // Cleared so that the next Instance call builds a new manager instead of returning the deleted
    // one.
    if (s_pInstance == this) s_pInstance = nullptr;
}

bool CFriendDataMgr::Init() {
    // Makes a repeated Init harmless to the registrations: the old handlers are taken off before
    // new ones are added, otherwise a message would be processed twice. It also drops the lists
    // held so far.
    Deinit();
    m_newFansFlag = false;
    // Lower ranks come first, so the statuses list in the order 3, 2, 5, 1, 6, 4, with offline (4)
    // at rank 6. A new status needs a line here, or it keeps rank 0 and leads the list.
    StateMapping.fill(0);
    StateMapping[1] = 4;
    StateMapping[2] = 2;
    StateMapping[3] = 1;
    StateMapping[4] = 6;
    StateMapping[5] = 3;
    StateMapping[6] = 5;
    using data::LogicLink;
    // The registrations bind this object, so they are kept in m_handlers for Deinit to take off
    // before the object goes.
    m_handlers.push_back(LogicLink::on(engine::doors::key(), this, &CFriendDataMgr::processSErrorCode));
    m_handlers.push_back(LogicLink::on(engine::doors::key(), this, &CFriendDataMgr::processSSyncFriendList));
    m_handlers.push_back(LogicLink::on(engine::doors::key(), this, &CFriendDataMgr::processSOperateFriend));
    m_handlers.push_back(LogicLink::on(engine::doors::key(), this, &CFriendDataMgr::processSNotifyFriendOperation));
    m_handlers.push_back(LogicLink::on(engine::doors::key(), this, &CFriendDataMgr::processSEachPowderStatus));
    m_handlers.push_back(LogicLink::on(engine::doors::key(), this, &CFriendDataMgr::processSGetPlayerList));
    m_handlers.push_back(LogicLink::on(engine::doors::key(), this, &CFriendDataMgr::processSPraisePlayer));
    // The platform friends asked for went with a closed connection: asked for again.
    m_closedWatch.start(engine::doors::key(), [this] { forgetUnansweredPlatformSlots(); });
    return true;
}

void CFriendDataMgr::Deinit() {
    // Handlers and the connection watch stop before the data is dropped, so no registered callback
    // can fill the lists again after this.
    for (auto& r : m_handlers) data::LogicLink::off(engine::doors::key(), r);
    m_handlers.clear();
    m_closedWatch.stop();
    dropAccount();
}

// Unlike Deinit, this keeps the handlers registered, so the lists fill again from the next
// answers.
void CFriendDataMgr::clear() {
    dropAccount();
    data::fireEvent(&LogicEventSystem::NewsTipsChange);
    // Each list an open window may draw is now empty: each says so, as its own update does.
    for (int kind : {kFollow, kFan, kBlock, kPlatform}) fireListUpdated(kind);
}

void CFriendDataMgr::dropAccount() {
    // The list objects themselves go, not just their entries, so pointers handed out by list or
    // GetFriendsInfo are dead from here on.
    for (auto& l : m_lists) l.reset();
    for (auto& l : m_players) l.reset();
    m_newFans.clear();
    m_platformSlots.clear();
    // The next account must not be told of this one's fans nor page past its own.
    m_totalFans = 0;
    m_pendingUnfollow.clear();
    m_newFansFlag = false;
    m_news = 0;
    m_praiseOffers.clear();
}

void CFriendDataMgr::postNews(int bits) {
    // Bits outside the three news kinds are masked off. With m_news at 1, posting 9 adds 9 & 7 =
    // 1, nothing changes and no event goes out.
    const int now = m_news | (bits & (kNewsFan | kNewsMessage | kNewsGrowupTask));
    if (now == m_news) return;
    m_news = now;
    data::fireEvent(&LogicEventSystem::NewsTipsChange);
}

void CFriendDataMgr::dismissNews(int bits) {
    // No mask is needed here: clearing a bit that was not set leaves the value as it was, and the
    // next line returns.
    const int now = m_news & ~bits;
    if (now == m_news) return;
    m_news = now;
    data::fireEvent(&LogicEventSystem::NewsTipsChange);
}

const CFriendDataMgr::FriendList* CFriendDataMgr::list(int type) const {
    return validFriendSlot(type) ? m_lists[type].get() : nullptr;
}
CFriendDataMgr::FriendList* CFriendDataMgr::mutableList(int type) {
    return validFriendSlot(type) ? m_lists[type].get() : nullptr;
}
// Indexes the array without a range check, so the caller must pass a type that validFriendSlot
// accepts.
CFriendDataMgr::FriendList& CFriendDataMgr::ensureList(int type) {
    auto& slot = m_lists[type];
    if (!slot) slot = std::make_unique<FriendList>();
    return *slot;
}
// Kinds count from 1 while the array counts from 0: kind 1 is m_players[0], kind 4 is
// m_players[3].
CFriendDataMgr::FriendList* CFriendDataMgr::playerList(int getType) const {
    return getType >= 1 && getType <= kPlayerSlots ? m_players[getType - 1].get() : nullptr;
}

void CFriendDataMgr::fireListUpdated(int type) {
    FriendInfoUpdateEventArgs args;
    args.kind = type;
    data::fireEvent(&LogicEventSystem::FriendInfoUpdate, args);
}

// ---- requests ----

bool CFriendDataMgr::GetFriendsInfoFromServer(int type, const std::string& searchText) {
    // The mutual type is let through although it may be no enum value of its own, since it is
    // turned into a follow request below.
    if (!pto::friends::FriendType_IsValid(type) && type != kMutual) {
        engine::log("CFriendDataMgr: friend type %d has no list; not requested", type);
        return false;
    }
    if (type == kPlatform) return requestPlatformFriends();
    pto::friends::CGetFriendList m;
    // Mutual friends are worked out from the follow list, so a fresh follow list is what renews
    // them.
    m.set_friendtype(static_cast<pto::friends::FriendType>(type == kMutual ? kFollow : type));
    if (!searchText.empty()) m.set_userinfo(searchText);
    if (type == kFan) {
        // Fans arrive in pages with ranks counted from 1, so this asks for ranks 1 to 5;
        // GetMoreFansFromServer asks for the ones after.
        m.set_beginrank(1);
        m.set_endrank(kFansPage);
    }
    if (data::LogicLink::send(m)) return true;
    engine::log("CFriendDataMgr: friend list %d request not sent", type);
    return false;
}

// Walks the profiles so that after step i slot i belongs to profile i, and asks for the accounts
// that had no slot. Slots [A, B] against profiles [B, C]: B is swapped to the front, A is moved to
// the end, C gets a placeholder and a request, and the resize cuts A off.
bool CFriendDataMgr::requestPlatformFriends() {
    const auto profiles = data::StoreSlots::sceneManager().platformFriends();
    pto::friends::CGetFriendList m;
    m.set_friendtype(pto::friends::FRIEND_TYPE_PLATFORM_FRIEND);
    bool requested = false, changed = false;
    auto request = [&](const std::string& accountId) {
        auto* a = m.add_friaccount();
        a->set_accountid(accountId);
        a->set_channel(data::StoreSlots::sceneManager().loginChannel());
        requested = true;
    };
    for (size_t i = 0; i < profiles.size(); ++i) {
        const std::string& account = profiles[i].accountId;
        if (i >= m_platformSlots.size()) {
            m_platformSlots.push_back(placeholder(account));
            request(account);
            continue;
        }
        // An account already in its place is skipped whether or not its answer has come, so
        // repeated refreshes do not ask twice.
        if (m_platformSlots[i].accountId == account) continue;
        auto later = std::find_if(m_platformSlots.begin() + static_cast<std::ptrdiff_t>(i) + 1, m_platformSlots.end(),
                                  [&](const SFriendInfo& s) { return s.accountId == account; });
        // A known friend who changed place brings his answered data along, so a swap is enough and
        // no request is needed.
        if (later != m_platformSlots.end()) {
            std::swap(m_platformSlots[i], *later);
            changed = true;
            continue;
        }
        // The displaced slot goes to the end instead of being overwritten, because a later profile
        // may still want it. Slots [A] against profiles [N, A] become [N, A], and only N is asked
        // for.
        SFriendInfo moved = m_platformSlots[i];
        m_platformSlots.push_back(std::move(moved));
        m_platformSlots[i] = placeholder(account);
        changed = true;
        request(account);
    }
    // What remains past the profile count matched no profile in the walk.
    m_platformSlots.resize(std::min(m_platformSlots.size(), profiles.size()));
    if (requested) {
        if (data::LogicLink::send(m)) return true;
        engine::log("CFriendDataMgr: platform friend request not sent");
        // The placeholders just made would otherwise pass for accounts already asked for, and the
        // next walk would skip them.
        forgetUnansweredPlatformSlots();
        return false;
    }
    // With no request out no answer will come to update the list, so a pure reordering is carried
    // into it here. Unanswered slots are left out, having no player to show.
    if (!changed) return true;
    FriendList& l = ensureList(kPlatform);
    l.clear();
    for (const auto& s : m_platformSlots)
        if (!s.userId.empty()) l.push_back(s);
    fireListUpdated(kPlatform);
    return true;
}

bool CFriendDataMgr::GetMoreFansFromServer() {
    const FriendList* fans = list(kFan);
    const uint32_t held = fans != nullptr ? static_cast<uint32_t>(fans->size()) : 0;
    pto::friends::CGetFriendList m;
    m.set_friendtype(pto::friends::FRIEND_TYPE_FAN);
    // The next page follows from the number held: with 5 fans this asks for ranks 6 to 10, with
    // none for 1 to 5.
    m.set_beginrank(held + 1);
    m.set_endrank(held + kFansPage);
    if (data::LogicLink::send(m)) return true;
    friendTip(kTextNotSent);
    return false;
}

// Returns what is held now, possibly null. A refresh only queues the request, and its outcome is
// announced by the FriendInfoUpdate event.
const CFriendDataMgr::FriendList* CFriendDataMgr::GetFriendsInfo(int type, bool refresh) {
    if (refresh) GetFriendsInfoFromServer(type, "");
    return list(type);
}

const CFriendDataMgr::FriendList* CFriendDataMgr::GetMutualFriendsInfo(bool refresh) const {
    // This asks for online statuses, not for the list; processSEachPowderStatus writes the answer
    // into the entries held.
    if (refresh && !data::LogicLink::send(pto::friends::CGetEachPowderStatus()))
        engine::log("CFriendDataMgr: mutual status request not sent");
    return list(kMutual);
}

int CFriendDataMgr::GetOnlineMutualFriendsInfoNum() const {
    const FriendList* l = list(kMutual);
    if (l == nullptr) return 0;
    return static_cast<int>(
        std::count_if(l->begin(), l->end(), [](const SFriendInfo& e) { return e.onlineStatus != kOfflineStatus; }));
}

bool CFriendDataMgr::IsMutualFriend(const std::string& userId) const {
    return findIn(m_lists[kMutual].get(), userId) != nullptr;
}

const SFriendInfo* CFriendDataMgr::GetFriendInfoByUserId(const std::string& userId, int type) const {
    if (const SFriendInfo* e = findIn(validFriendSlot(type) ? m_lists[type].get() : nullptr, userId)) return e;
    // Fans are loaded in pages, so a fan may be missing from the fan list and still be known from
    // the follow list, where the fan bit in his type tells. Callers should not assume the entry
    // returned lies in the fan list.
    if (type != kFan) return nullptr;
    if (const FriendList* follows = list(kFollow))
        for (const auto& e : *follows)
            if (e.userId == userId && (e.friendType & kFan) != 0) return &e;
    return nullptr;
}

std::string CFriendDataMgr::GetFriendNameByUserId(const std::string& userId, int type) const {
    const SFriendInfo* e = GetFriendInfoByUserId(userId, type);
    return e != nullptr ? e->nickName : std::string();
}

const CFriendDataMgr::FriendList* CFriendDataMgr::GetLatestPlayers(int getType, bool refresh) const {
    if (refresh && pto::friends::GETTYPE_IsValid(getType)) {
        pto::friends::CGetPlayer m;
        m.set_gettype(static_cast<pto::friends::GETTYPE>(getType));
        // Positions count from 0 here, unlike the fan ranks.
        m.set_beginpos(0);
        m.set_endpos(19);
        if (!data::LogicLink::send(m)) engine::log("CFriendDataMgr: player list %d request not sent", getType);
    }
    return playerList(getType);
}

// ---- keeping the lists ----

void CFriendDataMgr::UpdateMutualFriendsInfo() {
    const FriendList* follows = list(kFollow);
    if (follows == nullptr) return;
    FriendList& mutual = ensureList(kMutual);
    mutual.clear();
    for (const auto& e : *follows)
        if ((e.friendType & kMutual) == kMutual) mutual.push_back(e);
}

void CFriendDataMgr::rebuildMutual() {
    const FriendList* held = list(kMutual);
    const bool existed = held != nullptr;
    // A full copy is needed because the rebuild refills the same vector. The comparison covers
    // order as well as fields, so a mere reordering also fires the event.
    const FriendList before = existed ? *held : FriendList();
    UpdateMutualFriendsInfo();
    const FriendList* now = list(kMutual);
    if (now != nullptr && (!existed || *now != before)) fireListUpdated(kMutual);
}

void CFriendDataMgr::UpdateFriendsInfo(int type, const FriendInfo& info, bool add) {
    if (!validFriendSlot(type)) return;
    FriendList* l = mutableList(type);
    // A single record must not start a list, or it would look complete with one entry; the whole
    // list is asked for instead.
    if (l == nullptr) {
        GetFriendsInfoFromServer(type, "");
        return;
    }
    SFriendInfo* e = findIn(l, info.userid());
    if (e != nullptr)
        refreshEntry(*e, info);
    else if (add)
        l->push_back(SFriendInfo::fromRecord(info));
    // Fans keep the order in which they arrived, while the other lists are sorted again because
    // the status may have changed.
    if (type != kFan) sortList(*l);
    // After the sort e may point at a different player, so only whether it is null is used. An
    // unknown player with add false changes nothing and fires nothing.
    if (e != nullptr || add) fireListUpdated(type);
}

void CFriendDataMgr::UpdateFriendsInfo(const pto::common::UserInfo& info) {
    // Events wait until all the lists are updated, so a window that reads several of them sees the
    // same data in each. None of the fields set here takes part in the sort order, so no list is
    // sorted again.
    std::vector<int> held;
    for (int t = 0; t <= kPlatform; ++t) {
        SFriendInfo* e = findIn(m_lists[t].get(), info.userid());
        if (e == nullptr) continue;
        e->headIcon = info.headicon();
        e->nickName = info.nickname();
        e->sex = info.sex();
        e->vipLevel = info.viplevel();
        e->frozen = info.vipfrozen();
        held.push_back(t);
    }
    for (int t : held) fireListUpdated(t);
}

void CFriendDataMgr::RemoveFriendsInfo(int type, const FriendInfo& info) {
    FriendList* l = mutableList(type);
    if (l == nullptr) return;
    auto it = std::find_if(l->begin(), l->end(), [&](const SFriendInfo& e) { return e.userId == info.userid(); });
    if (it == l->end()) return;
    l->erase(it);
    fireListUpdated(type);
}

// ---- answers ----

void CFriendDataMgr::processSErrorCode(const pto::friends::SErrorCode& m) {
    static constexpr int kTexts[] = {501, 502, 503, 504, 505, 540, 541, 542, 543};
    const int code = m.errorcode();
    // Codes 1 to 9 index the table: 1 gives text 501, 6 gives 540 and 9 gives 543. Zero and any
    // other code show the general text.
    friendTip(code >= 1 && code <= 9 ? kTexts[code - 1] : kOtherErrorText);
}

void CFriendDataMgr::processSSyncFriendList(const pto::friends::SSyncFriendList& m) {
    const int t = m.friendtype();
    if (!validFriendSlot(t)) {
        engine::log("CFriendDataMgr: friend list of type %d ignored", t);
        return;
    }
    pto::friends::COuterFFans outer;
    if (!m_lists[t]) {
        ensureList(t);
        // The mutual list is created along with the follow list, because processSEachPowderStatus
        // ignores its message while there is none.
        if (t == kFollow) ensureList(kMutual);
    } else if (t != kFan && t != kPlatform) {
        // An answer replaces the list, except for fans and platform friends, whose answers bring
        // just a part and are merged into what is held.
        m_lists[t]->clear();
    }
    FriendList& l = *m_lists[t];
    for (const FriendInfo& r : m.friends()) {
        SFriendInfo entry = SFriendInfo::fromRecord(r);
        if (t == kFan) {
            // Pages can overlap when the ranks shift between requests, so a fan already held is
            // refreshed in place instead of being added twice.
            if (SFriendInfo* held = findIn(&l, entry.userId)) {
                refreshEntry(*held, r);
                held->accountId.clear();
            } else {
                l.push_back(std::move(entry));
            }
        } else if (t == kPlatform) {
            acceptPlatformEntry(entry, outer);
        } else {
            l.push_back(std::move(entry));
        }
    }
    if (t == kFan) {
        // The total arrives unsigned and is capped to fit the signed member. A message without it
        // leaves the last total standing.
        if (m.has_friendnum()) m_totalFans = static_cast<int32_t>(std::min<uint32_t>(m.friendnum(), INT32_MAX));
    } else if (t != kPlatform) {
        sortList(l);
        if (t == kFollow) sortList(ensureList(kMutual));
    }
    UpdateMutualFriendsInfo();
    // The ids were gathered by acceptPlatformEntry during the loop, so they go out in one message,
    // and none is sent when there are none.
    if (outer.friguid_size() > 0 && !data::LogicLink::send(outer))
        engine::log("CFriendDataMgr: outer fans not sent");
    fireListUpdated(t);
}

// Answered slots are left alone, having got their user id with the answer, so their friends are
// not asked for again.
void CFriendDataMgr::forgetUnansweredPlatformSlots() {
    // A slot keeps its place; without its account the walk makes and asks for it anew.
    for (auto& s : m_platformSlots)
        if (s.userId.empty()) s.accountId.clear();
}

// Finds the profile by account and uses its index as the slot index, since requestPlatformFriends
// lined the two up. An answer for an account that is no longer a profile, or that has no slot yet,
// is dropped.
void CFriendDataMgr::acceptPlatformEntry(const SFriendInfo& entry, pto::friends::COuterFFans& outer) {
    const auto profiles = data::StoreSlots::sceneManager().platformFriends();
    auto found = std::find_if(profiles.begin(), profiles.end(),
                              [&](const auto& p) { return p.accountId == entry.accountId; });
    if (found == profiles.end()) return;
    const size_t i = static_cast<size_t>(found - profiles.begin());
    if (i >= m_platformSlots.size()) return;
    SFriendInfo named = entry;
    named.nickName = TextFormatUtil::getSingleton()->formatText(friendText(kTextPlatformName), entry.nickName, found->name);
    // A repeated answer for the same player stops here, otherwise he would be appended to the
    // platform list a second time.
    if (m_platformSlots[i].userId == named.userId) return;
    m_platformSlots[i] = named;
    // Type 0 means no relation to this player yet, and his id is collected for the caller to send.
    // This must come before the move below, which empties the entry.
    if (named.friendType == 0) outer.add_friguid(named.userId);
    ensureList(kPlatform).push_back(std::move(named));
}

void CFriendDataMgr::processSEachPowderStatus(const pto::friends::SEachPowderStatus& m) {
    if (!m_lists[kMutual]) return;
    bool matched = false;
    bool touched[kMutual + 1] = {};
    for (const auto& p : m.eachpowder()) {
        // The three lists hold separate copies of the same player, so each copy has to be updated.
        for (int t : {kMutual, kFollow, kFan}) {
            SFriendInfo* e = findIn(m_lists[t].get(), p.userid());
            if (e == nullptr) continue;
            matched = true;
            touched[t] = true;
            e->onlineStatus = p.status();
            // The match id is read just for status 1; under other statuses the entry keeps the one
            // it had.
            if (p.status() == kStatusWithMatch) e->matchId = p.matchid();
        }
    }
    // When none of the players is known, or the answer is empty, the held lists are taken as out
    // of date and the follow list is asked for again.
    if (!matched) GetFriendsInfoFromServer(kFollow, "");
    // Sorting waits until the loop is done with its pointers into the lists. The fan list is not
    // sorted and keeps its arrival order.
    if (m_lists[kFollow]) sortList(*m_lists[kFollow]);
    sortList(*m_lists[kMutual]);
    fireListUpdated(kMutual);
    // The friend window draws the follow and fan lists' online marks and order, and takes
    // only their own events.
    for (int t : {kFollow, kFan})
        if (touched[t]) fireListUpdated(t);
}

void CFriendDataMgr::processSGetPlayerList(const pto::friends::SGetPlayerList& m) {
    const int g = m.gettype();
    if (g < 1 || g > kPlayerSlots) {
        engine::log("CFriendDataMgr: player list of kind %d has no list; ignored", g);
        return;
    }
    // The invite windows read the recently met players (kind 3) from list 1.
    auto& slot = m_players[(g == kMetPlayers ? 1 : g) - 1];
    if (!slot) slot = std::make_unique<FriendList>();
    slot->clear();
    for (const FriendInfo& r : m.friinfo()) slot->push_back(SFriendInfo::fromRecord(r));
    sortList(*slot);
    FriendInfoUpdateEventArgs args;
    args.kind = g;
    data::fireEvent(&LogicEventSystem::OnlinePlayerListUpdate, args);
}
