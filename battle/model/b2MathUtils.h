#pragma once

// The physics side's twin of KorvoMathUtils, with the same tables and steps, plus the two
// other physics additions the battle shares: rotations from the tables and an edge shape's
// skin radius. Box2D itself comes from the system as published, so its own internal
// rotations (body creation with an angle, SetTransform, the solvers) stay on libm; our code
// builds every rotation it makes through MakeRot.

#include <box2d/box2d.h>

#include <cstdint>

#include "battle/model/KorvoMathUtils.h"

class b2MathUtils {
public:
    static bool isFloatEqual(float a, float b, float eps) { return KorvoMathUtils::isFloatEqual(a, b, eps); }
    static bool isZero(float a, float eps) { return KorvoMathUtils::isZero(a, eps); }
    static float abs(float v) { return KorvoMathUtils::abs(v); }
    static int32_t abs(int32_t v) { return KorvoMathUtils::abs(v); }

    static float sinDeg(float x) { return KorvoMathUtils::sinDeg(x); }
    static float cosDeg(float x) { return KorvoMathUtils::cosDeg(x); }
    static float tanDeg(float x) { return KorvoMathUtils::tanDeg(x); }
    static float sinRad(float x) { return KorvoMathUtils::sinRad(x); }
    static float cosRad(float x) { return KorvoMathUtils::cosRad(x); }
    static float tanRad(float x) { return KorvoMathUtils::tanRad(x); }

    // Unlike the battle's: 0 outside [-1, 1] instead of clamping, and no NaN rule in acos.
    static float asinDeg(float x);
    static float acosDeg(float x) { return 90.0f - asinDeg(x); }
    static float asinRad(float x) { return asinDeg(x) * KorvoMathUtils::kRadPerDeg; }
    static float acosRad(float x) { return (90.0f - asinDeg(x)) * KorvoMathUtils::kRadPerDeg; }

    static float atanDeg(float x) { return KorvoMathUtils::atanDeg(x); }
    static float atanRad(float x) { return KorvoMathUtils::atanRad(x); }
    static float atan2Deg(float y, float x) { return KorvoMathUtils::atan2Deg(y, x); }
    static float atan2Rad(float y, float x) { return KorvoMathUtils::atan2Rad(y, x); }

    // The rotation of an angle in radians: always a whole number of degrees (the angle is
    // truncated after conversion), so any angle strictly between -1 and 1 degree is the identity.
    static b2Rot MakeRot(float angleRad);
    static b2Transform MakeTransform(const b2Vec2& p, float angleRad);
};

// The skin radius of an edge shape (the library's default is the polygon skin).
inline void b2EdgeShapeSetRadius(b2EdgeShape& shape, float r) { shape.m_radius = r; }
