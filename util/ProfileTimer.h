#pragma once

// A small development profiler: named timing blocks keyed by an int that accumulate how long
// the code between a begin and an end takes. It runs on wall-clock time (through a clock that
// tests replace) and must never feed anything back into the battle.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class KorvoProfilingTimer {
public:
    KorvoProfilingTimer() { reset(); }
    virtual ~KorvoProfilingTimer() = default;

    bool initWithName(int id);
    void reset();
    // "%d\t\ttotal: ..." with every statistic; valid until the next call on any timer.
    const char* getDescription() const;

    int32_t id = 0;
    double startTime = 0.0;  // ms
    double averageTime1 = 0.0;
    double averageTime2 = 0.0;
    double minTime = 100000000.0;
    double maxTime = 0.0;
    double totalTime = 0.0;
    int64_t numberOfCalls = 0;
};

class KorvoProfiler {
public:
    static KorvoProfiler* sharedProfiler();
    static KorvoProfiler* getInstance() { return sharedProfiler(); }

    bool init() { return true; }
    void createAndAddTimerWithName(int id);
    void releaseTimer(int id);
    void releaseAllTimers();  // resets every block, blocks stay
    void displayTimers() const;

    // The block, or null.
    KorvoProfilingTimer* find(int id);
    KorvoProfilingTimer& findOrCreate(int id);

private:
    std::map<int32_t, std::unique_ptr<KorvoProfilingTimer>> timers_;
};

// Begin creates a missing block. End and reset of a block that does not exist are refused
// with a log line (and return false), never a crash.
void KorvoProfilingBeginTimingBlock(int id);
bool KorvoProfilingEndTimingBlock(int id);
bool ProfilingResetTimingBlock(int id);

namespace KorvoProfiling {
using Clock = std::function<double()>;  // now in milliseconds
// Replaces the clock; an empty one restores the time of day. Returns the previous clock.
Clock setClock(Clock clock);
double getTimeNow();             // ms
double VGLGetCurrentTimeStamp();  // s
}  // namespace KorvoProfiling

namespace KorvoProf {
class CProfiler {
public:
    double GetTimeNow() const { return KorvoProfiling::getTimeNow(); }
    // Formats into a shared buffer and outputs nothing.
    void LogInfo(const char* format, ...) __attribute__((format(printf, 2, 3)));
    const char* lastInfo() const;
};
CProfiler& GetCustomProfiler();
}  // namespace KorvoProf
