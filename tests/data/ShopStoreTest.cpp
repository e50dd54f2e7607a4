/*
 * Feeds hand-built protobuf messages to the store's data manager and checks the commodity records,
 * lists, events and answers that follow. The ShopStore fixture loads small config tables, puts
 * fakes in place of the card and download neighbours, and lets the manager register its handlers.
 * A test then delivers a message, reads the state back through store() and drains the recorder.
 * Events pile up between calls to recorder.take(), so a step's events must be taken before the
 * next step is checked. The manager and the market data are singletons, so the fixture's
 * destructor resets both.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "activity/activity.pb.h"
#include "config/InitConfigData.h"
#include "data/Neighbours.h"
#include "data/market/MarketDataManager.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "shop/shop.pb.h"
#include "tests/data/StoreFixture.h"
#include "tests/data/StoreTables.h"
#include "util/KorvoSort.h"

namespace {

using storetest::FakeClock;
using storetest::itemRow;
using Events = std::vector<std::string>;
using Info = pto::shop::SShopInfo;

// Answers card lookups from a plain map keyed by card id. An id that is not in the map gives
// nullopt, which isOwnedOrEnough takes as not owned.
struct Cards : data::EnhanceNeighbour {
    std::optional<data::OwnEnhancePieces> findEnhancePiecesByID(int id) override {
        auto it = cards.find(id);
        if (it == cards.end()) return std::nullopt;
        return it->second;
    }
    std::map<int, data::OwnEnhancePieces> cards;
};

// Records each requested url in order and fetches nothing, so a test can compare exactly which
// pictures a message asked for.
struct Downloads : data::DownloadNeighbour {
    void addDownload(const std::string& url) override { urls.push_back(url); }
    std::vector<std::string> urls;
};

// Appends one sold commodity to the message and returns a pointer into it, so the caller can set
// more fields while the message lives. The price is 100 plus the id in currency 2: commodity 2
// costs 102, which shows whose price was read.
Info::ShopMainInfo* main(Info& m, int id, std::vector<uint32_t> items, int count, int bought) {
    auto* i = m.add_maininfos();
    i->set_uid(id);
    for (uint32_t item : items) i->add_itemids(item);
    i->set_itemname("c" + std::to_string(id));
    auto* p = i->add_prize();
    p->set_moneytype(2);
    p->set_moneynums(100 + id);
    // The wire field is unsigned, so passing -1 here sends 4294967295, the value the manager reads
    // as -1.
    i->set_count(static_cast<uint32_t>(count));
    i->set_boughtcount(static_cast<uint32_t>(bought));
    return i;
}

// An item with its own price: currency 7, amount 250.
std::string pricedItemRow() {
    std::string row = itemRow(555110, 1, 5);
    // The pattern is 17 characters long, and only its third and second zeros from the end change,
    // to 7 and 250. If itemRow stops producing this run, find gives npos and replace throws, so
    // the change is noticed at once.
    row.replace(row.find("- - - - 0 0 0 0 0"), 17, "- - - - 0 0 7 250 0");
    return row;
}

class ShopStore : public storetest::StoreTest {
protected:
    // The order matters: the tables go in before init reads them, and the neighbours and handlers
    // are in place before a test delivers its first message.
    ShopStore() {
        root.table("config.skill.EnhanceConfig", storetest::enhanceRow(1001, 2) + storetest::enhanceRow(1002, 2));
        // After the item id come type and sub-type, then the grade; the last number links a card
        // of the enhance table. So 610110 is type 4, sub-type 16, grade 3 with card 1002, and
        // 640110 links no card.
        root.table("config.item.BaseItemConfig",
                   pricedItemRow() + itemRow(600110, 3, 12, 0, false, "x", "", 1001) + itemRow(610110, 4, 16, 3, false, "x", "", 1002) +
                       itemRow(620110, 5, 2, 0, false, "x", "", 1001) + itemRow(630110, 1, 12, 0, false, "x", "", 1001) +
                       itemRow(640110, 2, 5));
        root.table("config.common.SvrGameConfig", storetest::settingRow(9010240, "5|640110"));
        root.table("config.common.TipsModule", storetest::textRow(244, "To the store?"));
        EXPECT_TRUE(InitConfigData::init());
        // The neighbour holds a pointer to a fixture member, so the destructor has to take it out
        // again.
        data::Neighbour<data::EnhanceNeighbour>::swap(&cards);
        data::Neighbour<data::DownloadNeighbour>::swap(&downloads);
        store();  // registers the handlers
        recorder.watch(events.StoreDataChange, "Data");
        recorder.watch(events.NewStoreRedPoint, "ShopInfo");
        // int2 writes both event arguments into the recorded name: goods 300 with config 30 is
        // recorded as HeroExp(300,30).
        recorder.watch(events.ShowHeroExpView, "HeroExp", storetest::int2);
        recorder.watch(events.ShowRestrictionView, "Restriction", storetest::int2);
        // The lobby on the screen shows the pre-order gift; with none it is not shown.
        notices.hear<data::TomorrowGiftNotice>([this](const data::TomorrowGiftNotice&) {
            // Returning false means nobody heard the notice, and the manager then keeps the offer
            // pending for a later check.
            if (!storetest::lobbyShown()) return false;
            recorder.fired.push_back("Tomorrow");
            return true;
        });
        recorder.watch(events.ExchangeShopUpdate, "Exchange", storetest::int2);
    }
    // Members die after this body has run, so the neighbours are reset here, while the fakes still
    // exist. Destroying the manager makes the next test start from a new one.
    ~ShopStore() override {
        CStoreDataInfoMgr::destroyInstance();
        MarketDataManager::s_Instance.clear();
        data::Neighbour<data::EnhanceNeighbour>::install(nullptr);
        data::Neighbour<data::DownloadNeighbour>::install(nullptr);
    }
    static CStoreDataInfoMgr& store() { return *CStoreDataInfoMgr::Instance(); }
    Cards cards;
    Downloads downloads;
};

// Sends the shop twice, because the wire's -1 for a bought count can only be told from zero when
// an earlier message left a count behind.
TEST_F(ShopStore, ShopInfo) {
    Info first;
    main(first, 1, {600110}, 5, 2);
    auto* d = first.add_discountinfos();
    d->set_shopid(1);
    d->set_buycount(3);
    deliver(first);
    // Drops the events of the first message, so that the later check sees those of the second
    // alone.
    recorder.take();

    Info m;
    main(m, 1, {600110}, -1, -1);           // unlimited, keeps 2
    main(m, 2, {600110, 5}, 4, -1)->set_sortid(8);  // first seen: 0; shares item 600110
    main(m, 3, {}, 1, 0);
    auto* s = m.add_suggestinfos();
    s->set_shopid(2);  // without SortId: listed only
    s->set_bgpic("bg");
    s = m.add_suggestinfos();
    s->set_shopid(3);
    s->set_sortid(4);
    s->set_labelvar(9);
    s = m.add_suggestinfos();
    // No main entry has this id, so it stays in the suggest list and its shop type is 1.
    s->set_shopid(77);  // suggested, never sold
    d = m.add_discountinfos();
    d->set_shopid(1);
    d->set_startstamp(10);
    d->set_endstamp(20);
    // Keeps the 3 discount purchases of the first message; the -1 in maxcount below means no limit
    // and becomes 99999.
    d->set_buycount(static_cast<uint32_t>(-1));
    d->set_maxcount(-1);
    d->add_prize()->set_moneynums(50);
    m.add_giftinfos()->set_shopid(3);
    // Commodity 3 now has two entries with a sort id. This one sets 6 over the suggest entry's 4
    // but carries no label.
    auto* o = m.add_overflowinfos();
    o->set_shopid(3);
    o->set_sortid(6);
    o->set_refreshtype(static_cast<pto::shop::RefreshType>(1));
    m.set_overflowdailyrefreshtime(111);
    auto* pic = m.add_activitypic();
    pic->set_url("http://pic/1");
    pic->set_jumpvar("1;2;3");
    deliver(m);
    EXPECT_EQ(recorder.take(), (Events{"Data", "ShopInfo"}));

    const Commodity c1 = store().getCommodityForID(1);
    EXPECT_EQ(c1.limitCount, 99999);
    EXPECT_EQ(c1.boughtCount, 2);
    EXPECT_EQ(c1.discountLimit, 99999);
    EXPECT_EQ(c1.discountBought, 3);
    // The discount prize sets an amount without a money type, so the currency reads as the
    // protobuf default 0.
    EXPECT_EQ(c1.discountPrices, (std::vector<Price>{{0, 50}}));
    const Commodity c2 = store().getCommodityForID(2);
    EXPECT_EQ(c2.boughtCount, 0);
    EXPECT_EQ(c2.sortId, 8);
    // The suggest entry for 2 carried "bg", but without a sort id nothing of it is copied into the
    // commodity.
    EXPECT_EQ(c2.bgPic, "");
    const Commodity c3 = store().getCommodityForID(3);
    EXPECT_EQ(c3.suggestSortId, 6);  // the overflow entry overrides
    EXPECT_EQ(c3.labelVar, 9);       // absent there: the suggest entry's stays
    EXPECT_EQ(c3.refreshType, 1);
    // An unknown id gives a commodity whose id is -1, so callers test the id.
    EXPECT_EQ(store().getCommodityForID(9).id, -1);
    EXPECT_EQ(store().m_suggestIds, (std::vector<int32_t>{2, 3, 77}));
    EXPECT_EQ(store().m_giftIds, (std::vector<int32_t>{3}));
    EXPECT_EQ(store().m_overflowIds, (std::vector<int32_t>{3}));
    // Commodities 1 and 2 both hold this item, and the answer is 1. An item that no commodity
    // holds gives -1.
    EXPECT_EQ(store().findShopIDByItemID(600110, false), 1);
    EXPECT_EQ(store().findShopIDByItemID(9, false), -1);
    EXPECT_EQ(store().getShopTypeByID(77), 1);
    EXPECT_EQ(store().getShopTypeByID(1), 3);  // discounted and sold: sold wins
    EXPECT_EQ(store().getShopTypeByID(3), 3);
    EXPECT_EQ(store().getShopTypeByID(4), 0);
    EXPECT_EQ(store().m_overflowDailyRefreshTime, 111);
    ASSERT_EQ(store().m_activityPics.size(), 1u);
    EXPECT_EQ(store().m_activityPics[0].jumpVar, "1;2;3");
    EXPECT_EQ(downloads.urls, (std::vector<std::string>{"http://pic/1"}));

    pto::shop::SBuyShop buy;
    buy.set_shopid(2);
    buy.set_boughtcount(3);
    deliver(buy);
    EXPECT_EQ(store().getCommodityForID(2).boughtCount, 3);
    // The two lookups do not read the same record: the purchase shows in getCommodityForID, while
    // this one still has the count from the shop message. One cannot stand in for the other.
    EXPECT_EQ(store().getCommodityForShopID(2).boughtCount, 0);
    buy.set_shopid(99);  // unknown commodity: only the event
    deliver(buy);
    deliver(pto::shop::SShopInfoTimeout());
    // One event for each of the three messages: the known purchase, the unknown one and the
    // timeout.
    EXPECT_EQ(recorder.take(), (Events{"Data", "Data", "Data"}));
}

// The wire's -1 keeps its meaning (no limit, the last bought count); any other count past an int
// holds at its top, so a huge limit is not met and a huge bought count leaves nothing to buy.
TEST_F(ShopStore, CountsPastAnIntHoldAtTheTop) {
    // Discount stamps are in milliseconds and the fake clock counts seconds. The cast comes first
    // so that the product is computed in 64 bits.
    const int64_t now = static_cast<int64_t>(FakeClock::seconds) * 1000;
    struct Case {
        uint32_t limit, bought, discountBought;
        int32_t wantLimit, wantBought, wantDiscountBought;
        bool soldOut, discount;
    };
    // INT32_MAX is 2147483647. A limit of 2147483648 is one past it and is held there, while
    // 4294967295 is the wire's -1 and becomes kUnlimited. For discountBought, 2147483648 is held
    // at the top too, which is beyond the 10 allowed, so the discount is off.
    const Case cases[] = {
        {5, 2, 1, 5, 2, 1, false, true},
        {2147483647u, 0, 0, INT32_MAX, 0, 0, false, true},
        {2147483648u, 0, 0, INT32_MAX, 0, 0, false, true},
        {3000000000u, 7, 0, INT32_MAX, 7, 0, false, true},
        {4294967295u, 0, 0, CStoreDataInfoMgr::kUnlimited, 0, 0, false, true},
        {5, 2147483647u, 0, 5, INT32_MAX, 0, true, true},
        {5, 2147483648u, 0, 5, INT32_MAX, 0, true, true},
        {5, 4294967295u, 0, 5, 0, 0, false, true},  // first sight: nothing bought before
        {5, 0, 2147483648u, 5, 0, INT32_MAX, false, false},
        {5, 0, 4294967294u, 5, 0, INT32_MAX, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.limit) + " " + std::to_string(c.bought) + " " + std::to_string(c.discountBought));
        // Each case must be the first sight of commodity 1. Otherwise a bought count of -1 would
        // keep the INT32_MAX of the case before it instead of giving 0.
        store().Clear();
        Info m;
        auto* i = main(m, 1, {600110}, 0, 0);
        // Set directly, because the int parameters of the helper cannot carry values above
        // INT32_MAX.
        i->set_count(c.limit);
        i->set_boughtcount(c.bought);
        auto* d = m.add_discountinfos();
        d->set_shopid(1);
        // The window is open at now, so the purchase count alone decides whether the discount is
        // in force.
        d->set_startstamp(now);
        d->set_endstamp(now + 5000);
        d->set_buycount(c.discountBought);
        d->set_maxcount(10);
        d->add_prize()->set_moneynums(50);
        deliver(m);
        const Commodity got = store().getCommodityForID(1);
        EXPECT_EQ(got.limitCount, c.wantLimit);
        EXPECT_EQ(got.boughtCount, c.wantBought);
        EXPECT_EQ(got.discountBought, c.wantDiscountBought);
        EXPECT_EQ(CStoreDataInfoMgr::isSoldOut(got), c.soldOut);
        EXPECT_EQ(CStoreDataInfoMgr::_isCanSellForRec(got), !c.soldOut);
        EXPECT_EQ(CStoreDataInfoMgr::isDiscountInForce(got, now), c.discount);
    }

    // A purchase answer has no -1: every count past an int is a huge one.
    const std::pair<uint32_t, int32_t> bought[] = {
        {3, 3}, {2147483647u, INT32_MAX}, {2147483648u, INT32_MAX}, {4294967295u, INT32_MAX}};
    // Works on the commodity left by the last case above, with limit 5 and discount limit 10. A
    // wire value of 3 is under both, while the other three reach both.
    for (auto [wire, want] : bought) {
        SCOPED_TRACE(wire);
        pto::shop::SBuyShop buy;
        buy.set_shopid(1);
        buy.set_boughtcount(wire);
        buy.set_discountboughtcount(wire);
        deliver(buy);
        const Commodity got = store().getCommodityForID(1);
        EXPECT_EQ(got.boughtCount, want);
        EXPECT_EQ(got.discountBought, want);
        EXPECT_EQ(CStoreDataInfoMgr::isSoldOut(got), want >= 5);
        EXPECT_EQ(CStoreDataInfoMgr::isDiscountInForce(got, now), want < 10);
    }
}

// Shows which price wins and the kind reported with it: 2 for a discount in force, 1 for the
// commodity's normal price, 3 for the item's own price, 0 with an empty list for none.
TEST_F(ShopStore, PricesAndExpiredDiscounts) {
    const int64_t now = static_cast<int64_t>(FakeClock::seconds) * 1000;
    Info m;
    main(m, 1, {600110}, 5, 0);
    main(m, 2, {610110}, 5, 0);
    auto* d = m.add_discountinfos();
    d->set_shopid(1);
    d->set_startstamp(now - 1000);
    // The end stamp itself still belongs to the window, so the discount holds at now and is over
    // one millisecond later.
    d->set_endstamp(now);
    d->add_prize()->set_moneynums(50);
    d = m.add_discountinfos();
    d->set_shopid(2);
    d->set_startstamp(now);
    d->set_endstamp(now + 5000);
    d->set_maxcount(0);  // no discount left to buy
    d->add_prize()->set_moneynums(60);
    deliver(m);
    int kind = -1;
    EXPECT_EQ(store().getItemPrice(600110, kind), (std::vector<Price>{{0, 50}}));
    EXPECT_EQ(kind, 2);
    // The window of commodity 2 is open, but with no discount purchase allowed the normal price of
    // 100 + 2 applies.
    EXPECT_EQ(store().getItemPrice(610110, kind), (std::vector<Price>{{2, 102}}));
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(store().getItemPrice(555110, kind), (std::vector<Price>{{7, 250}}));
    EXPECT_EQ(kind, 3);
    EXPECT_TRUE(store().getItemPrice(999110, kind).empty());
    EXPECT_EQ(kind, 0);

    FakeClock::micros = 1000;  // 1 ms after the end
    EXPECT_EQ(store().getItemPrice(600110, kind), (std::vector<Price>{{2, 101}}));
    EXPECT_EQ(kind, 1);
    // The refresh removes discounts by time and not by count: 1 has ended and loses its prices,
    // while 2 stays listed although nothing can be bought at its discount.
    store().refreshDataInfo();
    EXPECT_EQ(store().m_discountIds, (std::vector<int32_t>{2}));
    EXPECT_TRUE(store().getCommodityForID(1).discountPrices.empty());
    EXPECT_FALSE(store().getCommodityForID(2).discountPrices.empty());
}

TEST_F(ShopStore, OwnershipAndSorts) {
    // A card is given as owned, pieces held, pieces needed and the levels of its sites. With flag
    // true the question is plain ownership or enough pieces; with flag false, 610110 needs exactly
    // two sites at 10 or more, so {10, 9} fails and so does {10, 10, 10}.
    struct Case {
        int item;
        data::OwnEnhancePieces card;
        bool flag;
        bool owned;
    };
    const std::vector<Case> cases = {
        {600110, {true, 0, 0, {}}, true, true},         // type 3, sub-type 12: owned
        {600110, {false, 10, 10, {}}, true, true},      // pieces complete
        {600110, {false, 9, 10, {}}, true, false},
        {600110, {false, 5, 0, {}}, true, false},       // nothing needed is not complete
        {600110, {false, 0, -3, {}}, true, false},
        {620110, {false, 20, 10, {}}, true, true},      // type 5, sub-type 2
        {630110, {true, 0, 0, {}}, true, false},        // type 1 is none of the pairs
        {610110, {true, 0, 0, {10, 12}}, false, true},  // sub-type 16 of grade 3, both sites 10 or more
        {610110, {true, 0, 0, {10, 9}}, false, false},
        {610110, {true, 0, 0, {10, 10, 10}}, false, false},
        {610110, {true, 0, 0, {10, 12}}, true, false},  // plain ownership asked
        {640110, {true, 0, 0, {}}, true, false},        // no card link
    };
    for (const Case& c : cases) {
        // The same card goes under both ids, so a case works whichever card its item links to.
        cards.cards = {{1001, c.card}, {1002, c.card}};
        EXPECT_EQ(CStoreDataInfoMgr::isOwnedOrEnough(c.item, c.flag), c.owned) << c.item << " " << c.card.ownedPieces;
    }
    cards.cards.clear();
    EXPECT_FALSE(CStoreDataInfoMgr::isOwnedOrEnough(600110, true));  // no card record
    EXPECT_FALSE(CStoreDataInfoMgr::isOwnedOrEnough(Commodity(), true));

    // With card 1001 owned, a commodity that holds item 600110 counts as unavailable even when it
    // was never bought.
    cards.cards = {{1001, {true, 0, 0, {}}}};
    // Puts one sort id in both sort fields, so the same list serves both rules. With a limit of 1,
    // a bought count of 1 means sold out.
    auto commodity = [](int id, int sort, int bought, int item) {
        Commodity c;
        c.id = id;
        c.suggestSortId = sort;
        c.discountSortId = sort;
        c.limitCount = 1;
        c.boughtCount = bought;
        c.discountLimit = 1;
        if (item != 0) c.itemIds = {item};
        return c;
    };
    // Available first, then by sort id, highest first; equal ids keep their order.
    std::vector<Commodity> list = {commodity(1, 1, 1, 0), commodity(2, 5, 0, 600110), commodity(3, 2, 0, 0),
                                   commodity(4, 9, 0, 0), commodity(5, 3, 1, 0), commodity(6, 2, 0, 0)};
    auto order = [&](bool (*rule)(const Commodity&, const Commodity&)) {
        auto copy = list;
        korvo_util::sort(copy.begin(), copy.end(), rule);
        std::vector<int> out;
        for (const auto& c : copy) out.push_back(c.id);
        return out;
    };
    // Available are 4 (sort 9), then 3 and 6 (both 2). Behind them come 2 (sort 5, card owned), 5
    // (sort 3, sold out) and 1 (sort 1, sold out).
    EXPECT_EQ(order(&CStoreDataInfoMgr::sort_rec_rule), (std::vector<int>{4, 3, 6, 2, 5, 1}));
    list[2].discountBought = 1;  // 3 has no discount left
    // Commodity 3 joins the unavailable group and is placed there by its sort id 2, between 5 with
    // 3 and 1 with 1.
    EXPECT_EQ(order(&CStoreDataInfoMgr::sort_disc_rule), (std::vector<int>{4, 6, 2, 5, 3, 1}));
}

TEST_F(ShopStore, BulletinsGiftNoticesAndTomorrowOffer) {
    pto::activity::SActivityBulletinPictureNotice b;
    // A negative priority leaves the field unset, which differs from sending a zero.
    auto add = [&](int priority, int begin, const std::string& title) {
        auto* p = b.add_bulletin();
        if (priority >= 0) p->set_showpriority(priority);
        p->set_showbegin(begin);
        p->set_title(title);
    };
    add(5, 1, "a");
    add(9, 1, "b");
    add(5, 7, "c");
    add(-1, 9, "d");
    b.mutable_bulletin(0)->set_pictureurl("p.png");
    deliver(b);
    std::vector<std::string> titles;
    for (const auto& p : store().m_bulletinPictures) titles.push_back(p.title);
    // Higher priority comes first, and for equal priority the later begin: c (begin 7) goes before
    // a (begin 1). The bulletin without a priority is last despite the latest begin.
    EXPECT_EQ(titles, (std::vector<std::string>{"b", "c", "a", "d"}));
    EXPECT_EQ(downloads.urls, (std::vector<std::string>{"p.png"}));
    // A picture popup up hears that the list it reads changed.
    EXPECT_EQ(recorder.take(), (Events{"Data"}));

    auto notice = [&](int type, int config, int goods) {
        pto::shop::SOverflowInfo n;
        n.set_type(type);
        n.set_configid(config);
        n.set_goodsid(goods);
        deliver(n);
    };
    // The notices arrive out of order on purpose. The check announces type 3, then 1, then 2,
    // whatever the order of arrival, and type 5 raises no event.
    notice(4, 40, 400);
    notice(2, 20, 200);
    notice(1, 10, 100);
    notice(3, 30, 300);
    notice(5, 50, 500);
    notice(1, 11, 101);  // replaces the first type-1 notice
    store().checkAllRechargeGiftPackage();
    EXPECT_EQ(recorder.take(), (Events{"HeroExp(300,30)", "Restriction(101,11)", "Restriction(200,20)"}));
    store().checkAllRechargeGiftPackage();
    // An announced notice is used up, so a second check is silent.
    EXPECT_TRUE(recorder.take().empty());
    // The slot is the type minus one.
    EXPECT_EQ(store().m_giftNotices[3].configId, 40);  // type 4 waits

    const uint64_t nowMs = static_cast<uint64_t>(FakeClock::seconds) * 1000;
    struct Case {
        int status;
        int64_t endOffset;
        bool due;
    };
    // Status 2 and 4 are due only while the end lies strictly after now, so an offset of 0 is too
    // late. Status 3 and 5 are due even after the end, and status 1 is not due before it.
    for (const Case& c : std::vector<Case>{{2, 1, true}, {2, 0, false}, {4, -5, false}, {4, 5, true},
                                           {3, -5, true}, {5, -5, true}, {1, 5, false}}) {
        pto::shop::STomorrowGiftInfo t;
        t.set_status(static_cast<pto::shop::TOMORROW_GIFT_STATUS>(c.status));
        // A negative offset is converted to unsigned and wraps around, so the sum still comes out
        // right: -5 gives nowMs - 5.
        t.set_endtime(nowMs + c.endOffset);
        auto* r = t.add_rewarditems();
        r->set_itemid(5);
        r->set_itemnums(2);
        // Each delivery makes the offer new again: status 5 is announced although status 3 was
        // announced just before it.
        deliver(t);
        store().checkAllRechargeGiftPackage();
        store().checkAllRechargeGiftPackage();  // at most once per offer
        // The offer written tells an open window at once; the lobby's announcement waits for the check.
        Events expected{"Data"};
        if (c.due) expected.push_back("Tomorrow");
        EXPECT_EQ(recorder.take(), expected) << c.status << " " << c.endOffset;
    }
    // Seven offers with one reward each leave a single reward, since every message replaces the
    // list.
    ASSERT_EQ(store().m_tomorrowRewards.size(), 1u);
    EXPECT_EQ(store().m_tomorrowRewards[0].nums, 2);
    pto::shop::STomorrowGiftInfo t;
    // This status is due without regard to the end time, so none is set.
    t.set_status(static_cast<pto::shop::TOMORROW_GIFT_STATUS>(3));
    deliver(t);
    EXPECT_EQ(recorder.take(), Events{"Data"});
    storetest::lobbyShown() = false;  // no lobby: not yet
    store().checkAllRechargeGiftPackage();
    EXPECT_TRUE(recorder.take().empty());
    EXPECT_FALSE(store().m_tomorrowShown);
    // Told to nobody, it is told at the next check that a lobby hears.
    storetest::lobbyShown() = true;
    store().checkAllRechargeGiftPackage();
    store().checkAllRechargeGiftPackage();
    EXPECT_EQ(recorder.take(), Events{"Tomorrow"});

    store().Clear();
    EXPECT_EQ(store().m_tomorrowStatus, -1);
    // Clear empties the slot of the type 4 notice that was still waiting.
    EXPECT_EQ(store().m_giftNotices[3].configId, 0);
    EXPECT_TRUE(store().m_bulletinPictures.empty());
}

TEST_F(ShopStore, ExchangeShop) {
    pto::shop::SExchangeShopChange change;
    change.mutable_goodsinfo()->set_goodsid(7);
    change.mutable_goodsinfo()->set_sellnums(3);
    // A change can only update a shop that has already arrived. This one is dropped, not kept for
    // later, as the events after the shop's delivery show.
    deliver(change);  // before the exchange shop: nothing
    EXPECT_EQ(store().getExchangeShopInfo(), nullptr);
    pto::shop::SExchangeShopInfo info;
    for (int tab = 0; tab < 3; ++tab) {
        auto* t = info.add_tabinfos();
        t->set_tabname("t");
        t->add_goodsinfos()->set_goodsid(tab == 1 ? 8 : 1);
        t->add_goodsinfos()->set_goodsid(7);
        t->add_goodsinfos()->set_goodsid(7);
    }
    // Leaves tab 1 with goods 8 alone. Tabs 0 and 2 hold goods 1, 7 and 7, so a change to 7 has to
    // skip the middle tab.
    info.mutable_tabinfos(1)->mutable_goodsinfos()->RemoveLast();
    info.mutable_tabinfos(1)->mutable_goodsinfos()->RemoveLast();
    deliver(info);
    // The whole shop again: each of its tabs is rebuilt (no single goods named).
    EXPECT_EQ(recorder.take(), (Events{"Exchange(0,-1)", "Exchange(1,-1)", "Exchange(2,-1)"}));
    deliver(change);
    // The event carries the tab index and the position of the goods in that tab, not the goods id:
    // 7 is first found at position 1.
    EXPECT_EQ(recorder.take(), (Events{"Exchange(0,1)", "Exchange(2,1)"}));
    EXPECT_EQ(store().getExchangeShopInfo()->tabinfos(0).goodsinfos(1).sellnums(), 3);
    EXPECT_EQ(store().getExchangeShopInfo()->tabinfos(0).goodsinfos(2).sellnums(), 0);  // the first per tab
}

TEST_F(ShopStore, SplitAndJoinPaths) {
    struct Split {
        std::string text;
        std::vector<std::string> pieces;
    };
    // There is one piece more than there are separators, and empty pieces are kept: "3;7;" has two
    // separators and gives three pieces, and empty text gives one empty piece.
    for (const Split& c : std::vector<Split>{{"3;7", {"3", "7"}}, {"3;7;", {"3", "7", ""}}, {"", {""}},
                                             {";;", {"", "", ""}}, {"abc", {"abc"}}}) {
        EXPECT_EQ(_split(c.text, ";"), c.pieces) << c.text;
    }
    // A longer separator is matched as a whole, not as a set of characters.
    EXPECT_EQ(_split("1ab2ab", "ab"), (std::vector<std::string>{"1", "2", ""}));

    struct Path {
        std::string path;
        int type;
        std::string url;
        std::array<int32_t, 3> args;
        int single, second;
    };
    // Text that starts with http is a url and is not split, even with a semicolon in it. Otherwise
    // the number of pieces decides: one gives type 4, two type 5, three type 3. An empty second
    // piece of a pair ("5;") or an empty middle one of three ("3;;12") gives type 0, but ";9" is
    // accepted. Numbers are read from the leading digits, so "42x" is 42, and too large ones hold
    // at INT32_MAX.
    for (const Path& c : std::vector<Path>{
             {"http://a/b;1", 2, "http://a/b;1", {}, 0, 0},
             {"http", 2, "http", {}, 0, 0},
             {"htt", 4, "", {}, 0, 0},
             {"go http", 4, "", {}, 0, 0},
             {"3;7;12", 3, "", {3, 7, 12}, 0, 0},
             {"3;;12", 0, "", {}, 0, 0},
             {"5;", 0, "", {}, 0, 0},
             {";9", 5, "", {}, 0, 9},
             {"42x", 4, "", {}, 42, 0},
             {"", 0, "", {}, 0, 0},
             {"1;2;3;4", 0, "", {}, 0, 0},
             {"99999999999", 4, "", {}, INT32_MAX, 0},
         }) {
        const JoinPathInfo info = CStoreDataInfoMgr::parseJoinPath(c.path);
        EXPECT_EQ(info.type, c.type) << c.path;
        EXPECT_EQ(info.url, c.url) << c.path;
        EXPECT_EQ(info.args, c.args) << c.path;
        EXPECT_EQ(info.single, c.single) << c.path;
        EXPECT_EQ(info.second, c.second) << c.path;
    }
}

TEST_F(ShopStore, StoreHint) {
    // The static checks below read this same market instance, so writing to its fields sets up
    // each case directly.
    auto& market = MarketDataManager::s_Instance;
    EXPECT_FALSE(CStoreDataInfoMgr::offersCoins());
    pto::shop::Goods g;
    g.set_goodsitemid(640110);
    g.set_limitnum(1);
    // One sold of a limit of one: the goods stay listed but no longer count as an offer.
    g.set_sellnums(1);
    market.m_marketGoods = {g};
    EXPECT_FALSE(CStoreDataInfoMgr::getIsHaveCoinPackage());  // bought out
    market.m_marketGoods[0].set_sellnums(0);
    EXPECT_TRUE(CStoreDataInfoMgr::getIsHaveCoinPackage());
    EXPECT_TRUE(CStoreDataInfoMgr::offersCoins());
    market.m_marketGoods.clear();
    // Two refresh costs allow two refreshes: after one a refresh is left, after two none is.
    market.m_refreshCosts.resize(2);
    market.m_curHmRfTimes = 1;
    EXPECT_TRUE(CStoreDataInfoMgr::getIsHaveRefreshCount());
    market.m_curHmRfTimes = 2;
    EXPECT_FALSE(CStoreDataInfoMgr::getIsHaveRefreshCount());
}

}  // namespace
