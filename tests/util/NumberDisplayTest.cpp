/*
 * Checks how a float becomes display text: it is scaled, rounded or given two decimals, and then
 * dressed with an optional sign and percent mark.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "util/NumberDisplay.h"

namespace {

TEST(NumberDisplay, FormsAsATable) {
    // The odd rows: 1.005f is stored slightly below 1.005 and so prints 1.00, NaN prints 0, and
    // values beyond the int range stop at its limits.
    struct Case {
        float value;
        bool decimals, percent, sign;
        // Multiplied in before formatting: 1550 at 0.01 gives 15.50.
        float scale;
        const char* text;
    } cases[] = {
        {1550, true, true, false, 0.01f, "15.50%"},  // hundredths with a percent sign
        {7, false, false, false, 1, "7"},
        {2.5f, false, false, false, 1, "3"},         // halves away from zero
        {-2.5f, false, false, false, 1, "-3"},
        {2.49f, false, false, false, 1, "2"},
        {5, false, true, true, 1, "+5%"},
        {0, false, false, true, 1, "0"},             // no sign on zero
        {-4, false, false, true, 1, "-4"},
        {3, false, false, false, 2, "6"},
        {1.005f, true, false, false, 1, "1.00"},
        {std::numeric_limits<float>::quiet_NaN(), false, false, false, 1, "0"},
        {1e20f, false, false, false, 1, "2147483647"},
        {-1e20f, true, false, false, 1, "-2147483648.00"},
    };
    // The value is streamed so that a failure names its row.
    for (const Case& c : cases)
        EXPECT_EQ(util::getDisplayStr(c.value, c.decimals, c.percent, c.sign, c.scale), c.text) << c.value;
}

}  // namespace
