// The store's buy dialog: the count bar's bounds, the stock text, the ordered buy checks with
// their tips and boxes, the discount that changes while it is open, the gold-house tier price,
// the three layouts, what it sends, what it tracks, and a refused send.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/hero/HeroRosterRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/ui/ScrollView.h"
#include "recharge/recharge.pb.h"
#include "tests/ui/store/MarketFixture.h"
#include "tests/ui/store/StoreBuyFixture.h"
#include "ui/features/bag/BuyConform.h"
#include "ui/features/bag/CoinBar.h"

namespace storebuytest {
namespace itemtests {

using engine::ui::TouchEventType;

// Drives one buy dialog through taps on its widget paths and judges it by three things: the node
// texts, the messages recorded as sent, and the tips or boxes shown. A test first sets a balance,
// then hands the store or the gold house its offers, then opens the dialog inside a press of the
// store window. Cases share singletons (clock, balances, tip, confirm box, sent list), so loops
// reset whatever the next pass would otherwise read. Commodities and gold-house goods go through
// the same dialog but end in different messages, CBuyShop and CBuyGoods.
constexpr int kCase = 300110, kContent = 310110, kMushroom = 320110;
constexpr const char* kBuy = "Root/Wnd/Main/Btn_Buy";
constexpr const char* kCostNum = "Root/Wnd/Main/Btn_Buy/Cost/Num";

class StoreBuyItemTest : public StoreBuyTest {
protected:
    // Item types are registered before any offer names them, and 1000 coins is the balance a test
    // gets unless it sets its own. Opening the store window comes last, and the tracked list is
    // emptied after it so that tests compare only what the dialog adds.
    StoreBuyItemTest() {
        CEnhanceMgr::destroyInstance();
        item(kHero, 2);
        item(kSkin, 18);
        item(kCase, 1);
        item(kContent, 3);
        item(kMushroom, 3);
        setBalance(ItemManager::kCoin, 1000);
        auto* e = Singleton<LogicEventSystem>::ms_Singleton;
        e->StoreItemBought.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs&) {
            ++discountEvents;
            return true;
        });
        e->StoreDataChange.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs&) {
            ++storeEvents;
            return true;
        });
        open(STORE_TAB_RECOMMEND);  // the store window the dialog opens on
        sceneCalls.tracked.clear();
    }
    ~StoreBuyItemTest() override { CEnhanceMgr::destroyInstance(); }

    // The dialog as the buy page opens it, on a tab.
    // As a page's press on a commodity's slot opens it, in a press of the store window.
    CNewStoreBuyItemView* openCommodity(int id, int tab = 0) {
        // The sold-out and owned states are worked out here from the store's current record and
        // passed in, so the dialog opens with the state of the moment of the press. The third
        // argument is false for a commodity and true for gold-house goods.
        const Commodity c = CStoreDataInfoMgr::Instance()->getCommodityForID(id);
        return tresk::testsupport::asPressOf(view(), [&] {
            return CNewStoreBuyItemView::openOnStore(id, CStoreDataInfoMgr::isSoldOut(c), false,
                                                     CStoreDataInfoMgr::isOwnedOrEnough(c, true), tab);
        });
    }
    CNewStoreBuyItemView* openGoods(int goodsId) {
        return tresk::testsupport::asPressOf(view(), [&] {
            for (const auto& g : market().m_goldHouseGoods) {
                // A limit of 0 means unlimited, so it must be ruled out before the comparison:
                // with limit 0 and 0 sold, the second half alone would already call the goods sold
                // out. With limit 3 and 3 sold they are.
                if (g.goodsid() == goodsId)
                    return CNewStoreBuyItemView::openOnStore(goodsId, g.limitnum() >= 1 && g.sellnums() >= g.limitnum(),
                                                             true, CStoreDataInfoMgr::isOwnedOrEnough(g, true), -1);
            }
            // An id that is not in the list still asks for the dialog, so that a test sees the
            // dialog's own refusal and not one made by this helper.
            return CNewStoreBuyItemView::openOnStore(goodsId, false, true, false, -1);
        });
    }
    static int largest(CNewStoreBuyItemView* d) { return d->getCountBar()->getMaximum(); }
    // Works only on a freshly opened dialog, which stands at one unit: the loop taps the plus
    // button count - 1 times, so a count of 3 makes two taps.
    static void setCount(CNewStoreBuyItemView* d, int count) {
        for (int i = 1; i < count; ++i) tap(d->getRoot(), "Root/Wnd/Main/BuyMany/Btn_R");
    }
    // A purchase that goes out, or a discount that changed, closes the dialog. After this call d
    // may be used again only where the test expects the dialog to stay; elsewhere ask dialog().
    void buy(CNewStoreBuyItemView* d) { tap(d->getRoot(), kBuy); }
    std::string shown(const char* path) const { return textAt(dialog()->getRoot(), path); }

    // Counts StoreItemBought from the fixture's constructor on. A test that compares it has to
    // zero it first, as the discount test does for each case.
    int discountEvents = 0;
    // The shop store's own word that what it holds changed.
    int storeEvents = 0;
};

