#pragma once

#include <climits>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Acts.h"
#include "engine/base/ForkHeld.h"

namespace engine {

// Runs per-frame updates and timed callbacks. Time moves only when update(dt) is called
// (once per frame by the director), so callers step time exactly.
//
// One frame runs: the per-frame updates in priority order (lower first; equal priorities in
// the order they were scheduled), then the timed callbacks in the order they were scheduled,
// then the functions queued from other threads. Anything scheduled during a frame starts
// counting on the next one.
//
// A callback carries the context (engine/base/Acts.h) it was scheduled in: it runs in that
// context again, marked as carried by a timer; once that context's scene is cut (being left or
// gone) it runs no more. One scheduled in no context is refused (a fault) and never runs where
// the guard denies what runs in no context (else it runs in none); a service's own timer is
// scheduled in its own step (acts::Outside) and runs on past any scene.
class Scheduler {
public:
    using Callback = std::function<void(float)>;
    static constexpr int kPrioritySystem = INT_MIN;
    static constexpr unsigned kRepeatForever = UINT_MAX - 1;

    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void update(float dt);

    // A per-frame update of `target`; scheduling it again changes its priority and callback.
    // `carry` false: the update is its target's own life (a node's), and names its own context
    // when it runs; else it carries the context it was scheduled in.
    void scheduleUpdate(const void* target, int priority, bool paused, Callback callback, bool carry = true);
    void unscheduleUpdate(const void* target);
    bool isUpdateScheduled(const void* target) const;

    // Calls `callback` every `interval` seconds (every frame when 0), first after `delay`,
    // 1 + `repeat` times in all (kRepeatForever: until unscheduled). The callback gets the
    // interval (or the frame time when the interval is 0). Several runs happen in one frame
    // when a frame is longer than the interval. (key, target) identifies the schedule;
    // scheduling the same pair again replaces it.
    void schedule(Callback callback, const void* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(Callback callback, const void* target, float interval, bool paused,
                  const std::string& key) {
        schedule(std::move(callback), target, interval, kRepeatForever, 0.f, paused, key);
    }
    // One call after `delay` seconds (on the next frame when 0).
    void scheduleOnce(Callback callback, const void* target, float delay, const std::string& key) {
        schedule(std::move(callback), target, 0.f, 0, delay, false, key);
    }
    void unschedule(const std::string& key, const void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    // The timers of `target` still to run, paused ones left out: how many run once, the least
    // time (seconds) before one of them runs, and how many repeat.
    struct Pending {
        int once = 0;
        double onceIn = 0.0;
        int repeating = 0;
    };
    Pending pendingTimers(const void* target) const;

    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    // Thread-safe: runs `fn` on the frame thread at the end of the next update.
    void performFunctionInMainThread(std::function<void()> fn);

private:
    struct UpdateEntry {
        const void* target;
        int priority;
        unsigned long long order;
        Callback callback;
        bool paused;
        std::optional<acts::Running> carried;
        bool cutNoted = false;
        bool dead = false;
    };
    struct TimerEntry {
        const void* target;
        std::string key;
        Callback callback;
        double interval;
        double delay;
        double elapsed = 0.0;
        unsigned repeat;
        unsigned timesRun = 0;
        bool useDelay;
        bool paused;
        std::optional<acts::Running> carried;
        bool cutNoted = false;
        bool dead = false;
    };

    // A callback carried from a scene that is cut runs no more (said once per callback).
    template <class Entry>
    static bool ofCutScene(Entry& e);

    void insertUpdate(std::unique_ptr<UpdateEntry> e);
    TimerEntry* findTimer(const std::string& key, const void* target) const;
    void runTimer(TimerEntry& t, double dt);
    void fire(TimerEntry& t, double arg);
    void compact();

    std::vector<std::unique_ptr<UpdateEntry>> updates_;
    // Each target's entries (live and dead until compacted), in the order they were made: every
    // node's enter, exit and clean-up asks about its own target, and walking every entry of the
    // program there made a tree of thousands of animated nodes quadratic to move.
    std::unordered_map<const void*, std::vector<UpdateEntry*>> updatesOf_;
    std::unordered_map<const void*, std::vector<TimerEntry*>> timersOf_;
    // Updates unscheduled since the last compaction.
    size_t deadUpdates_ = 0;
    std::vector<std::unique_ptr<UpdateEntry>> pendingUpdates_;
    std::vector<std::unique_ptr<TimerEntry>> timers_;
    unsigned long long nextOrder_ = 0;
    int updating_ = 0;
    float timeScale_ = 1.f;

    std::mutex queueMutex_;
    forkheld::Joined queueHeld_{queueMutex_, forkheld::kMainThreadQueue};
    std::vector<std::function<void()>> mainThreadQueue_;
};

}  // namespace engine
