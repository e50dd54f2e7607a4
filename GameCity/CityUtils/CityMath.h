#pragma once

// The city's trigonometry in whole degrees. The tables are the battle's (KorvoMathUtils): the
// city reads the same integer tables and needs no platform math library but the square root
// of CalcDistance.

#include <cmath>
#include <cstdint>

#include "GameCity/Model/CityVec2.h"
#include "battle/model/KorvoMathUtils.h"

class CityMathUtils {
public:
    static float sinDeg(float x) { return KorvoMathUtils::sinDeg(x); }
    static float cosDeg(float x) { return KorvoMathUtils::cosDeg(x); }
    static float tanDeg(float x) { return KorvoMathUtils::tanDeg(x); }
    static float asinDeg(float x) { return KorvoMathUtils::asinDeg(x); }
    static float acosDeg(float x) { return KorvoMathUtils::acosDeg(x); }
    static float atanDeg(float x) { return KorvoMathUtils::atanDeg(x); }
    static float atan2Deg(float y, float x) { return KorvoMathUtils::atan2Deg(y, x); }
    static float sinRad(float x) { return KorvoMathUtils::sinRad(x); }
    static float cosRad(float x) { return KorvoMathUtils::cosRad(x); }
    static float tanRad(float x) { return KorvoMathUtils::tanRad(x); }
    static float asinRad(float x) { return KorvoMathUtils::asinRad(x); }
    static float acosRad(float x) { return KorvoMathUtils::acosRad(x); }
    static float atanRad(float x) { return KorvoMathUtils::atanRad(x); }
    static float atan2Rad(float y, float x) { return KorvoMathUtils::atan2Rad(y, x); }

    // A negative eps is reported ("isFloatEqual") and compared as given.
    static bool isFloatEqual(float a, float b, float eps);
    static bool isZero(float a, float eps) { return isFloatEqual(a, 0.0f, eps); }
    static float abs(float v) { return v < 0.0f ? -v : v; }
    static int32_t abs(int32_t v) { return KorvoMathUtils::abs(v); }

    // Brings an angle into -179..180 by whole turns.
    static void NormalizeAngle(int& angle);
    static float CalcDistance(const CityVec2& a, const CityVec2& b) {
        const float dx = a.x - b.x;
        const float dy = a.y - b.y;
        return std::sqrt(dx * dx + dy * dy);
    }
};