// The largest count is the smaller of what the balance pays for and what is in stock, but never
// below one. At a price of 150, 1000 coins pay for 6 and a stock of 5 cuts that to 5, while 400
// coins pay for 2.
TEST_F(StoreBuyItemTest, TheCountBarIsBoundedByBalanceAndStock) {
    struct Case {
        const char* name;
        int price;
        uint32_t limit;
        int balance;
        int largest;
        const char* stock;  // nullptr: no stock text
    };
    // The free offer has a price of 0, so no count can be divided out of the balance; the bar
    // stays at 1 although five are in stock. 100 coins against 150 pay for none and also give 1.
    // The limit 4294967295 stands for no limit, which hides the stock text and leaves 1000 / 150 =
    // 6.
    const Case cases[] = {
        {"balance for six, stock five", 150, 5, 1000, 5, "stock 5"},
        {"balance for two", 150, 5, 400, 2, "stock 5"},
        {"free", 0, 5, 0, 1, "stock 5"},
        {"no limit", 150, 4294967295u, 1000, 6, nullptr},
        {"nothing affordable", 150, 5, 100, 1, "stock 5"},
    };
    for (const Case& k : cases) {
        setBalance(ItemManager::kCoin, k.balance);
        shopInfo({{1, kHero, k.price, 2, k.limit}});
        // The dialog of the pass before is still open here, and opening again replaces it, so the
        // pointer has to be taken anew in each pass.
        CNewStoreBuyItemView* d = openCommodity(1);
        ASSERT_NE(d, nullptr) << k.name;
        EXPECT_EQ(largest(d), k.largest) << k.name;
        EXPECT_EQ(shownAt(d->getRoot(), "Root/Wnd/Main/BuyMany/StockNum"), k.stock != nullptr) << k.name;
        if (k.stock != nullptr) {
            EXPECT_EQ(textAt(d->getRoot(), "Root/Wnd/Main/BuyMany/StockNum"), k.stock) << k.name;
        }
        tap(d->getRoot(), "Root/Wnd/Main/BuyMany/Btn_Max");
        EXPECT_EQ(d->getCount(), k.largest) << k.name;
        // The cost on the button is for the whole count, not for one unit: after Btn_Max in the
        // first case it reads 150 * 5 = 750.
        EXPECT_EQ(textAt(d->getRoot(), kCostNum), std::to_string(k.price * k.largest)) << k.name;
    }
}

// A stock and a balance at the int's end: the steps near the top stop at it instead of
// wrapping to the bottom, and Buy sends the count shown.
TEST_F(StoreBuyItemTest, StepsNearAMaximumAtTheIntsEndStopThere) {
    struct Case {
        const char* what;
        std::vector<const char*> taps;
        int count;
    };
    const int top = INT32_MAX;
    // Each plus case starts close enough to 2147483647 that a plain int addition would overflow.
    // One below the top plus 100 would pass it by 99, and plus 10 by 9. In the third case minus 10
    // and minus 1 leave the count 11 below, so plus 100 would pass it by 89.
    const Case cases[] = {
        {"plus a hundred one short of the top", {"Btn_Max", "Btn_L", "Btn_Add100"}, top},
        {"plus ten one short of the top", {"Btn_Max", "Btn_L", "Btn_Add10"}, top},
        {"plus a hundred ten short of the top", {"Btn_Max", "Btn_Minus10", "Btn_L", "Btn_Add100"}, top},
        {"minus ten from the top", {"Btn_Max", "Btn_Minus10"}, top - 10},
    };
    setBalance(ItemManager::kCoin, top);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With a price of 1 the balance pays for exactly the whole stock, so both bounds meet at
        // the top, and the total cost equals the count and still fits an int.
        shopInfo({{1, kHero, 1, 2, static_cast<uint32_t>(top)}});
        CNewStoreBuyItemView* d = openCommodity(1);
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(largest(d), top);
        for (const char* b : c.taps) tap(d->getRoot(), std::string("Root/Wnd/Main/BuyMany/") + b);
        EXPECT_EQ(d->getCount(), c.count);
        EXPECT_EQ(textAt(d->getRoot(), "Root/Wnd/Main/BuyMany/Num"), std::to_string(c.count));
        EXPECT_EQ(textAt(d->getRoot(), kCostNum), std::to_string(c.count));
        buy(d);
        auto buys = sentOf<pto::shop::CBuyShop>();
        ASSERT_EQ(buys.size(), 1u);
        EXPECT_EQ(buys[0].count(), static_cast<uint32_t>(c.count));
    }
}

