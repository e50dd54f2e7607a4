// What the battle's runner loads at start: the battle's own shared libraries only. A call into
// curl, the crypto libraries or full protobuf reachable from the battle would bring two dozen
// libraries into the start of every replay; the other modes are the app's runner, run in its
// place. The battle links protobuf's lite archive: either shared runtime beside it would be a
// second copy of protobuf in the process.

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/RunCommand.h"
#include "tests/support/ScratchFolder.h"

namespace {

using tresk::testsupport::runCommand;

TEST(RunnerStart, TheBattleRunnerLoadsNoneOfTheAppsNetworkLibraries) {
#if !TRESK_LEAN_BATTLE_RUNNER
    GTEST_SKIP() << "linked without lld, or instrumented: the dead callers of curl stay linked";
#endif
    // The dynamic loader lists what it would load, and the program does not run.
    const auto r = runCommand("LD_TRACE_LOADED_OBJECTS=1 '" + TRESK_HEADLESS + "' 2>&1");
    ASSERT_EQ(r.status, 0) << r.output;
    ASSERT_NE(r.output.find("libstdc++"), std::string::npos) << r.output;
    ASSERT_NE(r.output.find("libbox2d"), std::string::npos) << r.output;
    for (const char* lib : {"libcurl", "libssl", "libcrypto", "libgnutls", "libprotobuf.so", "libprotobuf-lite.so"})
        EXPECT_EQ(r.output.find(lib), std::string::npos) << lib << " is loaded:\n" << r.output;
}

TEST(RunnerStart, AModeFlagRunsTheAppsRunnerWithTheSameArguments) {
    // The app's runner refuses the pair itself, naming both flags in the order given.
    const auto r = runCommand("'" + TRESK_HEADLESS + "' res --road --scenes 2>&1");
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("--road and --scenes do not go together"), std::string::npos) << r.output;
}

// Only a recording writes files: a replay, or a run that records nothing, makes no folder in
// the temporary folder (a tree made and removed again costs a replay's start more than its disk
// reads of the replay), and a recording leaves nothing there but the replay system's own folder.
TEST(RunnerStart, OnlyARecordingMakesAFolderOfItsOwn) {
    namespace fs = std::filesystem;
    const tresk::testsupport::ScratchFolder tmp("runner-start");
    fs::create_directories(tmp / "tresk-writable");  // the writable folder the library names
    const std::string env = "TMPDIR='" + tmp.string() + "' ";
    const std::string res = " '" + TRESK_SOURCE_DIR + "/res'";
    const std::string file = (tmp / "g.replay").string();
    const auto record = runCommand(env + "'" + TRESK_HEADLESS + "'" + res + " --frames 90 --record '" + file + "' 2>&1");
    ASSERT_EQ(record.status, 0) << record.output;
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(tmp.path())) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"g.replay", "tresk-writable"}));

    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, tmp.path().c_str(), IN_CREATE | IN_DELETE | IN_MOVED_TO), 0);
    for (const std::string& args : {res + " --replay '" + file + "'", res + " --frames 90"}) {
        const auto r = runCommand(env + "'" + TRESK_HEADLESS + "'" + args + " 2>&1");
        EXPECT_EQ(r.status, 0) << args << "\n" << r.output;
        alignas(inotify_event) char events[4096];
        const ssize_t n = ::read(watch, events, sizeof events);
        std::string names;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(events + at);
            names += std::string(" ") + (e->len > 0 ? e->name : "?");
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
        EXPECT_LE(n, 0) << args << " made or removed:" << names;
    }
    ::close(watch);

    // A recording that stops before its battle (a root without a hero table) removes its folder too.
    const fs::path noHeroes = tmp / "noheroes";
    fs::copy(TRESK_SOURCE_DIR + "/res", noHeroes, fs::copy_options::recursive);
    fs::remove(noHeroes / "ConfigData" / "config.hero.HeroConfig.txt");
    const auto refused = runCommand(env + "'" + TRESK_HEADLESS + "' '" + noHeroes.string() + "' --frames 30 --record '" +
                                    (tmp / "none.replay").string() + "' 2>&1");
    EXPECT_EQ(refused.status, 1) << refused.output;
    left.clear();
    for (const auto& e : fs::directory_iterator(tmp.path())) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"g.replay", "noheroes", "tresk-writable"}));
}

}  // namespace
