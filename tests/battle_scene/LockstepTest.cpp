// Lockstep end to end: the test kit's relay server on 127.0.0.1 (the project's reliable UDP,
// with loss, duplication and reordering injected on its link) relays the operations of two
// headless clients, each a process of its own with its own battle scene and scripted input. Both reach
// the end with the same digest every 90 frames and the same ranking; a spectator that joins
// 150 frames late catches up and shows the same digests; the replay one client recorded gives
// them again.
//
// A client whose frames the relay withholds past the dead-stream limit closes its connection,
// reconnects through the network status manager (the app's links installed) and still agrees
// with its peer.
//
// The clients are this test program started again with one test selected and their role in
// the environment; the battle's singletons make one client a process.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/AppLinks.h"
#include "app/scenes/PlaceholderScenes.h"
#include "testkit/BattleRelay.h"
#include "testkit/Spawn.h"
#include "tests/battle_scene/SceneFixture.h"
#include "tests/support/ScratchFolder.h"
#include "testkit/AppWays.h"
#include "ui/scene/SceneManager.h"

namespace scenetest {
namespace {

namespace fs = std::filesystem;

// Every real-time bound of the test; lower them to make a failure show sooner.
constexpr int kRunLimitMs = 60000;     // the whole battle, all clients
constexpr int kClientLimitMs = 50000;  // one client's battle
constexpr int kTickMs = 4;             // one relayed frame
constexpr int kEndFrame = 451;         // the frame that carries the room end
constexpr int kSpectatorJoinFrame = 150;
constexpr int kWithholdFrame = 150;  // from here the withheld seat gets nothing until it reconnects
constexpr int kPlayers = 2;
constexpr int kWindow = 60;            // frames per frame message
constexpr double kLoss = 0.2, kDuplicate = 0.1, kReorder = 0.1;
constexpr const char* kChildVariable = "TRESK_LOCKSTEP_CHILD";

// ---- the relay, on the bounds above

using Relay = tresk::testkit::BattleRelay;

Relay::Options relayOptions(int withholdSeat = 0) {
    Relay::Options o;
    o.players = kPlayers;
    o.endFrame = kEndFrame;
    o.tickMs = kTickMs;
    o.runLimitMs = kRunLimitMs;
    o.window = kWindow;
    o.withholdSeat = withholdSeat;
    o.withholdFrame = kWithholdFrame;
    o.loss = kLoss;
    o.duplicate = kDuplicate;
    o.reorder = kReorder;
    return o;
}

// ---- the clients

struct ClientResult {
    std::vector<Progress> digests;
    std::vector<int> ranking;
    bool ended = false;
};

ClientResult readResult(const fs::path& file) {
    ClientResult r;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string what;
        s >> what;
        if (what == "digest") {
            Progress p;
            s >> p.frame;
            std::getline(s, p.digest);
            r.digests.push_back(p);
        } else if (what == "rank") {
            int seat;
            while (s >> seat) r.ranking.push_back(seat);
        } else if (what == "ended") {
            r.ended = true;
        }
    }
    return r;
}

pid_t spawnClient(const std::string& role, const fs::path& out, const fs::path& log) {
    return tresk::testkit::spawnSelf({"--gtest_filter=LockstepChild.Run"}, kChildVariable, role + " " + out.string(),
                                     log.string());
}

using tresk::testkit::waitAll;

// The clients' outputs and logs; a failed test prints the logs before the folder goes.
struct ClientsFolder : tresk::testsupport::ScratchFolder {
    using ScratchFolder::ScratchFolder;
    ~ClientsFolder() {
        if (!::testing::Test::HasFailure()) return;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(path(), ec))
            if (e.path().extension() == ".log")
                std::cerr << "--- " << e.path().filename().string() << "\n" << std::ifstream(e.path()).rdbuf() << "\n";
    }
};

std::string describe(const ClientResult& r) {
    std::string s;
    for (const auto& p : r.digests) s += std::to_string(p.frame) + " ";
    return s + (r.ended ? "ended" : "not ended");
}