// The balance of 1000 would pay for 100 units at 10, so the maximum of 1 comes from the offer's
// state. Commodity 1 has its limit of 1 already bought; commodity 2 is a skin the player owns. Buy
// stays pressable and answers with a tip that names the reason.
TEST_F(StoreBuyItemTest, SoldOutAndOwnedOffersStayAtOneAndRefuse) {
    markettest::OwnedSkin owned;
    shopInfo({{1, kHero, 10, 2, 1, 1}, {2, owned.kItem, 10}});
    struct Case {
        int id;
        const char* tip;
        const char* mark;
    };
    for (const Case& k : {Case{1, "T10716", "Tag"}, Case{2, "T10708", "Tag_Get"}}) {
        CNewStoreBuyItemView* d = openCommodity(k.id);
        ASSERT_NE(d, nullptr) << k.id;
        EXPECT_EQ(largest(d), 1) << k.id;
        EXPECT_TRUE(shownAt(d->getRoot(), std::string(kBuy) + "/Cost/" + k.mark)) << k.id;
        EXPECT_FALSE(shownAt(d->getRoot(), kCostNum)) << k.id;
        buy(d);
        EXPECT_EQ(tipText(), k.tip) << k.id;
        EXPECT_EQ(dialog(), d) << k.id;
        // The tip is shared by all cases. Left up, the sold-out tip could be read as the answer to
        // the owned offer.
        MessageTip::deinit();
    }
    EXPECT_TRUE(sent.empty());
}

// The price is judged again at the press against the clock. In the first case the discount ends 5
// seconds after opening and the press comes at 6; in the second it starts at 2 seconds and the
// press comes at 3. Either way the shown price no longer holds, so the player gets a tip instead
// of a purchase.
TEST_F(StoreBuyItemTest, ADiscountThatEndsOrBeginsWhileOpenClosesWithoutSending) {
    const int64_t now = ms(kStart);
    struct Case {
        const char* name;
        int64_t start, end;
        long tapAt;
        bool dropped;
    };
    const Case cases[] = {
        {"ends", now - 1000, now + 5000, kStart + 6, true},
        {"begins", now + 2000, now + 9000, kStart + 3, false},
    };
    for (const Case& k : cases) {
        // The pass before moved the clock forward. It has to go back before the offers are set and
        // the dialog opens, or the discount would already be over or running at the opening.
        at(kStart);
        shopInfo({{1, kHero, 100}}, {{1, 60, k.start, k.end}});
        discountEvents = 0;
        CNewStoreBuyItemView* d = openCommodity(1);
        ASSERT_NE(d, nullptr) << k.name;
        at(k.tapAt);
        // Zeroed only now, after the offers were set and the dialog opened, so that the count
        // holds just what the press on Buy causes.
        storeEvents = 0;
        buy(d);
        EXPECT_EQ(tipText(), "T10717") << k.name;
        // An ended discount the store drops and tells; one begun since changed nothing held, and
        // the dialog has the pages redrawn.
        EXPECT_EQ(discountEvents, k.dropped ? 0 : 1) << k.name;
        EXPECT_EQ(storeEvents, k.dropped ? 1 : 0) << k.name;
        EXPECT_EQ(dialog(), nullptr) << k.name;
        // Only the ended discount leaves the store's record. The one that has just begun must stay
        // there, because the next opening has to charge it.
        EXPECT_EQ(CStoreDataInfoMgr::Instance()->getCommodityForID(1).discountPrices.empty(), k.dropped) << k.name;
        MessageTip::deinit();
    }
    EXPECT_TRUE(sent.empty());
    // A dialog that closes because the price changed is not the player's cancel, so no
    // Cancel_purchase may be tracked for it.
    EXPECT_TRUE(tracked().empty());
}

