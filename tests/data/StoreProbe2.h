/*
 * Reads eight store singletons and streams their members into one string, so that a test can
 * compare two moments of the stores with a single string comparison. Lists of messages go through
 * listBytes, singly held messages through bytesOf, and plain fields are streamed as they are. Each
 * store's part begins with a label on its own line, which shows in a failed comparison where the
 * difference lies. A member that is not streamed here is not covered by tests that rely on this
 * text.
 */
#pragma once

// What the equipment, market, store, recharge, VIP, tutorial and seven-day stores hold about
// the account, as one text.

#include <sstream>
#include <string>

#include "data/activity/SevenDaysActivityMgr.h"
#include "data/activity/SevenDaysInfoManager.h"
#include "data/equip/EquiDataMgr.h"
#include "data/guide/CUserGuideMgr.h"
#include "data/market/MarketDataManager.h"
#include "data/recharge/RechargeManager.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "data/vip/VIPDataMgr.h"
#include "shop/shop.pb.h"
#include "tests/data/StoreProbe.h"
#include "vip/vip.pb.h"

namespace storetest {

// Takes any range whose elements offer SerializePartialAsString. The partial form does not insist
// on required fields, so a half-filled message still gives its bytes. The semicolon keeps an empty
// list apart from a list of one empty message: the first gives "", the second ";".
template <class List>
std::string listBytes(const List& list) {
    std::string out;
    for (const auto& m : list) out += m.SerializePartialAsString() + ";";
    return out;
}

inline std::string describeStores2() {
    std::ostringstream o;
    const auto& market = MarketDataManager::s_Instance;
    o << "market:" << listBytes(market.m_marketGoods) << market.m_nextRefreshTime << listBytes(market.m_refreshCosts)
      << market.m_curHmRfTimes << listBytes(market.m_chickenCurGoods) << listBytes(market.m_chickenNextGoods)
      << market.m_chickenRotateTime << listBytes(market.m_goldHouseGoods) << market.m_freeGoodsAvailable;
    const auto& equip = *EquiDataMgr::Instance();
    o << "\nequip:";
    for (const auto& [id, p] : equip.m_equipments) o << id << '=' << p.SerializePartialAsString() << ';';
    o << bytesOf(equip.m_equipBefore.get()) << equip.m_propertyValues.size() << equip.m_shareEquipInfo
      << equip.m_shareEquipChatMsg;
    const auto& r = RechargeManager::s_Instance;
    o << "\nrecharge:" << listBytes(r.m_rechargeItems) << listBytes(r.m_limitGiftItems) << listBytes(r.m_overflowItems)
      << listBytes(r.m_preOrderItems) << listBytes(r.m_battlePassItems) << r.m_listsReceived
      << listBytes(r.m_rechargeData.payFields) << r.m_rechargeData.gainFirstPay << r.m_rechargeData.receiveFirstPay
      << r.m_rechargeData.monthCardEnd << r.m_rechargeData.yearCardEnd << r.m_rechargeData.received
      << bytesOf(r.m_pendingOrder.get()) << r.m_monthCardWindowPending << r.m_quietClosedReply;
    const auto& s = *CStoreDataInfoMgr::Instance();
    // Many of these containers add their size alone, so the text shows that entries came or went,
    // not that an entry changed in place.
    o << "\nstore:" << s.m_commodities.size() << s.m_suggestIds.size() << s.m_discountIds.size() << s.m_giftIds.size()
      << s.m_overflowIds.size() << s.m_itemToCommodity.size() << s.m_commodityById.size() << s.m_shopTypes.size()
      << s.m_privateStoreRedPoint << s.m_overflowDailyRefreshTime << s.m_overflowWeeklyRefreshTime
      << s.m_overflowMonthlyRefreshTime << s.m_activityPics.size() << s.m_bulletinPictures.size() << s.m_adPictureShown
      << s.m_adPictureIndex << s.m_adPictureJoined;
    for (const auto& n : s.m_giftNotices) o << n.type << ',' << n.configId << ',' << n.goodsId << ';';
    o << s.m_tomorrowEndTime << s.m_tomorrowStatus << s.m_tomorrowRewards.size() << s.m_tomorrowNextRewards.size()
      << s.m_tomorrowShown << bytesOf(s.m_exchangeShopInfo.get());
    const auto& v = *VIPDataMgr::Instance();
    o << "\nvip:" << bytesOf(v.m_vipInfo.get()) << v.m_vipLevel << v.m_frozen << v.m_vipExp << v.m_levelUp;
    const auto& g = *CUserGuideMgr::Instance();
    // The commas keep neighbouring numbers apart: steps 1 and 12 read "1,12" and steps 11 and 2
    // read "11,2", while without a separator both would read "112".
    o << "\nguide:" << g.mainStep << ',' << g.subStep << ',' << g.newSkillItemUid << ',' << g.newSkillItemCount << ','
      << g.heroUpgradeStep << ',' << g.petUpgradeStep << ',' << g.frameIconStep << ',' << g.petFightStep << ','
      << g.fresherTask << ',' << g.renameStep << ',' << g.discordStep;
    const auto& a = *SevenDaysActivityMgr::Instance();
    o << "\nweekly:" << bytesOf(a.m_weeklyActivity.get()) << a.m_totalCompletedNum;
    for (int n : a.m_dayRewardCounts) o << ',' << n;
    const auto& d = SevenDaysInfoManager::s_pSevenDaysInfoManager;
    o << "\nsign:" << listBytes(d.m_dayRewards) << d.m_signTimes << d.m_todayCanSign;
    return o.str();
}

}  // namespace storetest
