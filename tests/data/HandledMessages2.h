/*
 * Supplies a second list of message ids, for the stores around equipment, shops, payments and
 * activities. As in the first list, each id is derived from the message type through
 * data::LogicLink, so a wrong class name fails to compile instead of yielding a wrong number.
 */
#pragma once

// Every message class the equipment, market, store, recharge, VIP, tutorial, seven-day and
// battle pass stores handle, for the tests (and the store fuzz target once it takes them).

#include <vector>

#include "activity/activity.pb.h"
#include "common/common.pb.h"
#include "data/LogicLink.h"
#include "equip/equip.pb.h"
#include "recharge/recharge.pb.h"
#include "shop/shop.pb.h"
#include "vip/vip.pb.h"

namespace storetest {

// Shares its namespace and its empty parameter list with handledMessageIds(), so it needs a name
// of its own for both headers to be included together. No class stands in both lists.
inline std::vector<int> handledMessageIds2() {
    using data::LogicLink;
    // Kept by hand like the first list. A class left out here still compiles and is simply not
    // covered by the tests that use the list.
    return {
        LogicLink::idOf<pto::equip::SEquipBackChange>(),
        LogicLink::idOf<pto::equip::SEquipBackInfo>(),
        LogicLink::idOf<pto::equip::SEquipProInfo>(),
        LogicLink::idOf<pto::shop::SOpenStore>(),
        LogicLink::idOf<pto::shop::SOpenChickenShop>(),
        LogicLink::idOf<pto::recharge::SGetRechargeFields>(),
        LogicLink::idOf<pto::recharge::SOrderResponse>(),
        LogicLink::idOf<pto::recharge::SRecharegeData>(),
        LogicLink::idOf<pto::recharge::SPaySuccessNotice>(),
        LogicLink::idOf<pto::recharge::SLimitGiftRewardTaken>(),
        LogicLink::idOf<pto::vip::SVipInfo>(),
        LogicLink::idOf<pto::vip::SBuyVipLimitGift>(),
        LogicLink::idOf<pto::shop::SShopInfo>(),
        LogicLink::idOf<pto::shop::SBuyShop>(),
        LogicLink::idOf<pto::shop::SShopInfoTimeout>(),
        LogicLink::idOf<pto::activity::SActivityBulletinPictureNotice>(),
        LogicLink::idOf<pto::shop::SShopMainDailyBuy>(),
        LogicLink::idOf<pto::shop::SOverflowInfo>(),
        LogicLink::idOf<pto::shop::STomorrowGiftInfo>(),
        LogicLink::idOf<pto::shop::SExchangeShopInfo>(),
        LogicLink::idOf<pto::shop::SExchangeShopChange>(),
        LogicLink::idOf<pto::common::SSyncUserGuide>(),
        LogicLink::idOf<pto::activity::SSevenDayActivityInfo>(),
        LogicLink::idOf<pto::activity::SResultCode>(),
        LogicLink::idOf<pto::activity::SWeeklyActivity>(),
        LogicLink::idOf<pto::activity::SWeeklyActivityTaskInfo>(),
        LogicLink::idOf<pto::activity::SDrawTotalFinishedTaskReward>(),
        LogicLink::idOf<pto::activity::SBattlePassInfo>(),
    };
}

}  // namespace storetest
