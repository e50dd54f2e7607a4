// The commodity rules every store page and the buy dialog share: the discount in force, sold
// out, the price in force, and the buy page's order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/shop/CStoreDataInfoMgr.h"
#include "util/KorvoSort.h"

namespace {

// The normal price is 100 and the discount price 60, so the amount a rule returns tells which list
// it came from. Callers vary the window, the units bought at the discount and the discount's own
// maximum, which is separate from limitCount.
Commodity discounted(int64_t start, int64_t end, int bought, int most) {
    Commodity c;
    c.id = 1;
    c.prices = {{2, 100}};
    c.discountPrices = {{2, 60}};
    c.discountStart = start;
    c.discountEnd = end;
    c.discountBought = bought;
    c.discountLimit = most;
    c.limitCount = 10;
    return c;
}

TEST(StoreBuyRulesTest, DiscountInForceInsideItsWindowWhileUnitsAreLeft) {
    struct Case {
        const char* name;
        int64_t now;
        int bought;
        bool inForce;
    };
    // Both ends of the window count as inside: with 1000 to 2000, times 1000 and 2000 are in force
    // while 999 and 2001 are not. Buying 3 of 3 ends the discount even in mid-window.
    const Case cases[] = {
        {"before the start", 999, 0, false},  {"at the start", 1000, 0, true},
        {"between", 1500, 1, true},           {"at the end", 2000, 0, true},
        {"after the end", 2001, 0, false},    {"bought up to the maximum", 1500, 3, false},
        {"bought past the maximum", 1500, 4, false},
    };
    for (const Case& k : cases) {
        const Commodity c = discounted(1000, 2000, k.bought, 3);
        EXPECT_EQ(CStoreDataInfoMgr::isDiscountInForce(c, k.now), k.inForce) << k.name;
        const Price* p = CStoreDataInfoMgr::priceInForce(c, k.now);
        ASSERT_NE(p, nullptr) << k.name;
        EXPECT_EQ(p->moneyNums, k.inForce ? 60 : 100) << k.name;
    }
    // The window is open and units are left, yet with no discount price listed there is no
    // discount, and the price falls back to 100.
    Commodity plain = discounted(1000, 2000, 0, 3);
    plain.discountPrices.clear();
    EXPECT_FALSE(CStoreDataInfoMgr::isDiscountInForce(plain, 1500));
    EXPECT_EQ(CStoreDataInfoMgr::priceInForce(plain, 1500)->moneyNums, 100);
    // No normal price: nothing to show or charge outside the discount.
    Commodity unpriced = plain;
    unpriced.prices.clear();
    EXPECT_EQ(CStoreDataInfoMgr::priceInForce(unpriced, 1500), nullptr);
}

TEST(StoreBuyRulesTest, SoldOutAtOrPastTheLimit) {
    struct Case {
        int bought, limit;
        bool soldOut;
    };
    // A limit of 0 allows no purchase, so 0 of 0 is already sold out, while kUnlimited lifts the
    // cap.
    for (const Case& k : {Case{2, 3, false}, Case{3, 3, true}, Case{4, 3, true}, Case{0, 0, true},
                          Case{5, CStoreDataInfoMgr::kUnlimited, false}}) {
        Commodity c;
        c.boughtCount = k.bought;
        c.limitCount = k.limit;
        EXPECT_EQ(CStoreDataInfoMgr::isSoldOut(c), k.soldOut) << k.bought << "/" << k.limit;
    }
}

// The name tells apart records whose sortId and id are both equal.
Commodity sorted(int id, int sortId, const std::string& name = "") {
    Commodity c;
    c.id = id;
    c.sortId = sortId;
    c.name = name;
    return c;
}

TEST(StoreBuyRulesTest, BuyOrderLargerSortIdFirstThenSmallerId) {
    EXPECT_TRUE(sort_buy_rule(sorted(1, 9), sorted(2, 5)));
    EXPECT_FALSE(sort_buy_rule(sorted(2, 5), sorted(1, 9)));
    EXPECT_TRUE(sort_buy_rule(sorted(12, 7), sorted(30, 7)));
    EXPECT_FALSE(sort_buy_rule(sorted(30, 7), sorted(12, 7)));
    EXPECT_TRUE(sort_buy_rule(sorted(5, 0), sorted(1, -1)));  // signed: negative after 0
    // A record must not come before its equal, or the rule would break the strict ordering that
    // sorts rely on.
    EXPECT_FALSE(sort_buy_rule(sorted(4, 4), sorted(4, 4)));

    // Equal keys keep the store's order.
    std::vector<Commodity> list = {sorted(30, 7), sorted(8, -3), sorted(4, 4, "first"), sorted(12, 7),
                                   sorted(4, 4, "second"), sorted(1, 9)};
    // The sortIds come out as 9, 7, 4, -3, and within the 7s id 12 goes before 30. The two records
    // with 4 and 4 tie, so only a stable sort is sure to leave first ahead of second.
    korvo_util::sort(list.begin(), list.end(), sort_buy_rule);
    std::vector<std::string> order;
    for (const Commodity& c : list) order.push_back(std::to_string(c.id) + c.name);
    EXPECT_EQ(order, (std::vector<std::string>{"1", "12", "30", "4first", "4second", "8"}));
}

}  // namespace
