// The monkey over the whole app: it finds a planted lifetime fault and names its steps; the CI
// seeds run clean through the runner, log out and in again, and over them every window the app
// can make opens.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/RunCommand.h"
#include "app/AppLinks.h"
#include "data/enhance/CEnhanceMgr.h"
#include "engine/Node.h"
#include "testkit/Monkey.h"
#include "testkit/MonkeyWindowSetUps.h"
#include "ui/lobby/GuiJumpManager.h"
#include "ui/neighbours/MatchScreensCalls.h"

#if defined(__SANITIZE_ADDRESS__)
#define TRESK_MONKEY_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TRESK_MONKEY_ASAN 1
#endif
#endif

namespace {

// The fault the monkey must find: a window that keeps a pointer into the card store's records
// and reads it every frame, so the first full card sync after it opened frees what it reads.
class PlantedRecordWindow : public engine::Node {
public:
    static constexpr const char* kClassName = "MonkeyPlantedRecordWindow";
    static PlantedRecordWindow* create() {
        auto* w = new PlantedRecordWindow();
        w->init();
        w->autorelease();
        return w;
    }
    bool init() override {
        auto& records = CEnhanceMgr::Instance()->records;
        if (!records.empty()) kept_ = &records.begin()->second;
        scheduleUpdate();
        return true;
    }
    void update(float) override {
        if (kept_ != nullptr) seen_ += kept_->ownPieces;
    }

private:
    const SEnhanceInfoWithConfig* kept_ = nullptr;
    long seen_ = 0;
};

[[maybe_unused]] void runPlanted(uint64_t seed) {
    ui::neighbours::WindowMakers::install(PlantedRecordWindow::kClassName,
                                          []() -> engine::Node* { return PlantedRecordWindow::create(); });
    tresk::testkit::Monkey::Options o;
    o.resRoot = TRESK_SOURCE_DIR + "/res";
    o.seed = seed;
    o.progressEvery = 0;
    o.windows = {PlantedRecordWindow::kClassName};
    tresk::testkit::Monkey monkey(o);
    if (!monkey.launch()) {
        std::fprintf(stderr, "no lobby: %s\n", monkey.failure().c_str());
        return;
    }
    monkey.run(3000);
}

TEST(MonkeyDeathTest, FindsARecordPointerKeptAcrossACardSyncAndNamesItsSteps) {
#ifndef TRESK_MONKEY_ASAN
    GTEST_SKIP() << "a freed record is read without a report only the sanitizer build gives";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(runPlanted(9),
                 "heap-use-after-free.*monkey: a sanitizer report ended the run.*monkey: seed 9, step [0-9]+ \\(replay: "
                 "--seed 9 --steps [0-9]+\\).*monkey: the last steps:.*full sync SSyncEnhanceInfo");
#endif
}

// A logout clears the card store under the same window: the monkey logging out with it open
// finds the fault too, and names the relogin.
TEST(MonkeyDeathTest, FindsARecordPointerKeptAcrossALogoutAndNamesTheRelogin) {
#ifndef TRESK_MONKEY_ASAN
    GTEST_SKIP() << "a freed record is read without a report only the sanitizer build gives";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(runPlanted(7),
                 "heap-use-after-free.*monkey: a sanitizer report ended the run.*monkey: seed 7, step [0-9]+ \\(replay: "
                 "--seed 7 --steps [0-9]+\\).*monkey: the last steps:.*MonkeyPlantedRecordWindow.*relogin: "
                 "monkey-(own|second) logs out");
#endif
}

// A window its opener sets up through a seam is set up so by the monkey too: made by its name
// alone it would be an empty layer with nothing to tap.
TEST(Monkey, SetsUpTheWindowsTheirOpenersSetUpAndFindsSomethingToTapInEach) {
    tresk::testkit::Monkey::Options o;
    o.resRoot = TRESK_SOURCE_DIR + "/res";
    o.seed = 1;
    o.progressEvery = 0;
    o.windows = tresk::testkit::windowSetUpNames();
    o.out = [](const std::string&) {};
    ASSERT_GT(o.windows.size(), 40u);
    tresk::testkit::Monkey monkey(o);
    ASSERT_TRUE(monkey.launch()) << monkey.failure();
    ASSERT_EQ(monkey.run(5000), 0);
    for (const std::string& name : o.windows) {
        auto it = monkey.counts().find(name);
        ASSERT_NE(it, monkey.counts().end()) << name << " never opened";
        // It shows a mushroom-god component of the store, which only some pet syncs bring: it
        // opens seldom and may be closed before a tap.
        if (name == "CPetFightingShowMushComb") continue;
        EXPECT_GT(it->second.tapped, 0) << name << " opened " << it->second.opened << " times with nothing to tap";
    }
}

// --- the CI seeds, through the runner as a user runs it ---

using tresk::testsupport::RunResult;

RunResult runMonkey(int seed, int steps) {
    const std::string command = std::string("'") + TRESK_HEADLESS + "' --monkey '" + TRESK_SOURCE_DIR + "/res' --seed " +
                                std::to_string(seed) + " --steps " + std::to_string(steps) + " 2>&1";
    return tresk::testsupport::runCommand(command);
}

// The classes the closing table lists, with their opened count.
std::map<std::string, int> openedIn(const std::string& output) {
    std::map<std::string, int> out;
    std::istringstream in(output);
    std::string line;
    bool inTable = false;
    while (std::getline(in, line)) {
        if (line.rfind("monkey: window ", 0) == 0) {
            inTable = true;
            continue;
        }
        if (line.rfind("monkey: never opened", 0) == 0) inTable = false;
        if (!inTable) continue;
        std::istringstream row(line.substr(8));
        std::string name;
        int opened = 0;
        if (row >> name >> opened) out[name] += opened;
    }
    return out;
}

// Windows WindowMakers holds that a monkey cannot open, and why.
const std::map<std::string, std::string>& excused() {
    static const std::map<std::string, std::string> why = {
        // It loads the anniversary share page, an address of the client configuration that the
        // sample root does not hold; without one it is refused and opens nothing.
        {"AnniversaryWebShare", "no share address in the sample's client configuration"},
    };
    return why;
}

TEST(Monkey, TheCiSeedsRunCleanAndOpenEveryWindowTheAppCanMake) {
    std::vector<std::string> makers;
    app::installLinks();
    makers = ui::neighbours::WindowMakers::names();
    app::uninstallLinks();
    ASSERT_GT(makers.size(), 30u);

    std::map<std::string, int> opened;
    for (int seed : {TRESK_MONKEY_SEEDS}) {
        const RunResult r = runMonkey(seed, TRESK_MONKEY_STEPS);
        ASSERT_EQ(r.status, 0) << "seed " << seed << "\n" << r.output;
        EXPECT_NE(r.output.find("runner: monkey: clean"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("monkey: step 500, "), std::string::npos) << r.output;
        // Logouts came back to the lobby with the other account, and the run went on.
        std::smatch relogins;
        ASSERT_TRUE(std::regex_search(r.output, relogins, std::regex(R"(monkey: \d+ steps, \d+ messages sent, (\d+) relogins)")))
            << r.output;
        EXPECT_GE(std::stoi(relogins[1]), 2) << "seed " << seed;
        for (const auto& [name, count] : openedIn(r.output)) opened[name] += count;
    }
    for (const std::string& name : makers) {
        if (excused().count(name)) continue;
        EXPECT_GT(opened[name], 0) << name << " never opened over the CI seeds";
    }
}

}  // namespace