// The start time is inclusive: the discount begins at exactly the current millisecond and already
// applies. Its own stock replaces the commodity's: 1 of 3 discounted units is bought, which leaves
// 2, although the commodity's limit is 10 and 1000 coins at 60 would pay for 16.
TEST_F(StoreBuyItemTest, AtTheDiscountsStartItsPriceAndItsStockApply) {
    const int64_t now = ms(kStart);
    shopInfo({{1, kHero, 100, 2, 10}}, {{1, 60, now, now + 9000, 1u, 3}});
    CNewStoreBuyItemView* d = openCommodity(1);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(textAt(d->getRoot(), kCostNum), "60");
    EXPECT_EQ(d->getStock(), 2);
    EXPECT_EQ(largest(d), 2);
    setCount(d, 2);
    buy(d);
    auto buys = sentOf<pto::shop::CBuyShop>();
    ASSERT_EQ(buys.size(), 1u);
    EXPECT_TRUE(buys[0].usediscount());
    EXPECT_EQ(buys[0].count(), 2u);
}

TEST_F(StoreBuyItemTest, CBuyShopCarriesTheChargedPriceAndNoGuid) {
    const int64_t now = ms(kStart);
    shopInfo({{1, kHero, 100, 2}, {2, kHero, 100, 2}}, {{2, 60, now - 1000, now + 9000}});
    for (int id : {1, 2}) {
        CNewStoreBuyItemView* d = openCommodity(id);
        ASSERT_NE(d, nullptr);
        setCount(d, 3);
        buy(d);
        EXPECT_EQ(dialog(), nullptr);
    }
    auto buys = sentOf<pto::shop::CBuyShop>();
    ASSERT_EQ(buys.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(buys[i].shopid(), i + 1);
        // What tells the two purchases apart is this flag: commodity 1 goes at its normal 100 and
        // sends false, commodity 2 has a running discount to 60 and sends true. The ids are 1 and
        // 2, hence the index plus one above.
        EXPECT_EQ(buys[i].usediscount(), i == 1);
        EXPECT_EQ(buys[i].moneytype(), 2u);
        EXPECT_EQ(buys[i].count(), 3u);
        // This asks whether the field is present at all, so even a guid set to its default value
        // would fail here.
        EXPECT_FALSE(buys[i].has_guid());
    }
}

// The tier depends on the units already sold. One is sold, so the next costs the second tier, 20,
// then 30, and past the last tier the price stays at 30. Three units therefore cost 20 + 30 + 30 =
// 80, which 79 coins miss by one.
TEST_F(StoreBuyItemTest, GoldHouseGoodsAreShownAndCheckedAtTheirTierSum) {
    setBalance(ItemManager::kCoin, 79);
    goldHouse({markettest::goods(5, "10|20|30", 10, 1, 2, kHero)});
    CNewStoreBuyItemView* d = openGoods(5);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(textAt(d->getRoot(), kCostNum), "20");
    EXPECT_EQ(largest(d), 2);  // 20 + 30; three units cost 80
    setBalance(ItemManager::kCoin, 80);
    tresk::testsupport::closeAsPress(scene->getChildByName("BuyConform"));
    // Opened anew so that the count bar is bounded under the new balance; one more coin raises the
    // maximum from 2 to 3.
    d = openGoods(5);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(largest(d), 3);
    setCount(d, 3);
    EXPECT_EQ(textAt(d->getRoot(), kCostNum), "80");
    // The balance drops while the dialog already stands at three units. Buy has to compare the sum
    // with the balance at the press and not rely on the bound set earlier.
    setBalance(ItemManager::kCoin, 79);
    buy(d);
    EXPECT_EQ(confirmText(), "T201");
    EXPECT_TRUE(sentOf<pto::shop::CBuyGoods>().empty());
    // The box is hidden and the balance restored, then the same dialog is pressed again: the
    // refusal must have left it open with its count of three.
    PopBoxesManager::Instance()->m_pConfirmBox->getRoot()->setVisible(false);
    setBalance(ItemManager::kCoin, 80);
    buy(d);
    auto buys = sentOf<pto::shop::CBuyGoods>();
    ASSERT_EQ(buys.size(), 1u);
    EXPECT_EQ(buys[0].shoptype(), pto::shop::ShopType_2);
    EXPECT_EQ(buys[0].goodsid(), 5);
    EXPECT_EQ(buys[0].buynums(), 3);
    EXPECT_EQ(dialog(), nullptr);
    // Not listed: nothing opens.
    EXPECT_EQ(openGoods(6), nullptr);
}

