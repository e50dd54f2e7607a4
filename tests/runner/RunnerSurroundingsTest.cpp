// The runner against what surrounds it: a replay file damaged in its end record, a temporary
// folder that is none, a signal to a recording, a table too large, and what a clean run of the
// app's modes says and loads. The runner binary is run as a user would run it.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/runner/RunnerSupport.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

using namespace runnertest;

class RunnerSurroundings : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch = std::make_unique<tresk::testsupport::ScratchFolder>("runner-surroundings");
        dir = scratch->path();
        const RunResult rec = runner({res(), "--record", at("full.replay")});
        ASSERT_EQ(rec.status, 0) << rec.output;
        full = readAll(at("full.replay"));
        ASSERT_GT(full.size(), 4000u);
    }
    static void TearDownTestSuite() { scratch.reset(); }
    static std::string res() { return TRESK_SOURCE_DIR + "/res"; }
    static std::string at(const std::string& name) { return (dir / name).string(); }
    static std::string write(const std::string& name, const std::string& bytes) {
        std::ofstream(at(name), std::ios::binary) << bytes;
        return at(name);
    }
    static inline std::unique_ptr<tresk::testsupport::ScratchFolder> scratch;
    static inline fs::path dir;
    static inline std::string full;
};

// Where a damaged file is damaged, it says so and fails: whatever its game did, and whatever
// its end record would have said. A file from before the end records plays as it did.
TEST_F(RunnerSurroundings, AReplayWhoseEndRecordIsDamagedExitsOneSayingWhere) {
    const std::vector<size_t> records = replayRecords(full);
    ASSERT_GT(records.size(), 3u);
    const size_t end = records.back();  // the end record
    // Its body: the end frame (tag 0x10, a varint), then the reason (tag 0x18, one byte).
    size_t reason = end + 5;
    while (static_cast<unsigned char>(full[reason]) & 0x80) ++reason;
    reason += 1;
    ASSERT_EQ(full[reason], '\x18');
    ++reason;
    ASSERT_EQ(full[reason], '\x01');  // game over
    // Another seed's game: a byte of the seed in the battle start record.
    std::string otherSeed = full;
    otherSeed[records[1] + 5] ^= 0x02;
    auto flipped = [](std::string bytes, size_t at, char bits) {
        bytes[at] ^= bits;
        return bytes;
    };
    auto version1 = [](std::string bytes) {
        bytes[0] = 1;
        return bytes;
    };
    const std::string damagedAtEnd = "is damaged at byte " + std::to_string(end) + ": ";
    const struct {
        const char* name;
        std::string bytes;
        int status;
        std::string says;
    } cases[] = {
        {"cut inside the end record", full.substr(0, full.size() - 10), 1, damagedAtEnd + "a record of "},
        {"cut inside its length", full.substr(0, end + 2), 1, damagedAtEnd + "the file ends inside a record's length"},
        {"cut before it", full.substr(0, end), 1, damagedAtEnd + "the file ends without the end record its head announces"},
        {"its length larger", flipped(full, end + 1, 0x01), 1, damagedAtEnd + "a record of "},
        {"its length smaller", flipped(full, end + 3, 0x10), 1, damagedAtEnd},
        {"its reason flipped", flipped(full, reason, 0x40), 1, damagedAtEnd + "the end record names no end it knows (reason 65)"},
        {"its reason's tag flipped", flipped(full, reason - 1, 0x10), 1, damagedAtEnd},
        {"bytes after it", full + std::string(3, '\0'), 1, damagedAtEnd + "the end record is followed by 3 more bytes"},
        {"another seed's game, cut in its end", otherSeed.substr(0, otherSeed.size() - 7), 1, damagedAtEnd + "a record of "},
        {"another seed's game, whole", otherSeed, 1, "the replay does not match its recording: at frame 0 it differs in the random draws"},
        // Files from before the head's mark: one with an end record is checked against it; one
        // without plays unchecked; one cut inside a record is damaged all the same.
        {"version 1 with its end record", version1(full), 0, "the replay matches its recording's 20 digests"},
        {"version 1 without one", version1(full.substr(0, end)), 0, "the replay keeps no digests of its recording: not checked"},
        {"version 1 cut inside it", version1(full.substr(0, full.size() - 10)), 1, damagedAtEnd + "a record of "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = runner({res(), "--replay", write("damaged.replay", c.bytes)});
        EXPECT_EQ(r.status, c.status) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        if (c.status == 1) {
            // A damaged or different file is never said to keep no digests, nor to match.
            EXPECT_EQ(r.output.find("keeps no digests"), std::string::npos) << r.output;
            EXPECT_EQ(r.output.find("matches its recording"), std::string::npos) << r.output;
            EXPECT_EQ(r.output.find("runner: done"), std::string::npos) << r.output;
        }
    }
}

// Every mode that makes a scratch folder says why it cannot when TMPDIR names a file or a missing
// folder, and exits with 1: no abort, no folder made in its place. A battle that writes nothing
// needs no temporary folder.
TEST_F(RunnerSurroundings, ATemporaryFolderThatIsNoneIsNamedAndEndsTheRunWithOne) {
    std::ofstream(at("a-file")).close();
    const struct {
        std::string tmpdir;
        std::string why;
    } folders[] = {
        {at("a-file"), "TMPDIR=" + at("a-file") + ": Not a directory"},
        {at("no-such-folder"), "TMPDIR=" + at("no-such-folder") + ": No such file or directory"},
    };
    const struct {
        std::vector<std::string> args;
        const char* folder;
    } modes[] = {
        {{"--frames", "30", "--record", at("tmp.replay")}, "tresk-battle-"},
        {{"--scenes"}, "tresk-runner-"},
        {{"--seams"}, "tresk-runner-"},
        {{"--road"}, "tresk-road-"},
        {{"--monkey", "--steps", "1"}, "tresk-monkey-"},
    };
    for (const auto& f : folders) {
        for (const auto& m : modes) {
            SCOPED_TRACE(f.tmpdir + " " + m.args[0]);
            std::vector<std::string> args{res()};
            args.insert(args.end(), m.args.begin(), m.args.end());
            const Streams r = runnerStreams(args, at("tmp.err"), "TMPDIR=" + quoted(f.tmpdir) + " ");
            EXPECT_EQ(r.status, 1) << r.out << r.err;
            EXPECT_NE(r.err.find(std::string("the scratch folder ") + m.folder), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("cannot be made: the temporary folder " + f.why), std::string::npos) << r.err;
            EXPECT_EQ(r.err.find("terminate called"), std::string::npos) << r.err;
            EXPECT_FALSE(fs::exists(at("no-such-folder")));
            EXPECT_FALSE(fs::exists(at("tmp.replay")));
        }
        const RunResult battle = tresk::testsupport::runCommand("TMPDIR=" + quoted(f.tmpdir) + " " + quoted(TRESK_HEADLESS) +
                                                                " " + quoted(res()) + " --frames 30 2>&1");
        EXPECT_EQ(battle.status, 0) << battle.output;
        EXPECT_FALSE(fs::exists(at("no-such-folder")));
    }
}

// A supervisor's SIGTERM, a user's SIGINT or a closed terminal's SIGHUP to a recording battle
// removes its scratch folder, as the app's modes do, and ends it with 128 + the signal.
TEST_F(RunnerSurroundings, ASignalToARecordingRemovesItsScratchFolder) {
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        const std::string log = at("signalled.log");
        const std::string replay = at("signalled.replay");
        const pid_t pid = startRunner({res(), "--game-seconds", "3600", "--record", replay}, log);
        ASSERT_GT(pid, 0);
        const fs::path folder = fs::temp_directory_path() / ("tresk-battle-" + std::to_string(pid));
        // Its recording thread writes into the folder by now.
        ASSERT_TRUE(appears(folder / "korvo_replay" / "replayfile.replay", pid)) << readAll(log);
        ASSERT_EQ(::kill(pid, sig), 0);
        int status = 0;
        ASSERT_EQ(waitWithin(pid, status, std::chrono::seconds(30)), pid) << "the battle did not end";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + sig) << status << "\n" << readAll(log);
        EXPECT_FALSE(fs::exists(folder));
        EXPECT_FALSE(fs::exists(replay));
        const std::string name = sig == SIGTERM ? "SIGTERM" : sig == SIGINT ? "SIGINT" : "SIGHUP";
        EXPECT_NE(readAll(log).find("runner: interrupted by " + name + ": its scratch folder " + folder.string() +
                                    " is removed"),
                  std::string::npos)
            << readAll(log);
    }
}

