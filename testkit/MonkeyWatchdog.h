#pragma once

// What ends a monkey's run and how it says so: the journal of the last steps, printed with the
// seed and the step by the crash, abort, sanitizer and uncaught-exception paths (plain buffers
// written with write(), safe in a signal handler), and the watchdog thread that ends a step
// stuck for good. A step that returns but took too long is judged by the step itself
// (Monkey::step), against the wall time below less what the machine's load cost it.

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace tresk::testkit {

// A step longer than this (less its waits for a processor and the other threads) is a hang.
constexpr int64_t kMonkeyHangNs = 5'000'000'000;

int64_t monkeyWallNs();
// How long the calling thread has waited for a processor, in ns, or -1 where the kernel does
// not say. A loaded machine (a parallel test run) stretches a step's wall time by this much.
int64_t monkeyRunQueueWaitNs();

// The last steps, for the report that ends a run.
class MonkeyJournal {
public:
    // The line printed above the steps ("monkey: seed 1, step 20 (replay: ...)").
    static void setHead(const std::string& head);
    // A new step's line.
    static void add(const std::string& line);
    // The last line replaced (what the step under way does now); a line of its own when none.
    static void setLast(const std::string& line);
};

// The first report wins: the journal printed once, whatever path ends the run after it. Every
// path that ends a run reports first, so the report also removes the run's scratch folder.
void monkeyReportOnce(const char* why);
// The scratch folder the run's report removes ("" none): the launch's, until its teardown.
void monkeySetScratch(const std::string& folder);
// The crash, abort, sanitizer and uncaught-exception reports, and the watchdog's way to ask
// the stuck thread (the calling one) where it is.
void installMonkeyReports();

class MonkeyWatchdog {
public:
    ~MonkeyWatchdog() { stop(); }
    void start();
    void stop();
    // The step under way started at this wall time (0: none under way).
    void stepStarted(int64_t wallNs) { stepStarted_ = wallNs; }

private:
    std::atomic<int64_t> stepStarted_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace tresk::testkit
