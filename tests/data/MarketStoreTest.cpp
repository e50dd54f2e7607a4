/*
 * Feeds shop replies to the market store singleton and checks what it keeps and which events it
 * raises. Replies take two paths: SOpenStore carries a shop type, of which 0 fills the market list
 * and 2 the gold house, while SOpenChickenShop fills the current and next chicken lists. A fixture
 * lays down config tables, a fake source of the player's cards and an event recorder for each
 * test. Because the store outlives a test, the fixture clears it on the way in and out.
 * recorder.take() hands over the events gathered since the previous take.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "config/InitConfigData.h"
#include "data/Neighbours.h"
#include "data/market/MarketDataManager.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "shop/shop.pb.h"
#include "tests/data/StoreFixture.h"
#include "tests/data/StoreTables.h"

namespace {

using storetest::itemRow;
using Events = std::vector<std::string>;

// A goods entry: id, weight (-1 none).
struct G {
    int id;
    int weight;
};

// A negative weight leaves sortweight unset instead of storing a number, because the sort treats a
// missing weight differently from a low one.
pto::shop::Goods goods(G g) {
    pto::shop::Goods out;
    out.set_goodsid(g.id);
    if (g.weight >= 0) out.set_sortweight(g.weight);
    return out;
}

std::vector<int> ids(const std::vector<pto::shop::Goods>& list) {
    std::vector<int> out;
    for (const auto& g : list) out.push_back(g.goodsid());
    return out;
}

struct OwnedCards : data::EnhanceNeighbour {
    // Card 1003 is found, yet its third field is false and the gold house test expects it to count
    // as not owned, so a hit alone does not prove ownership.
    std::optional<data::OwnEnhanceCard> findEnhanceInfoByID(int id) override {
        if (id == 1001 || id == 1002) return data::OwnEnhanceCard{id, true, true, {}};
        if (id == 1003) return data::OwnEnhanceCard{id, true, false, {}};
        return std::nullopt;
    }
};

class MarketStore : public storetest::StoreTest {
protected:
    // Order matters here: the tables must be in place before InitConfigData::init(), and the
    // recorder starts watching after the store is cleared, so that setup cannot leave events for a
    // test to trip over.
    MarketStore() {
        root.table("config.skill.EnhanceConfig",
                   storetest::enhanceRow(1001, 2) + storetest::enhanceRow(1002, 2) + storetest::enhanceRow(1003, 2));
        // Owned grade 2, owned grade 3, not owned grade 2, an item without a card.
        root.table("config.item.BaseItemConfig", itemRow(100110, 5, 16, 2, false, "x", "", 1001) +
                                                     itemRow(200110, 5, 16, 3, false, "x", "", 1002) +
                                                     itemRow(300110, 5, 16, 2, false, "x", "", 1003) +
                                                     itemRow(400110, 2, 5));
        EXPECT_TRUE(InitConfigData::init());
        data::Neighbour<data::EnhanceNeighbour>::swap(&cards);
        store.init();
        store.clear();
        CStoreDataInfoMgr::Instance()->Clear();
        recorder.watch(events.NewStoreRedPoint, "Market");
        recorder.watch(events.StoreOpenNotice, "ListCame");
        // The static_cast checks nothing at run time, so this relies on StoreOpen carrying
        // ShopOpenArgs.
        recorder.watch(events.StoreOpen, "ShopOpened", [](const LogicEventArgs& a) {
            return std::to_string(static_cast<const ShopOpenArgs&>(a).value);
        });
    }
    // The body runs while cards still exists, so the neighbour pointer is dropped before the
    // object behind it dies.
    ~MarketStore() override {
        store.clear();
        store.unregisterHandlers();
        data::Neighbour<data::EnhanceNeighbour>::install(nullptr);
        CStoreDataInfoMgr::destroyInstance();
    }
    // The refresh time is fixed at 1234 so that a test can see it stored and later reset to 0.
    pto::shop::SOpenStore open(int type, const std::vector<pto::shop::Goods>& list) {
        pto::shop::SOpenStore m;
        m.set_shoptype(static_cast<pto::shop::ShopType>(type));
        m.set_nextrefreshtime(1234);
        for (const auto& g : list) *m.add_goods() = g;
        return m;
    }
    OwnedCards cards;
    MarketDataManager& store = MarketDataManager::s_Instance;
};

// An entry without a weight does not rank by number, so the result depends on arrival order. The
// expected lists match an insertion that tries the front first and then walks back: with weights
// 9, 5, none, 7 for ids 1 to 4, entry 4 loses to 1 at the front, cannot pass 3 and stays last
// although 7 beats 5.
TEST_F(MarketStore, SortOrderOnArrival) {
    struct Case {
        std::vector<G> in;
        std::vector<int> out;
    };
    const std::vector<Case> cases = {
        {{{1, 5}, {2, 9}}, {2, 1}},                  // larger weight first
        {{{30, 5}, {12, 5}}, {12, 30}},              // equal weights by id
        {{{1, 5}, {2, -1}, {3, 9}}, {3, 1, 2}},      // jumps to the front over the unweighted one
        {{{2, -1}, {1, 5}, {3, 9}}, {2, 3, 1}},      // the unweighted first entry stays
        {{{1, 9}, {2, 5}, {3, -1}, {4, 7}}, {1, 2, 3, 4}},  // stops at the unweighted entry
        {{{4, 1}, {3, 1}, {2, 1}, {1, 1}}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        std::vector<pto::shop::Goods> list;
        for (G g : c.in) list.push_back(goods(g));
        // The store is not cleared between cases, so an exact match also shows that a reply
        // replaces the list and does not append to it.
        deliver(open(0, list));
        EXPECT_EQ(ids(store.m_marketGoods), c.out);
        pto::shop::SOpenChickenShop chicken;
        // The comma joins both assignments into one statement, so the unbraced loop gives the
        // current and the next list the same goods.
        for (const auto& g : list) *chicken.add_curtimeitems() = g, *chicken.add_nexttimeitems() = g;
        deliver(chicken);
        EXPECT_EQ(ids(store.m_chickenCurGoods), c.out);
        EXPECT_EQ(ids(store.m_chickenNextGoods), c.out);
    }
}

TEST_F(MarketStore, MarketReplyKeepsCostsFlagsAndRegistersGoods) {
    // A type already on record, so that the 6 expected below proves the reply replaces it.
    CStoreDataInfoMgr::Instance()->m_shopTypes[7] = 1;
    auto bought = goods({7, 1});
    bought.set_buyprice("0");
    bought.set_sellnums(1);
    bought.set_limitnum(1);
    auto paid = goods({8, 2});
    paid.set_buyprice("00");
    paid.set_limitnum(3);
    auto m = open(0, {bought, paid});
    m.set_curhmrftimes(2);
    auto* cost = m.add_hmrfstore();
    cost->set_moneytype(2);
    cost->set_moneynums(50);
    deliver(m);
    EXPECT_FALSE(store.m_freeGoodsAvailable);  // bought out, and "00" is not free
    EXPECT_EQ(store.m_nextRefreshTime, 1234);
    EXPECT_EQ(store.m_curHmRfTimes, 2);
    ASSERT_EQ(store.m_refreshCosts.size(), 1u);
    EXPECT_EQ(store.m_refreshCosts[0].moneynums(), 50);
    EXPECT_EQ(CStoreDataInfoMgr::Instance()->getShopTypeByID(7), 6);  // overwritten
    EXPECT_EQ(CStoreDataInfoMgr::Instance()->getShopTypeByID(8), 6);
    // Every reply opens the shop, whoever asked: an ask out takes it.
    EXPECT_EQ(recorder.take(), (Events{"Market", "ShopOpened(0)", "ListCame"}));

    // With none sold against a limit of one, the "0" good can be taken again and the flag goes up.
    bought.set_sellnums(0);
    deliver(open(0, {bought}));
    EXPECT_TRUE(store.m_freeGoodsAvailable);
    deliver(open(0, {paid}));
    EXPECT_TRUE(store.m_freeGoodsAvailable);  // only the screen clears it
}

// A good is hidden when its item leads to an owned card and the item's grade is under 3. Item
// 100110 meets both; 200110 fails on grade, 300110 on ownership, and 400110 has no card to check.
TEST_F(MarketStore, GoldHouseHidesOwnedCardsBelowGradeThree) {
    auto item = [](int id, int itemId) {
        auto g = goods({id, -1});
        g.set_goodsitemid(itemId);
        return g;
    };
    EXPECT_FALSE(MarketDataManager::goodCanPushGoldHouse(item(1, 100110)));
    EXPECT_TRUE(MarketDataManager::goodCanPushGoldHouse(item(2, 200110)));
    EXPECT_TRUE(MarketDataManager::goodCanPushGoldHouse(item(3, 300110)));
    EXPECT_TRUE(MarketDataManager::goodCanPushGoldHouse(item(4, 400110)));
    EXPECT_TRUE(MarketDataManager::goodCanPushGoldHouse(item(5, 999110)));  // no row

    // Goods it hides leave a list all the same.
    EXPECT_FALSE(store.m_goldHouseListed);
    // The one good is filtered out, so the list is empty while m_goldHouseListed is set: the flag
    // tells an empty shop from one whose reply has not come.
    deliver(open(2, {item(1, 100110)}));
    EXPECT_TRUE(store.m_goldHouseGoods.empty());
    EXPECT_TRUE(store.m_goldHouseListed);
    recorder.take();
    deliver(open(2, {item(1, 100110), item(2, 200110), item(5, 999110)}));
    EXPECT_EQ(ids(store.m_goldHouseGoods), (std::vector<int>{2, 5}));
    // A hidden good is not registered and reads 0, whereas good 5 passes without a config row and
    // gets type 6.
    EXPECT_EQ(CStoreDataInfoMgr::Instance()->getShopTypeByID(1), 0);
    EXPECT_EQ(CStoreDataInfoMgr::Instance()->getShopTypeByID(5), 6);
    EXPECT_EQ(recorder.take(), (Events{"ShopOpened(2)", "ListCame"}));
}

TEST_F(MarketStore, ChickenShopRotatesFromTheServerClockAndAnnouncesEveryReply) {
    storetest::FakeClock::seconds = 1700000100;
    pto::shop::SOpenChickenShop m;
    *m.add_curtimeitems() = goods({3, 1});
    *m.add_nexttimeitems() = goods({4, 1});
    // The reply gives seconds from now, not a moment in time: 1700000100 + 600 makes the
    // 1700000700 stored.
    m.set_nextupdatetime(600);
    deliver(m);
    EXPECT_EQ(store.m_chickenRotateTime, 1700000700);
    EXPECT_EQ(CStoreDataInfoMgr::Instance()->getShopTypeByID(3), 6);
    // Goods of the next rotation are not registered while they wait.
    EXPECT_EQ(CStoreDataInfoMgr::Instance()->getShopTypeByID(4), 0);
    EXPECT_EQ(recorder.take(), (Events{"ShopOpened(1)", "ListCame"}));
}

TEST_F(MarketStore, OtherShopTypesAndLogout) {
    deliver(open(0, {goods({1, 1})}));
    recorder.take();
    // Type 1 is ignored in an SOpenStore although the chicken shop opens as 1, since its goods
    // come through SOpenChickenShop. Type 3 is dropped too, also without an event.
    deliver(open(1, {goods({9, 1})}));
    deliver(open(3, {goods({9, 1})}));
    EXPECT_EQ(ids(store.m_marketGoods), (std::vector<int>{1}));
    EXPECT_TRUE(recorder.take().empty());

    pto::shop::SOpenChickenShop chicken;
    *chicken.add_curtimeitems() = goods({3, 1});
    chicken.set_nextupdatetime(5);
    deliver(chicken);
    // An empty reply is enough to raise m_goldHouseListed, which gives clear() something to lower.
    deliver(open(2, {}));
    // Set by hand, since no good delivered in this test carries a price of "0".
    store.m_freeGoodsAvailable = true;
    store.clear();
    EXPECT_FALSE(store.m_goldHouseListed);
    EXPECT_TRUE(store.m_marketGoods.empty());
    EXPECT_TRUE(store.m_chickenCurGoods.empty());
    EXPECT_EQ(store.m_chickenRotateTime, 0);
    EXPECT_EQ(store.m_nextRefreshTime, 0);
    EXPECT_FALSE(store.m_freeGoodsAvailable);
}

}  // namespace