// Every balance is 10 against a price of 50, so no case can pay. Types 1 and 2 ask in a confirm
// box, types 3 and 4 only show a tip, and type 5 shows neither, yet still sends nothing and keeps
// the dialog open.
TEST_F(StoreBuyItemTest, ShortOfCurrencyEachMoneyTypeAnswersInItsOwnWay) {
    markettest::setting(CoinBar::kMushroomShopSetting, std::to_string(kMushroom));
    struct Case {
        int moneyType;
        const char* tip;
        const char* confirm;
    };
    for (const Case& k : {Case{1, "", "T217"}, Case{2, "", "T201"}, Case{3, "T10704", ""}, Case{4, "T2503", ""},
                          Case{5, "", ""}}) {
        shopInfo({{1, kHero, 50, k.moneyType}});
        setBalance(ItemManager::kBooty, 10);
        setBalance(ItemManager::kCoin, 10);
        setBalance(ItemManager::kDragonCoin, 10);
        setBalance(ItemManager::kChickenCoin, 10);
        CNewStoreBuyItemView* d = openCommodity(1);
        ASSERT_NE(d, nullptr);
        buy(d);
        EXPECT_EQ(tipText(), k.tip) << k.moneyType;
        EXPECT_EQ(confirmText(), k.confirm) << k.moneyType;
        EXPECT_EQ(dialog(), d) << k.moneyType;
        if (k.moneyType == 1) {
            // Yes on this box does not buy anything; it asks the server for the recharge fields,
            // and that request is the one message expected.
            tap(PopBoxesManager::Instance()->m_pConfirmBox->getRoot(), "Root/Wnd/Btn_Yes");
            EXPECT_EQ(sentOf<pto::recharge::CGetRechargeFields>().size(), 1u);
        }
        if (k.moneyType == 2) {
            tap(PopBoxesManager::Instance()->m_pConfirmBox->getRoot(), "Root/Wnd/Btn_Yes");
            EXPECT_NE(dynamic_cast<BuyConform*>(scene->getChildByName("BuyConform")), nullptr);
            tresk::testsupport::closeAsPress(scene->getChildByName("BuyConform"));
        }
        // The box outlives the case that raised it. Unless it is hidden, the tip-only types 3 and
        // 4 would still find the text of the coin box. The pointer and its root may both be null,
        // so each is checked first.
        if (PopBoxesManager::Instance()->m_pConfirmBox != nullptr && PopBoxesManager::Instance()->m_pConfirmBox->getRoot())
            PopBoxesManager::Instance()->m_pConfirmBox->getRoot()->setVisible(false);
        MessageTip::deinit();
    }
    // Looks for purchases only and not for an empty sent list, since the recharge request of type
    // 1 is a rightful message.
    EXPECT_TRUE(sentOf<pto::shop::CBuyShop>().empty());
}

// Leaving one entry in m_refreshCosts is what sets this test apart: in the other tests here a
// shortage of coins brings up T201.
TEST_F(StoreBuyItemTest, TheStoresOwnCoinOfferReplacesTheMushroomBox) {
    market().m_refreshCosts.resize(1);  // the market still has a refresh left
    setBalance(ItemManager::kCoin, 10);
    shopInfo({{1, kHero, 50, 2}});
    CNewStoreBuyItemView* d = openCommodity(1);
    ASSERT_NE(d, nullptr);
    buy(d);
    // The store's own offer is the box up, not the mushroom dialog's.
    EXPECT_NE(confirmText(), "T201");
    const BoxSubjectNames* subject = PopBoxesManager::Instance()->shownConfirmSubject();
    // The text check above would also pass with no box on screen. A subject that is not null shows
    // that a box really is up.
    ASSERT_NE(subject, nullptr);
    EXPECT_EQ(subject->opens, "");
    EXPECT_EQ(dialog(), d);
    EXPECT_TRUE(sent.empty());
}

