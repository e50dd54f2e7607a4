#include "testkit/Spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "util/Seams.h"

extern char** environ;

namespace tresk::testkit {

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
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

bool waitAll(std::vector<pid_t>& pids, std::chrono::steady_clock::time_point deadline) {
    bool ok = true;
    for (pid_t& pid : pids) {
        int status = 0;
        if (pid <= 0) ok = false;
        while (pid > 0) {
            const pid_t r = waitpid(pid, &status, WNOHANG);
            if (r == pid) {
                ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
                pid = -1;
            } else if (r < 0 || std::chrono::steady_clock::now() > deadline) {
                if (r >= 0) {
                    kill(pid, SIGKILL);
                    waitpid(pid, &status, 0);
                }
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
