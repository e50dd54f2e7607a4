// The player's actions on other players and the server's answers to them.

#include <algorithm>

#include "assign/assign.pb.h"
#include "data/StoreEvents.h"
#include "data/StoreNotices.h"
#include "data/StoreSlots.h"
#include "data/StoreTips.h"
#include "data/WindowNotices.h"
#include "data/friend/CFriendDataMgr.h"
#include "data/role/RoleInfoManager.h"
#include "data/text/TextConfigLoader.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/Log.h"
#include "util/KorvoSort.h"

namespace {

using pto::friends::FriendInfo;

const char* label(int id) { return TextConfigLoader::s_pInstance.getTextByID(id); }
void operationTip(int id) { data::showTip(engine::doors::key(), label(id)); }

// The caller has already tried to send; queued is the result of that try. A refusal is logged and
// shown to the player, and the flag goes back unchanged, so senders can return this call directly.
// True means only that the link took the message, not that the server agreed.
bool sendOrTip(const google::protobuf::MessageLite& sent, bool queued) {
    if (!queued) {
        engine::log("CFriendDataMgr: %s not sent", sent.GetTypeName().c_str());
        operationTip(CFriendDataMgr::kTextNotSent);
    }
    return queued;
}

// The cast takes op as it comes, so operationAllowed has to approve it first, as OperateFriend
// makes sure.
bool sendOperation(int op, const std::string& userId) {
    pto::friends::COperateFriend m;
    m.set_friendop(static_cast<pto::friends::FriendOp>(op));
    m.set_userid(userId);
    return sendOrTip(m, data::LogicLink::send(m));
}

void fireNewFans() { data::fireEvent(&LogicEventSystem::FriendListChange); }

// The gate in front of both OperateFriend and askUnfollow. The refusals differ in what they
// report: an unknown operation is logged, the player's own id brings a tip, and an empty id fails
// silently. The two reports are tested apart from the reason text, so an unknown operation on the
// own id gives both.
bool operationAllowed(int op, const std::string& userId) {
    const std::string why = CFriendDataMgr::whyNotOperable(op, userId);
    if (why.empty()) return true;
    if (!pto::friends::FriendOp_IsValid(op)) engine::log("CFriendDataMgr: friend operation %d unknown; nothing sent", op);
    if (!userId.empty() && userId == RoleInfoManager::s_Instance.m_selfInfo.userId) operationTip(CFriendDataMgr::kTextOwnId);
    return false;
}

}  // namespace

// An empty result means the operation may go ahead; otherwise the first check that fails gives the
// reason. The own id is read at each call, so the result follows a change of account.
std::string CFriendDataMgr::whyNotOperable(int op, const std::string& userId) {
    if (userId.empty()) return "no player";
    if (!pto::friends::FriendOp_IsValid(op)) return "an unknown friend operation";
    if (userId == RoleInfoManager::s_Instance.m_selfInfo.userId) return "the player is the own player now";
    return "";
}

// The friend lists stay as they are here. They change when the server's answer reaches
// processSOperateFriend.
bool CFriendDataMgr::OperateFriend(int op, const std::string& userId) {
    if (!operationAllowed(op, userId)) return false;
    return sendOperation(op, userId);
}

// Sends nothing: it only remembers whom the unfollow is about. A refused id leaves an earlier
// pending one in place.
bool CFriendDataMgr::askUnfollow(const std::string& userId) {
    if (!operationAllowed(pto::friends::FRIEND_OP_UNFOLLOW, userId)) return false;
    m_pendingUnfollow = userId;
    return true;
}

bool CFriendDataMgr::OperateAIFriend(int op) {
    int task = 0;
    if (op == pto::friends::FRIEND_OP_FOLLOW) task = pto::assign::CExtraTaskProgress::TaskType_1;
    if (op == pto::friends::FRIEND_OP_PRAISE) task = pto::assign::CExtraTaskProgress::TaskType_2;
    // Only follow and praise map to a task; another operation ends here without a message, a log
    // line or a tip.
    if (task == 0) return false;
    pto::assign::CExtraTaskProgress m;
    m.set_tasktype(static_cast<pto::assign::CExtraTaskProgress::TaskType>(task));
    return sendOrTip(m, data::LogicLink::send(m));
}

