#include "GameCity/CityUtils/CityMath.h"

#include "GameCity/CityUtils/CityAssert.h"

bool CityMathUtils::isFloatEqual(float a, float b, float eps) {
    if (eps < 0.0f) CITY_ASSERT("GameCity/CityUtils/CityMath", "isFloatEqual");
    if (eps == 0.0f) return a == b;
    return b - eps <= a && a <= b + eps;
}

void CityMathUtils::NormalizeAngle(int& angle) {
    // One remainder instead of a loop of turns: any int is one step from the range.
    int r = angle % 360;
    if (r > 180) r -= 360;
    if (r <= -180) r += 360;
    angle = r;
}
