/*
 * Checks prices that change with the number of units already sold, written as a text such as
 * "10|20|30". parseTierPrices turns the text into a list, tierPrice and tierPriceSum add up the
 * cost of a run of units, and affordableUnits finds how many units a balance covers. Past the end
 * of the list the last price goes on, and totals from tierPrice stop at INT_MAX.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "util/TierPrice.h"

namespace tierpricetest {

struct PriceCase {
    const char* prices;
    // Zero-based index of the first unit to be priced: with "10|20|30" and 1 sold, the next unit
    // costs 20.
    int sold;
    int count;
    int expected;
};

// The rows near INT_MAX and INT_MIN make the unit index or the total leave the int range. With
// INT_MAX - 1 sold and a count of 2 on "1|2|3", both units take the last price, so the sum is 6.
TEST(TierPrice, PricesOfUnitsAfterThoseSold) {
    const PriceCase cases[] = {
        {"10|20|30", 1, 1, 20},
        {"10|20|30", 1, 3, 80},  // 20 + 30 + 30
        {"10|20|30", 2, 1, 30},
        {"10|20|30", 2, 2, 60},
        {"10|20|30", 2, 3, 90},
        {"10|20|30", 9, 2, 60},  // far past the last tier
        {"", 0, 5, 0},
        {"5", 3, 4, 20},
        {"5|", 0, 2, 10},  // the empty piece repeats 5
        {" 7", 0, 1, 7},
        {"+4|9", 0, 2, 13},
        {"x|3", 0, 2, 3},  // no number before the first: 0
        {"4|x|y", 0, 3, 12},
        {"12abc|3", 0, 1, 12},  // digits then rubbish read as the digits
        {"99999999999", 0, 1, INT_MAX},
        {"2000000000", 0, 2, INT_MAX},
        {"1000", 0, INT_MAX, INT_MAX},
        {"1|2|3", INT_MAX - 1, 2, 6},
        {"-5", 0, 3, 0},
        {"-5|4", 0, 2, 4},
        {"10|20", 0, 0, 0},
        {"10|20", 0, -1, 0},
        // An index below 0 takes the last price, as one past the end does.
        {"10|20", -3, 1, 20},
        {"10|20|30", -1, 3, 60},  // 30 + 10 + 20
        {"10|20|30", -2, 5, 120},  // 30 + 30 + 10 + 20 + 30
        {"5|0", INT_MIN, 2, 0},
        {"0|5", INT_MIN, 3, 15},
        {"10|20|30", INT_MIN, INT_MAX, INT_MAX},
    };
    for (const PriceCase& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.prices + "\" sold " + std::to_string(c.sold) + " count " +
                     std::to_string(c.count));
        EXPECT_EQ(util::tierPrice(c.sold, c.count, c.prices), c.expected);
    }
}

TEST(TierPrice, TiersAndTheLogOfANegativeOne) {
    std::vector<std::string> lines;
    // The sink captures the local list by reference, so the previous sink is put back before the
    // test ends.
    auto previous = engine::setLogSink([&](const std::string& l) { lines.push_back(l); });
    EXPECT_EQ(util::parseTierPrices("10|20|30"), (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(util::parseTierPrices(""), (std::vector<int>{0}));
    EXPECT_EQ(util::parseTierPrices("|"), (std::vector<int>{0, 0}));
    EXPECT_EQ(util::parseTierPrices("5|"), (std::vector<int>{5, 5}));
    EXPECT_TRUE(lines.empty());
    // The negative price becomes 0 first, so the piece without a number after it repeats 0 and not
    // 3.
    EXPECT_EQ(util::parseTierPrices("3|-5|x"), (std::vector<int>{3, 0, 0}));
    engine::setLogSink(previous);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("-5"), std::string::npos);
}

// The running sum must give what lowering the count one by one from the stock gives.
TEST(TierPrice, AffordableUnitsAgreeWithLoweringTheCount) {
    const char* texts[] = {"10|20|30", "0", "", "7", "0|0|5", "5|1|9|2", "100|1"};
    for (const char* text : texts) {
        const std::vector<int> tiers = util::parseTierPrices(text);
        // Starting below 0 makes the runs cross from the last price into the first tier.
        for (int sold = -4; sold <= 5; ++sold)
            for (int most = 0; most <= 12; ++most)
                for (int64_t balance : {0, 1, 9, 10, 29, 30, 75, 90, 1000}) {
                    // The slow reference answer: lower the count until the balance covers the sum.
                    int n = most;
                    while (n >= 1 && balance < util::tierPriceSum(tiers, sold, n)) --n;
                    ASSERT_EQ(util::affordableUnits(tiers, sold, most, balance), std::max(n, 0))
                        << text << " sold " << sold << " most " << most << " balance " << balance;
                }
    }
    // 10 + 20 leaves 970, which buys 32 more at 30: 34 units for 990.
    EXPECT_EQ(util::affordableUnits(util::parseTierPrices("10|20|30"), 0, 10000, 1000), 34);
    EXPECT_EQ(util::affordableUnits(util::parseTierPrices("0"), 0, INT_MAX, 0), INT_MAX);
    EXPECT_EQ(util::affordableUnits(util::parseTierPrices("1"), 0, INT_MAX, int64_t{1} << 40), INT_MAX);
    EXPECT_EQ(util::affordableUnits(util::parseTierPrices("1"), 0, 5, -1), 0);
    // Before the first tier every unit costs the last price.
    EXPECT_EQ(util::affordableUnits(util::parseTierPrices("1|1000"), -2, 3, 2001), 3);
    // Units -2 and -1 cost 1000 each and unit 0 costs 1, so three need 2001 and 2000 buys two.
    EXPECT_EQ(util::affordableUnits(util::parseTierPrices("1|1000"), -2, 3, 2000), 2);
    EXPECT_EQ(util::affordableUnits(util::parseTierPrices("1|1000"), -2, 3, 1999), 1);
    // The indexes run from INT_MIN to -2, so each unit takes the last price, 0, and the tier of 1
    // is not reached.
    EXPECT_EQ(util::affordableUnits(util::parseTierPrices("1|0"), INT_MIN, INT_MAX, 0), INT_MAX);
}

}  // namespace tierpricetest
