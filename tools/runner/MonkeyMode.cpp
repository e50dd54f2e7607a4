#include "tools/runner/MonkeyMode.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "testkit/Monkey.h"
#include "testkit/Spawn.h"
#include "tools/runner/Args.h"
#include "tools/runner/Root.h"

namespace {

constexpr runner::NumberOption kSeed{"--seed", 0, 4294967295L};
constexpr runner::NumberOption kSteps{"--steps", 1, 10'000'000};

int refuseMonkey(const std::string& why, const char* usage) {
    std::printf("runner: %s\n%s", why.c_str(), usage);
    return 2;
}

}  // namespace

int runMonkeyMode(int argc, char** argv, const char* usage) {
    runner::Given given;
    uint64_t seed = 1;
    long steps = 20000;
    std::string knownFaults;
    std::string trace;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        std::string why;
        if (a == "--seed" || a == "--steps") {
            why = given.once(a);
            long v = 0;
            if (why.empty()) why = runner::readNumber(a == "--seed" ? kSeed : kSteps, argc, argv, i, v);
            if (a == "--seed")
                seed = static_cast<uint64_t>(v);
            else
                steps = v;
        } else if (a == "--trace") {
            why = given.once(a);
            if (why.empty() && i + 1 >= argc) why = "--trace needs a file";
            if (why.empty()) trace = argv[++i];
        } else if (a == "--known-faults") {
            why = given.once(a);
            if (why.empty() && i + 1 >= argc) why = "--known-faults needs a file";
            if (why.empty()) knownFaults = argv[++i];
        } else if (runner::rootArgument(a)) {
            why = given.takeRoot(a);
        } else {
            why = "--monkey does not take '" + a + "'";
        }
        if (!why.empty()) return refuseMonkey(why, usage);
    }
    const std::string root = given.rootOrDefault();
    std::string why = runner::rootFolderProblem(root);
    if (why.empty()) why = runner::tablesProblem(root, true);
    if (!why.empty()) {
        std::printf("runner: %s\n", why.c_str());
        return 1;
    }
    // The monkey's scratch folder (its first, the one a run makes), removed when interrupted.
    tresk::testkit::removeOnInterrupt(
        (std::filesystem::temp_directory_path() / ("tresk-monkey-" + std::to_string(::getpid()) + "-0")).string());
    tresk::testkit::Monkey::Options o;
    o.resRoot = root;
    o.seed = seed;
    // The faults found and not mended yet: given, else the source tree's beside the root.
    std::error_code ec;
    if (knownFaults.empty()) {
        const auto beside = std::filesystem::absolute(root).parent_path() / "testkit" / "monkey-known-faults.txt";
        if (std::filesystem::is_regular_file(beside, ec)) knownFaults = beside.string();
    } else if (!std::filesystem::is_regular_file(knownFaults, ec)) {
        std::printf("runner: the known-faults file %s is not a file\n", knownFaults.c_str());
        return 1;
    }
    o.knownFaultsPath = knownFaults;
    o.tracePath = trace;
    std::printf("runner: monkey: seed %llu, %ld steps, resource root %s\n", static_cast<unsigned long long>(seed),
                steps, root.c_str());
    std::fflush(stdout);
    tresk::testkit::Monkey monkey(o);
    if (!monkey.launch()) {
        std::printf("runner: monkey: %s\n", monkey.failure().c_str());
        return 1;
    }
    std::printf("runner: monkey: in the lobby, %d message types from the schemas, known faults: %s\n", monkey.schemaCount(),
                knownFaults.empty() ? "none" : knownFaults.c_str());
    std::fflush(stdout);
    const int status = monkey.run(static_cast<int>(steps));
    std::printf("%s", monkey.table().c_str());
    std::printf("runner: monkey: %s\n", status == 0 ? "clean" : "not clean");
    std::fflush(stdout);
    return status;
}
