/*
 * Accumulates timing statistics in milliseconds for blocks keyed by an int. The free functions
 * look a block up in one shared profiler, which owns the timers: begin stores a start time, end
 * adds the elapsed time to the totals. A timer holds a single start time, so a block begun again
 * before its end measures from the later begin. Profiler, clock and text buffers are process-wide
 * and unlocked, so callers on several threads must serialise themselves.
 */
#include "util/ProfileTimer.h"

#include <sys/time.h>

#include <cstdarg>
#include <cstdio>
#include <new>

#include "engine/base/Log.h"

namespace {
char g_description[512];
char g_info[1024];

double timeOfDayMs() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return static_cast<double>(tv.tv_sec) * 1000.0 + static_cast<double>(tv.tv_usec) / 1000.0;
}

// Built on first use, so a clock can be set during static initialisation. An empty function stands
// for the time of day.
KorvoProfiling::Clock& injectedClock() {
    static KorvoProfiling::Clock c;
    return c;
}
}  // namespace

bool KorvoProfilingTimer::initWithName(int timerId) {
    id = timerId;
    return true;
}

void KorvoProfilingTimer::reset() {
    startTime = 0.0;
    averageTime1 = 0.0;
    averageTime2 = 0.0;
    // Starts far above a normal duration so that the first measured one replaces it.
    minTime = 100000000.0;
    maxTime = 0.0;
    totalTime = 0.0;
    numberOfCalls = 0;
}

const char* KorvoProfilingTimer::getDescription() const {
    std::snprintf(g_description, sizeof g_description,
                  "%d\t\ttotal: %lf\t\tavg1: %lf\t\tavg2: %lf\t\t\tmin: %lf\t\tmax: %lf\t\ttotal2:%lf\t\tnr calls: %d", id,
                  totalTime, averageTime1, averageTime2, minTime, maxTime, totalTime * 1000.0,
                  static_cast<int>(numberOfCalls));
    return g_description;
}

KorvoProfiler* KorvoProfiler::sharedProfiler() {
    static KorvoProfiler* instance = new (std::nothrow) KorvoProfiler();
    return instance;
}

void KorvoProfiler::createAndAddTimerWithName(int id) {
    auto t = std::make_unique<KorvoProfilingTimer>();
    t->initWithName(id);
    // An existing timer under the same id is destroyed here, which invalidates pointers that
    // find() gave out for it.
    timers_[id] = std::move(t);
}

void KorvoProfiler::releaseTimer(int id) { timers_.erase(id); }

void KorvoProfiler::releaseAllTimers() {
    for (auto& [id, t] : timers_) t->reset();
}

void KorvoProfiler::displayTimers() const {
    for (const auto& entry : timers_) (void)entry;
}

KorvoProfilingTimer* KorvoProfiler::find(int id) {
    auto it = timers_.find(id);
    return it == timers_.end() ? nullptr : it->second.get();
}

KorvoProfilingTimer& KorvoProfiler::findOrCreate(int id) {
    if (auto* t = find(id)) return *t;
    createAndAddTimerWithName(id);
    return *find(id);
}

void KorvoProfilingBeginTimingBlock(int id) {
    KorvoProfilingTimer& t = KorvoProfiler::sharedProfiler()->findOrCreate(id);
    // Counted at begin, so the mean computed at the end already includes this run. The clock is
    // read last, which keeps the lookup and a first allocation out of the measurement.
    t.numberOfCalls += 1;
    t.startTime = KorvoProfiling::getTimeNow();
}

bool KorvoProfilingEndTimingBlock(int id) {
    KorvoProfilingTimer* t = KorvoProfiler::sharedProfiler()->find(id);
    if (!t) {
        engine::log("profiler: end of timing block %d that was never begun", id);
        return false;
    }
    const double elapsed = KorvoProfiling::getTimeNow() - t->startTime;
    t->totalTime += elapsed;
    // Weights recent runs most and starts from 0: runs of 10 and 20 ms give 5, then 12.5, while
    // averageTime2 gives the plain means 10 and 15.
    t->averageTime1 = (t->averageTime1 + elapsed) * 0.5;
    t->averageTime2 = t->totalTime / static_cast<double>(t->numberOfCalls);
    if (elapsed < t->minTime) t->minTime = elapsed;
    if (elapsed > t->maxTime) t->maxTime = elapsed;
    return true;
}

bool ProfilingResetTimingBlock(int id) {
    KorvoProfilingTimer* t = KorvoProfiler::sharedProfiler()->find(id);
    if (!t) {
        engine::log("profiler: reset of timing block %d that does not exist", id);
        return false;
    }
    t->reset();
    return true;
}

namespace KorvoProfiling {
Clock setClock(Clock c) {
    Clock old = std::move(injectedClock());
    injectedClock() = std::move(c);
    return old;
}
double getTimeNow() { return injectedClock() ? injectedClock()() : timeOfDayMs(); }
double VGLGetCurrentTimeStamp() { return getTimeNow() / 1000.0; }
}  // namespace KorvoProfiling

namespace KorvoProf {
void CProfiler::LogInfo(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    // Text longer than the buffer is cut, and the result stays terminated.
    std::vsnprintf(g_info, sizeof g_info, format, ap);
    va_end(ap);
}
const char* CProfiler::lastInfo() const { return g_info; }
CProfiler& GetCustomProfiler() {
    static CProfiler p;
    return p;
}
}  // namespace KorvoProf
