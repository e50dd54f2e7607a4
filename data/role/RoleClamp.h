#pragma once

// Arithmetic on values that came from the server: done in 64 bits and saturated to int32,
// so a hostile count cannot wrap into a plausible one.

#include <cstdint>
#include <limits>

namespace data {

inline int32_t clampToInt32(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

inline int32_t toInt32(uint32_t v) { return clampToInt32(static_cast<int64_t>(v)); }

// A uint64 time or count as int64: past the signed range it is the largest, never negative.
inline int64_t toInt64(uint64_t v) {
    return v > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max()
                                                                          : static_cast<int64_t>(v);
}

// The id of a per-level table row, level * 10,000 + the table's offset, counted in 64 bits: 0,
// which names no row, for a level whose id would lie past an int.
inline int32_t levelRowId(int64_t level, int32_t offset) {
    const int64_t id = level * 10000 + offset;
    return id < std::numeric_limits<int32_t>::min() || id > std::numeric_limits<int32_t>::max() ? 0
                                                                                                : static_cast<int32_t>(id);
}

}  // namespace data
