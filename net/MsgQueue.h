#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>

#include "engine/base/ForkHeld.h"

namespace zeph::collection {

// First-in first-out hand-over between threads: producers append under the mutex and
// signal; a consumer takes the front under the mutex. Elements are values: a queue of
// pointers frees its nodes, never what they point to.
template <class T>
class MsgQueue {
public:
    void push(T value) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            items_.push_back(std::move(value));
        }
        cv_.notify_one();
    }

    // Takes the front element when there is one.
    bool tryPop(T& out) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (items_.empty()) return false;
        out = std::move(items_.front());
        items_.pop_front();
        return true;
    }

    // Waits at most `limit` for an element.
    template <class Rep, class Period>
    bool popWait(T& out, std::chrono::duration<Rep, Period> limit) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!cv_.wait_for(lock, limit, [this] { return !items_.empty(); })) return false;
        out = std::move(items_.front());
        items_.pop_front();
        return true;
    }

    size_t size() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return items_.size();
    }
    bool empty() const { return size() == 0; }

    // Takes every element, oldest first, handing each to f outside the lock.
    template <class F>
    void drain(F&& f) {
        std::deque<T> taken;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            taken.swap(items_);
        }
        for (auto& v : taken) f(v);
    }

private:
    mutable std::mutex mutex_;
    engine::forkheld::Joined held_{mutex_, engine::forkheld::kMessageQueue};
    std::condition_variable cv_;
    std::deque<T> items_;
};

}  // namespace zeph::collection
