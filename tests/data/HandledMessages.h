/*
 * Gives tests one list of message ids to run handlers against, so that they need not name the
 * classes themselves. The ids are looked up from the generated message types through
 * data::LogicLink, which is why the protobuf headers of each package used are included here.
 */
#pragma once

// Every message class the stores built so far handle, for the tests and the fuzz target.

#include <vector>

#include "assign/assign.pb.h"
#include "backpack/backpack.pb.h"
#include "common/common.pb.h"
#include "data/LogicLink.h"
#include "friends/friends.pb.h"
#include "logic/logic.pb.h"
#include "rank/rank.pb.h"
#include "room/room.pb.h"
#include "user/user.pb.h"

namespace storetest {

// Builds a new vector on each call, so a caller may change its copy freely. Being inline, it can
// be included in several source files without a duplicate definition.
inline std::vector<int> handledMessageIds() {
    using data::LogicLink;
    // The list is kept by hand: a newly handled class has to be added here, with its header above,
    // or whatever walks the list will pass it over.
    return {
        LogicLink::idOf<pto::common::SSynServerTime>(),      LogicLink::idOf<pto::logic::SMapOpenInfo>(),
        LogicLink::idOf<pto::backpack::SSynItem>(),          LogicLink::idOf<pto::backpack::SCompseItemResult>(),
        LogicLink::idOf<pto::backpack::SOptItemNotice>(),    LogicLink::idOf<pto::logic::SBackGift>(),
        LogicLink::idOf<pto::room::SUseProtectStarCard>(),   LogicLink::idOf<pto::common::SSynRoleInfo>(),
        LogicLink::idOf<pto::common::SSyncJewelBoxData>(),   LogicLink::idOf<pto::common::SSyncJewelBoxOpenTimes>(),
        LogicLink::idOf<pto::common::SOpenJewelBoxResult>(), LogicLink::idOf<pto::common::SOptExecuteResult>(),
        LogicLink::idOf<pto::common::SHeadIconList>(),       LogicLink::idOf<pto::common::SNoticeUpgrade>(),
        LogicLink::idOf<pto::common::SSeasonFightLevel>(),   LogicLink::idOf<pto::friends::SGetSocialData>(),
        LogicLink::idOf<pto::rank::SSeasonInfo>(),           LogicLink::idOf<pto::common::SSyncDailyData>(),
        LogicLink::idOf<pto::common::SSyncOpenFightLevel>(), LogicLink::idOf<pto::common::SSyncShareDate>(),
        LogicLink::idOf<pto::assign::SInvateRewardInfo>(),   LogicLink::idOf<pto::common::SSyncVoiceOpenInfo>(),
        LogicLink::idOf<pto::common::EnhanceInfo>(),         LogicLink::idOf<pto::logic::SGetSeasonKDAResult>(),
        LogicLink::idOf<pto::common::SSyncFightRewardBox>(), LogicLink::idOf<pto::user::SSyncMatchAreaInfo>(),
        LogicLink::idOf<pto::user::SChooseMatchArea>(),      LogicLink::idOf<pto::logic::SMatchConfigInfo>(),
    };
}

}  // namespace storetest
