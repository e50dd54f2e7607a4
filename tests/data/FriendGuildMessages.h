/*
 * Collects in one list the ids of the protobuf messages these stores receive, each id taken from
 * its message class through LogicLink::idOf.
 */
#pragma once

// The message classes the friend, guild, ranking and praise stores handle.

#include <vector>

#include "common/common.pb.h"
#include "data/LogicLink.h"
#include "friends/friends.pb.h"
#include "guild/guild.pb.h"
#include "rank/rank.pb.h"

namespace storetest {

// Defined inline so several test sources can include the header without a duplicate definition at
// link time. The vector is built anew on each call, so a caller may sort or change its own copy.
// The using-directives sit inside the function and do not leak into including files.
inline std::vector<int> friendGuildMessageIds() {
    using data::LogicLink;
    using namespace pto::friends;
    using namespace pto::guild;
    // Only the friends and guild namespaces are opened, so common and rank classes need their full
    // names. A name declared in both opened namespaces would be ambiguous unless qualified, as
    // SErrorCode is.
    return {
        LogicLink::idOf<pto::friends::SErrorCode>(), LogicLink::idOf<SSyncFriendList>(),
        LogicLink::idOf<SOperateFriend>(),           LogicLink::idOf<SNotifyFriendOperation>(),
        LogicLink::idOf<SEachPowderStatus>(),        LogicLink::idOf<SGetPlayerList>(),
        LogicLink::idOf<SPraisePlayer>(),            LogicLink::idOf<SSendPraiseList>(),
        LogicLink::idOf<SGuildListRandResponse>(),   LogicLink::idOf<SGuildInfoResponse>(),
        LogicLink::idOf<SGuildOperationResponse>(),  LogicLink::idOf<SGuildAppointResponse>(),
        LogicLink::idOf<SGuildModifyResponse>(),     LogicLink::idOf<SGuildRenameResponse>(),
        LogicLink::idOf<SGuildDilatationResponse>(), LogicLink::idOf<SGuildIDInfoNotice>(),
        LogicLink::idOf<SGuildLogInfoResponse>(),    LogicLink::idOf<SGuildSelectResponse>(),
        LogicLink::idOf<SGuildApplyInfoResponse>(),  LogicLink::idOf<SGuildRefreshNotice>(),
        LogicLink::idOf<SGuildRefreshResponse>(),    LogicLink::idOf<pto::common::SGuildDemonRewardData>(),
        LogicLink::idOf<SGuildSignResponse>(),       LogicLink::idOf<SGuildLogicDataNotice>(),
        LogicLink::idOf<SGuildJoinInfoResponse>(),   LogicLink::idOf<SGuildMemberListResponse>(),
        LogicLink::idOf<pto::rank::SSendRankList>(), LogicLink::idOf<pto::rank::SSendGuildRankList>(),
        LogicLink::idOf<pto::rank::SSendPetWeaponFriendRankInfo>(),
        LogicLink::idOf<pto::rank::SGetTimeLimitedRankInfo>(),
    };
}

}  // namespace storetest
