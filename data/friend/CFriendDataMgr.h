#pragma once

// The player's social relations: followed players, fans, mutual friends, blocked players,
// search results, platform friends who play, the recently met players and the new fans, fed by
// the friend messages of the logic server; and the player's own actions on other players
// (follow, unfollow, block, praise) with the server's answers to them.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/ClosedConnectionWatch.h"
#include "data/LogicLink.h"
#include "friends/friends.pb.h"

namespace pto::common {
class UserInfo;
}

// One player as an entry of a friend list (also a guild member record).
struct SFriendInfo {
    std::string userId;
    std::string playerId;
    uint32_t sex = 0;
    uint32_t headIcon = 0;
    std::string customHeadIcon;
    std::string nickName;
    int32_t onlineStatus = 0;  // pto::user::OnlineStatus
    int64_t matchId = -1;
    uint32_t friendType = 0;  // a bit set of pto::friends::FriendType
    uint32_t killMeTimes = 0;
    uint32_t fightLevel = 0;
    uint32_t fightStar = 0;
    int32_t nationalFlag = 0;
    std::string accountId;
    bool monthlyCard = false;
    bool officialVerify = false;
    int32_t vipLevel = 0;
    bool frozen = false;

    SFriendInfo() = default;
    SFriendInfo(std::string userId, std::string playerId, uint32_t sex, uint32_t headIcon, std::string customHeadIcon,
                std::string nickName, int32_t onlineStatus, uint32_t friendType, uint32_t killMeTimes,
                uint32_t fightLevel, uint32_t fightStar, int32_t nationalFlag, std::string accountId,
                bool monthlyCard, bool officialVerify, int32_t vipLevel, bool frozen);
    static SFriendInfo fromRecord(const pto::friends::FriendInfo& r);
    bool operator==(const SFriendInfo&) const = default;
};

// The sort rank of each online status (offline last).
extern std::array<int32_t, 14> StateMapping;

// The order of every friend list: status rank, then the month card, then the user id.
bool less_len(const SFriendInfo& a, const SFriendInfo& b);

class CFriendDataMgr {
public:
    using FriendList = std::vector<SFriendInfo>;
    static constexpr int kFriendSlots = 66;
    static constexpr int kPlayerSlots = 4;
    static constexpr int kFollow = 1, kFan = 2, kMutual = 3, kBlock = 4, kSearch = 16, kPlatform = 64;
    static constexpr int kFansPage = 5;
    static constexpr int kMetPlayers = 3;
    static constexpr int kOfflineStatus = 4;
    static constexpr int kStatusWithMatch = 1;
    static constexpr int kTextPlatformName = 40030;
    static constexpr int kTextOwnId = 570;
    static constexpr int kTextUnfollowConfirm = 555;
    static constexpr int kTextPraised = 544;
    static constexpr int kTextPraiseElsewhere = 543;
    static constexpr int kTextNotSent = 3004;
    static constexpr int kOtherErrorText = 11;

    // Created and registered on first use.
    static CFriendDataMgr* Instance();
    static CFriendDataMgr* s_pInstance;
    static void destroyInstance() { delete s_pInstance; }

    CFriendDataMgr() = default;
    ~CFriendDataMgr();
    CFriendDataMgr(const CFriendDataMgr&) = delete;
    CFriendDataMgr& operator=(const CFriendDataMgr&) = delete;

    bool Init();
    void Deinit();
    // Drops every list, the fan total, the pending unfollow and the new-fans flag.
    void clear();

    // Asks for a friend list (with a text, a search); false when nothing was queued.
    bool GetFriendsInfoFromServer(int type, const std::string& text);
    // The next page of fans; false when it was not queued (tip 3004 shown).
    bool GetMoreFansFromServer();
    const FriendList* GetFriendsInfo(int type, bool refresh);
    const FriendList* GetMutualFriendsInfo(bool refresh) const;
    int GetOnlineMutualFriendsInfoNum() const;
    bool IsMutualFriend(const std::string& userId) const;
    const SFriendInfo* GetFriendInfoByUserId(const std::string& userId, int type) const;
    bool IsMyFriend(int type, const std::string& userId) const { return GetFriendInfoByUserId(userId, type) != nullptr; }
    std::string GetFriendNameByUserId(const std::string& userId, int type) const;
    // Null for a kind without a list (5).
    const FriendList* GetLatestPlayers(int getType, bool refresh) const;
    void UpdateMutualFriendsInfo();
    void UpdateFriendsInfo(int type, const pto::friends::FriendInfo& info, bool add);
    void UpdateFriendsInfo(const pto::common::UserInfo& info);
    void RemoveFriendsInfo(int type, const pto::friends::FriendInfo& info);

