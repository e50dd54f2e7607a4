#include "engine/AsyncTasks.h"

#include <optional>

#include "engine/base/Acts.h"
#include "engine/base/DoorKeyRing.h"

namespace engine {

AsyncTasks& AsyncTasks::getInstance() {
    static AsyncTasks* q = new AsyncTasks();
    return *q;
}

void AsyncTasks::post(std::function<void()> task) {
    if (!task) return;
    // Its result (a web reply, a loaded file) is delivered in the context that asked for it.
    if (std::optional<acts::Running> asker = acts::current()) {
        task = [asker = std::move(*asker), task = std::move(task)] {
            const acts::Scope scope(doors::key(), asker, "a load");
            task();
        };
    }
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
}

size_t AsyncTasks::pump() {
    std::vector<std::function<void()>> run;
    unsigned long long clears;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        run.swap(tasks_);
        clears = clears_;
    }
    size_t ran = 0;
    for (auto& t : run) {
        {
            // A task may clear the queue (an engine reset); the ones after it belong to owners
            // that may be gone.
            std::lock_guard<std::mutex> lock(mutex_);
            if (clears_ != clears) break;
        }
        t();
        ++ran;
    }
    return ran;
}

size_t AsyncTasks::pendingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return tasks_.size();
}

void AsyncTasks::clear() {
    std::vector<std::function<void()>> drop;
    std::lock_guard<std::mutex> lock(mutex_);
    drop.swap(tasks_);
    ++clears_;
}

}  // namespace engine
