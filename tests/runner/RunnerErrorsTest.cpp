// The headless runner's refusals, as a newcomer meets them: each bad argument names itself and
// its range, a root that cannot hold the battle is an error, a replay that ends early says
// where, a frame limit is not a game over. The runner binary is run as a user would run it.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/runner/RunnerSupport.h"
#include "tests/support/RunCommand.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

using tresk::testsupport::RunResult;
using namespace runnertest;

// The processes whose parent is pid.
std::vector<pid_t> childrenOf(pid_t pid) {
    std::vector<pid_t> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc", ec)) {
        const std::string name = e.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(e.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // pid (comm) state ppid ...: the name may hold spaces, the last ')' ends it.
        const size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 1));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == pid) out.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return out;
}

class RunnerErrors : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch = std::make_unique<tresk::testsupport::ScratchFolder>("runner-errors");
        dir = scratch->path();
        fs::create_directories(dir / "empty");
        // A root whose hero table is missing.
        fs::copy(TRESK_SOURCE_DIR + "/res", dir / "noheroes", fs::copy_options::recursive);
        fs::remove(dir / "noheroes" / "ConfigData" / "config.hero.HeroConfig.txt");
        // A root without the scene table the launch reads, one whose hero table is cut in half and
        // one whose every table is random bytes.
        fs::copy(TRESK_SOURCE_DIR + "/res", dir / "noscenes", fs::copy_options::recursive);
        fs::remove(dir / "noscenes" / "ConfigData" / "config.map.SceneInitConfig.txt");
        fs::copy(TRESK_SOURCE_DIR + "/res", dir / "cut", fs::copy_options::recursive);
        {
            const fs::path heroes = dir / "cut" / "ConfigData" / "config.hero.HeroConfig.txt";
            std::ifstream in(heroes, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), {});
            in.close();
            std::ofstream(heroes, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() / 2);
        }
        fs::copy(TRESK_SOURCE_DIR + "/res", dir / "noise", fs::copy_options::recursive);
        uint32_t x = 12345;
        for (const auto& e : fs::directory_iterator(dir / "noise" / "ConfigData")) {
            if (!e.is_regular_file()) continue;
            std::string bytes(300, '\0');
            for (char& c : bytes) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
            std::ofstream(e.path(), std::ios::binary | std::ios::trunc) << bytes;
        }
        // Waiting lists that cannot be read as one: empty, and bytes that are not text.
        std::ofstream(dir / "empty.txt").close();
        std::ofstream(dir / "binary.txt", std::ios::binary) << std::string("seams\0\x01\x02", 8);
        ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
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
        // The whole game as a file from before the end record: a head of version 1, the same
        // records less the last.
        std::ofstream(dir / "old.replay", std::ios::binary) << asVersion1(bytes.substr(0, lastRecordAt(bytes)));
        // A game stopped by a frame limit, whole and cut before its end record.
        limited = runner({TRESK_SOURCE_DIR + "/res", "--frames", "900", "--record", (dir / "limited.replay").string()});
        ASSERT_EQ(limited.status, 0) << limited.output;
        std::ifstream lin(dir / "limited.replay", std::ios::binary);
        const std::string lbytes((std::istreambuf_iterator<char>(lin)), {});
        std::ofstream(dir / "limited-cut.replay", std::ios::binary) << lbytes.substr(0, lbytes.size() * 2 / 3);
        std::ofstream(dir / "limited-old.replay", std::ios::binary) << asVersion1(lbytes.substr(0, lastRecordAt(lbytes)));
        const RunResult three =
            runner({TRESK_SOURCE_DIR + "/res", "--heroes", "3", "--frames", "90", "--record", (dir / "three.replay").string()});
        ASSERT_EQ(three.status, 0) << three.output;
        // A root without IniConfig.ini, and one whose hero table keeps its first row only: the
        // game of res/ played on it is another.
        fs::copy(TRESK_SOURCE_DIR + "/res", dir / "noini", fs::copy_options::recursive);
        fs::remove(dir / "noini" / "IniConfig.ini");
        fs::copy(TRESK_SOURCE_DIR + "/res", dir / "onehero", fs::copy_options::recursive);
        {
            const fs::path heroes = dir / "onehero" / "ConfigData" / "config.hero.HeroConfig.txt";
            std::ifstream hin(heroes);
            std::string first;
            std::getline(hin, first);
            hin.close();
            std::ofstream(heroes, std::ios::trunc) << first << "\n";
        }
        // The whole game with a bot renamed (no state digest holds a name), renamed to an escape
        // sequence, and with two frame units swapped.
        const size_t name = bytes.find("bot 4");
        ASSERT_NE(name, std::string::npos);
        std::string renamed = bytes;
        renamed[name + 4] = '0';
        std::ofstream(dir / "renamed.replay", std::ios::binary) << renamed;
        std::string escaped = bytes;
        escaped.replace(name, 5, "\x1b[2J4");
        std::ofstream(dir / "escaped.replay", std::ios::binary) << escaped;
        std::vector<std::string> records;
        const std::vector<size_t> starts = replayRecords(bytes);
        for (size_t k = 0; k < starts.size(); ++k)
            records.push_back(bytes.substr(starts[k], (k + 1 < starts.size() ? starts[k + 1] : bytes.size()) - starts[k]));
        size_t swap = 200;
        while (swap + 2 < records.size() && records[swap] == records[swap + 1]) ++swap;
        ASSERT_LT(swap + 2, records.size());
        std::swap(records[swap], records[swap + 1]);
        std::string swapped = bytes.substr(0, 72);
        for (const std::string& r : records) swapped += r;
        std::ofstream(dir / "swapped.replay", std::ios::binary) << swapped;
        // Named files larger than the runner reads (holes: no disk taken), and a list of one line.
        std::ofstream(dir / "huge.txt").close();
        fs::resize_file(dir / "huge.txt", 2u << 20);
        std::ofstream(dir / "huge.replay").close();
        fs::resize_file(dir / "huge.replay", 65u << 20);
        std::ofstream(dir / "one-line.txt") << "ViewSceneLinks::isBattleRunning   the battle scene\n";
        // A known-faults list and a link to it; a link to a file in no folder.
        fs::copy_file(TRESK_SOURCE_DIR + "/testkit/monkey-known-faults.txt", dir / "kf.txt");
        fs::create_symlink("kf.txt", dir / "kf-link.txt");
        fs::create_symlink("/nonexistent-folder/x.replay", dir / "dangling");
    }
    // Where the last record of a replay file starts.
    static size_t lastRecordAt(const std::string& bytes) {
        const std::vector<size_t> starts = replayRecords(bytes);
        return starts.empty() ? 72 : starts.back();
    }
    // The same file with a head of version 1, which announces no end record.
    static std::string asVersion1(std::string bytes) {
        bytes[0] = 1;
        return bytes;
    }
    static void TearDownTestSuite() { scratch.reset(); }
    static std::string at(const char* name) { return (dir / name).string(); }
    static inline std::unique_ptr<tresk::testsupport::ScratchFolder> scratch;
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
    const std::string list = TRESK_SOURCE_DIR + "/app/seams-waiting.txt";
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
        {{"--replay", at("missing.replay")}, 2, "cannot be read: No such file or directory"},
        {{"--scenes", at("missing")}, 1, "is not a folder"},
        {{"--scenes", at("empty")}, 1, "holds no tables"},
        {{"--seams", at("empty")}, 1, "holds no tables"},
        // A mode flag after the root is that mode still; two modes are one too many.
        {{at("empty"), "--scenes"}, 1, "holds no tables"},
        {{at("empty"), "--seams", "--check", TRESK_SOURCE_DIR + "/app/seams-waiting.txt"}, 1, "holds no tables"},
        {{"--scenes", "--road"}, 2, "--scenes and --road do not go together"},
        // The road checks the root before any server or client starts, and names the table.
        {{"--road", at("noheroes")}, 1, "lacks the table config.hero.HeroConfig"},
        {{"--road", at("empty")}, 1, "holds no tables"},
        {{"--road", "--loss", "21"}, 2, "--loss 21 is out of its range 0..20"},
        {{"--monkey", at("missing")}, 1, "is not a folder"},
        {{"--monkey", at("empty")}, 1, "holds no tables"},
        {{"--monkey", res, "--steps", "0"}, 2, "--steps 0 is out of its range 1..10000000"},
        {{"--monkey", res, "--seed", "x"}, 2, "--seed takes a whole number 0..4294967295, not 'x'"},
        {{"--monkey", res, "--steps"}, 2, "--steps needs a value"},
        {{"--monkey", res, "--frames", "3"}, 2, "--monkey does not take '--frames'"},
        {{"--monkey", res, "--fresh-copies", "often"}, 2, "--fresh-copies takes fail, count or off"},
        {{"--monkey", res, "--fresh-copies"}, 2, "--fresh-copies takes fail, count or off"},
        {{"--fresh-open", at("empty")}, 1, "holds no tables"},
        {{"--fresh-open", res, "--seed", "x"}, 2, "--seed takes a whole number 0..4294967295, not 'x'"},
        {{"--fresh-open", res, "--class"}, 2, "--class needs a window class's name"},
        {{"--fresh-open", res, "--steps", "5"}, 2, "--fresh-open does not take '--steps': it is an option of --monkey"},
        {{"--fresh-open", res, "--list", "--list"}, 2, "--list is given twice"},
        {{"--fresh-open", res, "--class", "NoSuchWindow"}, 2, "--class NoSuchWindow: no window class of the app is named so"},
        {{"--fresh-open", res, "--list"}, 0, "group (no change)"},
        {{at("noheroes"), "--frames", "30"}, 1, "the tables seated 0 of the 6 heroes asked"},
        {{res, "--replay", at("cut.replay")}, 1, "is damaged at byte"},
        {{res, "--replay", at("bad.replay")}, 1, "is damaged at byte"},
        {{res, "--frames", "60"}, 0, "stopped at the frame limit, frame 60, before game over"},
        {{res, "--replay", at("full.replay")}, 0, "game over at frame 1800"},
        {{res, "--replay", at("old.replay")}, 0, "game over at frame 1800"},
        {{res, "--replay", at("limited.replay")}, 0, "the replay reached its recorded end, the frame limit at frame 900"},
        {{res, "--replay", at("limited-cut.replay")}, 1, "is damaged at byte"},
        {{res, "--replay", at("limited-old.replay")}, 1, "the replay stopped at frame 900 before the game's end"},
        {{res, "--replay", at("three.replay")}, 0, "runner: battle: seed 20261227, 3 heroes, map 1001, replay"},
        {{res, "--game-seconds", "5"}, 0, "game over at frame 150"},
        {{res, "--heroes", "1", "--frames", "3"}, 0, "runner: battle: seed 20261227, 1 hero, map 1001"},
        // The usage on asking, in any mode.
        {{"--help"}, 0, "usage: tresk_headless"},
        {{"-h"}, 0, "usage: tresk_headless"},
        {{"--road", "--help"}, 0, "usage: tresk_headless"},
        // One root a run and each option once: the last one does not win silently.
        {{res, res}, 2, "two resource roots given"},
        {{"--seed", "1", "--seed", "2"}, 2, "--seed is given twice"},
        {{"--replay", at("full.replay"), "--replay", at("cut.replay")}, 2, "--replay is given twice"},
        {{"--scenes", res, at("noheroes")}, 2, "two resource roots given"},
        {{"--seams", res, "--check", list, "--check", list}, 2, "--check is given twice"},
        {{"--road", "--loss", "5", "--loss", "6"}, 2, "--loss is given twice"},
        {{"--monkey", res, "--steps", "1", "--steps", "2"}, 2, "--steps is given twice"},
        {{"--scenes", "--seed", "4", res}, 2, "--scenes takes only a resource root, not '--seed'"},
        // An empty replay path as an empty record path; a record path that keeps no file.
        {{"--replay", ""}, 2, "--replay needs a file path, not an empty one"},
        {{"--record", "/dev/null"}, 2, "--record /dev/null is not a regular file"},
        {{"--record", at("fifo")}, 2, "is not a regular file"},
        // A replay needs its heroes seated as a recording does.
        {{at("noheroes"), "--replay", at("full.replay")}, 1, "the tables seated 0 of the 6 heroes the replay seats"},
        {{at("cut")}, 1, "some table records were malformed, in config.hero.HeroConfig"},
        // Every mode of the app refuses what the battle refuses, and a missing table, naming it,
        // before any scene, server or client starts.
        {{"--scenes", at("noheroes")}, 1, "lacks the table config.hero.HeroConfig"},
        {{"--seams", at("noscenes")}, 1, "lacks the table config.map.SceneInitConfig"},
        {{"--road", at("noscenes")}, 1, "lacks the table config.map.SceneInitConfig"},
        {{"--monkey", at("noscenes")}, 1, "lacks the table config.map.SceneInitConfig"},
        {{"--road", at("cut")}, 1, "has 1 malformed record in the table config.hero.HeroConfig"},
        {{"--scenes", at("noise")}, 1, "malformed records in the tables config.hero."},
        {{"--seams", at("noise")}, 1, "malformed records in the tables"},
        {{"--monkey", at("noise")}, 1, "malformed records in the tables"},
        // A waiting list that would read as a list of nothing is refused before the launch.
        {{"--seams", res, "--check", at("empty")}, 2, "is a folder, not a waiting list"},
        {{"--seams", res, "--check", at("empty.txt")}, 2, "is empty"},
        {{"--seams", res, "--check", at("binary.txt")}, 2, "is not a text file"},
        {{"--seams", res, "--check", at("full.replay")}, 2, "is not a text file"},
        {{"--seams", res, "--check", at("missing.txt")}, 2, "cannot be read"},
        // A replay plays the game it recorded, checked against the digests and the ranking kept
        // with it; one that plays another game says where it parts, and fails.
        {{res, "--replay", at("full.replay")}, 0, "the replay matches its recording's 20 digests"},
        {{res, "--replay", at("full.replay"), "--frames", "500"}, 0, "the replay matches its recording's 6 digests"},
        {{res, "--replay", at("limited.replay")}, 0, "the replay matches its recording's 10 digests"},
        {{res, "--replay", at("old.replay")}, 0, "the replay keeps no digests of its recording: not checked against it"},
        {{at("onehero"), "--replay", at("full.replay")}, 1, "the replay does not match its recording: at frame 90 it differs in "},
        {{res, "--replay", at("swapped.replay")}, 1, "the replay does not match its recording: at frame "},
        {{res, "--replay", at("renamed.replay")}, 1,
         "the replay does not match its recording: its ranking's row 7 is '7. seat 4 camp 1 bot 0 score"},
        // Input that used to be taken without a word.
        {{"--replay", at("full.replay"), "--seed", "3"}, 2, "--replay plays its recording's seed, heroes and length: --seed"},
        {{"--heroes", "2", "--replay", at("full.replay")}, 2, "--heroes does not go with it"},
        {{"--replay", at("full.replay"), "--game-seconds", "9"}, 2, "--game-seconds does not go with it"},
        {{"--frames", " 5"}, 2, "--frames takes a whole number 1..108000, not ' 5'"},
        {{"--frames", "5 "}, 2, "--frames takes a whole number 1..108000, not '5 '"},
        {{"--monkey", res, "--trace", ""}, 2, "--trace needs a file path, not an empty one"},
        {{"--monkey", res, "--known-faults", ""}, 2, "--known-faults needs a file path, not an empty one"},
        {{"--seams", res, "--check", ""}, 2, "--check needs a file path, not an empty one"},
        {{at("noini"), "--frames", "3"}, 0, "ratio 1.80, no server (no IniConfig.ini read)"},
        {{res, "--replay", at("escaped.replay")}, 1, "camp 1 \\x1b[2J4 score 0"},
        {{"--loss", "5"}, 2, "the battle does not take '--loss': it is an option of --road"},
        {{"--seams", res, "--steps", "5"}, 2, "--seams does not take '--steps': it is an option of --monkey"},
        {{"--scenes", "--scenes"}, 2, "--scenes is given twice"},
        {{"--seams", res, "--check", at("one-line.txt")}, 1, "seams: 1 waiting line, the list does not match the app"},
        // Named files that are no regular file, or too large for what they are, are refused before
        // anything reads them (a fifo would block, /dev/zero never end, /dev/full keep nothing).
        {{"--seams", res, "--check", "/dev/zero"}, 2, "--check /dev/zero is not a regular file but a device"},
        {{"--seams", res, "--check", at("fifo")}, 2, "is not a regular file but a fifo"},
        {{"--seams", res, "--check", at("huge.txt")}, 2, "is 2097152 bytes, more than a waiting list holds"},
        {{"--replay", at("fifo")}, 2, "is not a regular file but a fifo"},
        {{"--replay", at("huge.replay")}, 2, "is 68157440 bytes, more than a replay holds"},
        {{"--monkey", res, "--trace", at("fifo")}, 2, "is not a regular file but a fifo"},
        {{"--monkey", res, "--trace", "/dev/full"}, 2, "--trace /dev/full is not a regular file but a device"},
        {{"--monkey", res, "--known-faults", at("fifo")}, 2, "is not a regular file but a fifo"},
        {{"--monkey", res, "--known-faults", "/dev/zero"}, 2, "is not a regular file but a device"},
        // The road checks the ini files it names its servers in with the tables, before any server.
        {{"--road", at("noini")}, 1, "has no IniConfig.ini: the road names its servers there"},
        // An empty argument (a root's variable that was empty) is said as one in every mode.
        {{""}, 2, "an empty argument: a resource root is a folder's path, not an empty one"},
        {{"--scenes", ""}, 2, "an empty argument: a resource root is a folder's path"},
        {{"--monkey", res, ""}, 2, "an empty argument: a resource root is a folder's path"},
        // A file the run writes is none it reads, however the path reaches it.
        {{"--monkey", res, "--trace", TRESK_SOURCE_DIR + "/testkit/monkey-known-faults.txt"}, 2,
         "is the known-faults list, which the run reads: it is not overwritten"},
        {{"--monkey", res, "--known-faults", at("kf.txt"), "--trace", at("kf-link.txt")}, 2,
         "--trace " + at("kf-link.txt") + " is the known-faults list " + at("kf.txt") + ", which the run reads"},
        {{"--monkey", res, "--trace", res + "/IniConfig.ini"}, 2, "is IniConfig.ini of the resource root " + res},
        {{"--monkey", res, "--trace", TRESK_SOURCE_DIR + "/protocol/MessageIds.inc"}, 2,
         "is MessageIds.inc of the message schemas"},
        {{"--monkey", res, "--trace", TRESK_SOURCE_DIR + "/app/seams-waiting.txt"}, 2, "is the seams' waiting list"},
        {{res, "--record", res + "/ConfigData/config.hero.HeroConfig.txt"}, 2,
         "is ConfigData/config.hero.HeroConfig.txt of the resource root " + res},
        // A list is read as text, as --check reads one.
        {{"--monkey", res, "--known-faults", at("binary.txt")}, 2,
         "is not a text file (byte 5 is 0x00): it is not a known-faults list"},
        {{"--monkey", res, "--known-faults", at("full.replay")}, 2, "is not a text file"},
        // A dangling link names where it leads.
        {{res, "--record", at("dangling")}, 2,
         "--record " + at("dangling") + " cannot be written: it is a link to /nonexistent-folder/x.replay, and there is "
         "no folder /nonexistent-folder"},
    };
    const std::string knownFaults = readAll(TRESK_SOURCE_DIR + "/testkit/monkey-known-faults.txt");
    for (const Case& c : cases) {
        std::string line;
        for (const auto& a : c.args) line += " [" + a + "]";
        const RunResult r = runner(c.args);
        EXPECT_EQ(r.status, c.status) << line << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << line << "\n" << r.output;
        // Names from a file are shown escaped: none moves the cursor or clears the screen.
        EXPECT_EQ(r.output.find('\x1b'), std::string::npos) << line;
        // A refused argument stops before any battle or launch; a refused root before any
        // scene, server or client.
        if (c.status == 2) {
            EXPECT_EQ(r.output.find("runner: battle:"), std::string::npos) << line;
        }
        if (c.status != 0 && (c.says.find("the table") != std::string::npos || c.says.find(".ini") != std::string::npos)) {
            for (const char* started : {"runner: launched", "road: client", "runner: road: two clients",
                                        "runner: monkey: seed", "runner: ranking"})
                EXPECT_EQ(r.output.find(started), std::string::npos) << line << "\n" << r.output;
        }
    }
    // The refused record path left no file behind, and no probe stayed; the refused traces wrote
    // nothing, and the links stay links.
    EXPECT_FALSE(fs::exists(at("x.replay")));
    EXPECT_EQ(readAll(TRESK_SOURCE_DIR + "/testkit/monkey-known-faults.txt"), knownFaults);
    EXPECT_TRUE(fs::is_symlink(at("kf-link.txt")));
    EXPECT_TRUE(fs::is_symlink(at("dangling")));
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
    const RunResult answered = runner({"--seams", res, "--check", write("stale.txt", stale)});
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
    // Every method an owner leaves, as the listing names it, is a line of the list: with nothing
    // waiting, every owner of the listing leaves nothing (a removed override shows here by name).
    std::string interface;
    int owners = 0;
    std::istringstream listing(ok.output);
    for (std::string l; std::getline(listing, l);) {
        if (l.rfind("  ", 0) == 0 && l[2] != ' ') interface = l.substr(2, l.find(' ', 2) - 2);
        const std::string leaves = " leaves to the default: ";
        const std::size_t at = l.find(leaves);
        if (at == std::string::npos) continue;
        ++owners;
        std::istringstream left(l.substr(at + leaves.size()));
        for (std::string m; std::getline(left >> std::ws, m, ',');) {
            if (m == "nothing") continue;
            const std::string name = interface + "::" + m;
            EXPECT_NE(std::find_if(lines.begin(), lines.end(), [&](const std::string& w) { return w.rfind(name + " ", 0) == 0; }),
                      lines.end())
                << name << " is left and not listed";
        }
    }
    EXPECT_GE(owners, 10) << ok.output;
    if (dropped.empty()) return;
    const RunResult missing = runner({"--seams", res, "--check", write("dropped.txt", without)});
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

