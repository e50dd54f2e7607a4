/*
 * Keeps the goods lists of three shops as the server sends them and tells the screens to redraw. A
 * reply replaces its shop's lists as a whole; they are sorted and the goods on sale are registered
 * before any event fires, so listeners find the finished lists. StoreOpen carries the shop's
 * number, 0 for the market, 1 for the chicken shop and 2 for the gold house, while StoreOpenNotice
 * names none. Replies arrive only after init has registered the two handlers.
 */
#include "data/market/MarketDataManager.h"

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/Neighbours.h"
#include "data/StoreEvents.h"
#include "data/StoreSlots.h"
#include "data/clock/CTimeMgr.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "engine/base/DoorKeyRing.h"
#include "util/KorvoSort.h"

namespace {

constexpr int kMarketShopType = 6;

void sortGoods(std::vector<pto::shop::Goods>& goods) {
    korvo_util::sort(goods.begin(), goods.end(), &MarketDataManager::staticLessForShopGood);
}

void registerGoods(const std::vector<pto::shop::Goods>& goods) {
    auto& types = CStoreDataInfoMgr::Instance()->m_shopTypes;
    // An id that is already in the map takes this shop type instead of its old one. Entries stay
    // there after clear.
    for (const auto& g : goods) types[g.goodsid()] = kMarketShopType;
}

// After every reply, whoever asked: a page's ask out for that shop takes it as its answer.
void fireShopOpened(int shopType) {
    ShopOpenArgs args;
    args.value = shopType;
    data::fireEvent(&LogicEventSystem::StoreOpen, args);
}

}  // namespace

MarketDataManager MarketDataManager::s_Instance;

MarketDataManager::~MarketDataManager() { unregisterHandlers(); }

void MarketDataManager::unregisterHandlers() {
    for (auto& r : m_handlers) data::LogicLink::off(engine::doors::key(), r);
    m_handlers.clear();
}

void MarketDataManager::init() {
    // Keeps a repeated init from registering the two methods twice.
    unregisterHandlers();
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &MarketDataManager::processSOpenStore));
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &MarketDataManager::processSOpenChickenShop));
}

void MarketDataManager::takeFreeGoods() {
    // The event comes only when the flag really drops, so repeated calls stay silent.
    if (!m_freeGoodsAvailable) return;
    m_freeGoodsAvailable = false;
    data::fireEvent(&LogicEventSystem::NewStoreRedPoint);
}

void MarketDataManager::clear() {
    m_marketGoods.clear();
    m_refreshCosts.clear();
    m_chickenCurGoods.clear();
    m_chickenNextGoods.clear();
    m_goldHouseGoods.clear();
    m_goldHouseListed = false;
    m_nextRefreshTime = 0;
    m_curHmRfTimes = 0;
    m_chickenRotateTime = 0;
    m_freeGoodsAvailable = false;
    // Every open shop page draws the empty lists; none opens.
    for (int shopType : {0, 1, 2}) {
        ShopOpenArgs args;
        args.value = shopType;
        args.cleared = true;
        data::fireEvent(&LogicEventSystem::StoreOpen, args);
    }
    data::fireEvent(&LogicEventSystem::StoreOpenNotice);
    data::fireEvent(&LogicEventSystem::NewStoreRedPoint);
}

// The higher weight comes first and equal weights go by the lower id: id 20 with weight 5, id 30
// with weight 9 and id 10 with weight 5 end up as 30, 10, 20.
bool MarketDataManager::staticLessForShopGood(const pto::shop::Goods& a, const pto::shop::Goods& b) {
    if (!a.has_sortweight() || !b.has_sortweight()) return false;
    if (a.sortweight() == b.sortweight()) return a.goodsid() < b.goodsid();
    return a.sortweight() > b.sortweight();
}

bool MarketDataManager::goodCanPushGoldHouse(const pto::shop::Goods& goods) {
    const auto* row = zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(goods.goodsitemid());
    // Goods that are no enhance item have nothing to be owned or graded, so they pass.
    if (row == nullptr || row->Enhance == nullptr) return true;
    auto own = data::Neighbour<data::EnhanceNeighbour>::get().findEnhanceInfoByID(row->Enhance->Id);
    if (!own || !own->owned) return true;
    // Reached only for owned ones: at grade 2 the good is left out, though the same good passes
    // while the player does not own it.
    return row->Classification[4] >= 3;
}

void MarketDataManager::processSOpenStore(const pto::shop::SOpenStore& message) {
    switch (message.shoptype()) {
    case pto::shop::ShopType_0:
        m_nextRefreshTime = message.nextrefreshtime();
        m_curHmRfTimes = message.curhmrftimes();
        m_refreshCosts.assign(message.hmrfstore().begin(), message.hmrfstore().end());
        m_marketGoods.clear();
        for (const auto& g : message.goods()) {
            // The price is text and must be exactly "0". With a limit of 1, a good sold 0 times
            // raises the flag and one sold once does not. The flag is only raised here;
            // takeFreeGoods and clear lower it.
            if (g.buyprice() == "0" && g.sellnums() < g.limitnum()) m_freeGoodsAvailable = true;
            m_marketGoods.push_back(g);
        }
        sortGoods(m_marketGoods);
        registerGoods(m_marketGoods);
        data::fireEvent(&LogicEventSystem::NewStoreRedPoint);
        fireShopOpened(0);
        // A market window up draws the list the server sent, whoever asked for it.
        data::fireEvent(&LogicEventSystem::StoreOpenNotice);
        break;
    case pto::shop::ShopType_2:
        m_goldHouseGoods.clear();
        // Set even if the filter below drops every good, so an empty list can be told from one
        // that never came.
        m_goldHouseListed = true;
        for (const auto& g : message.goods())
            if (goodCanPushGoldHouse(g)) m_goldHouseGoods.push_back(g);
        // Runs after the filter, so goods left out are not registered.
        registerGoods(m_goldHouseGoods);
        sortGoods(m_goldHouseGoods);
        fireShopOpened(2);
        data::fireEvent(&LogicEventSystem::StoreOpenNotice);
        break;
    default: break;
    }
}

void MarketDataManager::processSOpenChickenShop(const pto::shop::SOpenChickenShop& message) {
    m_chickenCurGoods.assign(message.curtimeitems().begin(), message.curtimeitems().end());
    sortGoods(m_chickenCurGoods);
    m_chickenNextGoods.assign(message.nexttimeitems().begin(), message.nexttimeitems().end());
    sortGoods(m_chickenNextGoods);
    // The message gives the seconds left, and the clock's value is divided by 1000 to match:
    // 1700000000000 with 3600 left gives 1700003600.
    m_chickenRotateTime = CTimeMgr::Instance()->GetCurTime() / 1000 + message.nextupdatetime();
    // Only the current goods are registered; those of the next rotation are just stored and
    // sorted.
    registerGoods(m_chickenCurGoods);
    fireShopOpened(1);
    // What draws the goods (the battle-royale room's strip) redraws; nothing opens on it.
    data::fireEvent(&LogicEventSystem::StoreOpenNotice);
}
