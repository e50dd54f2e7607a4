// Headless runner: brings up what the library has so far on a resource root and reports it.
#include <cstdio>
#include <memory>
#include <string>

#include <unistd.h>

#include <filesystem>

#include "app/AppDelegate.h"
#include "config/InitConfigData.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/base/UserDefault.h"
#include "ui/scene/SceneManager.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "net/ini/ReadIniConfig.h"
#include "net/ini/UpdateIniConfig.h"
#include "battle/battle.pb.h"
#include "battle/match/BattleManager.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/match/ScriptedBattle.h"
#include "session/BattleLinks.h"
#include "session/BattleNet.h"
#include "session/NetworkStatusManager.h"
#include "session/ReplaySystem.h"
#include "protocol/PtoRegistry.h"
#include "room/room.pb.h"
#include "util/Seams.h"
#include "testkit/Road.h"
#include "tools/runner/MonkeyMode.h"
#include "util/TextNumber.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>
#include <vector>

namespace {

struct RunnerSubscriber : ILogicEventHandler {
    int heard = 0;
};

// Brings the event bus up, fires one event through a subscriber and tears it down again.
// Returns the number of deliveries.
int runEventBus(std::size_t& setCount) {
    RunnerSubscriber subscriber;
    auto system = std::make_unique<LogicEventSystem>();
    setCount = Singleton<LogicEventSystem>::ms_Singleton->GetAllEventSets().size();
    Singleton<LogicEventSystem>::ms_Singleton->EntityCreate.RegisterCallback(
        &subscriber, [&subscriber](const LogicEventArgs&) {
            ++subscriber.heard;
            return true;
        });
    CreateEntityEventArgs args;
    Singleton<LogicEventSystem>::ms_Singleton->EntityCreate.FireEvent(args, true);
    Singleton<LogicEventSystem>::ms_Singleton->EntityCreate.UnRegisterCallback(&subscriber);
    system.reset();
    return subscriber.heard;
}

// A resource root the launch can start from: a folder with a table folder that is not empty
// (the tables' own checks come when they load).
bool checkRoot(const std::string& resRoot) {
    std::error_code ec;
    if (!std::filesystem::is_directory(resRoot, ec)) {
        std::printf("runner: the resource root %s is not a folder\n", resRoot.c_str());
        return false;
    }
    const auto tables = std::filesystem::path(resRoot) / "ConfigData";
    if (!std::filesystem::is_directory(tables, ec) || std::filesystem::is_empty(tables, ec)) {
        std::printf("runner: the resource root %s holds no tables (no ConfigData/ or an empty one)\n",
                    resRoot.c_str());
        return false;
    }
    return true;
}

constexpr float kSceneFrame = 1.f / 30.f;
constexpr int kSceneFrameLimit = 300;

// The seam ledger after the launch: printed, and with a waiting list, checked against it.
int reportSeams(const std::string& waitingFile) {
    std::printf("%s", korvo_util::seams::report().c_str());
    if (waitingFile.empty()) return 0;
    std::ifstream in(waitingFile, std::ios::binary);
    if (!in) {
        std::printf("runner: seams: cannot read the waiting list %s\n", waitingFile.c_str());
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> problems;
    const auto waiting = korvo_util::seams::parseWaiting(text.str(), problems);
    const auto found = korvo_util::seams::checkWaiting(korvo_util::seams::all(), korvo_util::seams::defaultsRun(),
                                                       waiting, false);
    problems.insert(problems.end(), found.begin(), found.end());
    for (const std::string& p : problems) std::printf("runner: seams: %s\n", p.c_str());
    std::printf("runner: seams: %zu waiting lines, %s\n", waiting.size(),
                problems.empty() ? "the list matches the app" : "the list does not match the app");
    return problems.empty() ? 0 : 1;
}

// Launch, stage 1, the update scene, stage 2 and the start scene, at 1/30 s frames; each
// scene is reported as it becomes current. With `seams`, the ledger is reported at the end.
int runScenes(const std::string& resRoot, bool seams = false, const std::string& waitingFile = {}) {
    if (!checkRoot(resRoot)) return 1;
    auto scratch = std::filesystem::temp_directory_path() / ("tresk-runner-" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch);
    auto& files = engine::FileUtils::getInstance();
    files.setResourceRoot(resRoot);
    files.setWritablePath(scratch.string() + "/");
    engine::UserDefault::getInstance().setFilePath((scratch / "settings.txt").string());
    LogicEventSystem events;

    int result = 1;
    {
        app::AppDelegate application;
        if (!application.run()) {
            std::printf("runner: launch failed\n");
        } else {
            std::printf("runner: launched, frame interval %.4f s\n",
                        engine::Director::getInstance().getAnimationInterval());
            std::fflush(stdout);
            engine::Scene* last = nullptr;
            for (int frame = 0; frame < kSceneFrameLimit; ++frame) {
                engine::Director::getInstance().mainLoop(kSceneFrame);
                engine::Scene* running = engine::Director::getInstance().getRunningScene();
                if (running != last && running != nullptr) {
                    last = running;
                    std::printf("runner: frame %d: %s is running\n", frame, running->getKind());
                    std::fflush(stdout);
                }
                SceneManager* sm = SceneManager::Instance();
                if (sm->getSceneType() == Scene_Start && running == sm->getCurrentScene()) {
                    result = 0;
                    break;
                }
            }
            if (result != 0) std::printf("runner: the start scene was not reached in %d frames\n", kSceneFrameLimit);
        }
    }
    if (seams && result == 0) result = reportSeams(waitingFile);
    engine::Director::getInstance().reset();
    SceneManager::destroyInstance();
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    if (result == 0) std::printf("runner: done\n");
    return result;
}

struct BattleOptions {
    uint32_t seed = 20261227;
    int frames = 0;
    int heroes = 6;
    int gameSeconds = 60;
    std::string record;
    std::string replay;
};

// A scratch folder of this process for the replay files.
std::filesystem::path scratchFolder() {
    auto p = std::filesystem::temp_directory_path() / ("tresk-battle-" + std::to_string(::getpid()));
    std::filesystem::create_directories(p);
    return p;
}

// The one replay file below a folder, or empty.
std::string findReplay(const std::filesystem::path& dir) {
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->path().extension() == ".replay") return it->path().string();
    return {};
}

// The battle as the battle connection sees a local single game.
struct LocalPresence : session::BattlePresenceLink {
    bool hasBattle() override { return true; }
    bool localSingleGame() override { return true; }
    bool pursueMode() override { return false; }
    bool observer() override { return false; }
    bool fixedScene() override { return false; }
    int mapParseValue(const std::string&) override { return 0; }
};

// The seats a frame unit adds a hero for.
int heroesAdded(const pto::battle::SFrameUpdate_Impl& unit) {
    std::set<uint32_t> seats;
    for (const auto& f : unit.frames())
        for (const auto& add : f.cmdaddhero()) seats.insert(add.playerindex());
    return static_cast<int>(seats.size());
}

// The local seat's operations go through the battle connection's local frame source, which
// turns the operations of one logic frame into its frame unit (the local AddHero filled from
// the role and enhance stores). The runner records the whole unit itself, with the bots' seats.
std::unique_ptr<pto::battle::SFrameUpdate_Impl> localUnit(std::vector<pto::Message*>& sent) {
    std::vector<BattleNet::LocalCommand> commands;
    for (pto::Message* m : sent) commands.emplace_back(ScriptedBattle::kLocalSeat, m);
    sent.clear();
    auto unit = std::make_unique<pto::battle::SFrameUpdate_Impl>();
    BattleNet::Instance()->CombineAndRealeaseSubProtocols(unit.get(), commands);
    return unit;
}

// Plays one scripted single game to game over: a progress line every 90 frames, then the
// ranking and the time per logic frame. Returns the exit status.
int runBattle(const BattleOptions& o) {
    LogicEventSystem events;
    ScriptedBattle battle;
    ScriptedBattle::Config c;
    c.seed = o.seed;
    c.heroes = o.heroes;
    c.frameLimit = o.frames;
    c.gameLimit = static_cast<float>(o.gameSeconds);
    const auto scratch = scratchFolder();
    ReplaySystem* replays = ReplaySystem::getInstance();
    replays->Init(scratch.string() + "/", "tresk", "runner");
    if (!o.replay.empty()) {
        if (!replays->StartReplay(o.replay.c_str())) {
            std::printf("runner: battle: the replay %s cannot be played\n", o.replay.c_str());
            return 1;
        }
        const pto::room::SEnterBattle& start = replays->cachedBattleStart();
        c.seed = start.seed();
        c.gameLimit = static_cast<float>(start.gamelimittime());
        // The first unit seats the recorded heroes: read ahead for their count, played first.
        auto first = std::make_shared<std::unique_ptr<pto::battle::SFrameUpdate_Impl>>(replays->GetFrame());
        c.heroes = *first ? heroesAdded(**first) : 0;
        battle.unitSource = [replays, first]() {
            if (*first) return std::move(*first);
            return std::unique_ptr<pto::battle::SFrameUpdate_Impl>(replays->GetFrame());
        };
    }
    LocalPresence presence;
    pto::PtoRegistry::initRegistry();
    session::BattlePresenceLink::install(&presence);
    BattleNet::Start();
    BattleNet::Instance()->setPlayerIndex(ScriptedBattle::kLocalSeat);
    NetworkStatusManager::getSingleton()->setBattleServer("", 0, 0, ScriptedBattle::kLocalSeat, 1);
    struct Teardown {
        ~Teardown() {
            BattleNet::Shutdown();
            session::BattlePresenceLink::install(nullptr);
            pto::PtoRegistry::deInit();
        }
    } teardown;
    if (o.replay.empty()) battle.localSource = &localUnit;
    if (!battle.start(c)) {
        std::printf("runner: battle: the tables of the resource root cannot hold a battle\n");
        return 1;
    }
    if (!o.record.empty()) {
        pto::room::SEnterBattle start;
        start.set_seed(c.seed);
        start.set_battlestage(0);
        start.set_serverframe(0);
        start.set_framepersecond(90);
        start.set_gamelimittime(static_cast<uint32_t>(c.gameLimit));
        replays->StartRecord(&start, true);
        battle.onUnit = [replays](const pto::battle::SFrameUpdate_Impl& unit) { replays->RecordFrame(&unit); };
    }
    std::printf("runner: battle: seed %u, %d heroes, map %d, %s\n", c.seed, c.heroes, c.mapId,
                o.replay.empty() ? "scripted bots" : "replay");
    std::size_t printed = 0;
    const auto t0 = std::chrono::steady_clock::now();
    battle.onLogicFrame = [&battle, &printed](int) {
        for (; printed < battle.progress().size(); ++printed) {
            const auto& p = battle.progress()[printed];
            std::printf("runner: frame %d draws %d mark %u %s\n", p.frame, p.drawCount, p.lastMark, p.digest.c_str());
        }
        std::fflush(stdout);
    };
    // The heroes come in on the first frame: a root whose tables cannot seat them all stops
    // here rather than playing a battle of nobody.
    battle.logicFrame();
    int seated = 0;
    for (int seat = 1; seat <= c.heroes; ++seat)
        seated += PlayerInfoManager::Instance().getHeroByPlayerIndex(seat) != nullptr;
    if (o.replay.empty() && seated < c.heroes) {
        std::printf("runner: battle: the tables seated %d of the %d heroes asked (is the hero table there?)\n",
                    seated, c.heroes);
        battle.stop();
        return 1;
    }
    battle.runToEnd();
    const auto t1 = std::chrono::steady_clock::now();
    const int frames = battle.frame();
    int status = 0;
    switch (battle.end()) {
    case ScriptedBattle::End::Match:
        std::printf("runner: game over at frame %d\n", frames);
        break;
    case ScriptedBattle::End::FrameLimit:
        std::printf("runner: stopped at the frame limit, frame %d, before game over\n", frames);
        break;
    case ScriptedBattle::End::StreamEnded: {
        // A replay of a game stopped by a frame limit ends where its end record says.
        const ReplaySystem::RecordedEnd& recorded = replays->recordedEnd();
        if (recorded.reason == ReplaySystem::EndReason::kFrameLimit && recorded.frame == frames) {
            std::printf("runner: the replay reached its recorded end, the frame limit at frame %d, before game over\n",
                        frames);
        } else if (recorded.reason != ReplaySystem::EndReason::kUnknown) {
            std::printf("runner: battle: the replay ended at frame %d, its record says %s at frame %d\n", frames,
                        recorded.reason == ReplaySystem::EndReason::kGameOver ? "game over" : "the frame limit",
                        recorded.frame);
            status = 1;
        } else {
            std::printf("runner: battle: the replay stopped at frame %d before the game's end (cut short, or a "
                        "record that does not parse)\n", frames);
            status = 1;
        }
        break;
    }
    case ScriptedBattle::End::None:
        std::printf("runner: battle: no end after %d frames\n", frames);
        status = 1;
        break;
    }
    std::printf("runner: ranking\n");
    for (const PlayInfo* p : PlayerInfoManager::Instance().getAllInfos())
        std::printf("runner:   %d. seat %d camp %d %s score %d kills %d deaths %d team rank %d\n", p->common.rank,
                    p->common.seatIndex, p->common.camp, p->common.nickName.c_str(), p->score, p->kills, p->deaths,
                    p->teamRank);
    const double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
    std::printf("runner: %d logic frames, %.1f us per logic frame\n", frames, frames > 0 ? us / frames : 0.0);
    battle.stop();
    if (!o.record.empty()) {
        // The record says where the game stopped, so its replay knows a whole file from a cut one.
        if (battle.end() == ScriptedBattle::End::Match || battle.end() == ScriptedBattle::End::FrameLimit)
            replays->RecordEnd(frames, battle.end() == ScriptedBattle::End::Match
                                           ? ReplaySystem::EndReason::kGameOver
                                           : ReplaySystem::EndReason::kFrameLimit);
        replays->EndRecordOrRelay(false);
        const std::string file = findReplay(scratch);
        std::error_code ec;
        if (file.empty() || !std::filesystem::copy_file(file, o.record, std::filesystem::copy_options::overwrite_existing, ec)) {
            std::printf("runner: battle: the replay could not be written to %s\n", o.record.c_str());
            status = 1;
        } else {
            std::printf("runner: battle: replay written to %s\n", o.record.c_str());
        }
    }
    if (!o.replay.empty()) replays->EndRecordOrRelay(false);
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    return status;
}

constexpr const char* kUsage =
    "usage: tresk_headless [RESOURCE_ROOT] [--seed N] [--frames N] [--heroes 1..12] [--game-seconds N] "
    "[--record FILE] [--replay FILE] | --scenes [RESOURCE_ROOT] | --seams [RESOURCE_ROOT] [--check WAITING_LIST] | --road "
    "[RESOURCE_ROOT] [--loss PERCENT] | --monkey [RESOURCE_ROOT] [--seed N] [--steps N]\n";

// An argument the runner refuses: what was wrong with which argument, then the usage.
int refuse(const std::string& why) {
    std::printf("runner: %s\n%s", why.c_str(), kUsage);
    return 2;
}

// A whole-number option: its name and range, named again when the value does not fit.
struct NumberOption {
    const char* name;
    long lo, hi;
    std::string range() const { return std::to_string(lo) + ".." + std::to_string(hi); }
};
constexpr NumberOption kSeed{"--seed", 0, 4294967295L};
constexpr NumberOption kFrames{"--frames", 1, 30L * 3600};
constexpr NumberOption kHeroes{"--heroes", 1, 12};
constexpr NumberOption kGameSeconds{"--game-seconds", 1, 3600};

// A sign at most, then digits only.
bool wholeNumberText(std::string_view t) {
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) t.remove_prefix(1);
    return !t.empty() && t.find_first_not_of("0123456789") == std::string_view::npos;
}

