#pragma once

// A sorted copy of a small map's (key, record) pairs for the lookups made on every hit: one
// binary search over one block instead of a walk down the tree. The owner rebuilds it whenever
// the map changes (a player joins or leaves), so it always answers what the map would.

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

template <class T>
class FlatKeyIndex {
public:
    template <class Map>
    void rebuild(const Map& m) {
        entries_.clear();
        for (const auto& [key, record] : m) entries_.emplace_back(key, &*record);
    }
    void clear() { entries_.clear(); }
    T* find(int32_t key) const {
        auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                                   [](const std::pair<int32_t, T*>& e, int32_t k) { return e.first < k; });
        return it != entries_.end() && it->first == key ? it->second : nullptr;
    }

private:
    std::vector<std::pair<int32_t, T*>> entries_;
};
