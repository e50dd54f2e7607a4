/*
 * Checks the number readers of util on tables of texts, each row giving the expected result of two
 * readers or of one. textToInt64 and textToInt answer 0 when there is no number and hold large
 * values to the range of their type. leadingInt64, parseWholeInt64 and parseWholeInt return an
 * optional, so a caller can tell "0" from no number at all.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <string>

#include "util/TextNumber.h"

namespace {

TEST(TextNumber, ReadsLikeAtoiAndSaturates) {
    struct Case {
        const char* text;
        int64_t as64;
        // The same text held to int: 3000000000 fits 64 bits but gives INT_MAX here.
        int as32;
    };
    const Case cases[] = {
        {"42", 42, 42},
        {"  -17xyz", -17, -17},
        {"+8", 8, 8},
        {"", 0, 0},
        {"abc", 0, 0},
        {"-", 0, 0},
        {"3000000000", 3000000000LL, INT_MAX},
        {"-3000000000", -3000000000LL, INT_MIN},
        {"99999999999999999999999", INT64_MAX, INT_MAX},
        {"-99999999999999999999999", INT64_MIN, INT_MIN},
        {"-9223372036854775808", INT64_MIN, INT_MIN},
        {"9223372036854775807", INT64_MAX, INT_MAX},
        {"9223372036854775808", INT64_MAX, INT_MAX},
        // Twenty digits and more: the step to the next digit would wrap past 2^64.
        {"20000000000000000000", INT64_MAX, INT_MAX},
        {"18446744073709551617", INT64_MAX, INT_MAX},
        {"-20000000000000000000", INT64_MIN, INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(util::textToInt64(c.text), c.as64);
        EXPECT_EQ(util::textToInt(c.text), c.as32);
    }
}

// The checked forms answer where strtol would (leading blanks skipped, a sign, digits) and say
// none where its end pointer or its range would say no.
TEST(TextNumber, CheckedFormsSayNoneWhereStrtolWould) {
    struct Case {
        const char* text;
        // The number at the front, whatever follows it: "12abc" gives 12. A value out of range is
        // clamped, not refused.
        std::optional<int64_t> leading;
        // None if anything follows the digits, even a blank, or if the value is out of range. So
        // 9223372036854775808 is none here while the leading form gives INT64_MAX.
        std::optional<int64_t> whole;
    };
    const Case cases[] = {
        {"42", 42, 42},
        {"-7", -7, -7},
        {"+8", 8, 8},
        {" \t12", 12, 12},
        {"0", 0, 0},
        {"12 ", 12, std::nullopt},
        {"12abc", 12, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"   ", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"+-3", std::nullopt, std::nullopt},
        {"- 3", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
        {"9223372036854775807", INT64_MAX, INT64_MAX},
        {"-9223372036854775808", INT64_MIN, INT64_MIN},
        {"9223372036854775808", INT64_MAX, std::nullopt},
        {"-9223372036854775809", INT64_MIN, std::nullopt},
        {"99999999999999999999999x", INT64_MAX, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(util::leadingInt64(c.text), c.leading);
        EXPECT_EQ(util::parseWholeInt64(c.text), c.whole);
    }
}

// Range is judged by value and not by the number of digits: "-00000000000000000000012" is -12,
// while 2147483648, one past INT_MAX, is none. "0x10" is none because reading stops at the x.
TEST(TextNumber, WholeIntTakesOnlyAWholeNumberInRange) {
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    const Case cases[] = {
        {"42", 42},
        {"-7", -7},
        {"+8", 8},
        {" \t9", 9},  // leading blanks, as the C library reads them
        {"-0", 0},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"-", std::nullopt},
        {"+", std::nullopt},
        {"5x", std::nullopt},
        {"5 ", std::nullopt},
        {"0x10", std::nullopt},
        {"1-2", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"-00000000000000000000012", -12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(util::parseWholeInt(c.text), c.value);
    }
}

}  // namespace
