#pragma once

// A map held as one sorted, contiguous list of (key, value) pairs: lookups bisect, a walk is a
// walk over an array, and keys that arrive in ascending order are appended without moving
// anything. It never checks for equal keys on insertion; callers look up first.

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

template <class Key, class Value>
class fast_map;

template <class Key, class Value>
class fast_map_iterator {
public:
    using pair_type = std::pair<Key, Value>;

    fast_map_iterator() = default;
    explicit fast_map_iterator(pair_type* at) : at_(at) {}

    pair_type& operator*() const { return *at_; }
    pair_type* operator->() const { return at_; }
    fast_map_iterator& operator++() {
        ++at_;
        return *this;
    }
    bool operator==(const fast_map_iterator& other) const { return at_ == other.at_; }
    bool operator!=(const fast_map_iterator& other) const { return at_ != other.at_; }

private:
    friend class fast_map<Key, Value>;
    pair_type* at_ = nullptr;
};

template <class Key, class Value>
class fast_map {
public:
    using pair_type = std::pair<Key, Value>;
    using iterator = fast_map_iterator<Key, Value>;

    explicit fast_map(std::size_t reserved = 0) { pairs_.reserve(reserved); }

    void reserve(std::size_t n) { pairs_.reserve(n); }
    std::size_t size() const { return pairs_.size(); }
    bool empty() const { return pairs_.empty(); }
    void clear() { pairs_.clear(); }

    iterator begin() { return iterator(pairs_.data()); }
    iterator end() { return iterator(pairs_.data() + pairs_.size()); }

    // Bisects with signed bounds, so an empty map ends the search at once.
    iterator find(const Key& key) {
        long lower = 0;
        long upper = static_cast<long>(pairs_.size()) - 1;
        while (lower <= upper) {
            const long middle = (lower + upper) / 2;
            const Key& k = pairs_[static_cast<std::size_t>(middle)].first;
            if (less_(k, key)) {
                lower = middle + 1;
            } else if (less_(key, k)) {
                upper = middle - 1;
            } else {
                return iterator(pairs_.data() + middle);
            }
        }
        return end();
    }

    // Keeps the order without checking for an equal key: a key not below the last is
    // appended, one not above the first goes to the front, any other goes right after the
    // last pair whose key is not above it.
    void insert_unordered(pair_type&& pair) {
        if (pairs_.empty() || !less_(pair.first, pairs_.back().first)) {
            pairs_.push_back(std::move(pair));
            return;
        }
        if (!less_(pairs_.front().first, pair.first)) {
            pairs_.insert(pairs_.begin(), std::move(pair));
            return;
        }
        std::size_t at = pairs_.size();
        while (at > 0 && less_(pair.first, pairs_[at - 1].first)) --at;
        pairs_.insert(pairs_.begin() + static_cast<std::ptrdiff_t>(at), std::move(pair));
    }

    // Moves every later pair one place forward; the end erases nothing.
    void erase(iterator it) {
        if (it == end() || it.at_ == nullptr) return;
        pairs_.erase(pairs_.begin() + (it.at_ - pairs_.data()));
    }

private:
    std::vector<pair_type> pairs_;
    std::less<Key> less_;
};
