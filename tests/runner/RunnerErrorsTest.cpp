// The headless runner's refusals, as a newcomer meets them: each bad argument names itself and
// its range, a root that cannot hold the battle is an error, a replay that ends early says
// where, a frame limit is not a game over. The runner binary is run as a user would run it.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/RunCommand.h"

namespace {

namespace fs = std::filesystem;

using tresk::testsupport::RunResult;

std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The runner with its arguments, from a working folder when one is given; its log (standard
// error) in the output unless dropped.
RunResult runner(const std::vector<std::string>& args, const std::string& cwd = {}, bool withLog = true) {
    std::string command = cwd.empty() ? std::string() : "cd " + quoted(cwd) + " && ";
    command += quoted(TRESK_HEADLESS);
    for (const auto& a : args) command += " " + quoted(a);
    command += withLog ? " 2>&1" : " 2>/dev/null";
    return tresk::testsupport::runCommand(command);
}

class RunnerErrors : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = fs::temp_directory_path() / ("tresk-runner-errors-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "empty");
        // A root whose hero table is missing.
        fs::copy(TRESK_SOURCE_DIR + "/res", dir / "noheroes", fs::copy_options::recursive);
        fs::remove(dir / "noheroes" / "ConfigData" / "config.hero.HeroConfig.txt");
        // A whole game's replay, then one cut short and one whose records are overwritten.
        const RunResult rec = runner({TRESK_SOURCE_DIR + "/res", "--record", (dir / "full.replay").string()});
        ASSERT_EQ(rec.status, 0) << rec.output;
        std::ifstream in(dir / "full.replay", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        ASSERT_GT(bytes.size(), 4000u);
        std::ofstream(dir / "cut.replay", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
        std::string bad = bytes;
        for (size_t i = bytes.size() / 3; i < bytes.size() / 3 + 40; ++i) bad[i] = '\xFF';
        std::ofstream(dir / "bad.replay", std::ios::binary) << bad;
        // The whole game as a file from before the end record: the same records less the last.
        std::ofstream(dir / "old.replay", std::ios::binary) << bytes.substr(0, lastRecordAt(bytes));
        // A game stopped by a frame limit, whole and cut before its end record.
        limited = runner({TRESK_SOURCE_DIR + "/res", "--frames", "900", "--record", (dir / "limited.replay").string()});
        ASSERT_EQ(limited.status, 0) << limited.output;
        std::ifstream lin(dir / "limited.replay", std::ios::binary);
        const std::string lbytes((std::istreambuf_iterator<char>(lin)), {});
        std::ofstream(dir / "limited-cut.replay", std::ios::binary) << lbytes.substr(0, lbytes.size() * 2 / 3);
        std::ofstream(dir / "limited-old.replay", std::ios::binary) << lbytes.substr(0, lastRecordAt(lbytes));
        const RunResult three =
            runner({TRESK_SOURCE_DIR + "/res", "--heroes", "3", "--frames", "90", "--record", (dir / "three.replay").string()});
        ASSERT_EQ(three.status, 0) << three.output;
    }
    // Where the last record of a replay file starts (after the 72-byte head, each record a
    // 4-byte big-endian length and its body).
    static size_t lastRecordAt(const std::string& bytes) {
        size_t at = 72, last = 72;
        while (at + 4 <= bytes.size()) {
            const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
            const size_t n = (size_t{p[0]} << 24) | (size_t{p[1]} << 16) | (size_t{p[2]} << 8) | p[3];
            if (at + 4 + n > bytes.size()) break;
            last = at;
            at += 4 + n;
        }
        return last;
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    static std::string at(const char* name) { return (dir / name).string(); }
    static inline fs::path dir;
    static inline RunResult limited;
};

struct Case {
    std::vector<std::string> args;
    int status;
    std::string says;
};

TEST_F(RunnerErrors, EachMistakeIsNamedWithItsExitCode) {
    const std::string res = TRESK_SOURCE_DIR + "/res";
    const std::vector<Case> cases = {
        {{"--seed", "abc"}, 2, "--seed takes a whole number 0..4294967295, not 'abc'"},
        {{"--seed", "4294967296"}, 2, "--seed 4294967296 is out of its range 0..4294967295"},
        {{"--seed", "-1"}, 2, "--seed -1 is out of its range 0..4294967295"},
        {{"--seed"}, 2, "--seed needs a value, a whole number 0..4294967295"},
        {{"--frames", "0"}, 2, "--frames 0 is out of its range 1..108000"},
        {{"--frames", "108001"}, 2, "--frames 108001 is out of its range 1..108000"},
        {{"--frames", "99999999999999999999"}, 2, "--frames 99999999999999999999 is out of its range 1..108000"},
        {{"--frames", "1e3"}, 2, "--frames takes a whole number 1..108000, not '1e3'"},
        {{"--heroes", "13"}, 2, "--heroes 13 is out of its range 1..12"},
        {{"--heroes", "two"}, 2, "--heroes takes a whole number 1..12, not 'two'"},
        {{"--game-seconds", "0"}, 2, "--game-seconds 0 is out of its range 1..3600"},
        {{"--game-seconds", "3601"}, 2, "--game-seconds 3601 is out of its range 1..3600"},
        {{"--bogus"}, 2, "unknown option '--bogus'"},
        {{"--record", ""}, 2, "--record needs a file path, not an empty one"},
        {{"--record", "/nonexistent-folder/x.replay"}, 2, "--record /nonexistent-folder/x.replay cannot be written"},
        {{"--record", at("empty")}, 2, "is a folder, not a file"},
        {{"--record", at("x.replay"), "--replay", at("full.replay")}, 2, "--record and --replay do not go together"},
        {{"--replay", at("missing.replay")}, 2, "is not a file"},
        {{"--scenes", at("missing")}, 1, "is not a folder"},
        {{"--scenes", at("empty")}, 1, "holds no tables"},
        {{"--seams", at("empty")}, 1, "holds no tables"},
        // A mode flag after the root is that mode still; two modes are one too many.
        {{at("empty"), "--scenes"}, 1, "holds no tables"},
        {{at("empty"), "--seams", "--check", "x"}, 1, "holds no tables"},
        {{"--scenes", "--road"}, 2, "--scenes and --road do not go together"},
        // The road checks the root before any server or client starts, and names the table.
        {{"--road", at("noheroes")}, 1, "lacks row 1001 of the table config.hero.HeroConfig"},
        {{"--road", at("empty")}, 1, "holds no tables"},
        {{"--road", "--loss", "60"}, 2, "--loss 60 is out of its range 0..50"},
        {{"--monkey", at("missing")}, 1, "is not a folder"},
        {{"--monkey", at("empty")}, 1, "holds no tables"},
        {{"--monkey", res, "--steps", "0"}, 2, "--steps 0 is out of its range 1..10000000"},
        {{"--monkey", res, "--seed", "x"}, 2, "--seed takes a whole number 0..4294967295, not 'x'"},
        {{"--monkey", res, "--steps"}, 2, "--steps needs a value"},
        {{"--monkey", res, "--frames", "3"}, 2, "--monkey does not take '--frames'"},
        {{at("noheroes"), "--frames", "30"}, 1, "the tables seated 0 of the 6 heroes asked"},
        {{res, "--replay", at("cut.replay")}, 1, "the replay stopped at frame"},
        {{res, "--replay", at("bad.replay")}, 1, "the replay stopped at frame"},
        {{res, "--frames", "60"}, 0, "stopped at the frame limit, frame 60, before game over"},
        {{res, "--replay", at("full.replay")}, 0, "game over at frame 1800"},
        {{res, "--replay", at("old.replay")}, 0, "game over at frame 1800"},
        {{res, "--replay", at("limited.replay")}, 0, "the replay reached its recorded end, the frame limit at frame 900"},
        {{res, "--replay", at("limited-cut.replay")}, 1, "the replay stopped at frame"},
        {{res, "--replay", at("limited-old.replay")}, 1, "the replay stopped at frame 900 before the game's end"},
        {{res, "--replay", at("three.replay")}, 0, "runner: battle: seed 20261227, 3 heroes, map 1001, replay"},
        {{res, "--game-seconds", "5"}, 0, "game over at frame 150"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const auto& a : c.args) line += " [" + a + "]";
        const RunResult r = runner(c.args);
        EXPECT_EQ(r.status, c.status) << line << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << line << "\n" << r.output;
        // A refused argument stops before any battle or launch.
        if (c.status == 2) {
            EXPECT_EQ(r.output.find("runner: battle:"), std::string::npos) << line;
        }
    }
    // The refused record path left no file behind, and no probe stayed.
    EXPECT_FALSE(fs::exists(at("x.replay")));
}

// The seams check on the launched app: the committed waiting list matches it; without its first
// line (a method an owner leaves, or an empty slot), or with a line for a method the battle
// scene answers, the check fails and names the method.
TEST_F(RunnerErrors, TheSeamsCheckNamesALeftMethodNotListedAndAStaleLine) {
    std::ifstream in(TRESK_SOURCE_DIR + "/app/seams-waiting.txt");
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    auto write = [](const char* name, const std::vector<std::string>& list) {
        std::ofstream out(at(name));
        for (const std::string& l : list) out << l << "\n";
        return at(name);
    };
    const std::string res = TRESK_SOURCE_DIR + "/res";
    const RunResult ok = runner({"--seams", res, "--check", TRESK_SOURCE_DIR + "/app/seams-waiting.txt"}, {}, false);
    EXPECT_EQ(ok.status, 0) << ok.output;
    EXPECT_NE(ok.output.find("the list matches the app"), std::string::npos) << ok.output;
    // The listing names each owner's answered and left methods.
    EXPECT_NE(ok.output.find("GameScene answers while it runs: "), std::string::npos) << ok.output;

    std::vector<std::string> stale = lines;
    stale.push_back("ViewSceneLinks::isBattleRunning   the battle scene");
    const RunResult answered = runner({"--seams", res, "--check", write("stale.txt", stale)}, {}, false);
    EXPECT_EQ(answered.status, 1);
    EXPECT_NE(answered.output.find("ViewSceneLinks::isBattleRunning is listed as waiting but GameScene answers it: the "
                                   "line goes"),
              std::string::npos)
        << answered.output;

    std::vector<std::string> without;
    std::string dropped;
    for (const std::string& l : lines) {
        std::istringstream fields(l);
        std::string name;
        if (dropped.empty() && (fields >> name) && name[0] != '#') {
            dropped = name;
            continue;
        }
        without.push_back(l);
    }
    // With nothing waiting there is no line to drop (the ledger's own tests leave a method).
    if (dropped.empty()) return;
    const RunResult missing = runner({"--seams", res, "--check", write("dropped.txt", without)}, {}, false);
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("runner: seams: " + dropped + " is "), std::string::npos) << missing.output;
}

// What a frame-limited recording printed every 90 frames, its replay prints too.
TEST_F(RunnerErrors, AFrameLimitedRecordingReplaysWithTheSameDigests) {
    const RunResult replay = runner({TRESK_SOURCE_DIR + "/res", "--replay", at("limited.replay")});
    ASSERT_EQ(replay.status, 0) << replay.output;
    auto digests = [](const std::string& out) {
        std::vector<std::string> lines;
        std::istringstream in(out);
        for (std::string l; std::getline(in, l);)
            if (l.rfind("runner: frame ", 0) == 0) lines.push_back(l);
        return lines;
    };
    const std::vector<std::string> recorded = digests(limited.output);
    EXPECT_EQ(recorded.size(), 10u);  // frames 0, 90, ..., 810
    EXPECT_EQ(digests(replay.output), recorded);
}

// Standard output is the runner's report; the library's debug lines go through the log.
TEST_F(RunnerErrors, StandardOutputHoldsOnlyTheRunnersLines) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{TRESK_SOURCE_DIR + "/res", "--frames", "90"},
                                                 std::vector<std::string>{TRESK_SOURCE_DIR + "/res", "--replay", at("three.replay")}}) {
        const RunResult r = runner(args, {}, false);
        EXPECT_EQ(r.status, 0) << r.output;
        std::istringstream in(r.output);
        for (std::string l; std::getline(in, l);) EXPECT_EQ(l.rfind("runner: ", 0), 0u) << l;
    }
}

// The road from a folder that is not the source tree: the waiting list is found all the same.
TEST_F(RunnerErrors, TheRoadCompletesFromAnyWorkingFolder) {
    const RunResult r = runner({"--road", TRESK_SOURCE_DIR + "/res"}, at("empty"));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("road: completed"), std::string::npos) << r.output;
}

}  // namespace