// A table file past the loader's bound is refused before it is read, naming the bound: in the
// battle and in the app's modes, before any scene.
TEST_F(RunnerSurroundings, ATableTooLargeIsRefusedNamingTheBound) {
    fs::copy(res(), dir / "huge", fs::copy_options::recursive);
    // Holes: no disk is taken, and a read would take what it names.
    fs::resize_file(dir / "huge" / "ConfigData" / "config.hero.HeroConfig.txt", (32u << 20) + 1);
    const std::string says = "has a table file larger than one may be (at most 33554432 bytes): config.hero.HeroConfig "
                             "(33554433 bytes)";
    for (const std::vector<std::string>& args : {std::vector<std::string>{at("huge"), "--frames", "3"},
                                                 std::vector<std::string>{"--scenes", at("huge")}}) {
        SCOPED_TRACE(args[0]);
        const Streams r = runnerStreams(args, at("huge.err"));
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_NE(r.err.find(says), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("runner: launched"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("runner: battle:"), std::string::npos) << r.out;
    }
}

// A clean run of the app's modes on the sample root says nothing on standard error (no picture
// of the start scene is missing), and the launch loads the tables the root's check loaded: once.
TEST_F(RunnerSurroundings, ACleanRunOfTheAppsModesIsQuietAndLoadsTheTablesOnce) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--scenes", res()},
                                                 std::vector<std::string>{"--seams", res()},
                                                 std::vector<std::string>{"--monkey", res(), "--steps", "30"}}) {
        SCOPED_TRACE(args[0]);
        const Streams r = runnerStreams(args, at("quiet.err"));
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_EQ(r.err, "") << r.err;
    }
    const RunResult debug = runnerStderr({"--scenes", res()}, "TRESK_LOG=debug ");
    int loads = 0;
    std::istringstream lines(debug.output);
    for (std::string l; std::getline(lines, l);) loads += l.find("config: ") == 0 && l.find(" tables and ") != std::string::npos;
    EXPECT_EQ(loads, 1) << debug.output;
    // The launch's own loads, the one of its language's switch too, are the check's.
    EXPECT_NE(debug.output.find("config: the tables loaded last are these files, unchanged: not loaded again (language 1)"),
              std::string::npos)
        << debug.output;
}

