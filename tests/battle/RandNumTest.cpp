/*
 * Pins the exact output of the one shared RandNum instance and of CWeightRandom, which takes its
 * picks from that instance. Each test starts by seeding it with 1, because state, draw count and
 * marks carry over from whatever ran before. A change in the number or order of draws shifts the
 * later expected values.
 */
#include <gtest/gtest.h>

#include <vector>

#include "battle/model/RandNum.h"

namespace {
int draw(unsigned mark = 0) {
    int v = 0;
    RandNum::Instance().__NextInt(mark, &v);
    return v;
}
}  // namespace

TEST(RandNum, KnownSequences) {
    RandNum& rn = RandNum::Instance();
    rn.Initialize(1, false);
    EXPECT_EQ(draw(), 16807);
    EXPECT_EQ(draw(), 282475249);
    EXPECT_EQ(draw(), 1622650073);
    // Draws 4 to 38: 35 results are thrown away so that the next draw is the 39th.
    for (int i = 4; i < 39; ++i) draw();
    // The 39th step comes out negative and is kept: the minimal-standard generator would give
    // 2128236579 here.
    EXPECT_EQ(draw(), 19247068);
    // The state keeps its sign while the caller gets the magnitude.
    EXPECT_EQ(rn.state(), -19247068);
    EXPECT_EQ(draw(), 784592435);
    EXPECT_EQ(rn.drawCount(), 40);

    rn.Initialize(0, false);
    // A zero seed is replaced by 6365, and 6365 * 16807 gives the first draw below.
    EXPECT_EQ(rn.seed(), 6365);
    EXPECT_EQ(draw(), 106976555);
    EXPECT_EQ(rn.drawCount(), 1);
}

TEST(RandNum, RangesMarksAndEmptyRanges) {
    RandNum& rn = RandNum::Instance();
    rn.Initialize(1, true);
    int x = -1;
    rn.__NextInt(11, 5, 5, &x);
    EXPECT_EQ(x, 5);
    // An empty or reversed range returns its lower bound and takes no step, yet its mark is
    // recorded.
    rn.__NextInt(12, 7, 3, &x);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(rn.drawCount(), 0);
    EXPECT_EQ(rn.state(), 1);
    EXPECT_EQ(rn.lastCallMark(), 12u);

    rn.__NextInt(13, 0, 1, &x);  // always 0, still a step
    EXPECT_EQ(x, 0);
    EXPECT_EQ(rn.drawCount(), 1);
    rn.__NextInt(14, 10, 20, &x);  // 282475249 % 10
    EXPECT_EQ(x, 19);
    rn.__NextInt(15, -2147483647 - 1, 2147483647, &x);  // a span past int32 stays unsigned
    EXPECT_EQ(x, -2147483647 - 1 + 1622650073);
    EXPECT_EQ(rn.callMarkLog(), (std::vector<uint32_t>{11, 12, 13, 14, 15}));

    float f = -1.0f;
    rn.__NextFloat(16, 2.0f, 2.0f, &f);
    EXPECT_EQ(f, 2.0f);
    rn.Initialize(1, false);
    EXPECT_TRUE(rn.callMarkLog().empty());
    EXPECT_EQ(rn.lastCallMark(), 0u);
    rn.__NextFloat(17, 1.0f, 3.0f, &f);
    // Compared exactly, so the float operations must keep this order; the result is about
    // 1.0000157.
    EXPECT_EQ(f, 1.0f + 2.0f * (16807.0f * 4.656613e-10f));
    EXPECT_EQ(rn.lastCallMark(), 17u);
}

TEST(CWeightRandom, PicksAsTheDrawsSay) {
    RandNum& rn = RandNum::Instance();
    rn.Initialize(1, false);
    std::vector<int> picks;
    CWeightRandom::WeightRandom({0, 0}, picks, 3, false);
    EXPECT_TRUE(picks.empty());
    EXPECT_EQ(rn.drawCount(), 0);
    CWeightRandom::WeightRandom({0, 0}, picks, 3, true);
    EXPECT_TRUE(picks.empty());
    EXPECT_EQ(rn.drawCount(), 0);

    // {5, 0, 5} without repetition: 16807 % 10 = 7 picks index 2, then 282475249 % 5 = 4
    // picks index 0, then the total is 0 and the call ends.
    CWeightRandom::WeightRandom({5, 0, 5}, picks, 3, false);
    EXPECT_EQ(picks, (std::vector<int>{2, 0}));
    EXPECT_EQ(rn.drawCount(), 2);

    // Picks held before the call count toward the wanted number.
    std::vector<int> held{9};
    CWeightRandom::WeightRandom({1, 1, 1}, held, 2, false);
    EXPECT_EQ(held.size(), 2u);

    std::vector<int> rep;
    rn.Initialize(1, false);
    CWeightRandom::WeightRandom({5, 0, 5}, rep, 3, true);
    // Weights stay in place with repetition, so the total remains 10: remainders 0 to 4 pick index
    // 0, 5 to 9 pick index 2.
    EXPECT_EQ(rep, (std::vector<int>{2, 2, 0}));  // 7, 9 (282475249 % 10), 3 (1622650073 % 10)
}
