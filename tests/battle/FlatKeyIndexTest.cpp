// The lookup table beside the players' maps answers exactly what the map would, whether it
// indexes the keys directly (a short span, negative AI seats included) or searches them.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "battle/match/FlatKeyIndex.h"

namespace {

TEST(FlatKeyIndex, AnswersWhatTheMapAnswersForEveryKeyNearItsRange) {
    const std::vector<std::vector<int>> cases = {
        {},                                   // empty
        {7},                                  // one key
        {1, 2, 3, 5, 8, 13},                  // short span: a table
        {-3, -2, -1, 1, 2, 3},                // AI seats below zero
        {-2147483647 - 1, 0, 2147483647},     // the whole int32 range: searched
        {1, 1 + FlatKeyIndex<int>::kMaxSpan},  // just past the table's span
        {1, FlatKeyIndex<int>::kMaxSpan},      // just within it
    };
    for (const auto& keys : cases) {
        std::map<int32_t, std::unique_ptr<int>> m;
        for (int k : keys) m.emplace(k, std::make_unique<int>(k));
        FlatKeyIndex<int> index;
        index.rebuild(m);
        std::vector<int64_t> probes = {-2147483647 - 1, -1, 0, 1, 2147483647};
        for (int k : keys)
            for (int64_t d : {-1, 0, 1}) probes.push_back(int64_t{k} + d);
        for (int64_t p : probes) {
            if (p < INT32_MIN || p > INT32_MAX) continue;
            const int32_t key = static_cast<int32_t>(p);
            auto it = m.find(key);
            EXPECT_EQ(index.find(key), it == m.end() ? nullptr : it->second.get()) << "key " << key;
        }
    }
}

TEST(FlatKeyIndex, ARebuildForgetsTheKeysThatLeft) {
    std::map<int32_t, int*> m;
    int a = 1, b = 2;
    m[10] = &a;
    m[11] = &b;
    FlatKeyIndex<int> index;
    index.rebuild(m);
    EXPECT_EQ(index.find(11), &b);
    m.erase(11);
    index.rebuild(m);
    EXPECT_EQ(index.find(11), nullptr);
    EXPECT_EQ(index.find(10), &a);
    index.clear();
    EXPECT_EQ(index.find(10), nullptr);
}

}  // namespace
