/*
 * Runs delayed and repeating callbacks from a heap of tasks, driven by Update. Step takes the top
 * task, runs it if due, then either pushes it back with a later fire time or passes it to finish,
 * which starts its followers. A follower belongs to its predecessor until then; afterwards the
 * heap holds it. The first task of a chain, the root, outlives its own run as long as followers
 * are active, so that Stop and StopChain can still reach them through it.
 */
#include "battle/match/CustomTimer.h"

#include <algorithm>
#include <memory>

#include "battle/match/BattleManager.h"
#include "engine/base/Log.h"

CustomTimer CustomTimer::s_Instance;

TimerTask::KeepGoing TimerCountPredicate(int count) {
    // The counter is shared because copying a std::function copies its captures, and the copies
    // must count down together. The test runs after the action: count 3 returns true, true, false
    // and gives three runs, and a count of 0 or less still gives one.
    auto left = std::make_shared<int>(count);
    return [left](TimerTask*) {
        const bool more = *left > 1;
        *left -= 1;
        return more;
    };
}

TimerTask::TimerTask(CustomTimer* t, bool second, int tg, const char* n)
    : timer(t), secondSequence(second), name(n ? n : ""), tag(tg) {}

TimerTask::~TimerTask() {
    for (TimerTask* f : followers) delete f;
    delete activeTasks;
}

TimerTask* TimerTask::StartSchedule(float d, Action a) {
    return timer->Schedule_impl(this, d, 1.0f, TimerCountPredicate(1), a);
}
TimerTask* TimerTask::StartSchedule(float d, float step, int count, Action a) {
    return timer->Schedule_impl(this, d, step, TimerCountPredicate(count), a);
}
TimerTask* TimerTask::StartSchedule(float d, float step, Action a) {
    return timer->Schedule_impl(this, d, step, [](TimerTask*) { return true; }, a);
}
TimerTask* TimerTask::StartSchedule(float d, float step, KeepGoing k, Action a) {
    return timer->Schedule_impl(this, d, step, k, a);
}

TimerTask* TimerTask::Schedule(Action a) { return Schedule(0.0f, 1.0f, TimerCountPredicate(1), std::move(a)); }
TimerTask* TimerTask::Schedule(float d, float step, int count, Action a) {
    return Schedule(d, step, TimerCountPredicate(count), std::move(a));
}
TimerTask* TimerTask::Schedule(float d, Action a) { return Schedule(d, 1.0f, TimerCountPredicate(1), std::move(a)); }
// The fire time is a placeholder until finish sets it from the end of this task plus `d`. The
// follower takes over the tag, name and id sequence, and the same root however deep the chain
// goes.
TimerTask* TimerTask::Schedule(float d, float step, KeepGoing k, Action a) {
    auto* f = new TimerTask(timer, secondSequence, tag, name.c_str());
    f->scheduleStep = step;
    f->keepGoing = std::move(k);
    f->action = std::move(a);
    f->id = timer->takeId(secondSequence);
    f->fireTime = 0.0f;
    f->delay = d;
    f->root = root ? root : this;
    followers.push_back(f);
    return f;
}

// Called on a root that has already finished, it stops the single follower now running. The task
// is just marked here; Step later finishes it without running its action, and its followers still
// start.
void TimerTask::Stop() {
    TimerTask* t = this;
    while (t->root == t && t->activeTasks) {
        if (t->activeTasks->size() != 1) return;  // none, or two or more running: nothing stops
        t = t->activeTasks->front();
    }
    t->stopped = true;
}

// Unlike Stop, this also deletes the waiting followers, so finish has nothing left to start. On a
// finished root it does so for each active task.
void TimerTask::StopChain() {
    if (root == this && activeTasks) {
        const std::vector<TimerTask*> list = *activeTasks;
        for (TimerTask* t : list) t->StopChain();
        return;
    }
    stopped = true;
    for (TimerTask* f : followers) delete f;
    followers.clear();
}

void TimerTask::DestroyTask() {
    for (TimerTask* f : followers) f->DestroyTask();
    followers.clear();
    delete this;
}

CustomTimer::~CustomTimer() { Clear(); }

uint64_t CustomTimer::takeId(bool second) {
    if (second) {
        nextSecondId += 2;
        return nextSecondId;
    }
    nextId += 2;
    return nextId;
}

