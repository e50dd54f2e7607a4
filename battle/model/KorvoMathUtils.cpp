/*
 * Answers sines, cosines, tangents and their inverses in whole degrees from integer tables. The
 * forward side folds a quarter-turn table into one circle and then into two turns at compile time,
 * so a wrapped angle needs one read. The inverse side turns a magnitude into a slot (a table and
 * an index) and then reads it with the index held inside the table. asinDeg and atanDeg put the
 * sign back afterwards, and acosDeg and atan2Deg build on them.
 */
#include "battle/model/KorvoMathUtils.h"

#include <cstddef>
#include <limits>

#include "battle/model/MathTables.h"
#include "util/SaturatingCast.h"

using namespace battle_tables;
using korvo_util::saturatingToInt;

namespace {

// The position in the table is index - first, computed in 64 bits so that the subtraction cannot
// overflow. A position outside the table reads the nearest end: with first 10 and N 5, index 20
// reads position 4.
template <std::size_t N>
int32_t at(const std::array<int32_t, N>& table, int first, int32_t index) {
    int64_t i = static_cast<int64_t>(index) - first;
    if (i < 0) i = 0;
    if (i >= static_cast<int64_t>(N)) i = static_cast<int64_t>(N) - 1;
    return table[static_cast<std::size_t>(i)];
}

// Half-width of the strip around zero, ends included, in which atan2Deg takes a coordinate as
// zero.
constexpr float kBand = 9.9999997e-05f;

// The quarter table folded once over the whole circle: one read per sine.
constexpr int32_t foldedSine(int32_t d) {
    // Needs d in 0 to 360. The second quarter mirrors the first and the lower half is negated: 150
    // reads kSin[30], 200 gives -kSin[20] and 300 gives -kSin[60].
    if (d <= 90) return kSin[static_cast<std::size_t>(d)];
    if (d <= 180) return kSin[static_cast<std::size_t>(180 - d)];
    if (d <= 270) return -kSin[static_cast<std::size_t>(d - 180)];
    return -kSin[static_cast<std::size_t>(360 - d)];
}
constexpr std::array<int32_t, 360> kFolded = [] {
    std::array<int32_t, 360> t{};
    for (int32_t d = 0; d < 360; ++d) t[static_cast<std::size_t>(d)] = foldedSine(d);
    return t;
}();
static_assert(kFolded[90] == 65536 && kFolded[180] == 0 && kFolded[270] == -65536 && kFolded[359] == -kSin[1]);

// Inside this file the public steps below call these, so a sine or cosine is one call.
inline int32_t sineWhole(int32_t d) { return KorvoMathUtils::sineAt(d % 360); }

inline int32_t cosineWhole(float x) {
    // trunc(x) + 90 wraps in 32 bits as the device's addition does; then through float and
    // back, which changes only a value beyond 2^24 in magnitude.
    const int32_t d = static_cast<int32_t>(static_cast<uint32_t>(saturatingToInt(x)) + 90u);
    // Whole numbers up to 2^24 pass through float unchanged, so they skip the round trip. For x =
    // 60.7, d is 60 + 90 = 150, whose sine is the cosine of 60.
    constexpr int32_t kExact = 1 << 24;
    return sineWhole(d >= -kExact && d <= kExact ? d : saturatingToInt(static_cast<float>(d)));
}

}  // namespace

// Entry i holds the sine of i - 360 degrees. Being constinit, the table is ready before any
// dynamic initializer runs, so static objects elsewhere may read it.
constinit const std::array<int32_t, 720> KorvoMathUtils::kSineTwoTurns = [] {
    std::array<int32_t, 720> t{};
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = kFolded[i % 360];
    return t;
}();

// Both ends of the range count as equal, and a NaN on either side gives false.
bool KorvoMathUtils::isFloatEqual(float a, float b, float eps) {
    if (eps == 0.0f) return a == b;
    return b - eps <= a && a <= b + eps;
}

bool KorvoMathUtils::isZero(float a, float eps) {
    if (eps == 0.0f) return a == 0.0f;
    return -eps <= a && a <= eps;
}

int32_t KorvoMathUtils::abs(int32_t v) {
    // The lowest int has no positive counterpart and negating it would overflow, so a caller can
    // still get a negative result.
    if (v == std::numeric_limits<int32_t>::min()) return v;
    return v < 0 ? -v : v;
}

// The remainder keeps the sign of d, so the wrapped value lies in -359 to 359, within what sineAt
// accepts: -450 becomes -90 and reads entry 270.
int32_t KorvoMathUtils::sineOfWholeDegrees(int32_t d) { return sineWhole(d); }

int32_t KorvoMathUtils::cosineOfWholeDegrees(float x) { return cosineWhole(x); }

float KorvoMathUtils::sinDegAnyTurn(float x) {
    return static_cast<float>(sineWhole(saturatingToInt(x))) * (1.0f / 65536.0f);
}

float KorvoMathUtils::cosDegAnyTurn(float x) { return static_cast<float>(cosineWhole(x)) * (1.0f / 65536.0f); }

float KorvoMathUtils::tanDeg(float x) {
    const int32_t c = cosineWhole(x);
    // The angle is already cut to a whole degree, so 90.9 ends here as 90 does, with 0 in place of
    // a division by zero.
    if (c == 0) return 0.0f;
    const int32_t s = sineWhole(saturatingToInt(x));
    return (static_cast<float>(s) * (1.0f / 65536.0f)) / (static_cast<float>(c) * (1.0f / 65536.0f));
}

