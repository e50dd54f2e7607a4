#include "battle/model/RandNum.h"

RandNum& RandNum::Instance() {
    static RandNum* instance = new RandNum();  // lives for the process
    return *instance;
}

void RandNum::Initialize(int seed, bool record) {
    const int32_t s = seed == 0 ? 6365 : seed;
    seed_ = s;
    state_ = s;
    drawCount_ = 0;
    recordCallMarks_ = record;
    lastCallMark_ = 0;
    callMarkLog_.clear();
}

void RandNum::mark(unsigned m) {
    lastCallMark_ = m;
    if (recordCallMarks_) callMarkLog_.push_back(m);
}

int32_t RandNum::step() {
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

void RandNum::__NextInt(unsigned m, int* out) {
    mark(m);
    *out = step();
}

void RandNum::__NextInt(unsigned m, int lo, int hi, int* out) {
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

void RandNum::__NextFloat(unsigned m, float lo, float hi, float* out) {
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

void CWeightRandom::WeightRandom(const std::vector<int>& weights, std::vector<int>& picks, int count,
                                 bool withRepetition) {
    RandNum& rn = RandNum::Instance();
    auto sum = [](const std::vector<int>& w) {
        uint32_t t = 0;
        for (int x : w) t += static_cast<uint32_t>(x);
        return static_cast<int32_t>(t);
    };
    if (withRepetition) {
        const int32_t total = sum(weights);
        for (int pass = 0; pass < count; ++pass) {
            int r = 0;
            rn.__NextInt(0, 0, total, &r);
            for (std::size_t i = 0; i < weights.size(); ++i) {
                r = static_cast<int>(static_cast<uint32_t>(r) - static_cast<uint32_t>(weights[i]));
                if (r < 0) {
                    picks.push_back(static_cast<int>(i));
                    break;
                }
            }
        }
        return;
    }
    if (count < 1) return;
    std::vector<int> copy = weights;
    int32_t total = sum(copy);
    for (int pass = 0; pass < count; ++pass) {
        int r = 0;
        rn.__NextInt(0, 0, total, &r);
        for (std::size_t i = 0; i < copy.size(); ++i) {
            r = static_cast<int>(static_cast<uint32_t>(r) - static_cast<uint32_t>(copy[i]));
            if (r < 0) {
                picks.push_back(static_cast<int>(i));
                copy[i] = 0;
                total = sum(copy);
                break;
            }
        }
        if (static_cast<int>(picks.size()) >= count || total == 0) break;
    }
}