// One of anything is one: the monkey's closing lines count their steps as words do.
TEST_F(RunnerSurroundings, TheMonkeysLinesSayOneStep) {
    const RunResult r = runner({"--monkey", res(), "--steps", "1"}, {}, false);
    EXPECT_EQ(r.status, 0) << r.output;
    for (const char* line : {"runner: monkey: seed 1, 1 step, ", "monkey: 1 step, ", " over 1 step\n"})
        EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
    EXPECT_EQ(r.output.find("1 steps"), std::string::npos) << r.output;
}

// A record path that is a link to a file not there yet writes the file it leads to, and leaves
// the link a link.
TEST_F(RunnerSurroundings, ARecordThroughALinkWritesItsTarget) {
    fs::create_symlink("target.replay", dir / "link.replay");
    const RunResult r = runner({res(), "--frames", "90", "--record", at("link.replay")});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(fs::is_symlink(dir / "link.replay"));
    ASSERT_TRUE(fs::is_regular_file(dir / "target.replay"));
    const RunResult replay = runner({res(), "--replay", at("target.replay")});
    EXPECT_EQ(replay.status, 0) << replay.output;
    EXPECT_NE(replay.output.find("the replay matches its recording's 1 digest"), std::string::npos) << replay.output;
}

}  // namespace