KorvoMathUtils::TableSlot KorvoMathUtils::asinSlot(float a) {
    // Compared as double, because the float roundings of these limits could send a value at the
    // edge to the other table. The arcsine steepens towards 1, so the tables get finer: 0.5 gives
    // index 50 in kAsin100, and 0.984375 gives 590.625, index 590 in kAsin600.
    const double wide = a;
    if (wide < 0.87) return {kAsin100, saturatingToInt(a * 100.0f)};
    if (wide < 0.97) return {kAsin200, saturatingToInt(a * 200.0f)};
    if (wide < 0.996) return {kAsin600, saturatingToInt(a * 600.0f)};
    return {kAsin2000, saturatingToInt(a * 2000.0f)};
}

KorvoMathUtils::TableSlot KorvoMathUtils::atanSlot(float m) {
    if (m > 1000000.0f || m > 57.0f) return {kNone, 0};
    // The arctangent flattens as m grows, so the steps widen: 1.5 gives index 150 in kAtan100, 3
    // gives 45 in kAtan15, and 57 itself still gives 57 in kAtan1.
    if (m < 2.0f) return {kAtan100, saturatingToInt(m * 100.0f)};
    if (m < 6.3000002f) return {kAtan15, saturatingToInt(m * 15.0f)};
    return {kAtan1, saturatingToInt(m)};
}

namespace {
template <std::size_t N>
bool inside(const std::array<int32_t, N>&, int first, int32_t index) {
    return index >= first && static_cast<int64_t>(index) - first < static_cast<int64_t>(N);
}
}  // namespace

// Tests the raw index, which readSlot would silently move to a table end. kNone reads no table, so
// it passes.
bool KorvoMathUtils::slotInTable(TableSlot s) {
    switch (s.table) {
        case kAsin100: return inside(battle_tables::kAsin100, kAsin100First, s.index);
        case kAsin200: return inside(battle_tables::kAsin200, kAsin200First, s.index);
        case kAsin600: return inside(battle_tables::kAsin600, kAsin600First, s.index);
        case kAsin2000: return inside(battle_tables::kAsin2000, kAsin2000First, s.index);
        case kAtan100: return inside(battle_tables::kAtan100, kAtan100First, s.index);
        case kAtan15: return inside(battle_tables::kAtan15, kAtan15First, s.index);
        case kAtan1: return inside(battle_tables::kAtan1, kAtan1First, s.index);
        case kNone: return true;
    }
    return false;
}

int32_t KorvoMathUtils::readSlot(TableSlot s) {
    switch (s.table) {
        case kAsin100: return at(battle_tables::kAsin100, kAsin100First, s.index);
        case kAsin200: return at(battle_tables::kAsin200, kAsin200First, s.index);
        case kAsin600: return at(battle_tables::kAsin600, kAsin600First, s.index);
        case kAsin2000: return at(battle_tables::kAsin2000, kAsin2000First, s.index);
        case kAtan100: return at(battle_tables::kAtan100, kAtan100First, s.index);
        case kAtan15: return at(battle_tables::kAtan15, kAtan15First, s.index);
        case kAtan1: return at(battle_tables::kAtan1, kAtan1First, s.index);
        case kNone: break;
    }
    return 0;
}

float KorvoMathUtils::asinOfMagnitude(float a) { return static_cast<float>(readSlot(asinSlot(a))); }

float KorvoMathUtils::asinDeg(float x) {
    // NaN fails both comparisons and stays NaN; its magnitude's lookups land on table ends.
    if (x < -1.0f) x = -1.0f;
    if (x > 1.0f) x = 1.0f;
    // The tables are read by magnitude and the arcsine is odd, so -0.5 reads the slot of 0.5 and
    // the result is negated.
    const float sign = x < 0.0f ? -1.0f : 1.0f;
    return sign * asinOfMagnitude(abs(x));
}

float KorvoMathUtils::acosDeg(float x) {
    // Only NaN differs from itself; it gets this fixed number instead of travelling on.
    if (x != x) return -1681537536.0f;
    return 90.0f - asinDeg(x);
}

float KorvoMathUtils::atanDeg(float x) {
    const float sign = x < 0.0f ? -1.0f : 1.0f;
    const float m = abs(x);
    int32_t v;
    // The limits must match those in atanSlot: its kNone does not say whether 89 or 90 is meant,
    // and readSlot would answer 0 for it.
    if (m > 1000000.0f)
        v = 90;
    else if (m > 57.0f)
        v = 89;
    else
        v = readSlot(atanSlot(m));
    return sign * static_cast<float>(v);
}

float KorvoMathUtils::atan2Deg(float y, float x) {
    // With x this close to zero the quotient is huge or undefined, so the sign of y alone decides.
    if (-kBand <= x && x <= kBand) {
        if (-kBand <= y && y <= kBand) return 0.0f;
        return y < 0.0f ? -90.0f : 90.0f;
    }
    if (x > kBand) return atanDeg(y / x);
    const float t = atanDeg(y / x);
    // The quotient is the same for opposite quadrants, so the left half is reached by half a turn,
    // which keeps the result within -180 to 180. For y = 1 and x = -1, -45 becomes 135.
    return y >= 0.0f ? t + 180.0f : t - 180.0f;
}
