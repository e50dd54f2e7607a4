/*
 * Gathers the protocol ids of the server messages whose handlers a test can then drive one by one
 * through the dispatch table, without naming a class for each.
 */
#pragma once

// The message classes the team room, room list and spectator stores handle.

#include <vector>

#include "data/LogicLink.h"
#include "room/room.pb.h"
#include "room2/room2.pb.h"

namespace storetest {

inline std::vector<int> socialMessageIds() {
    using data::LogicLink;
    using namespace pto::room;
    // SRoomInfo comes from pto::room2 and needs its full name. The test that walks this list
    // asserts 13 entries, so a change here must change that number too.
    return {
        LogicLink::idOf<SGroupMemberInfo>(),         LogicLink::idOf<SQuitGroup>(),
        LogicLink::idOf<SGroupOpen>(),               LogicLink::idOf<SGroupInvite>(),
        LogicLink::idOf<SErrorCode>(),               LogicLink::idOf<SSetBetItem>(),
        LogicLink::idOf<SGroupReject>(),             LogicLink::idOf<SRoomList>(),
        LogicLink::idOf<pto::room2::SRoomInfo>(),    LogicLink::idOf<SMatchObListResponse>(),
        LogicLink::idOf<SMatchObservePlayerEnter>(), LogicLink::idOf<SMatchObservePlayerLeave>(),
        LogicLink::idOf<SMatchObservePraise>(),
    };
}

}  // namespace storetest
