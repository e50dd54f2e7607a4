/*
 * Builds a sort key per item from its row, owned count and table weights, then orders ids by
 * comparing keys alone. Both comparators end in fromWeights, and ties they leave undecided keep
 * their input order through the stable sort.
 */
#include "ui/features/bag/BagOrder.h"

#include <algorithm>
#include <limits>

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleClamp.h"

namespace bagorder {

namespace {

template <class Row>
bool weightOf(int value, int suffix, int& weight) {
    // Type 3 with suffix 112 reads row 30112. On a missing row the weight stays untouched, so a
    // fresh key keeps its 0.
    const Row* row = zeph::xconf::TableConfigs::get<Row>(data::levelRowId(value, suffix));
    if (row == nullptr) return false;
    weight = row->SortWeight;
    return true;
}

// -1: a before b, 1: b before a, 0: undecided. An entry that has the value goes first.
int presence(bool a, bool b) {
    if (a == b) return 0;
    return a ? -1 : 1;
}

bool fromWeights(const SortKey& a, const SortKey& b) {
    // When neither entry has a type weight this returns false both ways: they tie, and not even
    // the id separates them. The sub-type check below does the same within one type weight.
    if (int p = presence(a.hasTypeWeight, b.hasTypeWeight); p != 0 || !a.hasTypeWeight) return p < 0;
    if (a.typeWeight != b.typeWeight) return a.typeWeight > b.typeWeight;
    if (int p = presence(a.hasSubWeight, b.hasSubWeight); p != 0 || !a.hasSubWeight) return p < 0;
    if (a.subWeight != b.subWeight) return a.subWeight > b.subWeight;
    return a.id < b.id;
}

}  // namespace

bool bigTypeWeight(int type, int& weight) { return weightOf<config::item::ItemBigTypeSortConfig>(type, 112, weight); }
bool smallTypeWeight(int subType, int& weight) {
    return weightOf<config::item::ItemSmallTypeSortConfig>(subType, 113, weight);
}

SortKey keyOf(int itemId) {
    const auto* r = zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(itemId);
    // An item without a row carries only its id; it sorts behind every item with a row and ties
    // with others like it.
    if (r == nullptr) {
        SortKey k;
        k.id = itemId;
        return k;
    }
    SortKey k = keyOf(*r, ItemManager::s_pItemManager.getItemNum(itemId));
    k.id = itemId;
    return k;
}

SortKey keyOf(const config::item::BaseItemConfig& r, int count) {
    SortKey k;
    k.id = r.Id;
    k.record = true;
    k.hasTypeWeight = bigTypeWeight(r.Classification[0], k.typeWeight);
    k.hasSubWeight = smallTypeWeight(r.Classification[1], k.subWeight);
    k.fifth = r.Classification[4];
    k.count = count;
    return k;
}

SortKey WeightCache::keyOf(const config::item::BaseItemConfig& r, int count) {
    SortKey k;
    k.id = r.Id;
    k.record = true;
    auto [t, newType] = types_.try_emplace(r.Classification[0]);
    // Looked up only on first sight of the type. A missing row is remembered too, as found = false
    // with weight 0, which matches what the uncached keyOf yields.
    if (newType) t->second.found = bigTypeWeight(r.Classification[0], t->second.weight);
    auto [s, newSub] = subTypes_.try_emplace(r.Classification[1]);
    if (newSub) s->second.found = smallTypeWeight(r.Classification[1], s->second.weight);
    k.hasTypeWeight = t->second.found;
    k.typeWeight = t->second.weight;
    k.hasSubWeight = s->second.found;
    k.subWeight = s->second.weight;
    k.fifth = r.Classification[4];
    k.count = count;
    return k;
}

bool generalBefore(const SortKey& a, const SortKey& b) {
    if (int p = presence(a.record, b.record); p != 0 || !a.record) return p < 0;
    return fromWeights(a, b);
}

bool pieceBefore(const SortKey& a, const SortKey& b) {
    if (int p = presence(a.record, b.record); p != 0 || !a.record) return p < 0;
    // Fifth 4 with count 2 goes before fifth 3 with count 50; the count matters only between equal
    // fifths.
    if (a.fifth != b.fifth) return a.fifth > b.fifth;
    if (a.count != b.count) return a.count > b.count;
    return fromWeights(a, b);
}

std::vector<int> sortedIds(std::vector<SortKey>& keys, bool pieces) {
    // Reorders the caller's keys as well. The comparators must stay strict, false for equal keys,
    // or the sort is undefined.
    std::stable_sort(keys.begin(), keys.end(), pieces ? pieceBefore : generalBefore);
    std::vector<int> ids;
    ids.reserve(keys.size());
    for (const SortKey& k : keys) ids.push_back(k.id);
    return ids;
}

void sortIds(std::vector<int>& ids, bool pieces) {
    std::vector<SortKey> keys;
    keys.reserve(ids.size());
    for (int id : ids) keys.push_back(keyOf(id));
    ids = sortedIds(keys, pieces);
}

}  // namespace bagorder
