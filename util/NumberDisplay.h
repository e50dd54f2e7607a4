#pragma once

// A number as the editors and the card details print it: scaled, with two decimals or rounded
// to a whole number (halves away from zero), an optional "%" after and "+" before a positive
// value. Pure; the map editor's value panel forwards to it.

#include <string>

namespace util {

// `scale` is applied unless it is 1. Whole numbers saturate at the int range; NaN prints 0.
std::string getDisplayStr(float value, bool twoDecimals, bool percent, bool sign, float scale);

}  // namespace util
