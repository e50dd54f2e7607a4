#include "tools/runner/Interrupt.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "tools/runner/Args.h"

namespace runner {

namespace {

struct Signals {
    std::mutex mutex;
    std::string folder;
    std::atomic<int> signal{0};
};

// Never destroyed: the signal's thread may use it while the process exits.
Signals& signals() {
    static Signals* s = new Signals;
    return *s;
}

const char* signalName(int sig) { return sig == SIGINT ? "SIGINT" : sig == SIGTERM ? "SIGTERM" : "SIGHUP"; }

// Ends the process now, saying so; what the report printed so far goes out first when no other
// thread is writing it.
[[noreturn]] void endNow(int sig, const std::string& folder) {
    if (::ftrylockfile(stdout) == 0) {
        std::fflush(stdout);
        ::funlockfile(stdout);
    }
    std::string line = std::string("runner: interrupted by ") + signalName(sig);
    if (!folder.empty()) line += ": its scratch folder " + folder + " may stay (a second signal did not wait for it)";
    line += "\n";
    (void)!::write(2, line.data(), line.size());
    std::_Exit(128 + sig);
}

}  // namespace

void takeSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction now {};
        if (sigaction(sig, nullptr, &now) == 0 && now.sa_handler != SIG_IGN) sigaddset(&set, sig);
    }
    // Blocked here, so every thread started after inherits it and only the waiter takes them.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread([set] {
        for (;;) {
            int sig = 0;
            if (sigwait(&set, &sig) != 0) return;
            Signals& s = signals();
            std::unique_lock<std::mutex> lock(s.mutex);
            if (s.folder.empty() || s.signal.load() != 0) endNow(sig, s.folder);
            s.signal.store(sig);
        }
    }).detach();
}

void holdScratch(const std::string& folder) {
    Signals& s = signals();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.folder = folder;
}

int interruption() { return signals().signal.load(); }

int endInterrupted(int signal, const std::string& folder, const std::string& why) {
    error(std::string("interrupted by ") + signalName(signal) + ": its scratch folder " + folder +
          (why.empty() ? " is removed" : " could not be removed (" + why + ")"));
    return 128 + signal;
}

}  // namespace runner
