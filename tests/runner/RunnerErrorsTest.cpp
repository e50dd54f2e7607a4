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
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct RunResult {
    int status = -1;
    std::string output;
};

std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

RunResult runner(const std::vector<std::string>& args) {
    std::string command = quoted(TRESK_HEADLESS);
    for (const auto& a : args) command += " " + quoted(a);
    command += " 2>&1";
    RunResult r;
    FILE* p = ::popen(command.c_str(), "r");
    if (p == nullptr) return r;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) r.output.append(buffer, n);
    const int status = ::pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class RunnerErrors : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = fs::temp_directory_path() / ("tresk-runner-errors-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "empty");
        // A root whose hero table is missing.
        fs::copy(TRESK_SOURCE_DIR "/res", dir / "noheroes", fs::copy_options::recursive);
        fs::remove(dir / "noheroes" / "ConfigData" / "config.hero.HeroConfig.txt");
        // A whole game's replay, then one cut short and one whose records are overwritten.
        const RunResult rec = runner({TRESK_SOURCE_DIR "/res", "--record", (dir / "full.replay").string()});
        ASSERT_EQ(rec.status, 0) << rec.output;
        std::ifstream in(dir / "full.replay", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        ASSERT_GT(bytes.size(), 4000u);
        std::ofstream(dir / "cut.replay", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
        std::string bad = bytes;
        for (size_t i = bytes.size() / 3; i < bytes.size() / 3 + 40; ++i) bad[i] = '\xFF';
        std::ofstream(dir / "bad.replay", std::ios::binary) << bad;
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    static std::string at(const char* name) { return (dir / name).string(); }
    static inline fs::path dir;
};

struct Case {
    std::vector<std::string> args;
    int status;
    std::string says;
};

TEST_F(RunnerErrors, EachMistakeIsNamedWithItsExitCode) {
    const std::string res = TRESK_SOURCE_DIR "/res";
    const std::vector<Case> cases = {
        {{"--seed", "abc"}, 2, "--seed takes a whole number 0..4294967295, not 'abc'"},
        {{"--seed", "4294967296"}, 2, "--seed 4294967296 is out of its range 0..4294967295"},
        {{"--seed", "-1"}, 2, "--seed -1 is out of its range 0..4294967295"},
        {{"--seed"}, 2, "--seed needs a value, a whole number 0..4294967295"},
        {{"--frames", "0"}, 2, "--frames 0 is out of its range 1..108000"},
        {{"--frames", "108001"}, 2, "--frames 108001 is out of its range 1..108000"},
        {{"--heroes", "13"}, 2, "--heroes 13 is out of its range 1..12"},
        {{"--heroes", "two"}, 2, "--heroes takes a whole number 1..12, not 'two'"},
        {{"--bogus"}, 2, "unknown option '--bogus'"},
        {{"--record", ""}, 2, "--record needs a file path, not an empty one"},
        {{"--record", "/nonexistent-folder/x.replay"}, 2, "--record /nonexistent-folder/x.replay cannot be written"},
        {{"--record", at("empty")}, 2, "is a folder, not a file"},
        {{"--record", at("x.replay"), "--replay", at("full.replay")}, 2, "--record and --replay do not go together"},
        {{"--replay", at("missing.replay")}, 2, "is not a file"},
        {{"--scenes", at("missing")}, 1, "is not a folder"},
        {{"--scenes", at("empty")}, 1, "holds no tables"},
        {{"--seams", at("empty")}, 1, "holds no tables"},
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

}  // namespace
