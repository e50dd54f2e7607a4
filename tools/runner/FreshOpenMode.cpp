/*
 * Reads the arguments into options for the test kit's FreshOpen check, runs that check class by
 * class and turns the results into an exit status. A bad option or an unusable root ends the run
 * before anything is launched. One launch then yields the app's classes and groups, which serve
 * --list, the check of the asked names and the default of running them all. Each class's result is
 * printed as soon as it is there and also kept in `runs`, from which the closing summary, the
 * merged layer counts and the verdict are made.
 */
#include "tools/runner/FreshOpenMode.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "testkit/FreshOpen.h"
#include "tools/runner/Args.h"
#include "tools/runner/Root.h"

namespace {

// The upper bound is 2^32 - 1, so a seed is any value of 32 unsigned bits.
constexpr runner::NumberOption kSeed{"--seed", 0, 4294967295L};
constexpr runner::NumberOption kVariations{"--variations", 0, 100};

// The end of a run clean in the classes it ran, some classes not run as the check cannot yet
// open them from their record (ctest's SKIP_RETURN_CODE of the matrix).
constexpr int kNotEveryClass = 77;

// Processor time of the whole process, all its threads together, so one class's share is the
// difference of two readings. With several threads busy it can exceed the wall time beside it.
double cpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

}  // namespace

