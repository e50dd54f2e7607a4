#pragma once

// The goods of the market, the chicken shop and the gold house as the server last sent them
// when a shop was opened, each list ordered once on arrival so that every screen shows the
// same order.

#include <cstdint>
#include <vector>

#include "data/LogicLink.h"
#include "shop/shop.pb.h"

class MarketDataManager {
public:
    static MarketDataManager s_Instance;

    MarketDataManager() = default;
    ~MarketDataManager();

    void init();
    void clear();
    void unregisterHandlers();

    // Entries without a weight order before nothing and nothing orders before them.
    static bool staticLessForShopGood(const pto::shop::Goods& a, const pto::shop::Goods& b);
    // False only for heroes and pets the player owns below grade 3.
    static bool goodCanPushGoldHouse(const pto::shop::Goods& goods);

    void processSOpenStore(const pto::shop::SOpenStore& message);
    void processSOpenChickenShop(const pto::shop::SOpenChickenShop& message);

    std::vector<pto::shop::Goods> m_marketGoods;
    int64_t m_nextRefreshTime = 0;
    std::vector<pto::shop::SOpenStore_HMRfStore> m_refreshCosts;
    int32_t m_curHmRfTimes = 0;
    std::vector<pto::shop::Goods> m_chickenCurGoods;
    std::vector<pto::shop::Goods> m_chickenNextGoods;
    // Server seconds at which the chicken shop rotates.
    int64_t m_chickenRotateTime = 0;
    std::vector<pto::shop::Goods> m_goldHouseGoods;
    // The gold house's list came since the login, though it may hold no goods.
    bool m_goldHouseListed = false;
    bool m_freeGoodsAvailable = false;
    // A free good was bought: its red point goes until the next open of the market.
    void takeFreeGoods();

private:
    std::vector<data::LogicLink::Registration> m_handlers;
};
