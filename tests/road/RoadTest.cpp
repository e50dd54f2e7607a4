// The whole road of two players, each the real app in a process of its own, against the test
// kit's scripted servers on 127.0.0.1: launch, start scene, login, lobby, a team room the one
// creates and the other joins by invitation, ready, match start, a lockstep battle through the
// relay, the result screen, back to the lobby, logout.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testkit/Road.h"
#include "testkit/Spawn.h"
#include "util/Seams.h"

namespace {

namespace road = tresk::testkit::road;

// What each client walks through, in order.
const std::vector<std::string> kCaptainSteps = {
    "launch, update scene, start scene", "address and logic server", "login, lobby", "role", "team room created",
    "team room joined by the invited", "match start, battle scene", "battle to its end", "result screen",
    "back in the lobby", "logout, start scene"};
const std::vector<std::string> kInvitedSteps = {
    "launch, update scene, start scene", "address and logic server", "login, lobby", "role", "invitation",
    "team room joined",
    "match start, battle scene", "battle to its end", "result screen", "back in the lobby",
    "logout, start scene"};

std::vector<std::string> stepNames(const road::ClientReport& r) {
    std::vector<std::string> names;
    for (const auto& s : r.steps) names.push_back(s.name);
    return names;
}

road::Outcome walk(double loss, int lateEntryMs = 0) {
    road::Options o;
    o.resRoot = TRESK_SOURCE_DIR + "/res";
    o.loss = loss;
    o.lateEntryMs = lateEntryMs;
    o.limitMs = 100000;  // below the test's own time-out
    return road::drive(o, [](const std::string& spec, const std::string& log) {
        return road::spawnSelf({"--gtest_filter=RoadClient.Run"}, spec, log);
    });
}

void expectTheWholeRoad(const road::Outcome& r) {
    ASSERT_EQ(r.clients.size(), 2u);
    // Every problem the driver found: a client that stopped, a not-sent tip, an error box, a
    // seam default not on the waiting list, a store left after logout, disagreeing battles.
    EXPECT_EQ(r.problems, std::vector<std::string>{}) << road::describe(r);
    EXPECT_EQ(r.keptFolder, "");  // a completed road leaves nothing behind
    EXPECT_EQ(stepNames(r.clients[0]), kCaptainSteps);
    EXPECT_EQ(stepNames(r.clients[1]), kInvitedSteps);
    // Each update scene asked the update service once, and its answer's logic server was the
    // one the start scene connected to: nobody asked the address service after it.
    EXPECT_EQ(r.updateChecks, (std::vector<int>{1, 1}));
    EXPECT_EQ(r.addressQueries, (std::vector<int>{0, 0}));
    const auto& a = r.clients[0];
    const auto& b = r.clients[1];
    // A digest every 90th frame and one at the end, the same on both.
    ASSERT_GE(a.digests.size(), 3u);
    for (size_t i = 0; i + 1 < a.digests.size(); ++i) EXPECT_EQ(a.digests[i].first, static_cast<int>(90 * (i + 1)));
    EXPECT_GT(a.digests.back().first, a.digests[a.digests.size() - 2].first);
    EXPECT_EQ(a.digests, b.digests);
    // Both seats ranked, the same on both, and the result screens show that ranking.
    EXPECT_EQ(a.ranking, b.ranking);
    EXPECT_EQ(std::count(a.ranking.begin(), a.ranking.end(), 1), 1);
    EXPECT_EQ(std::count(a.ranking.begin(), a.ranking.end(), 2), 1);
    EXPECT_EQ(a.results.size(), a.ranking.size());
    EXPECT_EQ(a.results, b.results);
}

// What the road may leave to defaults: only methods an owner leaves, and empty slots.
TEST(Road, TheWaitingListHoldsOnlyLinesARunningSceneAnswers) {
    std::ifstream in(TRESK_SOURCE_DIR + "/app/seams-waiting.txt", std::ios::binary);
    ASSERT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> problems;
    std::vector<std::string> notScenes;
    for (const auto& e : korvo_util::seams::parseWaiting(text.str(), problems)) {
        const std::size_t last = e.name.rfind("::");
        const std::string interface = last == std::string::npos ? e.name : e.name.substr(0, last);
        bool scene = false;
        for (const auto& seam : korvo_util::seams::all())
            scene = scene || (seam.interface == interface && (!seam.owners.empty() || seam.slotHolder));
        if (!scene) notScenes.push_back(e.name);
    }
    EXPECT_EQ(problems, std::vector<std::string>{});
    EXPECT_EQ(notScenes, std::vector<std::string>{});
}

TEST(Road, TwoPlayersWalkFromLaunchToLogoutAndAgreeOnTheBattle) { expectTheWholeRoad(walk(0.0)); }

TEST(Road, TheBattleThroughTwentyPercentLossStillAgrees) {
    const road::Outcome r = walk(0.2);
    expectTheWholeRoad(r);
    EXPECT_GT(r.relayLost, 50) << "the link lost next to nothing";
}

// A server that takes its time to let the players into the lobby, as a starved server thread
// does: the clients render thousands of frames meanwhile, and the lobby's own give-up time
// must not run out on them faster than real time.
TEST(Road, ALogicServerSlowToLetThemIntoTheLobbyStillSeesBothThrough) { expectTheWholeRoad(walk(0.0, 200)); }

// The road's own checks, on small inputs: a waiting list that cannot be read is said so (not read
// as an empty list), and a log line counts with the runs the log's sink folds.
TEST(RoadChecks, AnUnreadableWaitingListAndALineRepeatedPerFrameAreNamed) {
    EXPECT_EQ(tresk::testkit::unlistedDefaults({}, "/nonexistent/seams-waiting.txt"),
              std::vector<std::string>{"cannot read the waiting list /nonexistent/seams-waiting.txt"});
    const std::string log = ::testing::TempDir() + "road-repeats.log";
    {
        std::ofstream out(log);
        for (int i = 0; i < 3; ++i) out << "ImageView: no sprite frame 'a.png'\nother\n";
        out << "ImageView: no sprite frame 'a.png'\n(the line above 10 more times)\nonce\n";
    }
    EXPECT_EQ(road::repeatedLines(log, 13), std::vector<std::string>{"'ImageView: no sprite frame 'a.png'' 14 times"});
    EXPECT_EQ(road::repeatedLines(log, 14), std::vector<std::string>{});
    std::remove(log.c_str());
}

// A road that failed keeps its reports and logs and says where; no client started here, so it
// fails at once.
TEST(RoadChecks, AFailedRoadKeepsItsFolderAndNamesIt) {
    road::Options o;
    o.resRoot = TRESK_SOURCE_DIR + "/res";
    o.limitMs = 5000;
    const road::Outcome r = road::drive(o, [](const std::string&, const std::string&) { return pid_t{-1}; });
    EXPECT_FALSE(r.completed());
    ASSERT_FALSE(r.keptFolder.empty());
    EXPECT_TRUE(std::filesystem::is_directory(r.keptFolder));
    EXPECT_NE(road::describe(r).find("road: its reports and client logs are kept in " + r.keptFolder + "\n"),
              std::string::npos)
        << road::describe(r);
    std::error_code ec;
    std::filesystem::remove_all(r.keptFolder, ec);
}

// One client of the tests above (skipped unless started by one); the process ends in it.
TEST(RoadClient, Run) {
    const char* spec = std::getenv(road::kClientVariable);
    if (spec == nullptr) GTEST_SKIP() << "started by the road test only";
    road::runClient(spec);
}

}  // namespace
