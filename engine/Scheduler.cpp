/*
 * Drives callbacks from two owning lists, one for per-frame updates and one for timers, with
 * per-target maps of raw pointers beside them for lookups. Unscheduling only marks an entry dead;
 * compact() later unlinks it from its map and destroys it. While updating_ is above zero nothing
 * is removed, so a callback may schedule or unschedule anything, itself included, without
 * upsetting the loop that called it. update() runs the updates, then the timers, then compacts,
 * and last runs the queued functions. Only that queue is guarded by the mutex; the lists and maps
 * have no lock and belong to the frame thread.
 */
#include "engine/Scheduler.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/DoorKeyRing.h"

namespace engine {

namespace {
// Frame times such as 1/60 add up to a hair below the interval they should reach.
constexpr double kTimeEpsilon = 1e-6;

// Reads the target from the entry, so it must run while the entry is still alive. A target's last
// entry takes its map slot along, so finished targets leave no empty vectors behind.
template <class Entry>
void forget(std::unordered_map<const void*, std::vector<Entry*>>& index, Entry* e) {
    auto it = index.find(e->target);
    if (it == index.end()) return;
    std::erase(it->second, e);
    if (it->second.empty()) index.erase(it);
}

// The pointer returned is good only until forget() erases that target's slot, so callers don't use
// it after a compaction.
template <class Entry>
const std::vector<Entry*>* entriesOf(const std::unordered_map<const void*, std::vector<Entry*>>& index,
                                     const void* target) {
    auto it = index.find(target);
    return it == index.end() ? nullptr : &it->second;
}
}  // namespace

Scheduler::~Scheduler() = default;

// An entry that carries no context belongs to no scene and is never held back here. cutNoted keeps
// the log to one line per entry, although the question comes up again each frame.
template <class Entry>
bool Scheduler::ofCutScene(Entry& e) {
    if (!e.carried || !acts::isCut(e.carried->scene)) return false;
    if (!e.cutNoted) {
        e.cutNoted = true;
        engine::log("Scheduler: %s carried by a timer runs no more: its scene is being left",
                    e.carried->describe().c_str());
    }
    return true;
}

// The list stays sorted by priority, then by order. With priorities 0, 0, 5 in place, a new 0
// lands third, after its equals and before the 5.
void Scheduler::insertUpdate(std::unique_ptr<UpdateEntry> e) {
    auto pos = std::upper_bound(updates_.begin(), updates_.end(), e, [](const auto& a, const auto& b) {
        if (a->priority != b->priority) return a->priority < b->priority;
        return a->order < b->order;
    });
    updates_.insert(pos, std::move(e));
}

void Scheduler::scheduleUpdate(const void* target, int priority, bool paused, Callback callback, bool carry) {
    std::optional<acts::Running> carried;
    // With `carry` false no context is asked for and nothing is refused. A refusal returns before
    // the unschedule below, so the target's earlier update stays as it was.
    if (carry && !(carried = acts::carry("a per-frame update")) && acts::deniesWithoutContext()) return;
    unscheduleUpdate(target);
    auto e = std::make_unique<UpdateEntry>(
        UpdateEntry{target, priority, nextOrder_++, std::move(callback), paused, std::move(carried)});
    updatesOf_[target].push_back(e.get());
    // Inserting into updates_ during a frame would shift the entries under the index loop in
    // update(), so new ones wait for compact() to merge them.
    if (updating_ > 0) {
        pendingUpdates_.push_back(std::move(e));
    } else {
        insertUpdate(std::move(e));
    }
}

void Scheduler::unscheduleUpdate(const void* target) {
    const auto* entries = entriesOf(updatesOf_, target);
    if (entries == nullptr) return;
    // Dropped callbacks are destroyed on the way out, once the lists are consistent: their
    // captures' destructors may come back here.
    std::vector<Callback> dropped;
    bool marked = false;
    for (UpdateEntry* e : *entries) {
        if (e->dead) continue;
        e->dead = true;
        marked = true;
        // Its captures may refer to the target: drop them now, unless it may be running.
        if (updating_ == 0) {
            dropped.push_back(std::move(e->callback));
            // A moved-from std::function has an unspecified value; null makes it plainly empty.
            e->callback = nullptr;
        }
    }
    // Every node's clean-up unschedules, and a compaction walks every entry: the dead ones
    // (callbacks already dropped) wait for the frame's end unless they outnumber the others.
    if (marked && updating_ == 0 && ++deadUpdates_ > updates_.size() / 2) compact();
}

bool Scheduler::isUpdateScheduled(const void* target) const {
    if (const auto* entries = entriesOf(updatesOf_, target))
        for (const UpdateEntry* e : *entries)
            if (!e->dead) return true;
    return false;
}

// Dead timers don't match. A one-shot is marked dead before its callback runs, so scheduling the
// same key from inside that callback makes a new entry instead of reviving the old one.
Scheduler::TimerEntry* Scheduler::findTimer(const std::string& key, const void* target) const {
    if (const auto* entries = entriesOf(timersOf_, target))
        for (TimerEntry* t : *entries)
            if (!t->dead && t->key == key) return t;
    return nullptr;
}

void Scheduler::schedule(Callback callback, const void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    std::optional<acts::Running> carried = acts::carry("a timer (" + key + ")");
    if (!carried && acts::deniesWithoutContext()) return;
    if (TimerEntry* t = findTimer(key, target)) {
        // Replaced in place, so its position in the frame order stays.
        t->callback = std::move(callback);
        t->interval = std::max(0.f, interval);
        t->delay = std::max(0.f, delay);
        t->repeat = repeat;
        // Zeroing the count also tells runTimer() that the timer was replaced during its own call.
        t->timesRun = 0;
        t->elapsed = 0.0;
        t->useDelay = delay > 0.f;
        t->paused = paused;
        t->carried = std::move(carried);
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
    t->carried = std::move(carried);
    timersOf_[target].push_back(t.get());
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

// A finite repeat count is reported as repeating too; only timers with `repeat` 0 count as once.
Scheduler::Pending Scheduler::pendingTimers(const void* target) const {
    Pending out;
    if (const auto* entries = entriesOf(timersOf_, target)) {
        for (const TimerEntry* t : *entries) {
            if (t->dead || t->paused) continue;
            if (t->repeat != 0) {
                ++out.repeating;
                continue;
            }
            const double left = t->useDelay ? std::max(0.0, t->delay - t->elapsed) : 0.0;
            // The first one-shot sets the minimum outright, since the initial 0.0 would win every
            // comparison. With 1.5 s and 1.0 s left, onceIn ends at 1.0 and once at 2.
            out.onceIn = out.once == 0 ? left : std::min(out.onceIn, left);
            ++out.once;
        }
    }
    return out;
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    unscheduleUpdate(target);
    bool marked = false;
    if (const auto* entries = entriesOf(timersOf_, target)) {
        for (TimerEntry* t : *entries) {
            if (t->dead) continue;
            t->dead = true;
            marked = true;
        }
    }
    if (marked && updating_ == 0) compact();
}

// During a frame the entries not yet reached are skipped by their dead flag. Functions already
// queued for the main thread are not touched and still run.
void Scheduler::unscheduleAll() {
    for (auto* list : {&updates_, &pendingUpdates_}) {
        for (auto& e : *list) e->dead = true;
    }
    for (auto& t : timers_) t->dead = true;
    if (updating_ == 0) compact();
}

// The pause is kept on the entries, not on the target: one scheduled afterwards follows its own
// `paused` argument. A paused timer gathers no time, so it resumes with the elapsed time it had.
void Scheduler::pauseTarget(const void* target) {
    if (const auto* entries = entriesOf(updatesOf_, target))
        for (UpdateEntry* e : *entries) e->paused = true;
    if (const auto* entries = entriesOf(timersOf_, target))
        for (TimerEntry* t : *entries) t->paused = true;
}

void Scheduler::resumeTarget(const void* target) {
    if (const auto* entries = entriesOf(updatesOf_, target))
        for (UpdateEntry* e : *entries) e->paused = false;
    if (const auto* entries = entriesOf(timersOf_, target))
        for (TimerEntry* t : *entries) t->paused = false;
}

// True only when the target has at least one live entry and all of them are paused; a target with
// nothing scheduled is not paused.
bool Scheduler::isTargetPaused(const void* target) const {
    bool any = false;
    if (const auto* entries = entriesOf(updatesOf_, target)) {
        for (const UpdateEntry* e : *entries) {
            if (e->dead) continue;
            if (!e->paused) return false;
            any = true;
        }
    }
    if (const auto* entries = entriesOf(timersOf_, target)) {
        for (const TimerEntry* t : *entries) {
            if (t->dead) continue;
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
    // The first call counts too: with `repeat` 2 the third call makes timesRun 3, which exceeds 2,
    // and the timer is done.
    if (t.repeat != kRepeatForever && t.timesRun > t.repeat) t.dead = true;
    if (!cb || ofCutScene(t)) return;
    if (t.carried) {
        // Copied for the same reason as the callback: a replacement overwrites t.carried while the
        // scope is still open.
        const acts::Running carried = *t.carried;
        const acts::Scope scope(doors::key(), carried, "a timer");
        cb(static_cast<float>(arg));
    } else {
        cb(static_cast<float>(arg));
    }
}

void Scheduler::runTimer(TimerEntry& t, double dt) {
    t.elapsed += dt;
    if (t.useDelay) {
        if (t.elapsed + kTimeEpsilon < t.delay) return;
        // Time beyond the delay counts towards the next run: a delay of 0.5 reached at 0.75 leaves
        // 0.25. This call gets the delay as its argument, and the frame ends here for this timer
        // even if the rest would cover an interval.
        t.elapsed -= t.delay;
        // The epsilon lets a run happen a hair early, which would leave a tiny negative remainder.
        if (t.elapsed < 0.0) t.elapsed = 0.0;
        t.useDelay = false;
        fire(t, t.delay);
        return;
    }
    // An interval of 0 must not reach the loop below, where its condition would hold forever for
    // an endless timer.
    if (t.interval <= 0.0) {
        double arg = t.elapsed;
        t.elapsed = 0.0;
        fire(t, arg);
        return;
    }
    // Catches up on long frames: interval 0.25 with 0.625 elapsed fires twice and keeps 0.125. The
    // flags are tested each round because the callback may unschedule or pause its own timer.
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
        if (e->dead || e->paused || !e->callback || ofCutScene(*e)) continue;
        // Entries are only destroyed after the loop, so the callback outlives its own call.
        if (e->carried) {
            const acts::Scope scope(doors::key(), *e->carried, "a timer");
            e->callback(static_cast<float>(dt));
        } else {
            e->callback(static_cast<float>(dt));
        }
    }
    for (size_t i = 0; i < timerCount; ++i) {
        // The timer list may grow and reallocate during a callback, but the entry itself is held
        // by pointer and does not move.
        TimerEntry* t = timers_[i].get();
        if (t->dead || t->paused) continue;
        runTimer(*t, dt);
    }
    --updating_;
    compact();

    // Swapped out so the functions run without the lock: one that queues another function does not
    // deadlock, and the new one runs at the end of the next update.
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
    // Merged before any dead entry is moved out of updates_: insertUpdate() compares through the
    // pointers, and a moved-out slot is null.
    for (auto& e : pendingUpdates_) {
        if (e->dead) {
            forget(updatesOf_, e.get());
            deadUpdates.push_back(std::move(e));
        } else {
            insertUpdate(std::move(e));
        }
    }
    pendingUpdates_.clear();
    deadUpdates_ = 0;
    for (auto& e : updates_) {
        if (!e->dead) continue;
        // Must come before the move, which leaves `e` null.
        forget(updatesOf_, e.get());
        deadUpdates.push_back(std::move(e));
    }
    std::erase_if(updates_, [](const auto& e) { return !e; });
    for (auto& t : timers_) {
        if (!t->dead) continue;
        forget(timersOf_, t.get());
        deadTimers.push_back(std::move(t));
    }
    std::erase_if(timers_, [](const auto& t) { return !t; });
    // Lowered before the dead are destroyed, so that an unschedule from one of their destructors
    // can compact again; the lists and maps are consistent by then.
    --updating_;
    deadUpdates.clear();
    deadTimers.clear();
}

}  // namespace engine
