#pragma once

// A span of milliseconds as the countdowns show it: whole days, hours of the day, minutes of
// the hour and seconds of the minute, in 64 bits so that no far end time wraps.

#include <cstdint>
#include <climits>

namespace util {

struct TimeSpan {
    int64_t totalSeconds = 0;  // truncated toward zero
    int64_t days = 0;
    int64_t hours = 0;    // of the day, 0 to 23
    int64_t minutes = 0;  // of the hour
    int64_t seconds = 0;  // of the minute
    int64_t totalHours() const { return totalSeconds / 3600; }
    int64_t totalMinutes() const { return totalSeconds / 60; }
};

// end - now, held to the 64-bit range: end times come from outside and may be anything.
constexpr int64_t millisUntil(int64_t end, int64_t now) {
    int64_t left = 0;
    if (!__builtin_sub_overflow(end, now, &left)) return left;
    return end < now ? INT64_MIN : INT64_MAX;
}

// Negative spans split with their signs, truncated toward zero, as the pages compare them.
constexpr TimeSpan splitMillis(int64_t millis) {
    TimeSpan t;
    t.totalSeconds = millis / 1000;
    t.days = t.totalSeconds / 86400;
    t.hours = t.totalSeconds / 3600 % 24;
    t.minutes = t.totalSeconds / 60 % 60;
    t.seconds = t.totalSeconds % 60;
    return t;
}

}  // namespace util
