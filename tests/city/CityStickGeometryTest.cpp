/*
 * Drives the stick's geometry with plain points and no scene or input system, so the expected
 * numbers can be worked out by hand. The tests start from the same panel and follow one touch
 * through begin, knob and end, reading the public fields after a call. Angles are in radians,
 * counted counterclockwise from the right, while the arrow's rotation is in degrees with the
 * opposite sign.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "GameCity/HUD/CityStickGeometry.h"

namespace {

// A panel of 400 x 300 at the screen's bottom left, the rest spot at (200, 150), radius 100.
CityStickGeometry stick() {
    CityStickGeometry g;
    g.setup(engine::Size(400, 300), engine::Vec2(0, 0), engine::Vec2(200, 150), 100.0f);
    return g;
}

float distance(engine::Vec2 a, engine::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

TEST(CityStickGeometry, StartAreaIsThePanelAndAMarginOf300LeftAndBelow) {
    const CityStickGeometry g = stick();
    struct Case {
        engine::Vec2 p;
        bool taken;
    };
    // The edges themselves count as inside: x runs from -300 to 400 and y from -300 to 300, so one
    // unit past an edge is refused.
    const Case cases[] = {
        {{-250, 100}, true}, {{-350, 100}, false}, {{100, -300}, true}, {{100, -301}, false},
        {{400, 300}, true},  {{401, 100}, false},  {{100, 301}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(g.inStartArea(c.p), c.taken) << c.p.x << "," << c.p.y;
}

TEST(CityStickGeometry, FixedCentreStaysHomeAndFreeCentreIsClampedInside) {
    CityStickGeometry fixed = stick();
    fixed.begin(1, engine::Vec2(-200, 40), true);
    EXPECT_FLOAT_EQ(fixed.base.x, 200.0f);
    EXPECT_FLOAT_EQ(fixed.base.y, 150.0f);

    // A touch at the panel's left edge: the centre sits radius + 20 in from the screen edge.
    CityStickGeometry free = stick();
    free.begin(1, engine::Vec2(0, 150), false);
    EXPECT_FLOAT_EQ(free.base.x, 120.0f);
    EXPECT_FLOAT_EQ(free.base.y, 150.0f);
    free.end(engine::Vec2(300, 300));
    // The free centre stays 100 + 20 away from the panel's edges, so x is held to 120..280 and y
    // to 120..180; (399, 299) lands on the far corner of that range.
    free.begin(2, engine::Vec2(399, 299), false);
    EXPECT_FLOAT_EQ(free.base.x, 280.0f);
    EXPECT_FLOAT_EQ(free.base.y, 180.0f);
}

TEST(CityStickGeometry, AFarDragKeepsKnobAndArrowOnTheCircle) {
    CityStickGeometry g = stick();
    // The offset (120, 160) is 200 long, so the knob is pulled back to (60, 80) from the centre
    // while the angle stays about 53.13 degrees.
    g.begin(1, engine::Vec2(200, 150) + engine::Vec2(120, 160), true);  // twice the radius
    EXPECT_FALSE(g.atRest);
    EXPECT_NEAR(distance(g.knobPos, g.base), 100.0f, 1e-3f);
    EXPECT_NEAR(distance(g.arrowPos, g.base), 100.0f, 1e-3f);
    EXPECT_NEAR(g.angle, std::atan2(160.0f, 120.0f), 1e-5f);
    EXPECT_NEAR(g.arrowRotation, -g.angle * 180.0f / 3.1415927f, 1e-4f);
    // Inside the circle the knob is under the finger, the arrow still on the circle.
    g.knob(engine::Vec2(230, 110));
    EXPECT_FLOAT_EQ(g.knobPos.x, 230.0f);
    EXPECT_FLOAT_EQ(g.knobPos.y, 110.0f);
    EXPECT_NEAR(distance(g.arrowPos, g.base), 100.0f, 1e-3f);
    EXPECT_LT(g.angle, 0.0f);  // below the centre
}

TEST(CityStickGeometry, AnglesCoverTheCircle) {
    struct Case {
        engine::Vec2 offset;
        float degrees;
    };
    // Straight left must come out as +180 and down-left as -135, not 225: the comparison does not
    // wrap around the circle.
    const Case cases[] = {{{50, 0}, 0}, {{0, 50}, 90}, {{-50, 0}, 180}, {{0, -50}, -90}, {{-50, -50}, -135}, {{50, 50}, 45}};
    for (const auto& c : cases) {
        CityStickGeometry g = stick();
        g.begin(1, g.bgHome + c.offset, true);
        EXPECT_NEAR(g.angle * 180.0f / 3.1415927f, c.degrees, 1e-3f) << c.offset.x << "," << c.offset.y;
    }
}

TEST(CityStickGeometry, ATouchExactlyAtTheCentreKeepsAngleAndRestFlag) {
    CityStickGeometry g = stick();
    // A zero offset has no direction to normalise, so the previous angle has to stand and no NaN
    // may reach the arrow.
    g.begin(1, g.bgHome, true);
    EXPECT_TRUE(g.atRest);
    EXPECT_FLOAT_EQ(g.angle, 0.0f);
    EXPECT_FALSE(std::isnan(g.arrowPos.x));
    g.knob(g.bgHome + engine::Vec2(0, 40));
    const float up = g.angle;
    g.knob(g.bgHome);
    EXPECT_FALSE(g.atRest);
    EXPECT_FLOAT_EQ(g.angle, up);
    EXPECT_FALSE(std::isnan(g.arrowRotation));
}

TEST(CityStickGeometry, ALiftAtTheScreenEdgeHoldsTheDirection) {
    CityStickGeometry g = stick();
    g.begin(1, g.bgHome + engine::Vec2(-60, 0), true);
    // Lifting at x = 10 returns false: the touch is released, yet the stick stays active and keeps
    // pointing left until a later touch ends well inside the panel.
    EXPECT_FALSE(g.end(engine::Vec2(10, 200)));
    EXPECT_EQ(g.touchId, -1);
    EXPECT_TRUE(g.active);
    EXPECT_FALSE(g.atRest);
    EXPECT_NEAR(g.angle, 3.1415927f, 1e-5f);
    g.begin(2, g.bgHome + engine::Vec2(0, 60), true);
    EXPECT_TRUE(g.end(engine::Vec2(200, 200)));
    EXPECT_FALSE(g.active);
    EXPECT_TRUE(g.atRest);
    EXPECT_FLOAT_EQ(g.angle, 0.0f);
}

}  // namespace
