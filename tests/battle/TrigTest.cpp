/*
 * Pins the results of degree-based trigonometry read from tables in units of 1/65536. An angle
 * loses its fraction toward zero before the lookup, so answers step once per whole degree. Exact
 * comparison guards table entries and fallbacks, while sweeps against the standard library allow
 * one table unit of error. The arc functions are checked both by result and by the table slot they
 * pick. The last test carries the same tables into Box2D rotations.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "battle/model/KorvoMathUtils.h"
#include "battle/model/MathTables.h"
#include "battle/model/b2MathUtils.h"
#include "util/SaturatingCast.h"

using K = KorvoMathUtils;

// Truncation is toward zero on both sides: 29.99 reads 29 degrees and -30.5 reads -30.
// Out-of-range input saturates to an int first, so 1e30 answers as the largest int does. For 3e9
// the sum wraps to -2147483559, which becomes the float -2147483520, the same float the expected
// argument rounds to. The tangent at 90 is 0, not an infinity.
TEST(KorvoMath, SineAndCosineCases) {
    const float s1 = 1144.0f / 65536.0f;
    const struct {
        float got, want;
    } cases[] = {
        {K::sinDeg(29.99f), 0.48480224609375f},
        {K::sinDeg(30.0f), 0.5f},
        {K::sinDeg(-30.5f), -0.5f},
        {K::cosDeg(90.0f), 0.0f},
        {K::cosDeg(-1.0f), 65526.0f / 65536.0f},
        {K::sinDeg(720.9f), 0.0f},
        {K::sinDeg(359.0f), -s1},
        {K::sinDeg(181.0f), -s1},
        {K::sinDeg(91.0f), 65526.0f / 65536.0f},
        {K::tanDeg(90.0f), 0.0f},
        {K::tanDeg(45.0f), 1.0f},
        {K::sinDeg(std::nanf("")), 0.0f},
        {K::sinDeg(1e30f), K::sinDeg(2147483647.0f)},
        {K::cosDeg(3e9f), K::sinDeg(static_cast<float>(-2147483647 - 1 + 90))},  // trunc + 90 wraps
        {K::sinRad(0.5f), 30767.0f / 65536.0f},  // 28 degrees
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
    for (int d = -720; d <= 720; ++d) {
        const float s = K::sinDeg(static_cast<float>(d));
        EXPECT_LE(std::fabs(s - static_cast<float>(std::sin(d * M_PI / 180.0))), 1.0f / 65536.0f) << d;
    }
}

// The cosine reads sin(trunc(x) + 90), the sum passed through a float and back: exact up to
// 2^24 in magnitude, rounded to an even neighbour beyond it.
TEST(KorvoMath, CosineTakesTheSumThroughAFloat) {
    // Adds in unsigned arithmetic because a saturated angle plus 90 would overflow a signed int,
    // which is undefined; unsigned wraps.
    auto viaFloat = [](float x) {
        const int32_t d = static_cast<int32_t>(static_cast<uint32_t>(korvo_util::saturatingToInt(x)) + 90u);
        return K::sinDeg(static_cast<float>(d));
    };
    for (const float x : {16777125.0f, 16777126.0f, 16777127.0f, 16777130.0f, 33554432.0f, -16777306.0f,
                          -16777307.0f, -16777310.0f, 1e9f, -1e9f, 0.0f, -90.0f, 359.9f})
        EXPECT_EQ(K::cosDeg(x), viaFloat(x)) << x;
    EXPECT_EQ(K::cosDeg(16777127.0f), K::sinDeg(16777216.0f));  // 16777217 rounds down to 2^24
    for (int d = -720; d <= 720; ++d)
        EXPECT_LE(std::fabs(K::cosDeg(static_cast<float>(d)) - static_cast<float>(std::cos(d * M_PI / 180.0))),
                  1.0f / 65536.0f)
            << d;
}

// The inline read within a turn answers as the general step does, at the edges of its range
// and on every quarter degree between them.
TEST(KorvoMath, InlineTurnMatchesTheGeneralStep) {
    const float inf = std::numeric_limits<float>::infinity();
    // The cosine adds 90 after truncating, so its turn ends elsewhere than the sine's: -450.99
    // gives -360 and 270 gives 360. That is why the list crowds around -450 and 270 as well as
    // around -360 and 360.
    const float edges[] = {-451.0f, -450.99f, -450.0f, -361.0f, -360.99f, -360.5f, -360.0f, -359.5f,
                           -91.0f,  -90.99f,  -90.5f,  -90.0f,  -0.5f,    -0.0f,   0.0f,    0.5f,
                           269.99f, 270.0f,   359.99f, 360.0f,  360.5f,   inf,     -inf,    std::nanf("")};
    for (const float x : edges) {
        EXPECT_EQ(K::sinDeg(x), K::sinDegAnyTurn(x)) << x;
        EXPECT_EQ(K::cosDeg(x), K::cosDegAnyTurn(x)) << x;
    }
    // Quarters are exact in a float, so no sample slips across a whole degree by rounding.
    for (int q = -4 * 460; q <= 4 * 460; ++q) {
        const float x = static_cast<float>(q) / 4.0f;
        EXPECT_EQ(K::sinDeg(x), K::sinDegAnyTurn(x)) << x;
        EXPECT_EQ(K::cosDeg(x), K::cosDegAnyTurn(x)) << x;
    }
}

// Results are whole degrees, cut toward zero: the arc tangent of -3 is about -71.57 and gives -71.
// In atan2Deg an x as small as 0.00005 answers like x = 0, with a full -90.
TEST(KorvoMath, ArcCases) {
    EXPECT_EQ(K::asinDeg(1.5f), 90.0f);
    EXPECT_EQ(K::asinDeg(-0.5f), -30.0f);
    EXPECT_EQ(K::asinDeg(0.869f), 60.0f);
    EXPECT_EQ(K::asinDeg(0.87f), 61.0f);
    EXPECT_EQ(K::acosDeg(std::nanf("")), -1681537536.0f);
    EXPECT_EQ(K::acosDeg(0.5f), 60.0f);
    EXPECT_EQ(K::atanDeg(1.0f), 45.0f);
    EXPECT_EQ(K::atanDeg(57.5f), 89.0f);
    EXPECT_EQ(K::atanDeg(2e6f), 90.0f);
    EXPECT_EQ(K::atanDeg(-3.0f), -71.0f);
    EXPECT_EQ(K::atan2Deg(0.0f, 0.0f), 0.0f);
    EXPECT_EQ(K::atan2Deg(1.0f, 0.0f), 90.0f);
    EXPECT_EQ(K::atan2Deg(-1.0f, 0.00005f), -90.0f);
    EXPECT_EQ(K::atan2Deg(1.0f, -1.0f), 135.0f);
    EXPECT_EQ(K::atan2Deg(-1.0f, -1.0f), -135.0f);
    EXPECT_EQ(K::atan2Deg(-1.0f, 1.0f), -45.0f);
    EXPECT_EQ(K::abs(-0.0f), -0.0f);
    // The equality above holds for either zero, since -0.0 == 0.0; only the sign bit shows that
    // the sign is kept.
    EXPECT_TRUE(std::signbit(K::abs(-0.0f)));
    // The smallest int has no positive counterpart, so it comes back unchanged.
    EXPECT_EQ(K::abs(-2147483647 - 1), -2147483647 - 1);
    EXPECT_TRUE(K::isFloatEqual(1.0f, 1.05f, 0.1f));
    EXPECT_FALSE(K::isFloatEqual(1.0f, 1.05f, 0.0f));
    EXPECT_TRUE(K::isZero(-0.01f, 0.01f));
}

namespace {
// Moves v by that many neighbouring floats, upward for a positive count and downward for a
// negative one; only one of the loops runs.
float step(float v, int ulps) {
    for (int i = 0; i < ulps; ++i) v = std::nextafterf(v, std::numeric_limits<float>::infinity());
    for (int i = 0; i > ulps; --i) v = std::nextafterf(v, -std::numeric_limits<float>::infinity());
    return v;
}
}  // namespace

// Every float near a threshold lands on an index of the table it reads; the one float just
// below 0.97 rounds its product onto 194, past its table, and reads the table's last entry.
TEST(KorvoMath, ThresholdSweepsStayInTheTables) {
    const float asinEdges[] = {0.0f, 0.87f, 0.97f, 0.996f, 1.0f};
    const float atanEdges[] = {0.0f, 2.0f, 6.3f, 57.0f, 1000000.0f};
    int outside = 0;
    for (float edge : asinEdges)
        for (int u = -8; u <= 8; ++u) {
            const float a = step(edge, u);
            // Stepping down from 0 or up from 1 leaves the domain of the slot lookup, so those
            // neighbours are skipped.
            if (a < 0.0f || a > 1.0f) continue;
            const K::TableSlot s = K::asinSlot(a);
            if (!K::slotInTable(s)) {
                ++outside;
                EXPECT_EQ(s.table, K::kAsin200);
                EXPECT_EQ(s.index, 194);
                EXPECT_EQ(K::asinDeg(a), 75.0f);
            }
            EXPECT_GE(K::asinDeg(a), 0.0f);
            EXPECT_LE(K::asinDeg(a), 90.0f);
        }
    // Exactly one float among the sampled neighbours may miss its table; a second one, or none,
    // means a threshold or a scale has changed.
    EXPECT_EQ(outside, 1);
    for (float edge : atanEdges)
        for (int u = -8; u <= 8; ++u) {
            const float m = step(edge, u);
            if (m < 0.0f) continue;
            EXPECT_TRUE(K::slotInTable(K::atanSlot(m))) << m;
        }
    // Whole ranges, stepping far below an ulp would take too long; a fine grid is enough.
    for (int i = 0; i <= 100000; ++i) {
        const float a = static_cast<float>(i) / 100000.0f;
        const K::TableSlot s = K::asinSlot(a);
        EXPECT_TRUE(K::slotInTable(s) || (s.table == K::kAsin200 && s.index == 194)) << a;
        // The same counter reaches 100 here in steps of 0.001, past the arc tangent's threshold at
        // 57.
        EXPECT_TRUE(K::slotInTable(K::atanSlot(static_cast<float>(i) / 1000.0f)));
    }
    // A NaN reads a table end rather than memory outside it.
    EXPECT_EQ(K::atanDeg(std::nanf("")), 81.0f);
}

// Half a radian is 28.6 degrees, cut to 28; its cosine is the sine entry at 90 - 28 = 62. An angle
// of -0.01 radians cuts to 0 degrees and gives the exact identity rotation.
TEST(PhysicsAdditions, TableRotationsAndEdgeRadius) {
    const b2Rot r = b2MathUtils::MakeRot(0.5f);
    EXPECT_EQ(r.s, battle_tables::kSin[28] / 65536.0f);
    EXPECT_EQ(r.c, battle_tables::kSin[62] / 65536.0f);
    const b2Rot id = b2MathUtils::MakeRot(-0.01f);
    EXPECT_EQ(id.s, 0.0f);
    EXPECT_EQ(id.c, 1.0f);
    const b2Transform t = b2MathUtils::MakeTransform(b2Vec2(1.0f, 2.0f), 0.5f);
    EXPECT_EQ(t.q.s, r.s);
    EXPECT_EQ(t.p.y, 2.0f);

    // Beyond 1 this arc sine gives 0 where the other class gives 90, and the arc cosine follows as
    // 90 - 0. The two are not interchangeable for unclamped input.
    EXPECT_EQ(b2MathUtils::asinDeg(1.5f), 0.0f);
    EXPECT_EQ(b2MathUtils::acosDeg(1.5f), 90.0f);
    EXPECT_EQ(K::asinDeg(1.5f), 90.0f);
    EXPECT_EQ(b2MathUtils::asinDeg(-0.5f), -30.0f);
    EXPECT_EQ(b2MathUtils::atan2Deg(1.0f, -1.0f), 135.0f);

    b2EdgeShape edge;
    edge.SetTwoSided(b2Vec2(0.0f, 0.0f), b2Vec2(1.0f, 0.0f));
    EXPECT_FLOAT_EQ(edge.m_radius, b2_polygonRadius);
    // Setting the radius must leave the vertices and the two-sided flag as SetTwoSided made them.
    b2EdgeShapeSetRadius(edge, 5.0f);
    EXPECT_EQ(edge.m_radius, 5.0f);
    EXPECT_EQ(edge.m_vertex2.x, 1.0f);
    EXPECT_FALSE(edge.m_oneSided);
}