// Reads the value after argv[i] as a number of the option's range; an empty string when it
// fits, else why not.
std::string readNumber(const NumberOption& o, int argc, char** argv, int& i, long& out) {
    if (i + 1 >= argc) return std::string(o.name) + " needs a value, a whole number " + o.range();
    const char* text = argv[++i];
    const std::optional<int64_t> v = util::parseWholeInt64(text);
    // Too many digits for any number is a whole number still, one out of range.
    if (!v && !wholeNumberText(text)) return std::string(o.name) + " takes a whole number " + o.range() + ", not '" + text + "'";
    if (!v || *v < o.lo || *v > o.hi) return std::string(o.name) + " " + text + " is out of its range " + o.range();
    out = static_cast<long>(*v);
    return {};
}

// The replay is written only after the battle: a path it cannot be written to is refused
// before the battle starts. The probe leaves no file behind that was not there.
std::string checkRecordPath(const std::string& path) {
    if (path.empty()) return "--record needs a file path, not an empty one";
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return "--record " + path + " is a folder, not a file";
    const bool existed = std::filesystem::exists(path, ec);
    {
        std::ofstream probe(path, std::ios::binary | std::ios::app);
        if (!probe) return "--record " + path + " cannot be written";
    }
    if (!existed) std::filesystem::remove(path, ec);
    return {};
}

