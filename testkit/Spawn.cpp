#include "testkit/Spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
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

std::string makeScratchFolder(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!ec) return {};
    return "the scratch folder " + folder + " cannot be made: " + ec.message();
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

namespace {

// The signal that holds a thread where it is while the signal's thread removes the scratch
// folders: a thread still writing into one (the launch's settings, a download) would put files
// back as they go, or leave a folder that is not empty.
int holdSignal() { return SIGRTMIN + 5; }
std::atomic<int> g_held{0};
void hold(int) {
    g_held.fetch_add(1);
    for (;;) ::pause();
}

struct LinuxDirent64 {
    uint64_t ino;
    int64_t off;
    unsigned short reclen;
    unsigned char type;
    char name[1];
};

// Scans a folder with system calls only, calling `each` with every name but . and ..: once the
// other threads are held, one of them may hold the allocator's lock, so nothing here allocates.
template <class Each>
void forEachEntry(int folder, Each each) {
    alignas(8) char buffer[2048];
    for (long n; (n = ::syscall(SYS_getdents64, folder, buffer, sizeof buffer)) > 0;) {
        for (long at = 0; at < n;) {
            const auto* d = reinterpret_cast<const LinuxDirent64*>(buffer + at);
            // The name runs past the struct's one char: read through the buffer, not the member.
            const char* name = buffer + at + offsetof(LinuxDirent64, name);
            at += d->reclen;
            if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) each(name);
        }
    }
}

// Removes `name` of the folder `at` with all it holds; false with errno set when something stays.
bool removeTree(int at, const char* name, int depth) {
    if (::unlinkat(at, name, 0) == 0 || errno == ENOENT) return true;
    if (errno != EISDIR && errno != EPERM) return false;
    if (depth > 64) {
        errno = ELOOP;
        return false;
    }
    const int folder = ::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return errno == ENOENT;
    // Removing while scanning may skip a name: scanned again until nothing is left.
    for (int pass = 0; pass < 4; ++pass) {
        bool any = false;
        ::lseek(folder, 0, SEEK_SET);
        forEachEntry(folder, [&](const char* entry) {
            any = true;
            removeTree(folder, entry, depth + 1);
        });
        if (!any) break;
    }
    ::close(folder);
    return ::unlinkat(at, name, AT_REMOVEDIR) == 0 || errno == ENOENT;
}

// Holds every thread of the process but this one, waiting at most a second a round for them to
// take the signal (a thread that blocks every signal is not waited for longer).
void holdOtherThreads() {
    const pid_t self = static_cast<pid_t>(::syscall(SYS_gettid));
    const pid_t process = ::getpid();
    constexpr int kMax = 1024;
    pid_t sent[kMax];
    int count = 0;
    for (int round = 0; round < 4; ++round) {
        const int tasks = ::open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (tasks < 0) return;
        bool fresh = false;
        forEachEntry(tasks, [&](const char* entry) {
            const pid_t tid = static_cast<pid_t>(std::strtol(entry, nullptr, 10));
            if (tid == self || tid <= 0 || count >= kMax) return;
            for (int k = 0; k < count; ++k)
                if (sent[k] == tid) return;
            if (::syscall(SYS_tgkill, process, tid, holdSignal()) == 0) {
                sent[count++] = tid;
                fresh = true;
            }
        });
        ::close(tasks);
        if (!fresh) return;
        struct timespec start {}, now {};
        ::clock_gettime(CLOCK_MONOTONIC, &start);
        const struct timespec pause {0, 1'000'000};
        do {
            ::nanosleep(&pause, nullptr);
            ::clock_gettime(CLOCK_MONOTONIC, &now);
        } while (g_held.load() < count && now.tv_sec - start.tv_sec < 1);
    }
}

// Appends to a line built without allocating.
struct Line {
    char text[4096];
    size_t size = 0;
    Line& operator<<(const char* s) {
        for (; *s != '\0' && size + 1 < sizeof text; ++s) text[size++] = *s;
        return *this;
    }
};

const char* signalName(int sig) { return sig == SIGINT ? "SIGINT" : sig == SIGTERM ? "SIGTERM" : "SIGHUP"; }

}  // namespace

void endChildrenOnSignals() {
    sigset_t set;
    sigemptyset(&set);
    // A signal ignored from the start (SIGINT of a job started in the background, SIGHUP under
    // nohup) stays ignored.
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction now {};
        if (sigaction(sig, nullptr, &now) == 0 && now.sa_handler != SIG_IGN) sigaddset(&set, sig);
    }
    struct sigaction held {};
    held.sa_handler = &hold;
    sigfillset(&held.sa_mask);
    sigaction(holdSignal(), &held, nullptr);
    // Blocked here, so every thread started after inherits it and only the waiter takes them.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::atexit(&endChildren);
    std::thread([set] {
        int sig = 0;
        if (sigwait(&set, &sig) != 0) return;
        children().interrupted = true;
        bool hadChildren = false;
        {
            Children& c = children();
            std::lock_guard<std::mutex> lock(c.mutex);
            hadChildren = !c.running.empty();
        }
        endChildren();
        std::vector<std::string> folders;
        {
            Children& c = children();
            std::lock_guard<std::mutex> lock(c.mutex);
            folders = c.folders;
        }
        // What the report printed so far goes out before the process stops taking it.
        if (::ftrylockfile(stdout) == 0) {
            std::fflush(stdout);
            ::funlockfile(stdout);
        }
        holdOtherThreads();
        Line line;
        line << "runner: interrupted by " << signalName(sig);
        const char* sep = ": ";
        if (hadChildren) {
            line << sep << "its child processes are ended";
            sep = "; ";
        }
        for (const std::string& f : folders) {
            struct stat st {};
            if (::lstat(f.c_str(), &st) != 0) continue;
            if (removeFolderNow(f.c_str()))
                line << sep << "its scratch folder " << f.c_str() << " is removed";
            else
                line << sep << "its scratch folder " << f.c_str() << " could not be removed (" << strerrordesc_np(errno)
                     << ")";
            sep = "; ";
        }
        line << "\n";
        (void)!::write(2, line.text, line.size);
        std::_Exit(128 + sig);
    }).detach();
}

bool removeFolderNow(const char* path) { return removeTree(AT_FDCWD, path, 0); }

pid_t spawnSelf(const std::vector<std::string>& args, const std::string& variable, const std::string& value,
                const std::string& logFile) {
    const std::string prefix = variable + "=";
    std::vector<std::string> env{prefix + value};
    // The child runs the one test its arguments name: a shard of the parent's run would leave it
    // out when that test falls in another shard.
    const auto sharding = [](const char* e) {
        for (const char* v : {"GTEST_TOTAL_SHARDS=", "GTEST_SHARD_INDEX=", "GTEST_SHARD_STATUS_FILE="})
            if (std::strncmp(e, v, std::strlen(v)) == 0) return true;
        return false;
    };
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, prefix.c_str(), prefix.size()) != 0 && !sharding(*e)) env.emplace_back(*e);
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
        ::signal(SIGHUP, SIG_DFL);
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
