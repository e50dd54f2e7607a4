#pragma once

// What the backpack and its dialogs read of an item row, and the toasts of an answered use or
// sale.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"

namespace bagrows {

inline constexpr int kTextUsed = 40321;
inline constexpr int kTextSold = 40322;

inline const config::item::BaseItemConfig* rowOf(int id) {
    return zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(id);
}
inline int typeOf(const config::item::BaseItemConfig& r) { return r.Classification[0]; }
inline int subTypeOf(const config::item::BaseItemConfig& r) { return r.Classification[1]; }
inline int sellMoneyOf(const config::item::BaseItemConfig& r) { return r.Prices[0]; }
inline int sellPriceOf(const config::item::BaseItemConfig& r) { return r.Prices[1]; }
// A count times a price, or a sum, held to the int range.
inline int clampToInt(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace bagrows
