// tresk_headless: the battle and its replays in a process that holds only the battle's layers, so
// a replay starts without loading the app's shared libraries (curl and what it brings, full
// protobuf, the crypto); every other mode is the whole app's runner beside it, run in its place.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "tools/runner/Args.h"
#include "tools/runner/BattleMode.h"

namespace {

constexpr const char* kAppRunner = "tresk_headless_app";

// Runs the app's runner, from this binary's folder, with these arguments; returns only when it
// cannot.
int runAppRunner(char** argv) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::string app = (ec ? std::filesystem::path(argv[0]) : self).parent_path() / kAppRunner;
    ::execv(app.c_str(), argv);
    runner::error("cannot run " + app + ": " + std::strerror(errno));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--road-client") return runAppRunner(argv);
    if (runner::helpAsked(argc, argv)) return runner::printUsage();
    for (int i = 1; i < argc; ++i)
        if (runner::modeFlag(argv[i])) return runAppRunner(argv);
    runner::startRun();
    runner::libraryLogsAtDebug();
    return runBattleMode(argc, argv);
}