// The whole road against the scripted servers of this process, the two clients this program
// again (--road-client): one line per step, the battle summary, what went wrong.
int runRoad(int argc, char** argv) {
    namespace road = tresk::testkit::road;
    road::Options o;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--loss") {
            // Beyond half the datagrams lost the battle link may never come up within the road's limits.
            static constexpr NumberOption kLoss{"--loss", 0, 50};
            long v = 0;
            const std::string why = readNumber(kLoss, argc, argv, i, v);
            if (!why.empty()) return refuse(why);
            o.loss = static_cast<double>(v) / 100.0;
        } else if (!a.empty() && a[0] != '-') {
            o.resRoot = a;
        } else {
            return refuse("--road does not take '" + a + "'");
        }
    }
    if (!checkRoot(o.resRoot)) return 1;
    std::printf("runner: road: two clients, scripted servers on 127.0.0.1, battle link loss %.0f %%\n", o.loss * 100);
    std::fflush(stdout);
    const road::Outcome r = road::drive(o, [](const std::string& spec, const std::string& log) {
        return road::spawnSelf({"--road-client"}, spec, log);
    });
    std::printf("%s", road::describe(r).c_str());
    return r.completed() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--road-client") {
        const char* spec = std::getenv(tresk::testkit::road::kClientVariable);
        return tresk::testkit::road::runClient(spec != nullptr ? spec : "");
    }
    // A mode flag may come anywhere: it is moved first, where each mode reads it.
    std::vector<char*> args(argv, argv + argc);
    int modeAt = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a != "--scenes" && a != "--seams" && a != "--road" && a != "--monkey") continue;
        if (modeAt != 0) return refuse(std::string(argv[modeAt]) + " and " + a + " do not go together: one mode a run");
        modeAt = i;
    }
    if (modeAt > 1) std::rotate(args.begin() + 1, args.begin() + modeAt, args.begin() + modeAt + 1);
    argv = args.data();
    if (argc > 1 && std::string(argv[1]) == "--scenes") {
        if (argc > 3 || (argc == 3 && argv[2][0] == '-'))
            return refuse(std::string("--scenes takes only a resource root, not '") + argv[argc - 1] + "'");
        return runScenes(argc > 2 ? argv[2] : "res");
    }
    if (argc > 1 && std::string(argv[1]) == "--seams") {
        std::string root = "res";
        std::string waiting;
        for (int i = 2; i < argc; ++i) {
            const std::string a = argv[i];
            if (a == "--check") {
                if (i + 1 >= argc) return refuse("--check needs the waiting list's path");
                waiting = argv[++i];
            } else if (!a.empty() && a[0] != '-') {
                root = a;
            } else {
                return refuse("--seams does not take '" + a + "'");
            }
        }
        return runScenes(root, true, waiting);
    }
    if (argc > 1 && std::string(argv[1]) == "--road") return runRoad(argc, argv);
    if (argc > 1 && std::string(argv[1]) == "--monkey") return runMonkeyMode(argc, argv, kUsage);
    std::string resRoot = "res";
    BattleOptions battle;
    bool recordGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        long v = 0;
        std::string why;
        if (a == "--seed") {
            why = readNumber(kSeed, argc, argv, i, v);
            battle.seed = static_cast<uint32_t>(v);
        } else if (a == "--frames") {
            why = readNumber(kFrames, argc, argv, i, v);
            battle.frames = static_cast<int>(v);
        } else if (a == "--heroes") {
            why = readNumber(kHeroes, argc, argv, i, v);
            battle.heroes = static_cast<int>(v);
        } else if (a == "--game-seconds") {
            why = readNumber(kGameSeconds, argc, argv, i, v);
            battle.gameSeconds = static_cast<int>(v);
        } else if (a == "--record" || a == "--replay") {
            if (i + 1 >= argc) return refuse(a + " needs a file path");
            (a == "--record" ? battle.record : battle.replay) = argv[++i];
            recordGiven = recordGiven || a == "--record";
        } else if (!a.empty() && a[0] != '-') {
            resRoot = a;
        } else {
            return refuse("unknown option '" + a + "'");
        }
        if (!why.empty()) return refuse(why);
    }
    if (recordGiven && !battle.replay.empty())
        return refuse("--record and --replay do not go together: a replay is not recorded again");
    if (!battle.replay.empty() && !std::filesystem::is_regular_file(battle.replay))
        return refuse("--replay " + battle.replay + " is not a file");
    if (recordGiven) {
        const std::string why = checkRecordPath(battle.record);
        if (!why.empty()) return refuse(why);
    }
    if (!std::filesystem::is_directory(resRoot)) {
        std::printf("runner: the resource root %s is not a folder\n", resRoot.c_str());
        return 1;
    }
    engine::log("tresk headless runner, resource root %s", resRoot.c_str());

    std::size_t setCount = 0;
    const int heard = runEventBus(setCount);
    std::printf("runner: event bus up with %zu event sets, fired EntityCreate, %d delivery, torn down\n",
                setCount, heard);
    if (heard != 1 || Singleton<LogicEventSystem>::ms_Singleton != nullptr) {
        std::printf("runner: event bus check failed\n");
        return 1;
    }

    engine::FileUtils::getInstance().setResourceRoot(resRoot);

    // The two ini files, as the launch entry reads them.
    UpdateIniConfig::UpdateIni();
    ReadIniConfig::ReadInit();
    std::printf("runner: ini: render size %dx%d, ratio %.2f, server %s:%d\n", UpdateIniConfig::RENDER_SIZE_W,
                UpdateIniConfig::RENDER_SIZE_H,
                static_cast<double>(UpdateIniConfig::RENDER_LENGTH_WIDTH_RATIO),
                ReadIniConfig::INI_SERVER_IP.c_str(), ReadIniConfig::INI_SERVER_PORT);

    // The static tables of the sample resource root.
    const bool tablesOk = InitConfigData::init();
    const ConfigLoadReport& r = InitConfigData::lastReport();
    std::printf(
        "runner: config: %d tables and %d modules loaded, %d records (%d malformed, %d without a record "
        "class, %d missing)\n",
        r.tables, r.modules, r.records, r.malformed, r.withoutClass, r.missing);
    if (!tablesOk) {
        std::printf("runner: some table records were malformed\n");
        return 1;
    }
    if (r.tables + r.modules == 0) {
        std::printf("runner: the resource root %s holds no tables\n", resRoot.c_str());
        return 1;
    }
    const int status = runBattle(battle);
    if (status == 0) std::printf("runner: done\n");
    return status;
}
