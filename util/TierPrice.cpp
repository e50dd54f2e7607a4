/*
 * A price text becomes a vector of non-negative tiers, and two walks run over it: one sums the
 * price of a count, the other counts what a balance buys. Both split the units the same way, into
 * those before tier 0, those with a tier of their own and the rest at the last price. A change to
 * that split in one must be made in the other, or price and affordable count disagree.
 */
#include "util/TierPrice.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "engine/base/Log.h"
#include "util/TextNumber.h"

namespace util {

namespace {

constexpr int64_t kIntMax = std::numeric_limits<int>::max();

int toInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, 0, kIntMax)); }

// a + b for non-negative values, held at the int range (both already are within it).
int64_t addCapped(int64_t a, int64_t b) { return std::min(a + b, kIntMax); }

}  // namespace

std::vector<int> parseTierPrices(std::string_view prices) {
    std::vector<int> tiers;
    int previous = 0;
    size_t start = 0;
    while (true) {
        const size_t bar = prices.find('|', start);
        const std::string_view piece =
            prices.substr(start, bar == std::string_view::npos ? prices.size() - start : bar - start);
        // "10||30" reads as 10, 10, 30.
        if (const std::optional<int64_t> v = leadingInt64(piece)) {
            if (*v < 0) engine::log("tier price %lld below 0 counts 0", static_cast<long long>(*v));
            previous = toInt(*v);
        }
        tiers.push_back(previous);
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    return tiers;
}

int tierPriceSum(const std::vector<int>& tiers, int sold, int count) {
    if (count <= 0 || tiers.empty()) return 0;
    const int64_t end = static_cast<int64_t>(sold) + count;
    const int64_t last = static_cast<int64_t>(tiers.size()) - 1;
    const int64_t unit = tiers.back();
    int64_t sum = 0;
    // Division tests for overflow before the multiplication, and a unit of 0 skips it. With sum
    // 2147483600 and unit 30 there is room for one more, so n = 2 gives the maximum.
    auto addLast = [&sum, unit](int64_t n) { sum = unit != 0 && n > (kIntMax - sum) / unit ? kIntMax : sum + n * unit; };
    int64_t k = sold;
    // Units before the first tier cost the last price, as those past the end do.
    if (k < 0) {
        addLast(std::min<int64_t>(end, 0) - k);
        k = 0;
    }
    // For tiers 10, 20, 30 with sold 1 and count 3, the loop adds 20 and the last two units add
    // 60, giving 80.
    for (; k < end && k < last; ++k) sum = addCapped(sum, tiers[static_cast<size_t>(k)]);
    if (k < end) addLast(end - k);
    return toInt(sum);
}

int tierPrice(int sold, int count, std::string_view prices) {
    if (count <= 0) return 0;
    return tierPriceSum(parseTierPrices(prices), sold, count);
}

int affordableUnits(const std::vector<int>& tiers, int sold, int most, int64_t balance) {
    if (most <= 0 || balance < 0 || tiers.empty()) return 0;
    const int64_t last = static_cast<int64_t>(tiers.size()) - 1;
    const int64_t unit = tiers.back();
    int64_t spent = 0;
    int64_t units = 0;
    // Takes up to n units at the last price; false when the balance stopped it short.
    auto takeLast = [&](int64_t n) {
        // spent never exceeds balance, so the quotient is not negative.
        const int64_t more = unit == 0 ? n : std::min(n, (balance - spent) / unit);
        units += more;
        spent += more * unit;
        return more == n;
    };
    int64_t k = sold;
    if (k < 0) {
        if (!takeLast(std::min<int64_t>(most, -k))) return static_cast<int>(units);
        k = 0;
    }
    for (; units < most && k < last; ++k) {
        // Units are bought in order, so a cheaper tier further on does not count once this one is
        // out of reach.
        if (spent + tiers[static_cast<size_t>(k)] > balance) return static_cast<int>(units);
        spent += tiers[static_cast<size_t>(k)];
        ++units;
    }
    if (units < most) takeLast(most - units);
    return static_cast<int>(units);
}

}  // namespace util
