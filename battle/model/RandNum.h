#pragma once

// The only source of randomness in a battle. Every client seeds it with the battle's seed
// and draws in the same order; each draw names its call site by a mark, and the draw count
// and last mark travel in the periodic sync so a client whose draws went astray shows up.
// The step is a Park-Miller step that keeps a negative result as the next state (it is read
// back as unsigned), so after the first negative state the sequence leaves the
// minimal-standard one: that drift is the game's rule and must be kept.

#include <cstdint>
#include <vector>

namespace rand_detail {
struct Holder;
}

class RandNum {
public:
    // Asked on every draw: a constant-initialised object, no guard.
    static RandNum& Instance();

    // The caller passes the seed (0 means 6365); nothing here reads a clock.
    void Initialize(int seed, bool record);

    void __NextInt(unsigned m, int* out) {
        mark(m);
        *out = step();
    }
    // [lo, hi); hi <= lo gives lo without a step.
    void __NextInt(unsigned m, int lo, int hi, int* out) {
        mark(m);
        if (hi <= lo) {
            *out = lo;
            return;
        }
        const int32_t v = step();
        const uint32_t span = static_cast<uint32_t>(hi) - static_cast<uint32_t>(lo);
        // A span beyond the int32 range (callers keep it within) stays the true unsigned width
        // instead of a negative divisor.
        const uint32_t offset = span <= 0x7fffffffu ? static_cast<uint32_t>(v % static_cast<int32_t>(span))
                                                     : static_cast<uint32_t>(v) % span;
        *out = static_cast<int32_t>(static_cast<uint32_t>(lo) + offset);
    }
    // lo + (hi - lo) x v / 2^31, each operation in single precision; hi <= lo gives lo.
    void __NextFloat(unsigned m, float lo, float hi, float* out) {
        mark(m);
        if (hi <= lo) {
            *out = lo;
            return;
        }
        const int32_t v = step();
        const float unit = static_cast<float>(v) * 4.656613e-10f;
        const float width = hi - lo;
        const float scaled = width * unit;
        *out = lo + scaled;
    }

    void CheckDeterminism() {}

    int32_t seed() const { return seed_; }
    int32_t state() const { return state_; }
    int32_t drawCount() const { return drawCount_; }
    uint32_t lastCallMark() const { return lastCallMark_; }
    bool recording() const { return recordCallMarks_; }
    const std::vector<uint32_t>& callMarkLog() const { return callMarkLog_; }

private:
    friend struct rand_detail::Holder;
    RandNum() = default;
    void mark(unsigned m) {
        lastCallMark_ = m;
        if (recordCallMarks_) [[unlikely]]
            recordMark(m);
    }
    // Only a recording battle logs its marks: out of line, off the draw's path.
    [[gnu::noinline]] void recordMark(unsigned m);
    int32_t step() {
        const uint32_t u = static_cast<uint32_t>(state_);
        const uint32_t q = u / 127773u;
        const uint32_t r = u % 127773u;
        // Both products stay in range (at most 2,147,464,004 and 95,329,304).
        int32_t t = static_cast<int32_t>(r * 16807u) - static_cast<int32_t>(q * 2836u);
        if (t == 0) t = 6365;
        state_ = t;
        drawCount_ += 1;
        return t < 0 ? -t : t;
    }

    int32_t seed_ = 6365;
    int32_t state_ = 0;
    int32_t drawCount_ = 0;
    uint32_t lastCallMark_ = 0;
    bool recordCallMarks_ = false;
    std::vector<uint32_t> callMarkLog_;
};

namespace rand_detail {
// The one instance, never destroyed: lives for the process.
struct Holder {
    union {
        RandNum r;
    };
    constexpr Holder() : r() {}
    ~Holder() {}
};
extern Holder g_instance;
}  // namespace rand_detail

inline RandNum& RandNum::Instance() { return rand_detail::g_instance.r; }

// Call marks of the draw sites.
namespace rand_mark {
inline constexpr unsigned kAiNickname = 4547670;
inline constexpr unsigned kWorldInit = 6710596;
inline constexpr unsigned kCampRevivePoint = 1192497;
inline constexpr unsigned kBirthPlace = 1192227;
inline constexpr unsigned kTargetsCount = 305418529;
}  // namespace rand_mark

// A weighted picker over RandNum (mark 0).
class CWeightRandom {
public:
    static void WeightRandom(const std::vector<int>& weights, std::vector<int>& picks, int count,
                             bool withRepetition);
};
