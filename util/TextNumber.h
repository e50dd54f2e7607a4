#pragma once

// Text to number the way the C library's atoi reads it (leading blanks, a sign, digits, and
// whatever follows ignored), but a value out of range saturates instead of being undefined.

#include <cstdint>
#include <limits>
#include <string_view>

namespace util {

inline int64_t textToInt64(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    constexpr uint64_t kLimit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1;
    uint64_t v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const auto digit = static_cast<uint64_t>(text[i] - '0');
        // Checked before the step: v * 10 wraps for some 20-digit texts.
        if (v > (kLimit - digit) / 10) {
            v = kLimit;
            break;
        }
        v = v * 10 + digit;
    }
    if (negative) return v >= kLimit ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(v);
    return v >= kLimit ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(v);
}

inline int textToInt(std::string_view text) {
    const int64_t v = textToInt64(text);
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

}  // namespace util
