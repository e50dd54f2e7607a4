/*
 * Checks a map that keeps its pairs sorted by key in one run of memory, so that lookups can bisect
 * and iteration follows key order. Each test inserts pairs in a chosen order and then compares the
 * order seen by iteration, the result of find, or the address of a pair. Searches that fail return
 * end(), which erase accepts and ignores.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameCity/Map/fast_map.h"

namespace {

std::vector<std::string> keys(fast_map<std::string, int>& m) {
    std::vector<std::string> out;
    for (auto& p : m) out.push_back(p.first);
    return out;
}

TEST(CityFastMap, UserIdsKeepByteOrderAndBisect) {
    fast_map<std::string, int> m(100);
    m.insert_unordered({"10", 1});
    m.insert_unordered({"9", 2});
    m.insert_unordered({"100", 3});
    // The keys are text, compared byte by byte: "10" is a prefix of "100" and so comes before it,
    // and "9" comes last. The misses below fall past the last key ("91", "99") and before the
    // first ("0").
    EXPECT_EQ(keys(m), (std::vector<std::string>{"10", "100", "9"}));
    ASSERT_NE(m.find("9"), m.end());
    EXPECT_EQ(m.find("9")->second, 2);
    EXPECT_EQ(m.find("100")->second, 3);
    EXPECT_EQ(m.find("91"), m.end());
    EXPECT_EQ(m.find("0"), m.end());
    EXPECT_EQ(m.find("99"), m.end());
}

TEST(CityFastMap, AnEmptyMapFindsNothingAndErasingTheEndDoesNothing) {
    fast_map<std::string, int> m;
    EXPECT_EQ(m.find("1"), m.end());
    m.erase(m.end());
    EXPECT_EQ(m.size(), 0u);
    fast_map<unsigned, int> u;
    EXPECT_EQ(u.find(0u), u.end());
}

TEST(CityFastMap, InsertionGoesToBackFrontOrAfterTheLastNotGreater) {
    struct Case {
        std::vector<int> inserted;
        std::vector<int> order;
    };
    const std::vector<Case> cases = {
        {{1, 2, 3}, {1, 2, 3}},        // ascending: appended
        {{3, 2, 1}, {1, 2, 3}},        // descending: to the front
        {{1, 5, 3, 4, 2}, {1, 2, 3, 4, 5}},
        {{2, 2, 1, 2}, {1, 2, 2, 2}},  // equal keys are not refused
    };
    for (const auto& c : cases) {
        fast_map<int, int> m;
        for (int k : c.inserted) m.insert_unordered({k, k * 10});
        std::vector<int> got;
        for (auto& p : m) got.push_back(p.first);
        EXPECT_EQ(got, c.order);
    }
}

TEST(CityFastMap, AscendingAppendsNeverMovePairs) {
    fast_map<std::string, int> m(100);
    m.insert_unordered({"a", 1});
    const auto* first = &*m.begin();
    // One pair plus 99 more exactly fills the 100 asked for, so the storage need not grow and the
    // first pair keeps its address. Starting at 100 gives every number three digits, so byte order
    // is also counting order and each insertion is an append.
    for (int i = 0; i < 99; ++i) m.insert_unordered({"b" + std::to_string(100 + i), i});
    EXPECT_EQ(&*m.begin(), first);
    EXPECT_EQ(m.size(), 100u);
}

TEST(CityFastMap, EraseMovesLaterPairsForward) {
    fast_map<std::string, int> m;
    for (const char* k : {"a", "b", "c"}) m.insert_unordered({k, 0});
    m.erase(m.find("b"));
    EXPECT_EQ(keys(m), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(m.find("b"), m.end());
    ASSERT_NE(m.find("c"), m.end());
    m.erase(m.find("a"));
    m.erase(m.find("c"));
    EXPECT_TRUE(m.empty());
    EXPECT_EQ(m.find("c"), m.end());
}

}  // namespace
