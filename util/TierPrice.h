#pragma once

// Shop prices that rise with the units bought: "10|20|30" means the first unit ever bought
// costs 10, the second 20, the third and every later one 30. One reading for every shop page
// so that the list, the buy window and the affordable count agree.

#include <cstdint>
#include <string_view>
#include <vector>

namespace util {

// Each piece between "|" read as "%d" reads it (blanks, a sign, digits), saturated at the int
// range; a piece without a number repeats the previous tier (0 before the first), a negative
// one counts 0 with a log line. Never empty: "" is the one tier 0.
std::vector<int> parseTierPrices(std::string_view prices);

// The price of `count` units after `sold` were bought: unit k costs tier k, and the last tier
// when k is at or past the end or negative. 0 for a count of 0 or less. Summed in 64 bits and
// saturated to the int range; the work is bounded by the tier count, not by `count`.
int tierPriceSum(const std::vector<int>& tiers, int sold, int count);
int tierPrice(int sold, int count, std::string_view prices);

// The most units, at most `most`, whose price after `sold` stays within `balance`; 0 when not
// even one is. One running sum over the tiers.
int affordableUnits(const std::vector<int>& tiers, int sold, int most, int64_t balance);

}  // namespace util
