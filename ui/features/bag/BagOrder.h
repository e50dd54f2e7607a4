#pragma once

// The backpack's list orders. The comparators of two ids read the item rows and the sort
// tables on every call; a rebuild reads them once per item into a key and sorts the keys,
// which gives the same order.

#include <cstdint>
#include <map>
#include <vector>

namespace config::item {
struct BaseItemConfig;
}

namespace bagorder {

// The weight of a sort row (the table's row value × 10000 + suffix); false for a missing row,
// and for a row id outside the table's int range.
bool bigTypeWeight(int type, int& weight);
bool smallTypeWeight(int subType, int& weight);

struct SortKey {
    int id = 0;
    bool record = false;
    bool hasTypeWeight = false;
    int typeWeight = 0;
    bool hasSubWeight = false;
    int subWeight = 0;
    int fifth = 0;
    int count = 0;
};

SortKey keyOf(int itemId);
// The key of an item whose row and owned count the caller holds.
SortKey keyOf(const config::item::BaseItemConfig& row, int count);

// The sort weights of one rebuild: each type's and sub-type's row read once.
class WeightCache {
public:
    SortKey keyOf(const config::item::BaseItemConfig& row, int count);

private:
    struct Weight {
        bool found = false;
        int weight = 0;
    };
    std::map<int, Weight> types_;
    std::map<int, Weight> subTypes_;
};
// Records, then the larger type weight, then the larger sub-type weight, then the smaller id.
bool generalBefore(const SortKey& a, const SortKey& b);
// Records, then the larger fifth field, then the larger count, then as generalBefore.
bool pieceBefore(const SortKey& a, const SortKey& b);

// Sorts the ids in place by either order (stable, keys looked up once).
void sortIds(std::vector<int>& ids, bool pieces);
// Sorts the keys by either order (stable) and gives their ids.
std::vector<int> sortedIds(std::vector<SortKey>& keys, bool pieces);

}  // namespace bagorder
