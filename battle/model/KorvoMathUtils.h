#pragma once

// The battle's trigonometry in whole degrees, from the fixed tables and plain single-precision
// arithmetic, so every client computes bit-identical directions without the platform's math
// library. The fractional part of an angle is cut off before any lookup.

#include <array>
#include <cstddef>
#include <cstdint>

class KorvoMathUtils {
public:
    static constexpr float kDegPerRad = 57.2957763671875f;
    static constexpr float kRadPerDeg = 0.017453292f;

    static bool isFloatEqual(float a, float b, float eps);
    static bool isZero(float a, float eps);
    static float abs(float v) { return v < 0.0f ? -v : v; }
    static int32_t abs(int32_t v);

    // Inline for an angle within a turn either way (what the battle passes nearly always):
    // the entry the general step reads, without the call and the wrap.
    static float sinDeg(float x) {
        if (x > -361.0f && x < 360.0f)
            return static_cast<float>(sineAt(static_cast<int32_t>(x))) * (1.0f / 65536.0f);
        return sinDegAnyTurn(x);
    }
    static float cosDeg(float x) {
        if (x > -451.0f && x < 270.0f)
            return static_cast<float>(sineAt(static_cast<int32_t>(x) + 90)) * (1.0f / 65536.0f);
        return cosDegAnyTurn(x);
    }
    static float sinDegAnyTurn(float x);
    static float cosDegAnyTurn(float x);
    static float tanDeg(float x);
    static float sinRad(float x) { return sinDeg(x * kDegPerRad); }
    static float cosRad(float x) { return cosDeg(x * kDegPerRad); }
    static float tanRad(float x) { return tanDeg(x * kDegPerRad); }

    static float asinDeg(float x);
    static float acosDeg(float x);
    static float atanDeg(float x);
    static float atan2Deg(float y, float x);
    static float asinRad(float x) { return asinDeg(x) * kRadPerDeg; }
    static float acosRad(float x) { return acosDeg(x) * kRadPerDeg; }
    static float atanRad(float x) { return atanDeg(x) * kRadPerDeg; }
    static float atan2Rad(float y, float x) { return atan2Deg(y, x) * kRadPerDeg; }

    template <class T>
    static void swap(T& a, T& b) {
        T t = a;
        a = b;
        b = t;
    }

    // The sine x 65536 of each whole degree from -360 to 359 (the quarter table folded).
    static const std::array<int32_t, 720> kSineTwoTurns;
    static int32_t sineAt(int32_t d) { return kSineTwoTurns[static_cast<std::size_t>(d + 360)]; }  // |d| < 360

    // The shared steps, also used by the physics library's twin. Table indexes are held
    // inside their tables (a NaN or an index a float product rounds onto the table's end).
    static int32_t sineOfWholeDegrees(int32_t d);  // x 65536
    static int32_t cosineOfWholeDegrees(float x);  // x 65536, from trunc(x) + 90
    static float asinOfMagnitude(float a);         // a in [0, 1]

    // Which table a magnitude reads and the index its truncated product gives, before the
    // index is held inside the table. One float just below 0.97 gives 194, one past the end
    // of its table; it reads that table's last entry (75, the value that follows it).
    enum Table { kNone = -1, kAsin100, kAsin200, kAsin600, kAsin2000, kAtan100, kAtan15, kAtan1 };
    struct TableSlot {
        Table table;
        int32_t index;
    };
    static TableSlot asinSlot(float a);
    static TableSlot atanSlot(float m);  // kNone for the constant answers 89 and 90
    static bool slotInTable(TableSlot slot);
    static int32_t readSlot(TableSlot slot);
};