TEST_F(StoreBuyItemTest, GoldHouseGoodsAboveThePlayersLevelAreRefused) {
    RoleInfoManager::s_Instance.m_selfInfo.level = 10;
    pto::shop::Goods g = markettest::goods(5, "10", 0, 0, 2, kHero);
    g.set_needlvl(20);
    goldHouse({g});
    CNewStoreBuyItemView* d = openGoods(5);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(shownAt(d->getRoot(), std::string(kBuy) + "/Cost/Tag_Limit"));
    EXPECT_EQ(textAt(d->getRoot(), std::string(kBuy) + "/Cost/Tag_Limit"), "level 20");
    EXPECT_FALSE(shownAt(d->getRoot(), kCostNum));
    EXPECT_FALSE(shownAt(d->getRoot(), "Root/Wnd/Main/BuyMany/StockNum"));  // no limit
    buy(d);
    EXPECT_EQ(tipText(), "level 20");
    EXPECT_TRUE(sent.empty());
    // The role manager is a static instance that outlives this fixture, so the level is put back
    // for the tests that follow.
    RoleInfoManager::s_Instance.m_selfInfo.level = 0;
}

// A gold-house goods is read from the market store at each draw and at the press: a level the
// player reached, a tier price a purchase elsewhere moved, the goods sold out or gone from a list
// sent anew while the dialog is open.
TEST_F(StoreBuyItemTest, AGoldHouseGoodsIsJudgedAsTheStoreHoldsItWhileOpen) {
    constexpr const char* kLimit = "Root/Wnd/Main/Btn_Buy/Cost/Tag_Limit";
    constexpr const char* kGone = "Root/Wnd/Main/Btn_Buy/Cost/Tag";
    struct Case {
        const char* name;
        int sold;       // the goods' sales when the list is sent anew
        bool listed;    // still in that list
        uint32_t level; // the player's level after a role sync
        const char* price;
        const char* mark;  // "price", "level" or "gone"
        bool sends;
        const char* tip;
    };
    // The goods need level 11 and have tiers 10, 20 and 30 with a limit of 3. One sale elsewhere
    // moves the price to 20, which the 15 coins no longer cover; three sales reach the limit. The
    // unlisted case runs last, so its log line cannot appear in the checks of the listed ones.
    const Case cases[] = {
        {"the level reached", 0, true, 11, "10", "price", true, ""},
        {"the level still short", 0, true, 10, "10", "level", false, "level 11"},
        {"a tier price moved", 1, true, 11, "20", "price", false, ""},
        {"sold out since", 3, true, 11, "", "gone", false, "T10716"},
        {"gone from the list", 0, false, 11, "", "gone", false, "T10716"},
    };
    for (const Case& k : cases) {
        RoleInfoManager::s_Instance.m_selfInfo.level = 10;
        setBalance(ItemManager::kCoin, 15);
        pto::shop::Goods g = markettest::goods(5, "10|20|30", 3, 0, 2, kHero);
        g.set_needlvl(11);
        goldHouse({g});
        CNewStoreBuyItemView* d = openGoods(5);
        ASSERT_NE(d, nullptr) << k.name;
        // The starting point for each case: at level 10 the dialog opens with the level mark, so a
        // price or a gone mark seen later must come from the new list or the role sync.
        ASSERT_TRUE(shownAt(d->getRoot(), kLimit)) << k.name;
        pto::shop::Goods after = g;
        after.set_sellnums(static_cast<uint32_t>(k.sold));
        // To take goods 5 off the list, a list is sent that holds only goods 6. The list is
        // therefore never empty, and the dialog has to miss its own id in it.
        goldHouse({k.listed ? after : markettest::goods(6, "10", 0, 0, 2, kHero)});
        pto::common::SSynRoleInfo role;
        role.set_isself(true);
        role.mutable_competiotioninfo()->set_level(k.level);
        tresk::testsupport::asHandlingOf("pto.common.SSynRoleInfo",
                                         [&] { RoleInfoManager::s_Instance.processSSynRoleInfo(role); });
        // New data must redraw the open dialog, not close or replace it; the checks below go on
        // reading through the same pointer.
        ASSERT_EQ(dialog(), d) << k.name;
        const std::string mark = k.mark;
        EXPECT_EQ(shownAt(d->getRoot(), kCostNum), mark == "price") << k.name;
        EXPECT_EQ(shownAt(d->getRoot(), kLimit), mark == "level") << k.name;
        EXPECT_EQ(shownAt(d->getRoot(), kGone), mark == "gone") << k.name;
        if (mark == "price") {
            EXPECT_EQ(textAt(d->getRoot(), kCostNum), k.price) << k.name;
        }
        buy(d);
        EXPECT_EQ(sentOf<pto::shop::CBuyGoods>().size(), k.sends ? 1u : 0u) << k.name;
        EXPECT_EQ(tipText(), k.tip) << k.name;
        // Short of the moved price: the coin box, nothing sent.
        EXPECT_EQ(confirmText(), k.sold == 1 ? "T201" : "") << k.name;
        EXPECT_EQ(h.logs.contains("goods 5 is no longer in the gold house"), !k.listed) << k.name;
        if (PopBoxesManager::Instance()->m_pConfirmBox != nullptr && PopBoxesManager::Instance()->m_pConfirmBox->getRoot())
            PopBoxesManager::Instance()->m_pConfirmBox->getRoot()->setVisible(false);
        MessageTip::deinit();
        // Only the case that sends has closed its dialog by itself. The others are closed here,
        // and the sent list is emptied so that the first case's purchase is not counted in the
        // next.
        if (dialog() != nullptr) tresk::testsupport::closeAsPress(dialog());
        sent.clear();
    }
    RoleInfoManager::s_Instance.m_selfInfo.level = 0;
}

