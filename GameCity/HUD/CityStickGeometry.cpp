/*
 * Computes the stick's state from touch points. setup stores the rest measures, begin picks the
 * centre, knob derives the angle and the knob and arrow places, and end lets go. The angle
 * outlives a knob step without direction and a lift at the screen edge, which is how a held stick
 * keeps its course.
 */
#include "GameCity/HUD/CityStickGeometry.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kStickPi = 3.1415927f;
}

void CityStickGeometry::setup(const engine::Size& size, const engine::Vec2& pos, const engine::Vec2& home, float r) {
    panelSize = size;
    panelPos = pos;
    bgHome = home;
    base = home;
    radius = r;
    knobPos = home;
    arrowPos = home;
}

bool CityStickGeometry::inStartArea(const engine::Vec2& p) const {
    return p.x >= -kStartMargin && p.x <= panelSize.width && p.y >= -kStartMargin && p.y <= panelSize.height;
}

void CityStickGeometry::begin(int id, const engine::Vec2& p, bool fixedCentre) {
    touchId = id;
    active = true;
    if (fixedCentre) {
        base = bgHome;
    } else {
        // With radius 100 and inset 20, a panel 400 wide at x 0 allows 120..280: a touch at x 50
        // gets its centre at 120.
        const float loX = radius + kFreeCentreInset - panelPos.x;
        const float hiX = panelSize.width - kFreeCentreInset - radius;
        const float loY = radius + kFreeCentreInset - panelPos.y;
        const float hiY = panelSize.height - kFreeCentreInset - radius;
        // A panel too small for the bounds keeps the lower one.
        base.x = std::max(loX, std::min(p.x, hiX));
        base.y = std::max(loY, std::min(p.y, hiY));
    }
    knob(p);
}

bool CityStickGeometry::getRad(const engine::Vec2& from, const engine::Vec2& to, float& out) {
    const float vx = to.x - from.x;
    const float vy = to.y - from.y;
    const float length = std::sqrt(vx * vx + vy * vy);
    if (!(length > 0.0f)) return false;
    // acos covers 0..pi, so the sign comes from y: straight down gives pi/2, then -pi/2. The clamp
    // keeps a quotient rounded past 1 from yielding NaN.
    float a = std::acos(std::clamp(vx / length, -1.0f, 1.0f));
    if (to.y < from.y) a = -a;
    out = a;
    return true;
}

engine::Vec2 CityStickGeometry::getAngelePosition(float length, float a) {
    return engine::Vec2(length * std::cos(a), length * std::sin(a));
}

void CityStickGeometry::knob(const engine::Vec2& p) {
    const float vx = p.x - base.x;
    const float vy = p.y - base.y;
    float a = angle;
    if (getRad(base, p, a)) {
        atRest = false;
        angle = a;
    }
    const engine::Vec2 onCircle = base + getAngelePosition(radius, angle);
    // With radius 50, a touch 80 from the base puts the knob at 50, while one 20 away leaves it
    // under the finger; the arrow sits at 50 both times.
    knobPos = vx * vx + vy * vy >= radius * radius ? onCircle : p;
    arrowPos = onCircle;
    arrowRotation = -angle * 180.0f / kStickPi;
}

bool CityStickGeometry::end(const engine::Vec2& screen) {
    touchId = -1;
    if (screen.x < kEdgeLift || screen.y < kEdgeLift) return false;
    active = false;
    atRest = true;
    angle = 0.0f;
    base = bgHome;
    return true;
}
