#pragma once

// What ends a monkey's run and how it says so: the journal of the last steps, printed with the
// seed and the step by the crash, abort, sanitizer and uncaught-exception paths (plain buffers
// written with write(), safe in a signal handler), and the watchdog thread that ends a step
// stuck for good. A slow step is no fault: the machine may be loaded many times over, so the
// hang verdict is the watchdog's alone, at a bound only a true hang reaches.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace tresk::testkit {

// The longest wait for what another thread or the kernel must do (a frame answered, a connect's
// outcome, the relay's tick). Well past anything a loaded machine takes: a wait that reaches it
// is a hang, and the run ends there rather than walk on where another run's walk may part.
constexpr int64_t kMonkeyWaitNs = 30'000'000'000;
// A step that has not returned after this is stuck for good (longer than any one wait).
constexpr int64_t kMonkeyHangNs = 90'000'000'000;

int64_t monkeyWallNs();

// Waits until `pending` says nothing ("") is in flight; at kMonkeyWaitNs ends the run (the
// journal, exit 3) naming what still was.
void monkeyAwait(const std::function<std::string()>& pending);
// The same for one condition, `what` naming what it waits for.
void monkeyAwait(const std::string& what, const std::function<bool()>& done);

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
// In a child the run forks (the fresh copies): its end, a sanitizer report or a crash included,
// is the parent's to report, and the scratch folder the parent goes on with is not the child's.
void monkeyQuietInChild();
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
