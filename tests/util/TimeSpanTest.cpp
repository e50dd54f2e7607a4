/*
 * Checks that splitMillis breaks milliseconds into days, hours, minutes and seconds, dropping part
 * seconds toward zero so that -1500 gives -1, and that millisUntil subtracts now from an end
 * without leaving the 64-bit range.
 */
#include <gtest/gtest.h>

#include <climits>

#include "util/TimeSpan.h"

namespace {

TEST(TimeSpanTest, SplitsIntoDaysHoursMinutesSeconds) {
    struct Case {
        int64_t ms;
        int64_t total, days, hours, minutes, seconds;
    };
    const Case cases[] = {
        {90061000, 90061, 1, 1, 1, 1},
        {3599999, 3599, 0, 0, 59, 59},
        {500, 0, 0, 0, 0, 0},
        {-1500, -1, 0, 0, 0, -1},
        // Far beyond 32 bits of seconds in milliseconds: no wrap.
        {int64_t{400} * 86400 * 1000 * 100, int64_t{400} * 86400 * 100, 40000, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const util::TimeSpan t = util::splitMillis(c.ms);
        EXPECT_EQ(t.totalSeconds, c.total) << c.ms;
        EXPECT_EQ(t.days, c.days) << c.ms;
        EXPECT_EQ(t.hours, c.hours) << c.ms;
        EXPECT_EQ(t.minutes, c.minutes) << c.ms;
        EXPECT_EQ(t.seconds, c.seconds) << c.ms;
    }
    // The totals include the larger units: 90000 seconds are 1 day and 1 hour, thus 25 hours.
    EXPECT_EQ(util::splitMillis(90000000).totalHours(), 25);
    EXPECT_EQ(util::splitMillis(61000).totalMinutes(), 1);
}

TEST(TimeSpanTest, TheSpanToAnEndIsHeldToTheRange) {
    EXPECT_EQ(util::millisUntil(5000, 2000), 3000);
    // INT64_MIN - 1000 does not fit, so the result stays at the lower bound.
    EXPECT_EQ(util::millisUntil(INT64_MIN, 1000), INT64_MIN);
    EXPECT_EQ(util::millisUntil(INT64_MAX, -1000), INT64_MAX);
}

}  // namespace