// The layout depends on item and tab together. The case opened on tab 6 gets the show layout and
// the skin on tab 1 the skin layout, while the same skin with tab -1 falls back to the plain one.
TEST_F(StoreBuyItemTest, TheLayoutFollowsTheItemAndTheTab) {
    // The treasure case's preview: three contents.
    auto* preview = new config::item::TreasureCaseFallingPreviewConfig();
    preview->Id = 1;
    preview->Item = zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(kCase);
    // kContent is listed twice on purpose: the preview must show three entries, so equal contents
    // are not merged.
    preview->PreviewItems = std::to_string(kContent) + "|" + std::to_string(kContent) + "|" + std::to_string(kHero);
    zeph::xconf::TableConfigs::registerConf(config::item::TreasureCaseFallingPreviewConfig::runtime_typeid(), preview);
    // The skin's card, grade 2 with two information lines and its picture.
    auto* card = new config::skill::EnhanceConfig();
    card->Id = 4040;
    zeph::xconf::TableConfigs::registerConf(config::skill::EnhanceConfig::runtime_typeid(), card);
    const_cast<config::item::BaseItemConfig*>(zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(kSkin))
        ->Enhance = card;
    auto* grade = new config::hero::HeroSkinGradeConfig();
    grade->Id = 30283;
    grade->Grade = 2;
    grade->ShowInfo = true;
    grade->Enhance = card;
    for (const char* line : {"fast", "strong"}) {
        grade->InfoLines.push_back(std::make_unique<config::hero::HeroSkinGradeConfig::SkinConfig>());
        grade->InfoLines.back()->Line = line;
    }
    // A null entry among the information lines has to be passed over: three are registered, and
    // the list is expected to hold two.
    grade->InfoLines.push_back(nullptr);
    zeph::xconf::TableConfigs::registerConf(config::hero::HeroSkinGradeConfig::runtime_typeid(), grade);
    auto* picture = new config::hero::HeroSkinConfig();
    picture->Id = 30281;
    picture->Icon = "skin_3.png";
    zeph::xconf::TableConfigs::registerConf(config::hero::HeroSkinConfig::runtime_typeid(), picture);
    shopInfo({{1, kCase, 10}, {2, kSkin, 10}});

    CNewStoreBuyItemView* d = openCommodity(1, 6);
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->getLayoutFile(), CNewStoreBuyItemView::kShowLayout);
    auto* list = d->getRoot()->getChildByPathAs<engine::ui::ListView>("Root/Wnd/Main/Show/List");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getItems().size(), 3u);

    d = openCommodity(2, 1);
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->getLayoutFile(), CNewStoreBuyItemView::kSkinLayout);
    engine::Node* root = d->getRoot();
    EXPECT_EQ(textAt(root, "Root/Wnd/Main/Skin/Name"), "item 200110");
    EXPECT_FALSE(shownAt(root, "Root/Wnd/Main/Skin/Cost"));
    EXPECT_FALSE(shownAt(root, "Root/Wnd/Main/Type"));
    std::vector<bool> marks;
    for (int n = 1; n <= 3; ++n) marks.push_back(shownAt(root, "Root/Wnd/Main/Skin/Grade/Grade_" + std::to_string(n)));
    EXPECT_EQ(marks, (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(shownAt(root, "Root/Wnd/Main/Skin_Info"));
    auto* lines = root->getChildByPathAs<engine::ui::ListView>("Root/Wnd/Main/Skin_Info/List");
    ASSERT_NE(lines, nullptr);
    // This has to be an assert, as the next line reads the second entry and would go out of bounds
    // on a shorter list.
    ASSERT_EQ(lines->getItems().size(), 2u);
    EXPECT_EQ(textAt(lines->getItems()[1], "Tip"), "strong");

    d = openCommodity(2, -1);
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->getLayoutFile(), CNewStoreBuyItemView::kLayout);
    EXPECT_EQ(textAt(d->getRoot(), "Root/Wnd/Title"), "item 200110");
    EXPECT_EQ(textAt(d->getRoot(), "Root/Wnd/Main/Scroll/Tips"), "about 200110");
}

