#pragma once

// Counts every allocation of the benchmark binary, for the benchmarks whose steps must allocate
// nothing. It replaces the global operator new, so one source file of a binary includes it.

#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<long> g_allocs{0};
// Frees of a non-null pointer: allocations less frees are the blocks still live.
inline std::atomic<long> g_frees{0};

// Out of line, so GCC does not see malloc behind new and take a delete for a mismatch.
[[gnu::noinline]] void* operator new(std::size_t n) {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    if (p != nullptr) g_frees.fetch_add(1, std::memory_order_relaxed);
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    if (p != nullptr) g_frees.fetch_add(1, std::memory_order_relaxed);
    std::free(p);
}
