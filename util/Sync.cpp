/*
 * Sleeping hands a microsecond count to the standard library, and the barrier is a standalone
 * sequentially consistent fence.
 */
#include "util/Sync.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace korvo_util {

void Sleep(unsigned ms) {
    const uint32_t us = static_cast<uint32_t>(ms) * 1000u;
    std::this_thread::sleep_for(std::chrono::microseconds(us));
}

void ReadWriteBarrier() { std::atomic_thread_fence(std::memory_order_seq_cst); }

}  // namespace korvo_util
