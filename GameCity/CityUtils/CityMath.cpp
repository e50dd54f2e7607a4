#include "GameCity/CityUtils/CityMath.h"

#include <cmath>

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

float CityMathUtils::CalcDistance(const CityVec2& a, const CityVec2& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}
