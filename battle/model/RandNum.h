#pragma once

// The only source of randomness in a battle. Every client seeds it with the battle's seed
// and draws in the same order; each draw names its call site by a mark, and the draw count
// and last mark travel in the periodic sync so a client whose draws went astray shows up.
// The step is a Park-Miller step that keeps a negative result as the next state (it is read
// back as unsigned), so after the first negative state the sequence leaves the
// minimal-standard one: that drift is the game's rule and must be kept.

#include <cstdint>
#include <vector>

class RandNum {
public:
    static RandNum& Instance();

    // The caller passes the seed (0 means 6365); nothing here reads a clock.
    void Initialize(int seed, bool record);

    void __NextInt(unsigned mark, int* out);
    // [lo, hi); hi <= lo gives lo without a step.
    void __NextInt(unsigned mark, int lo, int hi, int* out);
    // lo + (hi - lo) x v / 2^31, each operation in single precision; hi <= lo gives lo.
    void __NextFloat(unsigned mark, float lo, float hi, float* out);

    void CheckDeterminism() {}

    int32_t seed() const { return seed_; }
    int32_t state() const { return state_; }
    int32_t drawCount() const { return drawCount_; }
    uint32_t lastCallMark() const { return lastCallMark_; }
    bool recording() const { return recordCallMarks_; }
    const std::vector<uint32_t>& callMarkLog() const { return callMarkLog_; }

private:
    RandNum() = default;
    void mark(unsigned m);
    int32_t step();

    int32_t seed_ = 6365;
    int32_t state_ = 0;
    int32_t drawCount_ = 0;
    uint32_t lastCallMark_ = 0;
    bool recordCallMarks_ = false;
    std::vector<uint32_t> callMarkLog_;
};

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
