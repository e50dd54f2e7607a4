// The tier price rule on arbitrary text and counts: never negative, never past the int range,
// the affordable count within the stock and paid for by the balance, one more unit not.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "util/TierPrice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLogs();
    if (size < 12) return 0;
    int32_t sold = 0;
    int32_t count = 0;
    int32_t balance = 0;
    std::memcpy(&sold, data, 4);
    std::memcpy(&count, data + 4, 4);
    std::memcpy(&balance, data + 8, 4);
    const std::string_view text(reinterpret_cast<const char*>(data + 12), size - 12);
    const std::vector<int> tiers = util::parseTierPrices(text);
    if (tiers.empty()) __builtin_trap();
    for (int t : tiers)
        if (t < 0) __builtin_trap();
    const int price = util::tierPrice(sold, count, text);
    if (price < 0 || (count <= 0 && price != 0)) __builtin_trap();
    if (price != util::tierPriceSum(tiers, sold, count)) __builtin_trap();
    const int most = count;
    const int units = util::affordableUnits(tiers, sold, most, balance);
    if (units < 0 || units > (most > 0 ? most : 0)) __builtin_trap();
    if (units > 0 && util::tierPriceSum(tiers, sold, units) > balance) __builtin_trap();
    // A saturated sum says nothing about the next unit.
    if (units < most) {
        const int next = util::tierPriceSum(tiers, sold, units + 1);
        if (next <= balance && next < INT_MAX) __builtin_trap();
    }
    return 0;
}
