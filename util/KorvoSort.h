#pragma once

// The program's own sort for ordered lists. Below 20,000,000 elements (every list the program
// has) it is a stable insertion sort: elements that compare equal keep their order, which
// battle code relies on. Larger ranges are first split around a median pivot.

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>

namespace korvo_util {

inline constexpr std::ptrdiff_t kInsertionSortMax = 20000000;

template <class It>
void swap(It a, It b) {
    using std::swap;
    swap(*a, *b);
}

// Moves [first, last) so that it ends at destLast, from the back; returns the new start.
template <class It>
It _Move_backward(It first, It last, It destLast) {
    while (first != last) *--destLast = std::move(*--last);
    return destLast;
}

template <class It, class Pr>
void _Insertion_sort1(It first, It last, Pr less) {
    if (first == last) return;
    for (It next = first; ++next != last;) {
        auto val = std::move(*next);
        if (less(val, *first)) {
            _Move_backward(first, next, std::next(next));
            *first = std::move(val);
        } else {
            It hole = next;
            for (It prev = hole; less(val, *--prev); hole = prev) *hole = std::move(*prev);
            *hole = std::move(val);
        }
    }
}

// Orders the three elements in place.
template <class It, class Pr>
void _Med3(It a, It b, It c, Pr less) {
    if (less(*b, *a)) korvo_util::swap(b, a);
    if (less(*c, *b)) {
        korvo_util::swap(c, b);
        if (less(*b, *a)) korvo_util::swap(b, a);
    }
}

// Puts a median estimate at mid: of three, or of three medians of three above 40 elements.
template <class It, class Pr>
void _Median(It first, It mid, It last, Pr less) {
    const auto count = last - first;
    if (count > 40) {
        const auto step = (count + 1) / 8;
        const auto twoStep = step * 2;
        _Med3(first, first + step, first + twoStep, less);
        _Med3(mid - step, mid, mid + step, less);
        _Med3(last - twoStep, last - step, last, less);
        _Med3(first + step, mid, last - step, less);
    } else {
        _Med3(first, mid, last, less);
    }
}

// Splits [first, last) into elements before, equal to and after a median pivot; returns the
// bounds of the equal run.
template <class It, class Pr>
std::pair<It, It> _Unguarded_partition(It first, It last, Pr less) {
    It mid = first + (last - first) / 2;
    _Median(first, mid, last - 1, less);
    // The pivot waits at the front, so it is compared in place and never copied.
    korvo_util::swap(first, mid);
    It lt = first + 1;  // [first + 1, lt) before the pivot
    It i = lt;          // [lt, i) equal to it
    It gt = last;       // [gt, last) after it
    while (i != gt) {
        if (less(*i, *first)) {
            korvo_util::swap(lt, i);
            ++lt;
            ++i;
        } else if (less(*first, *i)) {
            --gt;
            korvo_util::swap(i, gt);
        } else {
            ++i;
        }
    }
    --lt;
    if (lt != first) korvo_util::swap(first, lt);
    return {lt, gt};
}

template <class It, class Diff, class Pr>
void _Sort(It first, It last, Diff ideal, Pr less) {
    Diff count;
    while ((count = static_cast<Diff>(last - first)) > kInsertionSortMax && ideal > 0) {
        auto mid = _Unguarded_partition(first, last, less);
        ideal = ideal / 2 + ideal / 4;
        if (mid.first - first < last - mid.second) {
            _Sort(first, mid.first, ideal, less);
            first = mid.second;
        } else {
            _Sort(mid.second, last, ideal, less);
            last = mid.first;
        }
    }
    if (count > kInsertionSortMax) {
        // The split budget is spent on a huge range: finish without quadratic time.
        std::make_heap(first, last, less);
        std::sort_heap(first, last, less);
    } else if (count >= 2) {
        _Insertion_sort1(first, last, less);
    }
}

template <class It, class Pr>
void sort(It first, It last, Pr less) {
    _Sort(first, last, last - first, less);
}

// The same order as sort for any strict weak order, each element placed after the last one
// not greater than it, found by halving: log n compares an element instead of up to n. For
// lists whose compares cost more than moving their elements.
template <class It, class Pr>
void binaryInsertionSort(It first, It last, Pr less) {
    if (first == last) return;
    for (It next = first; ++next != last;) {
        It pos = std::upper_bound(first, next, *next, less);
        if (pos == next) continue;
        auto val = std::move(*next);
        std::move_backward(pos, next, std::next(next));
        *pos = std::move(val);
    }
}

}  // namespace korvo_util
