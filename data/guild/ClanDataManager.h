#pragma once

// The player's guild as the logic server tells it: the guilds a player without one may join,
// the own guild with its members, applications, logs and the own sign-in record, today's
// sign-in count, the rewards waiting to be shown, the guild star, the members as friend
// records for the invite lists, and the right tables of the guild posts.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/LogicLink.h"
#include "data/friend/CFriendDataMgr.h"
#include "guild/guild.pb.h"

namespace pto::common {
class SGuildDemonRewardData;
}

// The sort rank of a member's online status.
extern std::array<int32_t, 14> ClanStateMapping;

// Splits a colour written as R * 1000000 + G * 1000 + B (read as atoi reads it).
void string2color(const std::string& text, int& red, int& green, int& blue);

class ClanDataManager {
public:
    using Members = google::protobuf::RepeatedPtrField<pto::guild::PBGuildMemberInfo>;
    using DroitList = std::vector<int>;
    using DroitTable = std::map<int, DroitList>;
    struct Reward {
        int itemId = 0;
        int count = 0;
    };
    // kCleared: a logout's clear; the open guild windows redraw, none opens or closes.
    // kLog: the guild's log came (the answer to a log request, apart from the guild's own changes).
    enum GuildEvent : int { kLists = 1, kOwnGuild = 2, kSignTimes = 3, kLog = 4, kLeft = -1, kCleared = -2 };
    static constexpr int kMemberListKind = 4;
    static constexpr int kTextSigned = 15024;
    static constexpr int kTextNoSearchResult = 15027;
    static constexpr int kTextNeedApply = 15038;
    static constexpr int kTextNoApply = 15039;
    static constexpr int kTextModified = 15040;
    static constexpr int kTextModifyFailed = 15041;
    static constexpr int kTextExpanded = 15042;
    static constexpr int kTextExpandFailed = 15043;
    static constexpr int kExpandSound = 323;

    static ClanDataManager s_Instance;

    ClanDataManager();
    ~ClanDataManager();
    ClanDataManager(const ClanDataManager&) = delete;
    ClanDataManager& operator=(const ClanDataManager&) = delete;

    void init();
    void unregisterHandlers();
    void clear();
    // The own guild's record, applications, logs and member records go (after leaving it).
    void dropOwnGuild();

    const pto::guild::PBGuildPlayerBaseInfo& getMemberPlayerInfo(const std::string& userId) const;
    // The last reward first; false when none waits.
    bool getGuildRewardAndDelete(int& id, int& count);
    void clearGuildReward() { guildRewardList.clear(); }
    void sendCGuildListRandRequire();
    void sendCGuildInfoRequire();
    // Reorders the members and rebuilds the member records and the guild star from them.
    void sortMemberList(Members* members);
    static void sortApplyInfoList(pto::guild::PBGuildApplyInfo& info);

    // The four orders.
    static bool lessMember(const pto::guild::PBGuildMemberInfo& a, const pto::guild::PBGuildMemberInfo& b);
    static bool lessContribution(const pto::guild::PBGuildMemberInfo& a, const pto::guild::PBGuildMemberInfo& b);
    static bool lessApply(const pto::guild::PBGuildApplyPlayerInfo& a, const pto::guild::PBGuildApplyPlayerInfo& b);
    static bool lessLog(const pto::guild::PBGuildLogInfo& a, const pto::guild::PBGuildLogInfo& b);

    // The right tables.
    void initDroitList();
    bool hasDroit(int post, int droit) const;
    const DroitList& getDroitListByPos(int post, int target) const;

    void processSGuildListRandResponse(const pto::guild::SGuildListRandResponse& m);
    void processSGuildInfoResponse(const pto::guild::SGuildInfoResponse& m);
    void processSGuildOperationResponse(const pto::guild::SGuildOperationResponse& m);
    void processSGuildAppointResponse(const pto::guild::SGuildAppointResponse& m);
    void processSGuildModifyResponse(const pto::guild::SGuildModifyResponse& m);
    void processSGuildRenameResponse(const pto::guild::SGuildRenameResponse& m);
    void processSGuildDilatationResponse(const pto::guild::SGuildDilatationResponse& m);
    void processSGuildIDInfoNotice(const pto::guild::SGuildIDInfoNotice& m);
    void processSGuildLogInfoResponse(const pto::guild::SGuildLogInfoResponse& m);
    void processSGuildSelectResponse(const pto::guild::SGuildSelectResponse& m);
    void processSGuildApplyInfoResponse(const pto::guild::SGuildApplyInfoResponse& m);
    // A refresh the server offers is echoed only while the player looks at the guild: its main
    // window says so as it enters and leaves the screen.
    void processSGuildRefreshNotice(const pto::guild::SGuildRefreshNotice& m);
    void guildWindowShown(bool shown);
    void processSGuildRefreshResponse(const pto::guild::SGuildRefreshResponse& m);
    void processSGuildDemonRewardData(const pto::common::SGuildDemonRewardData& m);
    void processSGuildSignResponse(const pto::guild::SGuildSignResponse& m);
    void processSGuildLogicDataNotice(const pto::guild::SGuildLogicDataNotice& m);
    void processSGuildJoinInfoResponse(const pto::guild::SGuildJoinInfoResponse& m);
    void processSGuildMemberListResponse(const pto::guild::SGuildMemberListResponse& m);

    pto::guild::PBGuildViewList randGuildList;
    pto::guild::PBGuildViewList searchGuildList;
    pto::guild::PBGuildInfo guildInfo;
    pto::guild::PBGuildApplyInfo applyInfo;
    DroitTable postDroits2;
    DroitTable postDroits1;
    std::vector<pto::guild::PBGuildLogInfo> logList;
    std::vector<Reward> guildRewardList;
    int32_t signTimes = 0;
    std::string guildStarName;
    std::vector<SFriendInfo> memberFriendList;

private:
    // Tells the member lists' windows (OnlinePlayerListUpdate of kMemberListKind).
    void announceMembers();
    void takeGuildInfo(const pto::guild::PBGuildInfo& info);
    void takeApplyInfo(const pto::guild::PBGuildApplyInfo& info);
    void takeLogs(const pto::guild::PBGuildLogList& logs);
    void modifyAnswer(int retCode, const pto::guild::PBGuildInfo* info, bool hasInfo);

    std::vector<data::LogicLink::Registration> m_handlers;
    int m_guildWindowsShown = 0;
};
