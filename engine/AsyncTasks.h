#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Loads that would run on a loader thread. Each task does its loading and delivers its result
// when pumped, on the frame thread: the frame loop pumps once per frame, tests may pump directly.
// A task posted in a context (engine/base/Acts.h) runs in it again, carried by a load.
class AsyncTasks {
public:
    static AsyncTasks& getInstance();

    void post(std::function<void()> task);
    // Runs the tasks queued before this call, in order; tasks they queue wait for the next pump.
    // Returns how many ran.
    size_t pump();
    size_t pendingCount() const;
    // Drops queued tasks without running them, also those a running pump has not reached yet.
    void clear();

private:
    AsyncTasks() = default;
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
    unsigned long long clears_ = 0;  // a pump stops when this moves
};

}  // namespace engine
