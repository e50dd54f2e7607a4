/*
 * Checks the conversion of floats and doubles to a 32-bit int: NaN gives 0, values out of range
 * stop at the nearest limit, and the rest lose their fraction towards zero.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "util/SaturatingCast.h"

using korvo_util::saturatingToInt;

// Floats just below 2^31 are 128 apart, so the largest one in range is 2147483520. The literal
// 16777217 already becomes 16777216 as a float, before the cast sees it.
TEST(SaturatingCast, FloatEdges) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float in;
        int32_t out;
    } cases[] = {
        {std::nanf(""), 0},
        {-std::nanf(""), 0},
        {inf, kMax},
        {-inf, kMin},
        {2147483648.0f, kMax},             // 2^31
        {-2147483648.0f, kMin},            // -2^31 is in range
        {std::nextafterf(2147483648.0f, 0.0f), 2147483520},  // largest float below 2^31
        {-4294967296.0f, kMin},
        {1e30f, kMax},
        {0.0f, 0},
        {-0.0f, 0},
        {0.999f, 0},
        {-0.999f, 0},
        {28.65f, 28},
        {-30.5f, -30},
        {16777217.0f, 16777216},
    };
    for (const auto& c : cases) EXPECT_EQ(saturatingToInt(c.in), c.out) << c.in;
}

TEST(SaturatingCast, DoubleEdges) {
    EXPECT_EQ(saturatingToInt(std::nan("")), 0);
    EXPECT_EQ(saturatingToInt(2147483647.0), 2147483647);
    // A double can hold a fraction at the limit; it is cut off and the result still fits.
    EXPECT_EQ(saturatingToInt(2147483647.9), 2147483647);
    EXPECT_EQ(saturatingToInt(2147483648.0), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(saturatingToInt(-2147483648.9), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(saturatingToInt(-2147483649.0), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(saturatingToInt(-1.5), -1);
    // Evaluated while compiling, so the cast has to stay constexpr.
    static_assert(saturatingToInt(3.9f) == 3, "usable in constant expressions");
}
