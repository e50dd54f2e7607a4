#include "testkit/Spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "util/Seams.h"

extern char** environ;

namespace tresk::testkit {

namespace {

struct Children {
    std::atomic<bool> interrupted{false};
    std::mutex mutex;
    std::vector<pid_t> running;
    std::vector<std::string> folders;
};

// Never destroyed: the exit's own handler and the signal thread may use it after statics go.
Children& children() {
    static Children* c = new Children;
    return *c;
}

void forget(pid_t pid) {
    Children& c = children();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.running.erase(std::remove(c.running.begin(), c.running.end(), pid), c.running.end());
}

}  // namespace

void endChildren() {
    std::vector<pid_t> pids;
    {
        Children& c = children();
        std::lock_guard<std::mutex> lock(c.mutex);
        pids.swap(c.running);
    }
    for (pid_t pid : pids) {
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
}

void removeOnInterrupt(const std::string& folder) {
    Children& c = children();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.folders.push_back(folder);
}

void forgetOnInterrupt(const std::string& folder) {
    Children& c = children();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.folders.erase(std::remove(c.folders.begin(), c.folders.end(), folder), c.folders.end());
}

void endChildrenOnSignals() {
    sigset_t set;
    sigemptyset(&set);
    // A signal ignored from the start (SIGINT of a job started in the background) stays ignored.
    for (const int sig : {SIGINT, SIGTERM}) {
        struct sigaction now {};
        if (sigaction(sig, nullptr, &now) == 0 && now.sa_handler != SIG_IGN) sigaddset(&set, sig);
    }
    // Blocked here, so every thread started after inherits it and only the waiter takes them.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::atexit(&endChildren);
    std::thread([set] {
        int sig = 0;
        if (sigwait(&set, &sig) != 0) return;
        children().interrupted = true;
        endChildren();
        std::vector<std::string> folders;
        {
            Children& c = children();
            std::lock_guard<std::mutex> lock(c.mutex);
            folders = c.folders;
        }
        for (const std::string& f : folders) {
            std::error_code ec;
            std::filesystem::remove_all(f, ec);
        }
        std::printf("runner: interrupted by %s: its child processes are ended and its scratch folder removed\n",
                    sig == SIGINT ? "SIGINT" : "SIGTERM");
        std::fflush(stdout);
        std::_Exit(128 + sig);
    }).detach();
}

pid_t spawnSelf(const std::vector<std::string>& args, const std::string& variable, const std::string& value,
                const std::string& logFile) {
    const std::string prefix = variable + "=";
    std::vector<std::string> env{prefix + value};
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, prefix.c_str(), prefix.size()) != 0) env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> argStore{exe};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    sigset_t none;
    sigemptyset(&none);
    // Between fork and exec the child only makes system calls: the parent has threads.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The child ends when the runner does, even when nothing of the runner is left to end it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGTERM, SIG_DFL);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        const int fd = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::dup2(fd, 1) < 0 || ::dup2(fd, 2) < 0) ::_exit(127);
        ::execve(exe.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    if (pid < 0) return -1;
    Children& c = children();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.running.push_back(pid);
    return pid;
}

bool waitAll(std::vector<pid_t>& pids, std::chrono::steady_clock::time_point deadline) {
    bool ok = true;
    for (pid_t& pid : pids) {
        int status = 0;
        if (pid <= 0) ok = false;
        while (pid > 0) {
            const pid_t r = waitpid(pid, &status, WNOHANG);
            // Children ended by an interrupt: the signal's thread is ending the process, and the
            // road must not go on to report (or keep its folder) meanwhile.
            while (children().interrupted) ::pause();
            if (r == pid) {
                ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
                forget(pid);
                pid = -1;
            } else if (r < 0 || std::chrono::steady_clock::now() > deadline) {
                if (r >= 0) {
                    kill(pid, SIGKILL);
                    waitpid(pid, &status, 0);
                }
                forget(pid);
                ok = false;
                pid = -1;
            } else {
                // A poll, not a spin: the children need the machine more than the wait does.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    }
    return ok;
}

std::string waitingListPath() { return TRESK_SOURCE_DIR + "/app/seams-waiting.txt"; }

std::vector<std::string> unlistedDefaults(const korvo_util::seams::DefaultsRun& before, const std::string& waitingFile) {
    std::ifstream in(waitingFile, std::ios::binary);
    // A list that cannot be read is no empty list: every waiting default would read as unlisted.
    if (!in) return {"cannot read the waiting list " + waitingFile};
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> problems;
    const auto waiting = korvo_util::seams::parseWaiting(text.str(), problems);
    const korvo_util::seams::DefaultsRun fresh = korvo_util::seams::defaultsRun().since(before);
    for (const std::string& p : korvo_util::seams::checkWaiting(korvo_util::seams::all(), fresh, waiting, true))
        if (p.find(" ran its default ") != std::string::npos || p.find(" runs and is not on the waiting list") != std::string::npos)
            problems.push_back(p);
    return problems;
}

}  // namespace tresk::testkit
