#pragma once

// A copy of a small map's (key, record) pairs for the lookups made on every hit: a table
// indexed by key less the smallest key when the keys span a short range (player keys and seats
// do), else one binary search over a sorted block. The owner rebuilds it whenever the map
// changes (a player joins or leaves), so it always answers what the map would.

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

template <class T>
class FlatKeyIndex {
public:
    // Keys spanning more than this are searched instead of indexed.
    static constexpr int64_t kMaxSpan = 1 << 16;

    template <class Map>
    void rebuild(const Map& m) {
        rebuild(m, [](const auto& record) { return &*record; });
    }
    // The same over recordOf(each record), leaving out the keys it answers null for.
    template <class Map, class RecordOf>
    void rebuild(const Map& m, RecordOf recordOf) {
        entries_.clear();
        table_.clear();
        for (const auto& [key, record] : m)
            if (T* r = recordOf(record)) entries_.emplace_back(key, r);
        if (entries_.empty()) return;
        const int64_t lo = entries_.front().first, hi = entries_.back().first;
        if (hi - lo >= kMaxSpan) return;
        first_ = static_cast<int32_t>(lo);
        table_.assign(static_cast<std::size_t>(hi - lo + 1), nullptr);
        for (const auto& [key, record] : entries_) table_[static_cast<std::size_t>(int64_t{key} - lo)] = record;
    }
    void clear() {
        entries_.clear();
        table_.clear();
    }
    T* find(int32_t key) const {
        if (!table_.empty()) {
            const int64_t i = int64_t{key} - first_;
            return i >= 0 && i < static_cast<int64_t>(table_.size()) ? table_[static_cast<std::size_t>(i)] : nullptr;
        }
        auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                                   [](const std::pair<int32_t, T*>& e, int32_t k) { return e.first < k; });
        return it != entries_.end() && it->first == key ? it->second : nullptr;
    }

private:
    std::vector<std::pair<int32_t, T*>> entries_;  // ascending key
    std::vector<T*> table_;                        // by key - first_, when the span is short
    int32_t first_ = 0;
};
