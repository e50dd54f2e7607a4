/*
 * Checks a stable sort, its variant that finds the insertion place by halving, and the three-way
 * partition helper. Rows carry their input position, so the tests can see whether equal keys kept
 * their order, and counting comparators measure how much work was done. The random data comes from
 * fixed seeds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "util/KorvoSort.h"

namespace {

// Sorted by key alone; order is never compared by the sort, only by the checks afterwards.
struct Row {
    int key;
    int order;  // position before the sort
};

bool byKey(const Row& a, const Row& b) { return a.key < b.key; }

TEST(KorvoSort, EqualKeysKeepTheirOrder) {
    // The standard fixes the output of mt19937, and taking a remainder avoids the library's own
    // distributions, so the rows are the same on every platform.
    std::mt19937 rng(11);
    std::vector<Row> rows;
    // 300 rows share seven keys, so long runs of ties are certain.
    for (int i = 0; i < 300; ++i) rows.push_back({static_cast<int>(rng() % 7), i});
    korvo_util::sort(rows.begin(), rows.end(), byKey);
    for (size_t i = 1; i < rows.size(); ++i) {
        ASSERT_LE(rows[i - 1].key, rows[i].key);
        if (rows[i - 1].key == rows[i].key) {
            // Strictly less: within a tie the input positions must still rise.
            ASSERT_LT(rows[i - 1].order, rows[i].order) << i;
        }
    }
}

TEST(KorvoSort, SmallRangesAndComparisonCounts) {
    int calls = 0;
    auto counting = [&calls](int a, int b) {
        ++calls;
        return a < b;
    };
    std::vector<int> empty;
    korvo_util::sort(empty.begin(), empty.end(), counting);
    std::vector<int> one{4};
    korvo_util::sort(one.begin(), one.end(), counting);
    // No comparison may be made for zero or one element; there is no pair to compare.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(one, std::vector<int>{4});

    // An ordered list is passed once: no element moves, at most two looks per element.
    std::vector<int> ordered{1, 2, 2, 3, 5, 8, 13};
    korvo_util::sort(ordered.begin(), ordered.end(), counting);
    EXPECT_EQ(ordered, (std::vector<int>{1, 2, 2, 3, 5, 8, 13}));
    // Seven elements leave six after the first, hence a bound of 12. The count starts at 0 because
    // the two short ranges added nothing.
    EXPECT_LE(calls, 2 * 6);

    std::vector<int> reversed{5, 4, 3, 2, 1};
    korvo_util::sort(reversed.begin(), reversed.end(), counting);
    EXPECT_EQ(reversed, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(KorvoSort, WorksOnPlainArraysAndMoveOnlyValues) {
    std::string words[] = {"pear", "fig", "apple", "kiwi"};
    korvo_util::sort(std::begin(words), std::end(words),
                     [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
    EXPECT_EQ(words[0], "fig");
    EXPECT_EQ(words[1], "pear");  // before "kiwi": same length, earlier in the input
    EXPECT_EQ(words[2], "kiwi");
    EXPECT_EQ(words[3], "apple");

    // unique_ptr cannot be copied, so this compiles only if the sort moves its elements.
    std::vector<std::unique_ptr<int>> boxes;
    for (int v : {3, 1, 2}) boxes.push_back(std::make_unique<int>(v));
    korvo_util::sort(boxes.begin(), boxes.end(), [](const auto& a, const auto& b) { return *a < *b; });
    EXPECT_EQ(*boxes[0], 1);
    EXPECT_EQ(*boxes[2], 3);
}

// The partition returns the bounds of the middle range: smaller values lie before it, values equal
// to the pivot inside it and greater ones after it.
TEST(KorvoSort, PartitionSplitsAroundTheMedian) {
    std::mt19937 rng(5);
    for (int n : {3, 10, 41, 100}) {
        std::vector<int> v(static_cast<size_t>(n));
        // Only ten distinct values, so the sizes 41 and 100 must contain duplicates and the middle
        // range can be wider than one.
        for (auto& x : v) x = static_cast<int>(rng() % 10);
        auto sorted = v;
        std::sort(sorted.begin(), sorted.end());
        auto mid = korvo_util::_Unguarded_partition(v.begin(), v.end(), std::less<int>());
        // The middle range must not be empty, since the next line reads the pivot from its start.
        ASSERT_TRUE(mid.first < mid.second);
        const int pivot = *mid.first;
        for (auto it = v.begin(); it != mid.first; ++it) EXPECT_LT(*it, pivot);
        for (auto it = mid.first; it != mid.second; ++it) EXPECT_EQ(*it, pivot);
        for (auto it = mid.second; it != v.end(); ++it) EXPECT_GT(*it, pivot);
        auto again = v;
        std::sort(again.begin(), again.end());
        EXPECT_EQ(again, sorted);  // nothing lost or doubled
    }
}

}  // namespace

namespace {

// Sorts the same rows both ways and compares the results by input position, which is stricter than
// comparing keys because it also tells equal rows apart.
TEST(KorvoSort, HalvingInsertionGivesTheSameOrderWithFewerCompares) {
    std::mt19937 rng(5);
    for (int n : {0, 1, 2, 3, 17, 64, 300}) {
        // One key makes every row a tie, four give many ties and a thousand give few.
        for (int keys : {1, 4, 1000}) {
            std::vector<Row> rows;
            for (int i = 0; i < n; ++i) rows.push_back({static_cast<int>(rng() % keys), i});
            // Copied before either sort runs, so both start from the same input.
            std::vector<Row> plain = rows;
            long plainCalls = 0, halvingCalls = 0;
            korvo_util::sort(plain.begin(), plain.end(), [&](const Row& a, const Row& b) {
                ++plainCalls;
                return byKey(a, b);
            });
            korvo_util::binaryInsertionSort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
                ++halvingCalls;
                return byKey(a, b);
            });
            ASSERT_EQ(rows.size(), plain.size());
            for (size_t i = 0; i < rows.size(); ++i) {
                EXPECT_EQ(rows[i].order, plain[i].order) << "n " << n << " keys " << keys << " at " << i;
            }
            if (n == 300 && keys == 1000) {
                // Halving among at most 300 sorted rows takes about nine compares per row, some
                // 2,700 in all at the most. The ratio is checked only here, where the input is
                // long and ties are few.
                EXPECT_LT(halvingCalls * 5, plainCalls);
            }
        }
    }
    std::vector<std::unique_ptr<int>> owned;
    for (int v : {3, 1, 2}) owned.push_back(std::make_unique<int>(v));
    korvo_util::binaryInsertionSort(owned.begin(), owned.end(), [](const auto& a, const auto& b) { return *a < *b; });
    EXPECT_EQ(*owned[0], 1);
    EXPECT_EQ(*owned[2], 3);
}

}  // namespace
