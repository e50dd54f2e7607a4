// The runner's battle: a scripted single game, recorded or replayed, as the default run.
#include "tools/runner/BattleMode.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "battle/battle.pb.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/match/ScriptedBattle.h"
#include "config/InitConfigData.h"
#include "engine/base/FileUtils.h"
#include "engine/base/DebugLog.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "net/ini/ReadIniConfig.h"
#include "net/ini/UpdateIniConfig.h"
#include "protocol/PtoRegistry.h"
#include "room/room.pb.h"
#include "session/BattleLinks.h"
#include "session/BattleNet.h"
#include "session/NetworkStatusManager.h"
#include "session/ReplaySystem.h"
#include "tools/runner/Args.h"
#include "tools/runner/Root.h"

namespace {

using runner::NumberOption;
using runner::readNumber;
using runner::refuse;

constexpr NumberOption kSeed{"--seed", 0, 4294967295L};
constexpr NumberOption kFrames{"--frames", 1, 30L * 3600};
constexpr NumberOption kHeroes{"--heroes", 1, 12};
constexpr NumberOption kGameSeconds{"--game-seconds", 1, 3600};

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

struct BattleOptions {
    uint32_t seed = 20261227;
    int frames = 0;
    int heroes = 6;
    int gameSeconds = 60;
    std::string record;
    std::string replay;
};

// The client version the runner's replay files carry in their head.
constexpr const char* kClientVersion = "tresk";

// A scratch folder of this process for the replay files, removed on every way out of the run.
struct ScratchFolder {
    std::filesystem::path path;
    void make() {
        path = std::filesystem::temp_directory_path() / ("tresk-battle-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder() {
        if (path.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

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
    // Only a recording writes: it gets a scratch folder for the replay system's files. A run that
    // records nothing makes no folder, and a replay only needs the version its file must carry.
    ScratchFolder scratch;
    ReplaySystem* replays = ReplaySystem::getInstance();
    if (!o.record.empty()) {
        scratch.make();
        replays->Init(scratch.path.string() + "/", kClientVersion, "runner");
    } else {
        replays->setClientVersion(kClientVersion);
    }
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
        battle.unitFill = [replays, first](pto::battle::SFrameUpdate_Impl& into) {
            if (!*first) return replays->GetFrame(into);
            into = std::move(**first);
            first->reset();
            return true;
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
    std::printf("runner: battle: seed %u, %d %s, map %d, %s\n", c.seed, c.heroes, c.heroes == 1 ? "hero" : "heroes", c.mapId,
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
    if (seated < c.heroes) {
        std::printf("runner: battle: the tables seated %d of the %d heroes %s (is the hero table there?)\n", seated,
                    c.heroes, o.replay.empty() ? "asked" : "the replay seats");
        battle.stop();
        // The recording's thread is joined before its folder goes: it may still be making it.
        if (!o.record.empty() || !o.replay.empty()) replays->EndRecordOrRelay(false);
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
        const std::string file = findReplay(scratch.path);
        std::error_code ec;
        if (file.empty() || !std::filesystem::copy_file(file, o.record, std::filesystem::copy_options::overwrite_existing, ec)) {
            std::printf("runner: battle: the replay could not be written to %s\n", o.record.c_str());
            status = 1;
        } else {
            std::printf("runner: battle: replay written to %s\n", o.record.c_str());
        }
    }
    if (!o.replay.empty()) replays->EndRecordOrRelay(false);
    return status;
}

// The replay is written only after the battle, by copying over the path: a path that is not a
// file that can be written and replaced is refused before the battle starts. The probe leaves no
// file behind that was not there.
std::string checkRecordPath(const std::string& path) {
    if (path.empty()) return "--record needs a file path, not an empty one";
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (fs::is_directory(st)) return "--record " + path + " is a folder, not a file";
    const bool existed = fs::exists(st);
    // A device, a fifo or a socket takes the bytes and keeps no replay.
    if (existed && !fs::is_regular_file(st)) return "--record " + path + " is not a regular file";
    if (!existed) {
        const fs::path parent = fs::absolute(path, ec).parent_path();
        if (!fs::is_directory(parent, ec)) return "--record " + path + " cannot be written: no folder " + parent.string();
    }
    {
        std::ofstream probe(path, std::ios::binary | std::ios::app);
        if (!probe)
            return "--record " + path + " cannot be written: " +
                   (existed ? "the file is not writable" : "its folder is not writable");
    }
    if (!existed) fs::remove(path, ec);
    return {};
}

}  // namespace

int runBattleMode(int argc, char** argv) {
    runner::Given given;
    BattleOptions battle;
    bool recordGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        long v = 0;
        std::string why;
        if (a.rfind("--", 0) == 0) {
            if (const std::string twice = given.once(a); !twice.empty()) return refuse(twice);
        }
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
            if (a == "--record") recordGiven = true;
            if (a == "--replay" && battle.replay.empty()) why = "--replay needs a file path, not an empty one";
        } else if (runner::rootArgument(a)) {
            why = given.takeRoot(a);
        } else {
            return refuse("unknown option '" + a + "'");
        }
        if (!why.empty()) return refuse(why);
    }
    const std::string resRoot = given.rootOrDefault();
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
    engine::debugLog("tresk headless runner, resource root %s", resRoot.c_str());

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
        std::printf("runner: some table records were malformed, in %s\n", runner::someTables(r.malformedTables).c_str());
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
