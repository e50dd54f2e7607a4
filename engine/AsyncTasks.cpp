#include "engine/AsyncTasks.h"

namespace engine {

AsyncTasks& AsyncTasks::getInstance() {
    static AsyncTasks* q = new AsyncTasks();
    return *q;
}

void AsyncTasks::post(std::function<void()> task) {
    if (!task) return;
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
}

size_t AsyncTasks::pump() {
    std::vector<std::function<void()>> run;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        run.swap(tasks_);
    }
    for (auto& t : run) t();
    return run.size();
}

size_t AsyncTasks::pendingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return tasks_.size();
}

void AsyncTasks::clear() {
    std::vector<std::function<void()>> drop;
    std::lock_guard<std::mutex> lock(mutex_);
    drop.swap(tasks_);
}

}  // namespace engine