    // The player's actions; false when nothing was queued (a refused send shows tip 3004). An
    // unfollow goes at once: the press that offers it asks first (storeview::operateFriend).
    bool OperateFriend(int op, const std::string& userId);
    // The player is about to be asked to unfollow `userId`: false, with its tip, when an unfollow
    // of him would not go out; else he is the unfollow pending.
    bool askUnfollow(const std::string& userId);
    // Why an operation on `userId` would not go out now (no player, an unknown operation, the
    // own player); empty when it would. Shows nothing: a box re-checks its Yes by it.
    static std::string whyNotOperable(int op, const std::string& userId);
    bool OperateAIFriend(int op);
    bool PraiseFriend(const std::string& userId, const std::string& nickName, unsigned headIcon,
                      const std::string& customHeadIcon, int sex, bool isFree, int vipLevel, bool frozen);
    bool CheckNewFriendTip();
    static const char* GetFriendTypeString(unsigned types);
    static const char* GetOnlineStatusString(int status);

    void processSErrorCode(const pto::friends::SErrorCode& m);
    void processSSyncFriendList(const pto::friends::SSyncFriendList& m);
    void processSOperateFriend(const pto::friends::SOperateFriend& m);
    void processSNotifyFriendOperation(const pto::friends::SNotifyFriendOperation& m);
    void processSEachPowderStatus(const pto::friends::SEachPowderStatus& m);
    void processSGetPlayerList(const pto::friends::SGetPlayerList& m);
    void processSPraisePlayer(const pto::friends::SPraisePlayer& m);
    // The server's last answer to a praise of the player (its price, today's count, who he is):
    // what the paid praise's confirmation shows; null before any.
    const pto::friends::SPraisePlayer* praiseOffer(const std::string& userId) const;

    const FriendList* list(int type) const;
    const FriendList& newFans() const { return m_newFans; }
    const FriendList& platformSlots() const { return m_platformSlots; }
    int32_t totalFans() const { return m_totalFans; }
    const std::string& pendingUnfollowId() const { return m_pendingUnfollow; }
    bool newFansFlag() const { return m_newFansFlag; }

    // The lobby's news the player has not looked at yet (the notice strips draw it): bits of
    // kNewsFan, kNewsMessage, kNewsGrowupTask. Each change fires NewsTipsChange.
    static constexpr int kNewsFan = 1, kNewsMessage = 2, kNewsGrowupTask = 4;
    int newsPending() const { return m_news; }
    void postNews(int bits);
    void dismissNews(int bits);

private:
    // Every account value dropped, told to nobody (a shutdown's).
    void dropAccount();
    FriendList* mutableList(int type);
    FriendList& ensureList(int type);
    FriendList* playerList(int getType) const;
    void acceptPlatformEntry(const SFriendInfo& entry, pto::friends::COuterFFans& outer);
    // False only when the ask for the missing platform friends was refused.
    bool requestPlatformFriends();
    // The slots asked for whose answer never came are asked for again on the next walk.
    void forgetUnansweredPlatformSlots();
    static void fireListUpdated(int type);
    // Rebuilds the mutual list from the follow list and tells its windows when it changed.
    void rebuildMutual();

    std::array<std::unique_ptr<FriendList>, kFriendSlots> m_lists;
    std::array<std::unique_ptr<FriendList>, kPlayerSlots> m_players;
    FriendList m_newFans;
    FriendList m_platformSlots;
    int32_t m_totalFans = 0;
    std::string m_pendingUnfollow;
    bool m_newFansFlag = false;
    int m_news = 0;
    std::map<std::string, pto::friends::SPraisePlayer> m_praiseOffers;
    std::vector<data::LogicLink::Registration> m_handlers;
    // Forgets the unanswered slots on the closed event.
    data::ClosedConnectionWatch m_closedWatch;
};
