/*
 * Serves milliseconds from a swappable function pointer kept in one atomic, and falls back to the
 * monotonic clock while that pointer is null.
 */
#include "net/SysTime.h"

#include <atomic>
#include <ctime>

namespace zeph::net {

namespace {

int64_t monotonicMillis() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

std::atomic<TimeSource> g_source{nullptr};

}  // namespace

int64_t sysTime() {
    // Loaded once, so the null test and the call use the same pointer even if another thread swaps
    // it in between.
    TimeSource source = g_source.load(std::memory_order_acquire);
    return source ? source() : monotonicMillis();
}

TimeSource setTimeSource(TimeSource source) { return g_source.exchange(source, std::memory_order_acq_rel); }

}  // namespace zeph::net