// Standard error on a user's run: the warnings that name what is wrong, none of the developer's
// traces, no blank line and no line twice in a row; with TRESK_LOG=debug the traces are there.
TEST_F(RunnerErrors, StandardErrorHoldsNoDebugLinesUnlessAskedFor) {
    const std::string res = TRESK_SOURCE_DIR + "/res";
    const std::vector<std::string> traces = {"BattleNet::Close", "save last replay file", "SceneManager::enterScene",
                                             "getBoolForKey agree", "HostBridge: no static method", "GetPackageName:",
                                             "[ReplaySystem] start", "libprotobuf", "config: "};
    // A replay whose first record is empty: its head does not parse.
    std::ifstream in(at("three.replay"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::ofstream(at("zero.replay"), std::ios::binary) << bytes.substr(0, 72) + std::string(4, '\0') + bytes.substr(72);
    const std::vector<std::vector<std::string>> runs = {{res, "--frames", "90"},
                                                        {res, "--frames", "90", "--record", at("quiet.replay")},
                                                        {res, "--replay", at("three.replay")},
                                                        {res, "--replay", at("zero.replay")},
                                                        {"--scenes", res}};
    for (const auto& args : runs) {
        const RunResult r = runnerStderr(args);
        std::istringstream lines(r.output);
        std::string previous;
        for (std::string l; std::getline(lines, l); previous = l) {
            EXPECT_FALSE(l.empty()) << args.back() << ": a blank line in\n" << r.output;
            EXPECT_NE(l, previous) << args.back() << ": twice in a row in\n" << r.output;
            for (const std::string& t : traces) EXPECT_EQ(l.find(t), std::string::npos) << args.back() << ": " << l;
        }
    }
    EXPECT_NE(runnerStderr({res, "--replay", at("zero.replay")}).output.find("fail to read record file head"),
              std::string::npos);
    const RunResult debug = runnerStderr({"--scenes", res}, "TRESK_LOG=debug ");
    EXPECT_NE(debug.output.find("SceneManager::enterScene"), std::string::npos) << debug.output;
    EXPECT_NE(debug.output.find("HostBridge: no static method"), std::string::npos) << debug.output;
}

// Run from the build's folder, where no res/ lies, the runner takes the sample root of its source
// tree; a waiting list of the source tree is found from any folder.
TEST_F(RunnerErrors, WithoutARootTheSourceTreesSampleIsTaken) {
    const std::string binDir = fs::path(TRESK_HEADLESS).parent_path().string();
    const RunResult battle = runner({"--frames", "30"}, binDir);
    EXPECT_EQ(battle.status, 0) << battle.output;
    EXPECT_NE(battle.output.find("runner: done"), std::string::npos) << battle.output;
    EXPECT_NE(battle.output.find("runner: no resource root given: the working folder has no res, the source tree's " +
                                 fs::path(TRESK_SOURCE_DIR + "/res").lexically_normal().string() + " is taken"),
              std::string::npos)
        << battle.output;
    // The list is read and checked (whether it matches the app is the ledger's own test's).
    const RunResult seams = runner({"--seams", "--check", "app/seams-waiting.txt"}, at("empty"));
    EXPECT_NE(seams.status, 2) << seams.output;
    EXPECT_NE(seams.output.find(" waiting lines, the list "), std::string::npos) << seams.output;
}

// A supervisor's SIGTERM, a user's SIGINT or a closed terminal's SIGHUP to the road ends both
// clients with it and removes the scratch folder.
TEST_F(RunnerErrors, AnInterruptedRoadEndsItsClientsAndRemovesItsFolder) {
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        const std::string log = at("road-interrupted.log");
        const pid_t runnerPid = ::fork();
        ASSERT_GE(runnerPid, 0);
        if (runnerPid == 0) {
            const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            ::signal(SIGINT, SIG_DFL);  // a test run in the background has it ignored
            const std::string res = TRESK_SOURCE_DIR + "/res";
            ::execl(TRESK_HEADLESS.c_str(), TRESK_HEADLESS.c_str(), "--road", res.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // The road's process after the battle runner's exec is the same pid; its clients are its
        // children.
        std::vector<pid_t> clients;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (clients.size() < 2 && std::chrono::steady_clock::now() < deadline) {
            clients = childrenOf(runnerPid);
            if (clients.size() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_EQ(clients.size(), 2u) << "the clients did not start";
        const fs::path scratch = fs::temp_directory_path() / ("tresk-road-" + std::to_string(runnerPid));
        EXPECT_TRUE(fs::is_directory(scratch));
        ASSERT_EQ(::kill(runnerPid, sig), 0);
        int status = 0;
        ASSERT_EQ(waitWithin(runnerPid, status, std::chrono::seconds(20)), runnerPid) << "the runner did not end";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + sig) << status;
        for (const pid_t c : clients) EXPECT_FALSE(fs::exists("/proc/" + std::to_string(c))) << "client " << c;
        EXPECT_FALSE(fs::exists(scratch));
        std::ifstream in(log);
        const std::string out((std::istreambuf_iterator<char>(in)), {});
        EXPECT_NE(out.find(sig == SIGTERM ? "interrupted by SIGTERM" : sig == SIGINT ? "interrupted by SIGINT" : "interrupted by SIGHUP"),
                  std::string::npos)
            << out;
        EXPECT_NE(out.find("its scratch folder " + scratch.string() + " is removed"), std::string::npos) << out;
    }
}

// The road from a folder that is not the source tree: the waiting list is found all the same.
TEST_F(RunnerErrors, TheRoadCompletesFromAnyWorkingFolder) {
    const RunResult r = runner({"--road", TRESK_SOURCE_DIR + "/res"}, at("empty"));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("road: completed"), std::string::npos) << r.output;
}

// A class the fresh-open check cannot yet reach is named with why and counted under its cause as
// not run: 77 (ctest's skipped) beside a class that runs clean, a failure only when every class
// is asked to run.
TEST_F(RunnerErrors, AFreshOpenClassNotYetOpenedIsNamedAndFailsOnlyWhenEveryClassIsAsked) {
    const std::string res = TRESK_SOURCE_DIR + "/res";
    // No screen of the app opens the text field's overlay.
    const std::vector<std::string> args = {"--fresh-open", res, "--class", "TextFieldContentView", "--class", "BuyConform"};
    const std::string named =
        "fresh-open: not run: TextFieldContentView: the app opens it inside its own windows alone, in code of no "
        "window the check opens (TextFieldContentView::createInstance(float)) (it opens on float)";
    struct Way {
        std::string env;
        int status;
    };
    for (const Way& w : {Way{"", 77}, Way{"TRESK_FRESH_OPEN_EVERY_CLASS=0 ", 77}, Way{"TRESK_FRESH_OPEN_EVERY_CLASS=1 ", 1}}) {
        const Streams r = runnerStreams(args, at("stderr.txt"), w.env);
        EXPECT_EQ(r.status, w.status) << w.env << r.out << r.err;
        EXPECT_NE(r.out.find(named), std::string::npos) << w.env << r.out;
        EXPECT_NE(r.out.find("fresh-open: not run, 1: the app opens it in code of no window the check opens: "
                             "TextFieldContentView\n"),
                  std::string::npos)
            << w.env << r.out;
        EXPECT_NE(r.out.find("fresh-open: classes run 1 / present "), std::string::npos) << w.env << r.out;
        EXPECT_EQ(r.out.find("not run: BuyConform"), std::string::npos) << w.env << r.out;
        EXPECT_EQ(r.err.find("fresh-open: not clean") != std::string::npos, w.status == 1) << w.env << r.err;
    }
}

// Why a run ended 1 or 2 is on standard error, so that `tresk_headless ... > report.txt` still
// shows it; standard output keeps the report, and a refused run prints none.
TEST_F(RunnerErrors, RefusalsFailuresAndWarningsGoToStandardError) {
    const std::string res = TRESK_SOURCE_DIR + "/res";
    struct Said {
        std::vector<std::string> args;
        int status;
        std::string says;
        std::string env = {};
    };
    const std::vector<Said> cases = {
        {{"--seed", "abc"}, 2, "--seed takes a whole number"},
        {{"--monkey", res, "--trace", at("fifo")}, 2, "is not a regular file"},
        {{"--scenes", at("empty")}, 1, "holds no tables"},
        {{"--monkey", at("noscenes")}, 1, "lacks the table config.map.SceneInitConfig"},
        {{"--road", at("noini")}, 1, "has no IniConfig.ini"},
        {{res, "--replay", at("cut.replay")}, 1, "is damaged at byte"},
        {{at("onehero"), "--replay", at("full.replay")}, 1, "the replay does not match its recording"},
        {{at("noheroes"), "--frames", "30"}, 1, "the tables seated 0 of the 6 heroes asked (the root lacks the table config.hero.HeroConfig)"},
        {{"--seams", res, "--check", at("one-line.txt")}, 1, "is listed as waiting but GameScene answers it"},
        {{at("noini"), "--frames", "3"}, 0, "runner: ini: the resource root " + at("noini") + " has no IniConfig.ini: its defaults are taken"},
        {{res, "--frames", "3"}, 0, "TRESK_LOG=verbose names no log level", "TRESK_LOG=verbose "},
    };
    for (const Said& c : cases) {
        const Streams r = runnerStreams(c.args, at("stderr.txt"), c.env);
        EXPECT_EQ(r.status, c.status) << c.says << "\n" << r.out << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.says << "\n" << r.err;
        EXPECT_EQ(r.out.find(c.says), std::string::npos) << c.says << "\n" << r.out;
        if (c.status == 2) {
            EXPECT_EQ(r.out, "") << c.says;
        }
    }
    // A report that standard output does not take is a failed run, said where it can be read.
    const RunResult full = tresk::testsupport::runCommand(quoted(TRESK_HEADLESS) + " " + quoted(res) +
                                                          " --frames 30 2>&1 >/dev/full");
    EXPECT_EQ(full.status, 1) << full.output;
    EXPECT_NE(full.output.find("runner: standard output did not take the whole report: No space left on device"),
              std::string::npos)
        << full.output;
}

// Standard output closed before the run writes (`| head` gone): the run still writes its replay,
// leaves no scratch folder, and says the report was cut.
TEST_F(RunnerErrors, ARecordingWhoseReaderIsGoneStillWritesItsReplay) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    ::close(pipeFds[0]);
    const std::string file = at("piped.replay");
    const std::string err = at("piped.err");
    const std::string res = TRESK_SOURCE_DIR + "/res";
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::dup2(pipeFds[1], 1);
        const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, 2);
        ::signal(SIGPIPE, SIG_DFL);
        ::execl(TRESK_HEADLESS.c_str(), TRESK_HEADLESS.c_str(), res.c_str(), "--frames", "900", "--record", file.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    int status = 0;
    ASSERT_EQ(waitWithin(pid, status, std::chrono::seconds(60)), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_NE(readAll(err).find("standard output did not take the whole report: Broken pipe"), std::string::npos)
        << readAll(err);
    EXPECT_FALSE(fs::exists(fs::temp_directory_path() / ("tresk-battle-" + std::to_string(pid))));
    const RunResult replay = runner({res, "--replay", file});
    EXPECT_EQ(replay.status, 0) << replay.output;
    EXPECT_NE(replay.output.find("the replay matches its recording's 10 digests"), std::string::npos) << replay.output;
}

// SIGTERM while the launch writes into its scratch folder: the folder goes all the same (the
// other threads are held while it is removed), and the run says what it removed only when it did.
TEST_F(RunnerErrors, AnInterruptedLaunchLeavesNoScratchFolder) {
    const std::string res = TRESK_SOURCE_DIR + "/res";
    int interrupted = 0;
    for (int k = 0; k < 6; ++k) {
        const std::string log = at("launch-interrupted.log");
        const pid_t pid = startRunner({k % 2 == 0 ? "--seams" : "--scenes", res}, log);
        ASSERT_GT(pid, 0);
        const fs::path scratch = fs::temp_directory_path() / ("tresk-runner-" + std::to_string(pid));
        const bool made = appears(scratch, pid);
        // At a different point of the launch each time.
        std::this_thread::sleep_for(std::chrono::milliseconds(3 * k));
        if (made) ::kill(pid, SIGTERM);
        int status = 0;
        ASSERT_EQ(waitWithin(pid, status, std::chrono::seconds(30)), pid) << "the runner did not end";
        EXPECT_FALSE(fs::exists(scratch)) << "run " << k << " left " << scratch;
        const std::string out = readAll(log);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) {
            ++interrupted;
            EXPECT_NE(out.find("runner: interrupted by SIGTERM"), std::string::npos) << out;
            EXPECT_EQ(out.find("could not be removed"), std::string::npos) << out;
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << out;
        }
    }
    EXPECT_GT(interrupted, 0) << "no run was interrupted before its end";
}

// A closed terminal's SIGHUP ends the monkey as SIGTERM does: its scratch folder goes.
TEST_F(RunnerErrors, AHungUpMonkeyLeavesNoScratchFolder) {
    const std::string log = at("monkey-hungup.log");
    const pid_t pid = startRunner({"--monkey", TRESK_SOURCE_DIR + "/res", "--steps", "1000000"}, log);
    ASSERT_GT(pid, 0);
    const fs::path scratch = fs::temp_directory_path() / ("tresk-monkey-" + std::to_string(pid) + "-0");
    ASSERT_TRUE(appears(scratch, pid)) << readAll(log);
    ASSERT_EQ(::kill(pid, SIGHUP), 0);
    int status = 0;
    ASSERT_EQ(waitWithin(pid, status, std::chrono::seconds(30)), pid) << "the monkey did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGHUP) << status;
    EXPECT_FALSE(fs::exists(scratch));
    EXPECT_NE(readAll(log).find("runner: interrupted by SIGHUP: its scratch folder " + scratch.string() + " is removed"),
              std::string::npos)
        << readAll(log);
}

// A trace the disk stops taking is a failed run, not a clean one with the trace lost.
TEST_F(RunnerErrors, AMonkeyTraceThatCannotBeWrittenFailsTheRun) {
    const std::string trace = at("cut-trace.txt");
    // The file size limit stops the trace at 2 KB; the signal it sends is ignored, so the write fails.
    const RunResult r = tresk::testsupport::runCommand(
        "sh -c 'trap \"\" XFSZ; ulimit -f 4; exec \"$0\" \"$@\"' " + quoted(TRESK_HEADLESS) + " --monkey " +
        quoted(TRESK_SOURCE_DIR + "/res") + " --steps 60 --trace " + quoted(trace) + " 2>&1");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("runner: monkey: clean, but the trace " + trace + " could not be written whole"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find("runner: monkey: clean\n"), std::string::npos) << r.output;
}

// Files the runner cannot read are said to be so, with the system's reason, not taken for
// missing ones; run as a user the permission bits hold.
TEST_F(RunnerErrors, AnUnreadableTableIsSaidSoWithTheSystemsReason) {
    const std::optional<std::string> as = asUser();
    if (!as) GTEST_SKIP() << "running as root without setpriv: every file can be read";
    const std::string user = *as;
    fs::copy(TRESK_SOURCE_DIR + "/res", dir / "locked", fs::copy_options::recursive);
    fs::permissions(dir / "locked" / "ConfigData" / "config.hero.HeroConfig.txt", fs::perms::none);
    fs::copy(TRESK_SOURCE_DIR + "/res", dir / "lockedtables", fs::copy_options::recursive);
    fs::permissions(dir / "lockedtables" / "ConfigData", fs::perms::none);
    const std::vector<Case> cases = {
        {{at("locked"), "--frames", "3"}, 1, "has a table that cannot be read: config.hero.HeroConfig (Permission denied)"},
        {{"--scenes", at("locked")}, 1, "has a table that cannot be read: config.hero.HeroConfig (Permission denied)"},
        {{at("lockedtables"), "--frames", "3"}, 1, "the table folder " + at("lockedtables") + "/ConfigData cannot be read: Permission denied"},
        {{"--monkey", at("lockedtables")}, 1, "the table folder " + at("lockedtables") + "/ConfigData cannot be read: Permission denied"},
    };
    for (const Case& c : cases) {
        std::string command = user + quoted(TRESK_HEADLESS);
        for (const auto& a : c.args) command += " " + quoted(a);
        const RunResult r = tresk::testsupport::runCommand(command + " 2>&1");
        EXPECT_EQ(r.status, c.status) << c.says << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        for (const char* taken : {"1 missing", "lacks", "holds no tables"}) EXPECT_EQ(r.output.find(taken), std::string::npos) << r.output;
    }
    fs::permissions(dir / "lockedtables" / "ConfigData", fs::perms::owner_all);
}

// A read-only root is copied for the road's clients as files they can write (their ini files name
// the road's servers), by a user the permission bits hold.
TEST_F(RunnerErrors, TheRoadCompletesFromAReadOnlyRoot) {
    const std::optional<std::string> as = asUser();
    if (!as) GTEST_SKIP() << "running as root without setpriv: a read-only root is writable";
    const std::string user = *as;
    fs::copy(TRESK_SOURCE_DIR + "/res", dir / "readonly", fs::copy_options::recursive);
    for (const auto& e : fs::recursive_directory_iterator(dir / "readonly"))
        fs::permissions(e.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    fs::permissions(dir / "readonly", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const RunResult r = tresk::testsupport::runCommand("cd " + quoted(at("empty")) + " && " + user +
                                                       quoted(TRESK_HEADLESS) + " --road " + quoted(at("readonly")) + " 2>&1");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("road: completed"), std::string::npos) << r.output;
}

// A temporary folder the road cannot write in ends it with the reason, not an abort.
TEST_F(RunnerErrors, EveryModeSaysWhyItsScratchFolderCannotBeMade) {
    const std::optional<std::string> as = asUser();
    if (!as) GTEST_SKIP() << "running as root without setpriv: every folder can be written";
    fs::create_directories(dir / "lockedtmp");
    fs::create_directories(dir / "out");
    fs::permissions(dir / "out", fs::perms::all);
    const struct {
        const char* args;
        const char* folder;
    } modes[] = {
        {"--road", "/tresk-road-"},
        {"--scenes", "/tresk-runner-"},
        {"--monkey --steps 1", "/tresk-monkey-"},
        {"--frames 30 --record OUT", "/tresk-battle-"},
    };
    fs::permissions(dir / "lockedtmp", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    for (const auto& m : modes) {
        std::string args = m.args;
        if (const size_t pos = args.find("OUT"); pos != std::string::npos) args.replace(pos, 3, quoted(at("out/run.replay")));
        const RunResult r = tresk::testsupport::runCommand("TMPDIR=" + quoted(at("lockedtmp")) + " " + *as +
                                                           quoted(TRESK_HEADLESS) + " " + quoted(TRESK_SOURCE_DIR + "/res") +
                                                           " " + args + " 2>&1");
        EXPECT_NE(r.status, 0) << m.args << "\n" << r.output;
        EXPECT_NE(r.output.find(m.folder), std::string::npos) << m.args << "\n" << r.output;
        EXPECT_NE(r.output.find("cannot be made: Permission denied"), std::string::npos) << m.args << "\n" << r.output;
        EXPECT_EQ(r.output.find("terminate called"), std::string::npos) << m.args << "\n" << r.output;
    }
    fs::permissions(dir / "lockedtmp", fs::perms::owner_all);
}

// The usage names one option a line, each under its mode.
TEST_F(RunnerErrors, TheUsageIsOneOptionALine) {
    const RunResult r = runner({"--help"});
    EXPECT_EQ(r.status, 0);
    std::istringstream in(r.output);
    std::string all;
    for (std::string l; std::getline(in, l);) {
        EXPECT_LE(l.size(), 100u) << l;
        size_t options = 0;
        for (size_t at = l.find(" --"); at != std::string::npos; at = l.find(" --", at + 1)) ++options;
        EXPECT_LE(options, 1u) << l;
        all += l + "\n";
    }
    for (const char* o : {"--seed N", "--frames N", "--heroes N", "--game-seconds N", "--record FILE", "--replay FILE",
                          "--scenes", "--seams", "--check FILE", "--road", "--loss PERCENT", "--monkey", "--steps N",
                          "--known-faults FILE", "--trace FILE", "--fresh-copies MODE", "--fresh-open", "--class NAME", "--group TEXT",
                          "--draws-only", "--list", "--help"})
        EXPECT_NE(all.find(o), std::string::npos) << o;
}

}  // namespace
