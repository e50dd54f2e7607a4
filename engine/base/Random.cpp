/*
 * Seeds and draws from one lazily built generator, both under the mutex stored beside it.
 */
#include "engine/base/Random.h"

#include <mutex>
#include <random>

namespace engine {

namespace {

struct Shared {
    std::mutex mutex;
    std::mt19937 generator{std::random_device{}()};
};

Shared& shared() {
    static Shared s;
    return s;
}

}  // namespace

void seedRandom(uint32_t seed) {
    Shared& s = shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.generator.seed(seed);
}

int randomInt(int lo, int hi) {
    // The distribution requires lo <= hi, so randomInt(5, 2) returns 5 and leaves the generator
    // unadvanced.
    if (hi < lo) return lo;
    Shared& s = shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    return std::uniform_int_distribution<int>(lo, hi)(s.generator);
}

}  // namespace engine
