/*
 * Reads the arguments into options for the test kit's Monkey, launches the app with it, runs the
 * asked number of steps and makes the exit status from the outcome. All options are read first,
 * because the default list of known faults and the files a trace must not overwrite both depend on
 * the root that was named. Then the root and its tables are checked, the scratch folder is
 * registered for removal and the launch follows. A failed launch ends the run before any step.
 */
#include "tools/runner/MonkeyMode.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "testkit/Monkey.h"
#include "testkit/SourceRoot.h"
#include "testkit/Spawn.h"
#include "tools/runner/Args.h"
#include "tools/runner/Root.h"

namespace {

constexpr runner::NumberOption kSeed{"--seed", 0, 4294967295L};
// The upper bound also keeps the count within an int, which run() is given.
constexpr runner::NumberOption kSteps{"--steps", 1, 10'000'000};
// The list is read whole: the committed one is a few lines.
constexpr uint64_t kMaxKnownFaults = 1 << 20;

// Sets `out` for one of the three words and returns true; for another word it returns false and
// leaves `out` as it was.
bool freshCopiesMode(const std::string& word, tresk::testkit::Monkey::Options::FreshCopies& out) {
    using Mode = tresk::testkit::Monkey::Options::FreshCopies;
    if (word == "fail") out = Mode::Fail;
    else if (word == "count") out = Mode::Count;
    else if (word == "off") out = Mode::Off;
    else return false;
    return true;
}

}  // namespace

int runMonkeyMode(int argc, char** argv) {
    runner::Given given;
    uint64_t seed = 1;
    long steps = 20000;
    std::string knownFaults;
    std::string trace;
    auto freshCopies = tresk::testkit::Monkey::Options::FreshCopies::Fail;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        std::string why;
        if (a == "--seed" || a == "--steps") {
            why = given.once(a);
            long v = 0;
            // When once() has already objected the value is not read and v stays 0. That 0 is
            // still stored below, but the refusal at the foot of the loop comes before it can be
            // used.
            if (why.empty()) why = runner::readNumber(a == "--seed" ? kSeed : kSteps, argc, argv, i, v);
            if (a == "--seed")
                seed = static_cast<uint64_t>(v);
            else
                steps = v;
        } else if (a == "--trace") {
            why = given.once(a);
            if (why.empty()) why = runner::readPath("--trace", argc, argv, i, trace);
            // A fifo would block the open for ever, a device keep nothing.
            if (why.empty()) why = runner::writableFileProblem("--trace", trace);
        } else if (a == "--fresh-copies") {
            why = given.once(a);
            // The word is looked at in place and the index moves on only once it is accepted. The
            // count is tested first, so the option as the last argument is refused without reading
            // past the end.
            if (why.empty() && (i + 1 >= argc || !freshCopiesMode(argv[i + 1], freshCopies)))
                why = "--fresh-copies takes fail, count or off";
            if (why.empty()) ++i;
        } else if (a == "--known-faults") {
            why = given.once(a);
            if (why.empty()) why = runner::readPath("--known-faults", argc, argv, i, knownFaults);
            // Read as lines: a binary file would be a list of nothing the run knows.
            if (why.empty()) why = runner::textFileProblem("--known-faults", knownFaults, "a known-faults list", kMaxKnownFaults);
        } else if (runner::rootArgument(a)) {
            why = given.takeRoot(a);
        } else {
            why = runner::notTaken("--monkey", a);
        }
        if (!why.empty()) return runner::refuse(why);
    }
    // The faults found and not mended yet: given, else the source tree's beside the root.
    const std::string rootNamed = given.root.empty() ? runner::defaultRoot() : given.root;
    std::error_code ec;
    // A list given by option has been checked above and is refused when unfit. This default is
    // optional: if it is not there or cannot be used, the path stays empty and the run goes on
    // with no known faults.
    if (knownFaults.empty()) {
        // Made absolute first, as a bare relative name has no parent: "res" in /work/app leads to
        // /work/app/testkit/monkey-known-faults.txt.
        const auto beside = std::filesystem::absolute(rootNamed, ec).parent_path() / "testkit" / "monkey-known-faults.txt";
        if (runner::textFileProblem("--known-faults", beside.string(), "a known-faults list", kMaxKnownFaults).empty())
            knownFaults = beside.string();
    }
    // The trace overwrites none of what the run reads: the list, the root, the message schemas
    // (beside the root or in the source tree) and the seams' waiting list.
    if (!trace.empty()) {
        const std::string besideSchemas = (std::filesystem::absolute(rootNamed, ec).parent_path() / "protocol").string();
        const std::vector<runner::Input> read = {
            {knownFaults, "the known-faults list"},
            {rootNamed, "the resource root"},
            {besideSchemas, "the message schemas"},
            {TRESK_SOURCE_DIR + "/protocol", "the message schemas"},
            {tresk::testkit::waitingListPath(), "the seams' waiting list"},
        };
        // Must come after the default list is settled, so that a trace aimed at that file is
        // refused as well, and before the launch, which is handed the trace's path.
        if (const std::string why = runner::overwritesInput("--trace", trace, read); !why.empty()) return runner::refuse(why);
    }
    const std::string root = given.rootToUse();
    std::string why = runner::rootFolderProblem(root);
    if (why.empty()) why = runner::tablesProblem(root, true);
    if (!why.empty()) {
        runner::error(why);
        return 1;
    }
    // The monkey's scratch folder (its first, the one a run makes), removed when interrupted.
    const std::string scratch = runner::scratchPath("tresk-monkey-" + std::to_string(::getpid()) + "-0", why);
    // An empty path means that none could be had, and `why` then holds the reason. The process id
    // in the name keeps two runs at the same time apart.
    if (scratch.empty()) {
        runner::error(why);
        return 1;
    }
    // Registered before the monkey exists, so an interrupt during the launch finds the folder
    // already named.
    tresk::testkit::removeOnInterrupt(scratch);
    tresk::testkit::Monkey::Options o;
    o.resRoot = root;
    o.seed = seed;
    o.knownFaultsPath = knownFaults;
    o.tracePath = trace;
    o.freshCopies = freshCopies;
    std::printf("runner: monkey: seed %llu, %s, resource root %s\n", static_cast<unsigned long long>(seed),
                runner::counted(steps, "step", "steps").c_str(), runner::printable(root).c_str());
    // Puts the seed out before the launch: a fault ends the process with its own report, and the
    // seed is needed to repeat the run.
    std::fflush(stdout);
    tresk::testkit::Monkey monkey(o);
    if (!monkey.launch()) {
        runner::error("monkey: " + monkey.failure());
        return runner::finish(1);
    }
    std::printf("runner: monkey: in the lobby, %s from the schemas, known faults: %s\n",
                runner::counted(monkey.schemaCount(), "message type", "message types").c_str(),
                knownFaults.empty() ? "none" : runner::printable(knownFaults).c_str());
    std::fflush(stdout);
    // Not const: a run without faults still ends with 1 when its trace was lost. The table is
    // printed whatever the status.
    int status = monkey.run(static_cast<int>(steps));
    std::printf("%s", monkey.table().c_str());
    // A fault is told before a lost trace, so the message about the trace appears only for a run
    // that was otherwise clean.
    if (status != 0) {
        runner::error("monkey: not clean");
    } else if (monkey.traceLost()) {
        runner::error("monkey: clean, but the trace " + runner::printable(trace) + " could not be written whole: its lines are lost");
        status = 1;
    } else {
        std::printf("runner: monkey: clean\n");
    }
    return runner::finish(status);
}
