/*
 * Takes the arcsine of the magnitude and puts the sign back, and builds Box2D rotations and
 * transforms from this class's own sine and cosine.
 */
#include "battle/model/b2MathUtils.h"

float b2MathUtils::asinDeg(float x) {
    if (x < -1.0f || x > 1.0f) return 0.0f;
    const float sign = x < 0.0f ? -1.0f : 1.0f;
    return sign * KorvoMathUtils::asinOfMagnitude(abs(x));
}

b2Rot b2MathUtils::MakeRot(float angleRad) {
    b2Rot r;
    r.s = sinRad(angleRad);
    r.c = cosRad(angleRad);
    return r;
}

b2Transform b2MathUtils::MakeTransform(const b2Vec2& p, float angleRad) {
    b2Transform t;
    t.p = p;
    t.q = MakeRot(angleRad);
    return t;
}
