#pragma once

// Text to number the way the C library's atoi reads it (leading blanks, a sign, digits, and
// whatever follows ignored), but a value out of range saturates instead of being undefined.
// The checked forms answer none where strtol's end pointer or range would say no.

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace util {

namespace detail {

struct NumberRead {
    int64_t value = 0;  // saturated at the 64-bit range
    size_t end = 0;     // just past the last digit; 0 when there are none
    bool digits = false;
    bool outOfRange = false;
};

inline NumberRead readNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    constexpr uint64_t kLimit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1;
    NumberRead r;
    uint64_t v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        r.digits = true;
        const auto digit = static_cast<uint64_t>(text[i] - '0');
        // Checked before the step: v * 10 would wrap for 20 digits and more.
        if (r.outOfRange || v > (kLimit - digit) / 10) {
            r.outOfRange = true;
            continue;
        }
        v = v * 10 + digit;
    }
    if (!negative && v == kLimit) r.outOfRange = true;
    if (r.outOfRange) r.value = negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    else if (v == kLimit) r.value = std::numeric_limits<int64_t>::min();
    else r.value = negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
    r.end = r.digits ? i : 0;
    return r;
}

}  // namespace detail

inline int64_t textToInt64(std::string_view text) { return detail::readNumber(text).value; }

inline int textToInt(std::string_view text) {
    const int64_t v = textToInt64(text);
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// The leading integer as a 32-bit value; 0 when it does not fit, as a checked conversion that
// failed would leave it.
inline int32_t textToInt32OrZero(std::string_view text) {
    const int64_t v = textToInt64(text);
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return 0;
    return static_cast<int32_t>(v);
}

// The number the text starts with, saturated as textToInt64 does; none without digits.
inline std::optional<int64_t> leadingInt64(std::string_view text) {
    const detail::NumberRead r = detail::readNumber(text);
    if (!r.digits) return std::nullopt;
    return r.value;
}

// The whole text as one number (leading blanks allowed, as strtol skips them); none without
// digits, with anything after them, or out of the 64-bit range.
inline std::optional<int64_t> parseWholeInt64(std::string_view text) {
    const detail::NumberRead r = detail::readNumber(text);
    if (!r.digits || r.end != text.size() || r.outOfRange) return std::nullopt;
    return r.value;
}

// The same for an int: none outside the int range too.
inline std::optional<int> parseWholeInt(std::string_view text) {
    const std::optional<int64_t> v = parseWholeInt64(text);
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(*v);
}

}  // namespace util
