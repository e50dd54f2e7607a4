// What the battle's runner loads at start: the battle's own shared libraries only. A call into
// curl, the crypto libraries or full protobuf reachable from the battle would bring two dozen
// libraries into the start of every replay; the other modes are the app's runner, run in its
// place.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/RunCommand.h"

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
    for (const char* lib : {"libcurl", "libssl", "libcrypto", "libgnutls", "libprotobuf.so"})
        EXPECT_EQ(r.output.find(lib), std::string::npos) << lib << " is loaded:\n" << r.output;
}

TEST(RunnerStart, AModeFlagRunsTheAppsRunnerWithTheSameArguments) {
    // The app's runner refuses the pair itself, naming both flags in the order given.
    const auto r = runCommand("'" + TRESK_HEADLESS + "' res --road --scenes 2>&1");
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("--road and --scenes do not go together"), std::string::npos) << r.output;
}

}  // namespace