float CustomTimer::GetCurTime() const {
    if (timeSource_) return timeSource_();
    const BattleManager* bm = BattleManager::ConstInstance();
    return bm ? bm->getLogicTime() : 0.0f;
}

float CustomTimer::GetTimeDiff() const {
    const BattleManager* bm = BattleManager::ConstInstance();
    return bm ? bm->getFrameDelta() : 1.0f / 30.0f;
}

TimerTask* CustomTimer::Schedule_impl(TimerTask* task, float d, float step, const TimerTask::KeepGoing& k,
                                      const TimerTask::Action& a) {
    task->scheduleStep = step;
    task->keepGoing = k;
    task->action = a;
    task->id = takeId(task->secondSequence);
    // While frozen, the bare delay is stored instead of an absolute time.
    task->fireTime = frozen ? d : GetCurTime() + d;
    task->delay = d;
    task->root = task;
    taskHeap.push(task);
    return task;
}

void CustomTimer::finish(TimerTask* t, float now) {
    // This is the earlier of the fire time and now. A task due at 9.9 but handled at 10.0 starts a
    // follower with delay 0.5 at 10.4, so lateness does not add up; one stopped before it was due
    // counts from now.
    const float base = now + std::min(t->fireTime - now, 0.0f);
    for (TimerTask* f : t->followers) {
        f->fireTime = base + f->delay;
        taskHeap.push(f);
    }
    if (t->root != t) {
        TimerTask* root = t->root;
        if (root->activeTasks) {
            // The root's list must name exactly the running tasks of the chain: the finished one
            // is swapped out and its followers take its place. Clearing `followers` before the
            // delete matters, since the destructor would free tasks that are now in the heap.
            auto& list = *root->activeTasks;
            auto it = std::find(list.begin(), list.end(), t);
            if (it != list.end()) {
                *it = list.back();
                list.pop_back();
            }
            list.insert(list.end(), t->followers.begin(), t->followers.end());
        }
        t->followers.clear();
        delete t;
        return;
    }
    if (!t->followers.empty()) {
        // Followers point to their root, so it is kept here until Update finds its list empty. A
        // root without followers is deleted at once, and pointers to it become invalid.
        finishedRoots.push_back(t);
        t->activeTasks = new std::vector<TimerTask*>(t->followers);
        t->followers.clear();
        return;
    }
    delete t;
}

bool CustomTimer::Step() {
    if (frozen || taskHeap.empty()) return false;
    const float now = GetCurTime();
    TimerTask* t = taskHeap.top();
    taskHeap.pop();
    if (t->stopped) {
        finish(t, now);
        return true;
    }
    if (!t->action || !t->keepGoing) {
        engine::log("timer: task %llu has no action or keep-going test; finished", static_cast<unsigned long long>(t->id));
        finish(t, now);
        return true;
    }
    if (t->fireTime <= now) {
        t->currentRepeatCount += 1;
        t->action(t);
        if (t->keepGoing(t)) {
            // Advances from the planned time, not from now, so missed runs are caught up: planned
            // 1.0, step 0.1 and now 1.25 runs for 1.0, 1.1 and 1.2 within one Update. An endless
            // task therefore needs a step above 0, or Update would not return.
            t->fireTime = t->scheduleStep + t->fireTime;
            taskHeap.push(t);
        } else {
            finish(t, now);
        }
        return true;
    }
    taskHeap.push(t);
    return false;
}

void CustomTimer::Update() {
    if (frozen) return;
    while (Step()) {
    }
    // Going backwards makes the swap with the last element correct, because that element has
    // already been checked.
    for (std::size_t i = finishedRoots.size(); i-- > 0;) {
        TimerTask* r = finishedRoots[i];
        if (r->activeTasks && r->activeTasks->empty()) {
            finishedRoots[i] = finishedRoots.back();
            finishedRoots.pop_back();
            delete r;
        }
    }
}

void CustomTimer::Clear() {
    while (!taskHeap.empty()) {
        TimerTask* t = taskHeap.top();
        taskHeap.pop();
        t->DestroyTask();
    }
    for (TimerTask* r : finishedRoots) delete r;
    finishedRoots.clear();
    // takeId adds 2 before returning, so after this reset one sequence yields 3, 5, 7 and the
    // other 2, 4, 6, and their ids do not collide.
    nextId = 1;
    nextSecondId = 0;
    frozen = false;
}
