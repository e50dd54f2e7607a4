/*
 * Turns a float into display text: the scaled value is bounded first, then printed through a fixed
 * buffer, and the sign and percent marks go around it.
 */
#include "util/NumberDisplay.h"

#include <cmath>
#include <cstdio>

#include "util/SaturatingCast.h"

namespace util {

std::string getDisplayStr(float value, bool twoDecimals, bool percent, bool sign, float scale) {
    if (scale != 1.f) value *= scale;
    // Tested after scaling, because infinity times a zero scale is itself NaN.
    if (std::isnan(value)) value = 0.f;
    std::string out;
    if (sign && value > 0.f) out += '+';
    char buf[64];
    if (twoDecimals) {
        // Out-of-range values would print hundreds of digits; they are held at the int range.
        const double held = std::fmax(-2147483648.0, std::fmin(2147483647.0, static_cast<double>(value)));
        std::snprintf(buf, sizeof buf, "%.2f", held);
    } else {
        // Rounded before the cast, which truncates: 2.5 gives 3.
        const double rounded = std::round(static_cast<double>(value));
        std::snprintf(buf, sizeof buf, "%d", static_cast<int>(korvo_util::saturatingToInt(rounded)));
    }
    out += buf;
    if (percent) out += '%';
    return out;
}

}  // namespace util
