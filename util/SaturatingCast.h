#pragma once

// The one float-to-int conversion of the battle: truncation toward zero that saturates at
// the int32 limits instead of being undefined, and gives 0 for NaN. Every client must turn
// the same float into the same int, whatever the compiler would do with a plain cast.

#include <cstdint>
#include <limits>

namespace korvo_util {

constexpr int32_t saturatingToInt(float v) {
    if (v != v) return 0;
    // 2^31 is exactly representable; anything at or above it is out of range.
    if (v >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

constexpr int32_t saturatingToInt(double v) {
    if (v != v) return 0;
    if (v >= 2147483648.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

}  // namespace korvo_util
