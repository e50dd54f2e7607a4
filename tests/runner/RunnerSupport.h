#pragma once

// The runner binary run as a user runs it, for the runner's tests: its output, its streams apart,
// as another user, in the background with its signals at their defaults.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "testkit/SourceRoot.h"
#include "tests/support/RunCommand.h"

namespace runnertest {

using tresk::testsupport::RunResult;

inline std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The runner with its arguments, from a working folder when one is given; its log (standard
// error) in the output unless dropped.
inline RunResult runner(const std::vector<std::string>& args, const std::string& cwd = {}, bool withLog = true) {
    std::string command = cwd.empty() ? std::string() : "cd " + quoted(cwd) + " && ";
    command += quoted(TRESK_HEADLESS);
    for (const auto& a : args) command += " " + quoted(a);
    command += withLog ? " 2>&1" : " 2>/dev/null";
    return tresk::testsupport::runCommand(command);
}

// The runner's standard error alone, with environment settings before the command.
inline RunResult runnerStderr(const std::vector<std::string>& args, const std::string& env = {}) {
    std::string command = env + quoted(TRESK_HEADLESS);
    for (const auto& a : args) command += " " + quoted(a);
    return tresk::testsupport::runCommand(command + " 2>&1 >/dev/null");
}

// waitpid bounded by a time limit; 0 when the process is still running then.
inline pid_t waitWithin(pid_t pid, int& status, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r != 0) return r;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return 0;
}

// The runner's standard output and standard error apart.
struct Streams {
    int status = -1;
    std::string out, err;
};
inline Streams runnerStreams(const std::vector<std::string>& args, const std::string& errFile, const std::string& env = {}) {
    std::string command = env + quoted(TRESK_HEADLESS);
    for (const auto& a : args) command += " " + quoted(a);
    const RunResult r = tresk::testsupport::runCommand(command + " 2>" + quoted(errFile));
    std::ifstream in(errFile);
    return {r.status, r.output, std::string((std::istreambuf_iterator<char>(in)), {})};
}

// What runs a command as a user the permission bits hold: root (whom the tests may run as) reads
// and writes every file. None when this is root and there is no way to be another user.
inline std::optional<std::string> asUser() {
    if (::geteuid() != 0) return std::string();
    if (tresk::testsupport::runCommand("setpriv --version >/dev/null 2>&1").status != 0) return std::nullopt;
    return std::string("setpriv --reuid=65534 --regid=65534 --clear-groups ");
}

// The runner started with its output to a file, its pid returned; the signals the tests send are
// at their default in it (a test run in the background has SIGINT ignored).
inline pid_t startRunner(const std::vector<std::string>& args, const std::string& log) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, 1);
    ::dup2(fd, 2);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) ::signal(sig, SIG_DFL);
    std::vector<char*> argv{const_cast<char*>(TRESK_HEADLESS.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(TRESK_HEADLESS.c_str(), argv.data());
    ::_exit(127);
}

// Waits until the path exists, at most 30 s or until the process `pid` ends (left for its waiter
// to reap); whether it does.
inline bool appears(const std::filesystem::path& path, pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        if (std::filesystem::exists(path)) return true;
        siginfo_t ended{};
        if (::waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == pid)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

inline std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Where each whole record of a replay file starts: after the 72-byte head, each record is a
// 4-byte big-endian length and its body.
inline std::vector<size_t> replayRecords(const std::string& bytes) {
    std::vector<size_t> at;
    for (size_t r = 72; r + 4 <= bytes.size();) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + r);
        const size_t n = (size_t{p[0]} << 24) | (size_t{p[1]} << 16) | (size_t{p[2]} << 8) | p[3];
        if (r + 4 + n > bytes.size()) break;
        at.push_back(r);
        r += 4 + n;
    }
    return at;
}

}  // namespace runnertest