bool CFriendDataMgr::PraiseFriend(const std::string& userId, const std::string& nickName, unsigned headIcon,
                                  const std::string& customHeadIcon, int sex, bool isFree, int vipLevel,
                                  bool frozen) {
    pto::friends::CPraisePlayer m;
    m.set_userid(userId);
    // The message's flag is the opposite of the parameter: a free praise sends false.
    m.set_moneypraise(!isFree);
    m.set_nickname(nickName);
    m.set_headicon(headIcon);
    m.set_sex(sex);
    m.set_customheadicon(customHeadIcon);
    // The floor comes before the cast, because -1 turned into uint32_t would be sent as
    // 4294967295.
    m.set_viplevel(static_cast<uint32_t>(std::max(vipLevel, 0)));
    m.set_frozen(frozen);
    return sendOrTip(m, data::LogicLink::send(m));
}

// Delivers once the new-fan news that processSNotifyFriendOperation held back outside the lobby.
// The flag drops before the notice and the event go out, so a handler that calls this again gets
// false instead of a second round.
bool CFriendDataMgr::CheckNewFriendTip() {
    if (!m_newFansFlag) return false;
    m_newFansFlag = false;
    data::StoreNotices<data::NewFansNotice>::post(engine::doors::key(), {});
    fireNewFans();
    return true;
}

// A player can carry several bits, so the order of the tests decides which text wins. kMutual is
// compared with its whole mask; having only part of it falls through to the single bits. The
// result is null when no tested bit is set, so callers must check it.
const char* CFriendDataMgr::GetFriendTypeString(unsigned types) {
    if ((types & kMutual) == kMutual) return label(506);
    if ((types & kFollow) != 0) return label(507);
    if ((types & kFan) != 0) return label(508);
    if ((types & kBlock) != 0) return label(510);
    if ((types & 8) != 0) return label(509);
    return nullptr;
}

// The text ids do not follow the status order (1 gives 513, 3 gives 511), so they can't be
// computed from the status. A status outside 1 to 4, 0 included, gives null.
const char* CFriendDataMgr::GetOnlineStatusString(int status) {
    switch (status) {
        case 1: return label(513);
        case 2: return label(514);
        case 3: return label(511);
        case 4: return label(512);
        default: return nullptr;
    }
}

// Applies the server's answer to the player's own operation. The record in the message is written
// to the lists, with true passed for the list the operation puts the player in and false for the
// others.
void CFriendDataMgr::processSOperateFriend(const pto::friends::SOperateFriend& m) {
    const FriendInfo& r = m.friendinfo();
    auto newFan = std::find_if(m_newFans.begin(), m_newFans.end(),
                               [&](const SFriendInfo& e) { return e.userId == r.userid(); });
    switch (m.friendop()) {
        case pto::friends::FRIEND_OP_FOLLOW:
            UpdateFriendsInfo(kFollow, r, true);
            UpdateFriendsInfo(kFan, r, false);
            RemoveFriendsInfo(kBlock, r);
            UpdateFriendsInfo(kPlatform, r, false);
            // A fan who is followed back is no longer news and leaves the new-fan list. The event
            // fires only when an entry really went.
            if (newFan != m_newFans.end()) {
                m_newFans.erase(newFan);
                fireNewFans();
            }
            break;
        case pto::friends::FRIEND_OP_UNFOLLOW:
            RemoveFriendsInfo(kFollow, r);
            UpdateFriendsInfo(kFan, r, false);
            UpdateFriendsInfo(kPlatform, r, false);
            // Unlike a follow, an unfollow keeps the new-fan entry and only refreshes its type.
            // The event after it fires with or without such an entry.
            if (newFan != m_newFans.end()) newFan->friendType = r.friendtype();
            fireNewFans();
            break;
        case pto::friends::FRIEND_OP_BLOCK:
            RemoveFriendsInfo(kFollow, r);
            UpdateFriendsInfo(kBlock, r, true);
            UpdateFriendsInfo(kFan, r, false);
            UpdateFriendsInfo(kPlatform, r, false);
            break;
        case pto::friends::FRIEND_OP_UNBLOCK: RemoveFriendsInfo(kBlock, r); break;
        case pto::friends::FRIEND_OP_PRAISE: {
            PraiseSuccessArgs args;
            args.text = r.userid();
            // Counted before the event, so that a handler reading the praise count already sees
            // this one.
            RoleInfoManager::s_Instance.countPraise(r.userid());
            data::fireEvent(&LogicEventSystem::PraiseSuccess, args);
            operationTip(kTextPraised);
            break;
        }
    }
    // The lists' own events came before the mutual list was rebuilt from them.
    rebuildMutual();
}