TEST(Lockstep, TwoClientsASpectatorAndAReplayAgreeOverALossyLink) {
    pto::PtoRegistry::initRegistry();
    Relay relay(relayOptions());
    ASSERT_TRUE(relay.ok());
    relay.start();
    const ClientsFolder dir("lockstep");
    const std::string port = std::to_string(relay.port());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRunLimitMs);

    std::vector<pid_t> pids{spawnClient("player 1 " + port + " record", dir / "p1", dir / "p1.log"),
                            spawnClient("player 2 " + port, dir / "p2", dir / "p2.log")};
    while (relay.frame() < kSpectatorJoinFrame && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_GE(relay.frame(), kSpectatorJoinFrame) << "the players never got going";
    pids.push_back(spawnClient("spectator 3 " + port, dir / "ob", dir / "ob.log"));
    const bool clientsOk = waitAll(pids, deadline);
    relay.stop();
    pto::PtoRegistry::deInit();

    std::vector<pid_t> replay{spawnClient("replay 1 " + (dir / "p1.replay").string(), dir / "re", dir / "re.log")};
    const bool replayOk = waitAll(replay, std::chrono::steady_clock::now() + std::chrono::milliseconds(kClientLimitMs));
    EXPECT_TRUE(clientsOk);
    EXPECT_TRUE(replayOk);

    const ClientResult p1 = readResult(dir / "p1"), p2 = readResult(dir / "p2"), ob = readResult(dir / "ob"),
                       re = readResult(dir / "re");
    ASSERT_TRUE(p1.ended) << describe(p1);
    ASSERT_TRUE(p2.ended) << describe(p2);
    ASSERT_EQ(p1.digests.size(), static_cast<size_t>((kEndFrame - 1) / 90)) << describe(p1);
    for (size_t i = 0; i < p1.digests.size(); ++i) {
        EXPECT_EQ(p1.digests[i].frame, static_cast<int>(90 * (i + 1)));
        ASSERT_LT(i, p2.digests.size());
        EXPECT_EQ(p1.digests[i].digest, p2.digests[i].digest) << "frame " << p1.digests[i].frame;
    }
    EXPECT_EQ(p1.ranking, p2.ranking);
    // Both seats are ranked (with the AI players the map made up).
    EXPECT_EQ(std::count(p1.ranking.begin(), p1.ranking.end(), 1), 1);
    EXPECT_EQ(std::count(p1.ranking.begin(), p1.ranking.end(), 2), 1);

    EXPECT_TRUE(ob.ended) << describe(ob);
    ASSERT_EQ(ob.digests.size(), p1.digests.size()) << describe(ob);
    for (size_t i = 0; i < ob.digests.size(); ++i)
        EXPECT_EQ(ob.digests[i].digest, p1.digests[i].digest) << "spectator, frame " << ob.digests[i].frame;
    EXPECT_EQ(ob.ranking, p1.ranking);

    EXPECT_TRUE(re.ended) << describe(re);
    ASSERT_EQ(re.digests.size(), p1.digests.size()) << describe(re);
    for (size_t i = 0; i < re.digests.size(); ++i)
        EXPECT_EQ(re.digests[i].digest, p1.digests[i].digest) << "replay, frame " << re.digests[i].frame;

    // The sync records both players sent name the same draws at the same frames.
    const auto syncs = relay.syncs();
    ASSERT_EQ(syncs.count(1), 1u);
    ASSERT_EQ(syncs.count(2), 1u);
    int compared = 0;
    for (const auto& [frame, draws] : syncs.at(1)) {
        auto other = syncs.at(2).find(frame);
        if (other == syncs.at(2).end()) continue;
        EXPECT_EQ(draws, other->second) << "sync at frame " << frame;
        ++compared;
    }
    EXPECT_GE(compared, 2);
    EXPECT_GT(relay.lost(), 100);
    EXPECT_GT(relay.duplicated(), 10);
    EXPECT_GT(relay.reordered(), 10);
}

TEST(Lockstep, AClientWhoseFramesAreWithheldReconnectsAndAgrees) {
    pto::PtoRegistry::initRegistry();
    Relay relay(relayOptions(2));
    ASSERT_TRUE(relay.ok());
    relay.start();
    const ClientsFolder dir("deadstream");
    const std::string port = std::to_string(relay.port());
    std::vector<pid_t> pids{spawnClient("player 1 " + port, dir / "p1", dir / "p1.log"),
                            spawnClient("player 2 " + port + " withheld", dir / "p2", dir / "p2.log")};
    const bool clientsOk = waitAll(pids, std::chrono::steady_clock::now() + std::chrono::milliseconds(kRunLimitMs));
    relay.stop();
    pto::PtoRegistry::deInit();
    EXPECT_TRUE(clientsOk);
    EXPECT_GE(relay.reconnects(), 1) << "the withheld client never reconnected";

    const ClientResult p1 = readResult(dir / "p1"), p2 = readResult(dir / "p2");
    ASSERT_TRUE(p1.ended) << describe(p1);
    ASSERT_TRUE(p2.ended) << describe(p2);
    ASSERT_EQ(p1.digests.size(), static_cast<size_t>((kEndFrame - 1) / 90)) << describe(p1);
    ASSERT_EQ(p2.digests.size(), p1.digests.size()) << describe(p2);
    for (size_t i = 0; i < p1.digests.size(); ++i)
        EXPECT_EQ(p1.digests[i].digest, p2.digests[i].digest) << "frame " << p1.digests[i].frame;
    EXPECT_EQ(p1.ranking, p2.ranking);
}

