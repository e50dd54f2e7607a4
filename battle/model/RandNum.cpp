/*
 * Seeds the shared random generator and makes weighted picks with it. Picks draw from one shared
 * stream, so the number and order of calls affect what later callers get.
 */
#include "battle/model/RandNum.h"

constinit rand_detail::Holder rand_detail::g_instance;

void RandNum::Initialize(int seed, bool record) {
    // Seed 0 becomes 6365, so the two give the same start.
    const int32_t s = seed == 0 ? 6365 : seed;
    seed_ = s;
    state_ = s;
    drawCount_ = 0;
    recordCallMarks_ = record;
    lastCallMark_ = 0;
    callMarkLog_.clear();
}

void RandNum::recordMark(unsigned m) { callMarkLog_.push_back(m); }

void CWeightRandom::WeightRandom(const std::vector<int>& weights, std::vector<int>& picks, int count,
                                 bool withRepetition) {
    RandNum& rn = RandNum::Instance();
    // Added as unsigned so that an overflowing sum wraps instead of being undefined.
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
            // With weights 2, 3, 5 a draw of 4 goes to 2, then to -1, so index 1 is picked. A
            // weight of 0 cannot bring r below zero.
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
                // Zeroed rather than erased, so later indexes still match the caller's list.
                copy[i] = 0;
                total = sum(copy);
                break;
            }
        }
        // Once the remaining weights sum to 0 the loop ends, possibly with fewer than count picks.
        if (static_cast<int>(picks.size()) >= count || total == 0) break;
    }
}
