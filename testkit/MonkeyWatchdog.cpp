/*
 * Ends a run that crashed or hung and says why. The handlers, the waits and the watchdog thread
 * all report through monkeyReportOnce, where the first caller prints the journal and removes the
 * scratch folder. The journal, the flag and the folder's name are globals so that signal handlers
 * can reach them. installMonkeyReports must run on the thread that runs the steps, before
 * MonkeyWatchdog may signal it.
 */
#include "testkit/MonkeyWatchdog.h"

#include <execinfo.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "testkit/Spawn.h"

#if defined(__SANITIZE_ADDRESS__)
#define TRESK_MONKEY_SANITIZER_HOOK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define TRESK_MONKEY_SANITIZER_HOOK 1
#endif
#endif
#ifdef TRESK_MONKEY_SANITIZER_HOOK
#include <sanitizer/common_interface_defs.h>
#endif

namespace tresk::testkit {

namespace {

constexpr int kJournal = 20;

struct Journal {
    std::array<std::array<char, 240>, kJournal> lines{};
    std::atomic<int> count{0};
    char head[200] = {};
    void add(const std::string& line) {
        // count is the number of lines ever added, so the ring wraps: with count 23 the next line
        // overwrites slot 3.
        auto& slot = lines[static_cast<size_t>(count.load() % kJournal)];
        std::snprintf(slot.data(), slot.size(), "%s", line.c_str());
        count++;
    }
    void print(const char* why) const {
        auto put = [](const char* s) { (void)!::write(2, s, std::strlen(s)); };
        put("monkey: ");
        put(why);
        put("\n");
        put(head);
        put("monkey: the last steps:\n");
        const int n = count.load();
        // Oldest first: with 25 steps added, i runs from 5 to 24 and reads slots 5 to 19, then 0
        // to 4.
        for (int i = std::max(0, n - kJournal); i < n; ++i) {
            put("monkey:   ");
            put(lines[static_cast<size_t>(i % kJournal)].data());
            put("\n");
        }
    }
};

Journal g_journal;
std::atomic<bool> g_reported{false};
// A plain buffer: the report may run in a signal handler.
char g_scratch[512] = {};

void removeScratch() {
    if (g_scratch[0] == '\0') return;
    auto put = [](const char* s) { (void)!::write(2, s, std::strlen(s)); };
    const bool gone = removeFolderNow(g_scratch);
    put("monkey: its scratch folder ");
    put(g_scratch);
    put(gone ? " is removed\n" : " could not be removed\n");
    g_scratch[0] = '\0';
}

#ifdef TRESK_MONKEY_SANITIZER_HOOK
void onSanitizerDeath() { monkeyReportOnce("a sanitizer report ended the run"); }
#endif

void onSignal(int sig) {
    // Read before the report sets the flag. When onTerminate has already printed a stack and
    // aborts, this handler prints no second one.
    const bool first = !g_reported.load();
    monkeyReportOnce(sig == SIGABRT ? "the run aborted (SIGABRT)" : "the run crashed (a fatal signal)");
    if (first) {
        void* frames[48];
        const int n = ::backtrace(frames, 48);
        ::backtrace_symbols_fd(frames, n, 2);
    }
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

// The watchdog asks the stuck main thread where it is.
pthread_t g_mainThread;
void onWhere(int) {
    void* frames[48];
    ::backtrace_symbols_fd(frames, ::backtrace(frames, 48), 2);
}

void onTerminate() {
    std::string what = "an uncaught exception ended the run";
    // Null when terminate was called with no exception in flight; the text then stays general.
    if (std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            what += std::string(": ") + ex.what();
        } catch (...) {
        }
    }
    monkeyReportOnce(what.c_str());
    void* frames[48];
    ::backtrace_symbols_fd(frames, ::backtrace(frames, 48), 2);
    std::abort();
}

}  // namespace

int64_t monkeyWallNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void monkeyAwait(const std::function<std::string()>& pending) {
    std::string now = pending();
    if (now.empty()) return;
    const int64_t deadline = monkeyWallNs() + kMonkeyWaitNs;
    for (int spins = 0; !now.empty(); ++spins) {
        // Checked only between calls, so a pending that never returns is left to the watchdog.
        if (monkeyWallNs() > deadline) {
            const std::string why = "a wait hung: after " + std::to_string(kMonkeyWaitNs / 1'000'000'000) + " s, " + now +
                                    " still in flight";
            monkeyReportOnce(why.c_str());
            // _Exit runs no destructors or exit handlers, which could themselves wait on the hung
            // work.
            std::_Exit(3);
        }
        // Most waits end within microseconds: spin first, then leave the processor to the
        // threads waited for.
        if (spins < 200)
            std::this_thread::yield();
        else
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        now = pending();
    }
}

void monkeyAwait(const std::string& what, const std::function<bool()>& done) {
    // The text must not be empty: an empty string would read as done.
    monkeyAwait([&] { return done() ? std::string() : what; });
}

void MonkeyJournal::setHead(const std::string& head) {
    std::snprintf(g_journal.head, sizeof g_journal.head, "%s", head.c_str());
}
void MonkeyJournal::add(const std::string& line) { g_journal.add(line); }
void MonkeyJournal::setLast(const std::string& line) {
    if (g_journal.count.load() == 0) g_journal.add("");  // a single step run outside run()
    auto& slot = g_journal.lines[static_cast<size_t>((g_journal.count.load() - 1) % kJournal)];
    std::snprintf(slot.data(), slot.size(), "%s", line.c_str());
}

void monkeyReportOnce(const char* why) {
    // exchange reads and sets the flag in one step, so two threads reporting at once cannot both
    // print.
    if (g_reported.exchange(true)) return;
    g_journal.print(why);
    removeScratch();
}

void monkeySetScratch(const std::string& folder) {
    // A name of 512 characters or more is ignored and the earlier one stays; 511 still leave room
    // for the terminator.
    if (folder.size() >= sizeof g_scratch) return;
    std::memcpy(g_scratch, folder.c_str(), folder.size() + 1);
}

void monkeyQuietInChild() {
    // Call it in the child after the fork, where these are its own copies and the parent's stay as
    // they were.
    g_reported.store(true);
    g_scratch[0] = '\0';
}

void installMonkeyReports() {
#ifdef TRESK_MONKEY_SANITIZER_HOOK
    __sanitizer_set_death_callback(&onSanitizerDeath);
#endif
    std::set_terminate(&onTerminate);
    ::signal(SIGSEGV, &onSignal);
    ::signal(SIGBUS, &onSignal);
    ::signal(SIGFPE, &onSignal);
    ::signal(SIGILL, &onSignal);
    ::signal(SIGABRT, &onSignal);
    ::signal(SIGPIPE, SIG_IGN);
    g_mainThread = ::pthread_self();
    ::signal(SIGUSR2, &onWhere);
}

void MonkeyWatchdog::start() {
    // The thread uses this object, which must stay in place until stop. stop_ is never cleared, so
    // an object serves for one start.
    thread_ = std::thread([this] {
        while (!stop_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const int64_t started = stepStarted_.load();
            if (started != 0 && monkeyWallNs() - started > kMonkeyHangNs) {
                // Stuck for good: nothing will come back to report it.
                const std::string why = "a step hung (no return after " + std::to_string(kMonkeyHangNs / 1'000'000'000) + " s of wall time)";
                monkeyReportOnce(why.c_str());
                ::pthread_kill(g_mainThread, SIGUSR2);
                // pthread_kill does not wait for the handler; this pause gives the main thread
                // time to print its stack before the exit.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                std::_Exit(3);
            }
        }
    });
}

void MonkeyWatchdog::stop() {
    // Set before the join, which would otherwise wait on a loop that never ends. The join may take
    // one 50 ms sleep; a second stop, such as the destructor's, finds nothing to join.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

}  // namespace tresk::testkit