TEST_F(StoreBuyItemTest, PurchasesAndClosingsAreTrackedByWhatTheyAre) {
    shopInfo({{1, kSkin, 10, 2, 1}, {2, kHero, 10}, {3, kSkin, 10, 2, 5}});
    struct Case {
        int id;
        int count;
        std::vector<std::string> tracked;
    };
    // The skin with a limit of 1 is tracked, while the skin bought once out of 5 is not. The hero
    // is bought twice and still gives BuyHero_1, so the number there is not the count.
    const Case cases[] = {
        {1, 1, {"BuySkin_1|"}},
        {2, 2, {"BuyHero_1|"}},
        {3, 1, {}},  // a skin bought below its limit
    };
    for (const Case& k : cases) {
        sceneCalls.tracked.clear();
        CNewStoreBuyItemView* d = openCommodity(k.id, 1);
        ASSERT_NE(d, nullptr);
        setCount(d, k.count);
        buy(d);
        EXPECT_EQ(dialog(), nullptr) << k.id;
        // The whole list is compared, which also shows that the closing after a purchase is not
        // tracked as a cancel.
        EXPECT_EQ(tracked(), k.tracked) << k.id;
    }
    sceneCalls.tracked.clear();
    CNewStoreBuyItemView* d = openCommodity(2);
    ASSERT_NE(d, nullptr);
    tap(d->getRoot(), "Root/Wnd/Btn_Close");
    EXPECT_EQ(dialog(), nullptr);
    d = openCommodity(2);
    ASSERT_NE(d, nullptr);
    h.step();
    h.key(engine::KeyCode::Back);
    EXPECT_EQ(dialog(), nullptr);
    h.key(engine::KeyCode::Back);  // the dialog is gone: the store window has the key now
    // The close button and the first Back key give one entry each. The second Back reaches the
    // store window, so a total of 3 would mean that the closed dialog still took the key.
    EXPECT_EQ(std::count(sceneCalls.tracked.begin(), sceneCalls.tracked.end(), "Cancel_purchase|"), 2);
}

// Both kinds of offer go through the refusal, since they send different messages. Closing and
// tracking must wait until the send was accepted: here the dialog stays, so the player can press
// again, and no purchase is recorded.
TEST_F(StoreBuyItemTest, ARefusedSendKeepsTheDialogOpenAndTracksNothing) {
    shopInfo({{1, kHero, 10}});
    goldHouse({markettest::goods(5, "10", 0, 0, 2, kHero)});
    refuse();
    for (bool market : {false, true}) {
        CNewStoreBuyItemView* d = market ? openGoods(5) : openCommodity(1);
        ASSERT_NE(d, nullptr);
        buy(d);
        EXPECT_EQ(tipText(), "T3004") << market;
        EXPECT_EQ(dialog(), d) << market;
        EXPECT_TRUE(tracked().empty()) << market;
        MessageTip::deinit();
    }
}

// Three ways to have nothing to sell: a negative normal price, an id so large that the page's slot
// tag, id + 10001, would leave the int range, and an id the store does not hold.
TEST_F(StoreBuyItemTest, OffersItCannotSellOpenNoDialog) {
    shopInfo({{1, kHero, -1}, {2147483647, kHero, 10}});
    EXPECT_EQ(openCommodity(1), nullptr);
    EXPECT_EQ(openCommodity(2147483647), nullptr);
    EXPECT_EQ(openCommodity(99), nullptr);
    EXPECT_EQ(dialog(), nullptr);
}

}  // namespace itemtests
}  // namespace storebuytest
