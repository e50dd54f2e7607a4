/*
 * Checks that the shared random source repeats its draws for a given seed and stays within an
 * inclusive range.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/base/Random.h"

namespace {

TEST(SharedRandom, ASeedRepeatsTheDrawsOfAStandardTwister) {
    engine::seedRandom(42);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(engine::randomInt(0, 9));
    engine::seedRandom(42);
    std::mt19937 reference(42);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(engine::randomInt(0, 9), first[size_t(i)]);
        // The distribution is new for each draw while the engine carries on, so randomInt must
        // keep no state beyond the twister's.
        EXPECT_EQ(first[size_t(i)], std::uniform_int_distribution<int>(0, 9)(reference));
    }
}

TEST(SharedRandom, BothEndsAreReachedAndAnEmptyRangeGivesItsLowEnd) {
    engine::seedRandom(7);
    bool low = false, high = false;
    for (int i = 0; i < 200; ++i) {
        const int v = engine::randomInt(0, 2);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 2);
        low |= v == 0;
        high |= v == 2;
    }
    EXPECT_TRUE(low && high);
    EXPECT_EQ(engine::randomInt(5, 5), 5);
    // Reversed bounds are undefined for the standard distribution, so randomInt has to catch them
    // itself.
    EXPECT_EQ(engine::randomInt(5, 4), 5);
}

}  // namespace