int runFreshOpenMode(int argc, char** argv) {
    runner::Given given;
    uint64_t seed = 1;
    std::vector<std::string> classes, groups;
    bool drawsOnly = false, list = false;
    // Without options the amounts are the kit's CI ones; --full, --variations, --world and
    // --sequences change them below.
    int variations = tresk::testkit::FreshOpen::kCiVariations;
    int share = tresk::testkit::FreshOpen::kShare;
    bool world = false;
    bool sequences = tresk::testkit::FreshOpen::kCiSequences;
    // Starts at 2 because argv[1] is the mode's own flag. Each branch leaves in `why` the reason
    // to refuse or nothing, and the first reason ends the run at the foot of the loop.
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        std::string why;
        if (a == "--seed") {
            why = given.once(a);
            long v = 0;
            if (why.empty()) why = runner::readNumber(kSeed, argc, argv, i, v);
            seed = static_cast<uint64_t>(v);
        } else if (a == "--variations" || a == "--full") {
            // The whole exploration, or as many variations of each store's messages as asked.
            why = given.once(a == "--full" ? "--variations" : a);
            // --full takes no value and keeps this count, while --variations replaces it:
            // "--variations 3" gives 3 and leaves the share, the world and the sequences as they
            // were.
            long v = tresk::testkit::FreshOpen::kFullVariations;
            if (why.empty() && a == "--variations") why = runner::readNumber(kVariations, argc, argv, i, v);
            variations = static_cast<int>(v);
            share = a == "--full" ? 0 : share;
            // Or-ed with the earlier value, so a --world or --sequences given before this option
            // is not undone by it.
            world = world || a == "--full";
            sequences = sequences || a == "--full";
        } else if (a == "--sequences") {
            why = given.once(a);
            sequences = true;
        } else if (a == "--world") {
            why = given.once(a);
            world = true;
        } else if (a == "--class" || a == "--group") {
            const char* what = a == "--class" ? "a window class's name" : "a text of a group's name";
            // The count is tested first, so argv[i + 1] is looked into only when it is an
            // argument. An empty text is refused as a missing one is. There is no once() here:
            // these two options may be repeated and their values pile up.
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                why = a + " needs " + what;
            } else {
                (a == "--class" ? classes : groups).push_back(argv[++i]);
            }
        } else if (a == "--draws-only" || a == "--list") {
            why = given.once(a);
            (a == "--list" ? list : drawsOnly) = true;
        } else if (runner::rootArgument(a)) {
            why = given.takeRoot(a);
        } else {
            why = runner::notTaken("--fresh-open", a);
        }
        if (!why.empty()) return runner::refuse(why);
    }
    const std::string root = given.rootToUse();
    // The folder is looked at before the tables are loaded from it, and the first problem found is
    // the one told. `true` asks for the whole list of tables, so a missing one stops the run too.
    std::string why = runner::rootFolderProblem(root);
    if (why.empty()) why = runner::tablesProblem(root, true);
    if (!why.empty()) {
        runner::error(why);
        return 1;
    }
    tresk::testkit::FreshOpen::Options o;
    o.resRoot = root;
    o.seed = seed;
    o.groups = groups;
    o.presses = !drawsOnly;
    o.variations = variations;
    o.share = share;
    o.fullWorld = world;
    o.sequences = sequences;
    // The classes and groups of the app, from a launch of its own.
    std::vector<std::string> all, groupNames;
    {
        // The block ends the probe before the first class is run; the two lists are copied out
        // since they are needed after it.
        tresk::testkit::FreshOpen probe(o);
        if (!probe.launch()) {
            runner::error("fresh-open: " + probe.failure());
            return runner::finish(1);
        }
        all = probe.classes();
        groupNames = probe.groups();
    }
    // Comes after the launch, as the names are known from there, and before the check of the
    // --class names, which a listing therefore does not look at.
    if (list) {
        for (const std::string& c : all) std::printf("class %s\n", c.c_str());
        for (const std::string& g : groupNames) std::printf("group %s\n", g.c_str());
        return runner::finish(0);
    }
    // A name must match in full and in case. It is checked before the first class runs, so a
    // mistyped one late in the list does not cost the runs before it.
    for (const std::string& c : classes) {
        bool known = false;
        for (const std::string& a : all) known = known || a == c;
        if (!known)
            return runner::refuse("--class " + runner::printable(c) +
                                  ": no window class of the app is named so");
    }
    if (classes.empty()) classes = all;
    std::printf(
        "runner: fresh-open: seed %llu, %s, %s (%d variations of each store's%s%s), resource root %s\n",
        static_cast<unsigned long long>(seed),
        runner::counted(static_cast<long>(classes.size()), "window class", "window classes").c_str(),
        runner::counted(static_cast<long>(groupNames.size()), "message group", "message groups").c_str(),
        variations, world ? ", every store full" : "", sequences ? ", sequences of two changes" : "",
        runner::printable(root).c_str());
    // The runs can take long and stdout is buffered when it is not a terminal: the flush here and
    // the one after each class show how far the check has come.
    std::fflush(stdout);
    std::vector<tresk::testkit::FreshOpen::ClassRun> runs;
    for (const std::string& c : classes) {
        const double cpu = cpuSeconds();
        const auto wall = std::chrono::steady_clock::now();
        // A new check for each class, gone at the end of the turn, so what one class did to its
        // windows and stores is not carried into the next through this object.
        tresk::testkit::FreshOpen check(o);
        runs.push_back(check.runClass(c));
        // Valid until the next push_back, which may move the elements; use it within this turn
        // only.
        const auto& r = runs.back();
        // Taken before the report is printed, so the time is that of the check and not of the
        // output.
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
        std::printf(
            "fresh-open: %s: %s, %d groups (%d move a copy, %d states, %d sequences of two), presses after %d of "
            "them, %d presses, %d local presses (%d on a row), %zu differences (%.1f s, %.1f s of CPU)\n",
            c.c_str(), r.opened ? r.how.c_str() : "not run", r.groups, r.moving, r.states, r.sequences,
            r.pressGroups, r.buttons, r.localPresses, r.rowPicks, r.faults.size(), secs, cpuSeconds() - cpu);
        // This line and the four like it appear only for a count above zero. They tell what was
        // left out of the comparison or done on one side only, which the number of differences
        // alone does not show.
        if (r.unpressed > 0)
            std::printf("fresh-open: %s: %d groups not compared: a node over one side took its local press\n",
                        c.c_str(), r.unpressed);
        if (r.openedOtherwise > 0)
            std::printf("fresh-open: %s: %d groups not compared: the way the window opened opens nothing after them\n",
                        c.c_str(), r.openedOtherwise);
        if (r.takenDown > 0)
            std::printf("fresh-open: %s: %d groups took the window itself down: nothing of it to compare\n",
                        c.c_str(), r.takenDown);
        if (r.coveredPresses > 0)
            std::printf("fresh-open: %s: %d presses not compared: a node over one side took the touch (first %s)\n",
                        c.c_str(), r.coveredPresses, r.coveredBy.c_str());
        if (r.popupsClosed > 0)
            std::printf("fresh-open: %s: %d presses made after closing a popup up inside one side only (first %s)\n",
                        c.c_str(), r.popupsClosed, r.popupClosed.c_str());
        // The braces make a list of this one run, so its differences stand right under its counts.
        // The text goes through "%s" because a percent sign in it would otherwise be read as a
        // format.
        std::printf("%s", tresk::testkit::FreshOpen::faultLines({r}).c_str());
        std::fflush(stdout);
    }
    std::printf("%s", tresk::testkit::FreshOpen::summary(runs).c_str());
    // The classes are the build's: each one present that did not run is named with why, and
    // counted under its cause. One the check cannot yet reach fails the run only with
    // TRESK_FRESH_OPEN_EVERY_CLASS=1 (CI does not set it until the check reaches every class);
    // without it the run ends with kNotEveryClass when it is otherwise clean, which ctest counts
    // as skipped. One asked and neither run nor counted under a cause fails it always.
    const char* every = std::getenv("TRESK_FRESH_OPEN_EVERY_CLASS");
    // Exactly "1" turns it on; unset, empty, "0" or "true" leave it off.
    const bool everyClass = every != nullptr && std::string(every) == "1";
    for (const auto& r : runs)
        if (!r.opened) std::printf("fresh-open: not run: %s: %s\n", r.window.c_str(), r.why.c_str());
    // Each class runs in a launch of its own: a class's count is the most one launch met.
    std::map<std::string, int> unopened;
    // A class met 2 times in one launch and 3 times in another counts 3, not 5. The index makes a
    // new entry at 0, so the first count seen is taken as it is.
    for (const auto& r : runs)
        for (const auto& [cls, n] : r.unopened) unopened[cls] = std::max(unopened[cls], n);
    long layers = 0;
    for (const auto& [cls, n] : unopened) layers += n;
    std::printf("fresh-open: layers up without an opening: %ld in %zu classes\n", layers, unopened.size());
    for (const auto& [cls, n] : unopened) std::printf("fresh-open:   %s %d\n", cls.c_str(), n);
    const tresk::testkit::FreshOpen::Tally tally = tresk::testkit::FreshOpen::tally(classes, runs);
    std::string lines = tresk::testkit::FreshOpen::tallyLines(tally, all.size());
    // Goes in before the last character, so that the note stays on the line when the text ends
    // with a line break. It needs a text that is not empty: size() - 1 would wrap round on an
    // empty one.
    if (classes.size() != all.size()) lines.insert(lines.size() - 1, " (" + std::to_string(classes.size()) + " asked)");
    std::printf("%s", lines.c_str());
    long notYet = 0;
    // Adds up the classes named under each cause, for the message below; the verdict does not use
    // it.
    for (const auto& [cause, named] : tally.byCause) notYet += static_cast<long>(named.size());
    const tresk::testkit::FreshOpen::Tally::Verdict verdict = tally.verdict(everyClass);
    // Failure is looked at first, then the skipped end, so "clean" without a condition is printed
    // only when the verdict is neither.
    if (verdict == tresk::testkit::FreshOpen::Tally::kFails) {
        runner::error("fresh-open: not clean");
        return runner::finish(1);
    }
    if (verdict == tresk::testkit::FreshOpen::Tally::kNotEveryClass) {
        std::printf("runner: fresh-open: clean in the classes run; %ld not run, as the check cannot yet reach them "
                    "by the app's ways (TRESK_FRESH_OPEN_EVERY_CLASS=1 fails on them)\n",
                    notYet);
        return runner::finish(kNotEveryClass);
    }
    std::printf("runner: fresh-open: clean\n");
    return runner::finish(0);
}
