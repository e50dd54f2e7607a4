#pragma once

// Text to number the way the C library's atoi reads it (leading blanks, a sign, digits, and
// whatever follows ignored), but a value out of range saturates instead of being undefined;
// and a checked form for texts that must be one whole number and nothing else.

#include <cstdint>
#include <limits>
#include <optional>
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
        v = v * 10 + static_cast<uint64_t>(text[i] - '0');
        if (v >= kLimit) {
            v = kLimit;
            break;
        }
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

// The whole text as a decimal int, read as strtol reads it (leading blanks, a sign, digits);
// nothing when no digit comes, anything follows the digits, or the value leaves the int range.
inline std::optional<int> parseWholeInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size()) return std::nullopt;
    // Beyond both ends of the int range: more digits cannot bring a value back into it.
    constexpr int64_t kLimit = static_cast<int64_t>(std::numeric_limits<int>::max()) + 2;
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        if (v < kLimit) v = v * 10 + (text[i] - '0');
    }
    if (negative) v = -v;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(v);
}

}  // namespace util
