#pragma once

// Two thread utilities of the connections' threads and shut-down paths.

namespace korvo_util {

// Suspends the calling thread for ms x 1000 microseconds; the product wraps in 32 bits.
void Sleep(unsigned ms);

// A full memory barrier: every earlier load and store completes before any later one.
void ReadWriteBarrier();

}  // namespace korvo_util