// The mirror of processSOperateFriend: here the other player acted on this one, so a follow adds
// to the fans and an unfollow removes from them.
void CFriendDataMgr::processSNotifyFriendOperation(const pto::friends::SNotifyFriendOperation& m) {
    const FriendInfo& r = m.friendinfo();
    switch (m.friendop()) {
        case pto::friends::FRIEND_OP_FOLLOW: {
            // Read before the list updates and events below, so nothing they set off can change
            // the answer used for m_newFansFlag.
            const bool inLobby = data::StoreSlots::sceneType() == data::kSceneLobby;
            UpdateFriendsInfo(kFollow, r, false);
            UpdateFriendsInfo(kFan, r, true);
            UpdateFriendsInfo(kPlatform, r, false);
            const bool known = std::any_of(m_newFans.begin(), m_newFans.end(),
                                           [&](const SFriendInfo& e) { return e.userId == r.userid(); });
            // A repeated follow from the same player adds no second entry. It still posts the
            // notice below, but brings neither the event nor the flag.
            if (!known) {
                m_newFans.push_back(SFriendInfo::fromRecord(r));
                korvo_util::sort(m_newFans.begin(), m_newFans.end(),
                                 [](const SFriendInfo& a, const SFriendInfo& b) { return less_len(a, b); });
            }
            data::StoreNotices<data::NewFansNotice>::post(engine::doors::key(), {});
            // This leaves only the switch, so the mutual list is still rebuilt.
            if (known) break;
            fireNewFans();
            // Outside the lobby the news is kept for CheckNewFriendTip to announce again later.
            if (!inLobby) m_newFansFlag = true;
            break;
        }
        case pto::friends::FRIEND_OP_UNFOLLOW:
            RemoveFriendsInfo(kFan, r);
            UpdateFriendsInfo(kFollow, r, false);
            UpdateFriendsInfo(kPlatform, r, false);
            break;
        case pto::friends::FRIEND_OP_BLOCK:
            RemoveFriendsInfo(kFan, r);
            UpdateFriendsInfo(kPlatform, r, false);
            break;
        case pto::friends::FRIEND_OP_UNBLOCK: break;
        case pto::friends::FRIEND_OP_PRAISE: {
            StringArgs args;
            // The text is the nickname here, while PraiseSuccess carries the user id.
            args.text = r.nickname();
            data::fireEvent(&LogicEventSystem::FriendOperationNotice, args);
            break;
        }
    }
    // The lists' own events came before the mutual list was rebuilt from them.
    rebuildMutual();
}

// Null until an answer about that player has come. The pointer looks into the stored entry, which
// a later answer for the same player overwrites.
const pto::friends::SPraisePlayer* CFriendDataMgr::praiseOffer(const std::string& userId) const {
    const auto it = m_praiseOffers.find(userId);
    return it != m_praiseOffers.end() ? &it->second : nullptr;
}

// The praise's tips stay the store's; the window that praised shows the price or the result
// (its ask): an answer nobody waits for opens no confirmation.
void CFriendDataMgr::processSPraisePlayer(const pto::friends::SPraisePlayer& m) {
    // Stored before the event, so that handlers can fetch this very answer through praiseOffer.
    // The latest answer per player wins.
    m_praiseOffers[m.praiseuserid()] = m;
    // A popup up on that player draws the answer, whoever asked.
    StringArgs offer;
    offer.text = m.praiseuserid();
    data::fireEvent(&LogicEventSystem::PraiseOfferUpdate, offer);
    if (m.praiseok()) {
        PraiseSuccessArgs args;
        args.text = m.praiseuserid();
        RoleInfoManager::s_Instance.countPraise(m.praiseuserid());
        data::fireEvent(&LogicEventSystem::PraiseSuccess, args);
        operationTip(kTextPraised);
    } else if (data::StoreSlots::sceneType() != data::kSceneLobby) {
        // A praise that did not go through brings this tip only outside the lobby; inside it no
        // tip is shown.
        operationTip(kTextPraiseElsewhere);
    }
    // Last, so whoever waits for the answer finds the offer, the count and the tip already dealt
    // with.
    data::fireAnswer(m);
}
