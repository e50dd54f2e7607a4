/*
 * Gathers the ids under which a fixed set of message classes is registered, so that a test can
 * loop over handlers by number.
 */
#pragma once

// Every message class the task, mission, activity and achievement stores handle, for the tests
// and the store fuzz target.

#include <vector>

#include "activity/activity.pb.h"
#include "assign/assign.pb.h"
#include "data/LogicLink.h"
#include "logic/logic.pb.h"
#include "logic2/logic2.pb.h"
#include "shop/shop.pb.h"

namespace storetest {

// The list is kept by hand: a newly handled message class is exercised by the loops over this list
// once its line is added here. Each id is looked up from the class itself, so a renumbered message
// needs no change. The caller gets its own vector.
inline std::vector<int> taskMessageIds() {
    using data::LogicLink;
    return {
        LogicLink::idOf<pto::assign::STaskInfo>(),
        LogicLink::idOf<pto::assign::SUpdateTaskProgress>(),
        LogicLink::idOf<pto::assign::SResetDailyTask>(),
        LogicLink::idOf<pto::assign::SGetTaskInfo>(),
        LogicLink::idOf<pto::assign::SQueryAssign>(),
        LogicLink::idOf<pto::assign::SSyncAchieveInfo>(),
        LogicLink::idOf<pto::assign::SAchievePrize>(),
        LogicLink::idOf<pto::assign::SSetAchieveShowPos>(),
        LogicLink::idOf<pto::logic::SSyncBlessingDonate>(),
        LogicLink::idOf<pto::activity::SDynamicActivityListNotice>(),
        LogicLink::idOf<pto::activity::SAnniversaryJigsanInfo>(),
        LogicLink::idOf<pto::activity::SActivityJigsawInfo>(),
        LogicLink::idOf<pto::shop::SGetCellPrizeDrawInfo>(),
        LogicLink::idOf<pto::shop::SDrawCellPrize>(),
        LogicLink::idOf<pto::logic2::SDoubleReward>(),
    };
}

}  // namespace storetest
