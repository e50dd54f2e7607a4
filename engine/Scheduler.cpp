#include "engine/Scheduler.h"

#include <algorithm>

namespace engine {

namespace {
// Frame times such as 1/60 add up to a hair below the interval they should reach.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

Scheduler::~Scheduler() = default;

void Scheduler::insertUpdate(std::unique_ptr<UpdateEntry> e) {
    auto pos = std::upper_bound(updates_.begin(), updates_.end(), e, [](const auto& a, const auto& b) {
        if (a->priority != b->priority) return a->priority < b->priority;
        return a->order < b->order;
    });
    updates_.insert(pos, std::move(e));
}

void Scheduler::scheduleUpdate(const void* target, int priority, bool paused, Callback callback) {
    unscheduleUpdate(target);
    auto e = std::make_unique<UpdateEntry>(
        UpdateEntry{target, priority, nextOrder_++, std::move(callback), paused});
    if (updating_ > 0) {
        pendingUpdates_.push_back(std::move(e));
    } else {
        insertUpdate(std::move(e));
    }
}

void Scheduler::unscheduleUpdate(const void* target) {
    bool marked = false;
    for (auto* list : {&updates_, &pendingUpdates_}) {
        for (auto& e : *list) {
            if (e->target == target && !e->dead) {
                e->dead = true;
                marked = true;
                // Its captures may refer to the target: drop them now, unless it may be running.
                if (updating_ == 0) e->callback = nullptr;
            }
        }
    }
    // Every node's clean-up unschedules: compact only when something was scheduled.
    if (marked && updating_ == 0) compact();
}

bool Scheduler::isUpdateScheduled(const void* target) const {
    for (const auto* list : {&updates_, &pendingUpdates_}) {
        for (const auto& e : *list) {
            if (e->target == target && !e->dead) return true;
        }
    }
    return false;
}

Scheduler::TimerEntry* Scheduler::findTimer(const std::string& key, const void* target) const {
    for (const auto& t : timers_) {
        if (!t->dead && t->target == target && t->key == key) return t.get();
    }
    return nullptr;
}

void Scheduler::schedule(Callback callback, const void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    if (TimerEntry* t = findTimer(key, target)) {
        // Replaced in place, so its position in the frame order stays.
        t->callback = std::move(callback);
        t->interval = std::max(0.f, interval);
        t->delay = std::max(0.f, delay);
        t->repeat = repeat;
        t->timesRun = 0;
        t->elapsed = 0.0;
        t->useDelay = delay > 0.f;
        t->paused = paused;
        return;
    }
    auto t = std::make_unique<TimerEntry>();
    t->target = target;
    t->key = key;
    t->callback = std::move(callback);
    t->interval = std::max(0.f, interval);
    t->delay = std::max(0.f, delay);
    t->repeat = repeat;
    t->useDelay = delay > 0.f;
    t->paused = paused;
    timers_.push_back(std::move(t));
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    if (TimerEntry* t = findTimer(key, target)) {
        t->dead = true;
        if (updating_ == 0) compact();
    }
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return findTimer(key, target) != nullptr;
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    unscheduleUpdate(target);
    bool marked = false;
    for (auto& t : timers_) {
        if (t->target == target && !t->dead) {
            t->dead = true;
            marked = true;
        }
    }
    if (marked && updating_ == 0) compact();
}

void Scheduler::unscheduleAll() {
    for (auto* list : {&updates_, &pendingUpdates_}) {
        for (auto& e : *list) e->dead = true;
    }
    for (auto& t : timers_) t->dead = true;
    if (updating_ == 0) compact();
}

void Scheduler::pauseTarget(const void* target) {
    for (auto* list : {&updates_, &pendingUpdates_}) {
        for (auto& e : *list) {
            if (e->target == target) e->paused = true;
        }
    }
    for (auto& t : timers_) {
        if (t->target == target) t->paused = true;
    }
}

void Scheduler::resumeTarget(const void* target) {
    for (auto* list : {&updates_, &pendingUpdates_}) {
        for (auto& e : *list) {
            if (e->target == target) e->paused = false;
        }
    }
    for (auto& t : timers_) {
        if (t->target == target) t->paused = false;
    }
}

bool Scheduler::isTargetPaused(const void* target) const {
    bool any = false;
    for (const auto* list : {&updates_, &pendingUpdates_}) {
        for (const auto& e : *list) {
            if (e->target == target && !e->dead) {
                if (!e->paused) return false;
                any = true;
            }
        }
    }
    for (const auto& t : timers_) {
        if (t->target == target && !t->dead) {
            if (!t->paused) return false;
            any = true;
        }
    }
    return any;
}

void Scheduler::performFunctionInMainThread(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    mainThreadQueue_.push_back(std::move(fn));
}

void Scheduler::fire(TimerEntry& t, double arg) {
    // The callback may unschedule or replace itself; keep it alive for the call.
    Callback cb = t.callback;
    ++t.timesRun;
    if (t.repeat != kRepeatForever && t.timesRun > t.repeat) t.dead = true;
    if (cb) cb(static_cast<float>(arg));
}

void Scheduler::runTimer(TimerEntry& t, double dt) {
    t.elapsed += dt;
    if (t.useDelay) {
        if (t.elapsed + kTimeEpsilon < t.delay) return;
        t.elapsed -= t.delay;
        if (t.elapsed < 0.0) t.elapsed = 0.0;
        t.useDelay = false;
        fire(t, t.delay);
        return;
    }
    if (t.interval <= 0.0) {
        double arg = t.elapsed;
        t.elapsed = 0.0;
        fire(t, arg);
        return;
    }
    while (!t.dead && !t.paused && t.elapsed + kTimeEpsilon >= t.interval) {
        t.elapsed -= t.interval;
        if (t.elapsed < 0.0) t.elapsed = 0.0;
        unsigned before = t.timesRun;
        fire(t, t.interval);
        if (t.timesRun != before + 1) break;  // replaced by its own callback
    }
}

void Scheduler::update(float dtIn) {
    double dt = static_cast<double>(dtIn) * timeScale_;
    ++updating_;
    // Timers added from here on, by the updates or by the timers themselves, wait for the next
    // frame: new timers go to the end, and nothing is removed until the frame is over.
    const size_t timerCount = timers_.size();
    for (size_t i = 0; i < updates_.size(); ++i) {
        UpdateEntry* e = updates_[i].get();
        if (e->dead || e->paused || !e->callback) continue;
        // Entries are only destroyed after the loop, so the callback outlives its own call.
        e->callback(static_cast<float>(dt));
    }
    for (size_t i = 0; i < timerCount; ++i) {
        TimerEntry* t = timers_[i].get();
        if (t->dead || t->paused) continue;
        runTimer(*t, dt);
    }
    --updating_;
    compact();

    std::vector<std::function<void()>> fns;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        fns.swap(mainThreadQueue_);
    }
    for (auto& fn : fns) fn();
}

void Scheduler::compact() {
    if (updating_ > 0) return;
    // Entries are moved out before they are destroyed: a destroyed callback may release
    // objects whose destructors unschedule again.
    std::vector<std::unique_ptr<UpdateEntry>> deadUpdates;
    std::vector<std::unique_ptr<TimerEntry>> deadTimers;
    ++updating_;
    for (auto& e : pendingUpdates_) {
        if (e->dead) {
            deadUpdates.push_back(std::move(e));
        } else {
            insertUpdate(std::move(e));
        }
    }
    pendingUpdates_.clear();
    for (auto& e : updates_) {
        if (e->dead) deadUpdates.push_back(std::move(e));
    }
    std::erase_if(updates_, [](const auto& e) { return !e; });
    for (auto& t : timers_) {
        if (t->dead) deadTimers.push_back(std::move(t));
    }
    std::erase_if(timers_, [](const auto& t) { return !t; });
    --updating_;
    deadUpdates.clear();
    deadTimers.clear();
}

}  // namespace engine