// One client of the tests above (skipped unless started by one).
TEST(LockstepChild, Run) {
    const char* spec = std::getenv(kChildVariable);
    if (spec == nullptr) GTEST_SKIP() << "started by the lockstep test only";
    std::istringstream words(spec);
    std::string role, target, out, extra;
    int seat = 0;
    words >> role >> seat >> target >> out;
    if (out == "record" || out == "withheld") {  // "player 1 <port> record <out>"
        extra = out;
        words >> out;
    }
    const bool withheld = extra == "withheld";

    SceneEnvironment env;
    ASSERT_TRUE(env.loaded);
    // These clients render as fast as they can, so most render frames find no new frame: the
    // dead-stream rule (most render frames empty for 3 s) would close a healthy stream.
    ReadIniConfig::BATTLENET_DISCONNECT_TIME = kClientLimitMs / 1000 + 1;
    if (withheld) {
        // Only a window of render frames without a single logic frame counts as dead, which a
        // healthy stream never gives for a second; the status manager's reconnect needs the
        // app's links and a scene the scene manager entered.
        ReadIniConfig::BATTLENET_DISCONNECT_FRAMES = pacing::kWindowFrames;
        ReadIniConfig::BATTLENET_DISCONNECT_TIME = 1;
        app::installLinks();
        app::registerSceneMakers();
    }
    Recorder hooks;
    hooks.install();
    const bool watching = role == "spectator";
    const bool replay = role == "replay";
    if (watching) {
        SpectatorSystem::getInstance()->SetMode(1);
        SpectatorSystem::getInstance()->SetPlaySpeed(4.0f);
        RoleInfoManager::s_Instance.m_watching = true;
    }
    if (replay) {
        ASSERT_TRUE(ReplaySystem::getInstance()->StartReplay(target.c_str())) << target;
        ReplaySystem::getInstance()->SetPlaySpeed(16.0f);
    }
    NetworkStatusManager::getSingleton()->setBattleServer("127.0.0.1", replay ? 0 : std::stoi(target), 0, seat, seat);

    auto& director = engine::Director::getInstance();
    GameScene* scene = nullptr;
    if (withheld) {
        // As the lobby's handling of the match's start enters it.
        tresk::testsupport::asHandlingOf("pto.room.SMatchStart", [&] {
            SceneManager::Instance()->enterBattleGame(false, false, "127.0.0.1", std::stoi(target));
        });
        scene = dynamic_cast<GameScene*>(SceneManager::Instance()->getGameScene());
        ASSERT_NE(scene, nullptr);
    } else {
        scene = GameScene::create();
        scene->setSingleMode(false);
        tresk::testsupport::asLaunchOf(scene, [&] { director.runWithScene(scene); });
    }
    std::vector<Progress> digests;
    keepDigests(scene, digests);
    director.mainLoop(0.0f);
    if (!replay) {
        ASSERT_TRUE(BattleNet::Instance()->tryResume("127.0.0.1"));
        BattleNet::Instance()->Connect("127.0.0.1", std::stoi(target), 0, static_cast<uint32_t>(seat));
    }
    ScriptedInput input(11, seat, ScriptedInput::kSampleHero, true);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kClientLimitMs);
    auto last = std::chrono::steady_clock::now();
    while (scene->isRunning() && std::chrono::steady_clock::now() < limit) {
        if (!watching && !replay && scene->isBattleStarted()) input.step();
        const auto now = std::chrono::steady_clock::now();
        const float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        director.mainLoop(dt);
        std::this_thread::yield();
    }
    const bool ended = !scene->isRunning();
    const std::vector<int> ranking = rankingSeats();
    director.reset();  // leaves the scene: a recording is filed

    if (extra == "record") {
        for (const auto& e : fs::recursive_directory_iterator(env.replayDir)) {
            const std::string name = e.path().filename().string();
            if (name.size() > 7 && name.substr(name.size() - 7) == ".replay" && name != ReplaySystem::kCurrentName)
                fs::copy_file(e.path(), out + ".replay", fs::copy_options::overwrite_existing);
        }
    }
    std::ofstream file(out);
    for (const auto& p : digests) file << "digest " << p.frame << " " << p.digest << "\n";
    file << "rank";
    for (int s : ranking) file << " " << s;
    file << "\n";
    if (ended) file << "ended\n";
    hooks.uninstall();
    if (withheld) {
        app::uninstallLinks();
        SceneManager::destroyInstance();
        ReadIniConfig::ResetDefaults();
    }
}

}  // namespace
}  // namespace scenetest
