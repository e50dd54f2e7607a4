#pragma once

// Delayed and repeating actions on battle time, run inside the logic frame. Tasks due in the
// same frame fire earliest fire time first, then lowest id, so every client fires them in the
// same order. Nothing here reads a wall clock.

#include <cstdint>
#include <functional>
#include <queue>
#include <string>
#include <vector>

class CustomTimer;

class TimerTask {
public:
    using Action = std::function<void(TimerTask*)>;
    using KeepGoing = std::function<bool(TimerTask*)>;

    TimerTask(CustomTimer* timer, bool secondSequence, int tag, const char* name);
    ~TimerTask();  // deletes the followers it still owns
    TimerTask(const TimerTask&) = delete;
    TimerTask& operator=(const TimerTask&) = delete;

    TimerTask* StartSchedule(float delay, Action action);
    TimerTask* StartSchedule(float delay, float step, int count, Action action);
    TimerTask* StartSchedule(float delay, float step, Action action);
    TimerTask* StartSchedule(float delay, float step, KeepGoing keepGoing, Action action);

    // Followers: each returns the new follower, so calls chain.
    TimerTask* Schedule(Action action);
    TimerTask* Schedule(float delay, float step, int count, Action action);
    TimerTask* Schedule(float delay, Action action);
    TimerTask* Schedule(float delay, float step, KeepGoing keepGoing, Action action);

    void Stop();
    void StopChain();
    void DestroyTask();
    float GetScheduleStep() const { return scheduleStep; }
    void SetScheduleStep(float s) { scheduleStep = s; }
    int GetCurrentRepeatCount() const { return currentRepeatCount; }

    CustomTimer* timer;
    uint64_t id = 0;
    bool secondSequence;
    float scheduleStep = 0.0f;
    float fireTime = 0.0f;
    float delay = 0.0f;
    int32_t currentRepeatCount = 0;
    bool stopped = false;
    KeepGoing keepGoing;
    Action action;
    std::vector<TimerTask*> followers;
    TimerTask* root = nullptr;
    std::vector<TimerTask*>* activeTasks = nullptr;
    std::string name;
    int32_t tag;
};

// The predicate that lets an action run `count` times (once for 1 or less).
TimerTask::KeepGoing TimerCountPredicate(int count);

class CustomTimer {
public:
    static CustomTimer s_Instance;

    CustomTimer() = default;
    ~CustomTimer();
    CustomTimer(const CustomTimer&) = delete;
    CustomTimer& operator=(const CustomTimer&) = delete;

    void Update();
    bool Step();
    TimerTask* Schedule_impl(TimerTask* task, float delay, float step, const TimerTask::KeepGoing& keepGoing,
                             const TimerTask::Action& action);
    void Stop(TimerTask* t) { t->Stop(); }
    void StopChain(TimerTask* t) { t->StopChain(); }
    void FreezeTimer() { frozen = true; }
    void UnFreezeTimer() { frozen = false; }
    bool IsFrozen() const { return frozen; }
    void Clear();
    bool IsDone() const { return taskHeap.empty(); }

    // The battle's current time and step: the world's logic time and frame length (0 and
    // 1/30 s without a world), or the source a test installs.
    float GetCurTime() const;
    float GetTimeDiff() const;
    using TimeSource = float (*)();
    void setTimeSource(TimeSource now) { timeSource_ = now; }

    uint64_t takeId(bool second);

    struct TimerTask_cmp {
        bool operator()(const TimerTask* a, const TimerTask* b) const {
            if (a->fireTime > b->fireTime) return true;
            if (a->fireTime < b->fireTime) return false;
            return a->id > b->id;
        }
    };

private:
    friend class TimerTask;
    void finish(TimerTask* t, float now);

    std::priority_queue<TimerTask*, std::vector<TimerTask*>, TimerTask_cmp> taskHeap;
    std::vector<TimerTask*> finishedRoots;
    uint64_t nextId = 1;
    uint64_t nextSecondId = 0;
    bool frozen = false;
    TimeSource timeSource_ = nullptr;
};
