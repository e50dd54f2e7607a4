// The runner's battle: a scripted single game, recorded or replayed, as the default run.
#include "tools/runner/BattleMode.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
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
#include "tools/runner/Interrupt.h"
#include "tools/runner/Root.h"
#include "engine/base/DoorKeyRing.h"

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
    Singleton<LogicEventSystem>::ms_Singleton->EntityCreate.UnRegisterCallback(engine::doors::key(), &subscriber);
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
    // Empty when made, else why not.
    std::string make() {
        std::string why;
        path = runner::scratchPath("tresk-battle-" + std::to_string(::getpid()), why);
        if (path.empty()) return why;
        // Named before it is made: a signal from now on lets the run remove it.
        runner::holdScratch(path.string());
        std::error_code ec;
        std::filesystem::create_directories(path, ec);
        return ec ? "the scratch folder " + path.string() + " cannot be made: " + ec.message() : std::string();
    }
    // Empty when it is gone, else why it stays.
    std::string remove() {
        if (path.empty()) return {};
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
        removed = true;
        return ec ? ec.message() : std::string();
    }
    ~ScratchFolder() {
        if (!removed) remove();
    }
    bool removed = false;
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

// The largest replay the runner plays: its longest game (12 heroes, 108000 frames) records
// under 2 MB.
constexpr uint64_t kMaxReplay = 64ull << 20;

// The digests a recording keeps: every sync frame's, as printed.
std::vector<ReplaySystem::Digest> digestsOf(const std::vector<ScriptedBattle::Progress>& progress) {
    std::vector<ReplaySystem::Digest> out;
    for (const auto& p : progress) out.push_back({p.frame, p.drawCount, p.lastMark, p.digest});
    return out;
}

std::string describe(const ReplaySystem::Digest& d) {
    return runner::printable(d.state) + " (draws " + std::to_string(d.draws) + ", mark " + std::to_string(d.mark) + ")";
}

// The sections of a printed state digest, "name=hash" apart.
std::vector<std::pair<std::string, std::string>> sectionsOf(const std::string& state) {
    std::vector<std::pair<std::string, std::string>> out;
    std::istringstream in(state);
    for (std::string part; in >> part;) {
        const size_t eq = part.find('=');
        out.emplace_back(part.substr(0, eq), eq == std::string::npos ? std::string() : part.substr(eq + 1));
    }
    return out;
}

// The parts of the state two digests of one frame differ in, as a reader looks for them: the
// random draws, the last draw's mark, each section of the state ("entities, physics").
std::string partsDiffering(const ReplaySystem::Digest& played, const ReplaySystem::Digest& recorded) {
    std::vector<std::string> parts;
    if (played.draws != recorded.draws)
        parts.push_back("the random draws (" + std::to_string(played.draws) + ", the recording's " +
                        std::to_string(recorded.draws) + ")");
    if (played.mark != recorded.mark) parts.push_back("the last draw's mark");
    const auto mine = sectionsOf(played.state);
    const auto theirs = sectionsOf(recorded.state);
    auto find = [](const auto& list, const std::string& name) {
        return std::find_if(list.begin(), list.end(), [&name](const auto& s) { return s.first == name; });
    };
    for (const auto& [name, hash] : mine) {
        const auto it = find(theirs, name);
        if (it == theirs.end())
            parts.push_back(name + " (a section the recording's digest lacks)");
        else if (it->second != hash)
            parts.push_back(name);
    }
    for (const auto& [name, hash] : theirs)
        if (find(mine, name) == mine.end()) parts.push_back(runner::printable(name) + " (a section only the recording's digest has)");
    if (parts.empty()) return "its state digest";
    std::string out;
    for (size_t k = 0; k < parts.size(); ++k)
        out += (k == 0 ? "" : k + 1 == parts.size() ? " and " : ", ") + parts[k];
    return out;
}

// The ranking's rows as printed (the names as the file gave them).
std::vector<std::string> rankingRows() {
    std::vector<std::string> rows;
    for (const PlayInfo* p : PlayerInfoManager::Instance().getAllInfos()) {
        char row[512];
        std::snprintf(row, sizeof row, "%d. seat %d camp %d %s score %d kills %d deaths %d team rank %d", p->common.rank,
                      p->common.seatIndex, p->common.camp, p->common.nickName.c_str(), p->score, p->kills, p->deaths,
                      p->teamRank);
        rows.emplace_back(row);
    }
    return rows;
}

// The first row of the ranking that is not the recording's; empty when none is (or the file
// keeps no ranking).
std::string rankingDifference(const std::vector<std::string>& recorded) {
    if (recorded.empty()) return {};
    const std::vector<std::string> rows = rankingRows();
    for (size_t k = 0; k < rows.size() || k < recorded.size(); ++k) {
        const std::string row = k < rows.size() ? "'" + runner::printable(rows[k]) + "'" : "missing";
        const std::string was = k < recorded.size() ? "'" + runner::printable(recorded[k]) + "'" : "none";
        if (k >= rows.size() || k >= recorded.size() || rows[k] != recorded[k])
            return "its ranking's row " + std::to_string(k + 1) + " is " + row + ", the recording's was " + was;
    }
    return {};
}

// A replay against the recording it was made from: empty when it played the same game (the
// same state at every sync frame both reached and, played to its end, the same end and
// ranking), else the first difference.
std::string replayDifference(const ScriptedBattle& battle, int unplayed, const ReplaySystem::RecordedEnd& recorded,
                             int& compared) {
    const std::vector<ReplaySystem::Digest> played = digestsOf(battle.progress());
    compared = 0;
    for (const ReplaySystem::Digest& r : recorded.digests) {
        for (const ReplaySystem::Digest& p : played) {
            if (p.frame != r.frame) continue;
            if (!(p == r))
                return "at frame " + std::to_string(r.frame) + " it differs in " + partsDiffering(p, r) +
                       ": its state is " + describe(p) + ", the recording's was " + describe(r);
            ++compared;
            break;
        }
    }
    const int frames = battle.frame();
    switch (battle.end()) {
    case ScriptedBattle::End::Match:
        // The game ended on its own: so did the recording's, at the same frame.
        if (unplayed > 0)
            return "its game ended at frame " + std::to_string(frames) + " with " +
                   runner::counted(unplayed, "frame unit", "frame units") + " of the recording still to play";
        if (recorded.reason == ReplaySystem::EndReason::kFrameLimit ||
            (recorded.reason == ReplaySystem::EndReason::kGameOver && recorded.frame != frames))
            return "its game ended at frame " + std::to_string(frames) + ", the recording's " +
                   (recorded.reason == ReplaySystem::EndReason::kGameOver ? "game over" : "frame limit") +
                   " was at frame " + std::to_string(recorded.frame);
        return rankingDifference(recorded.ranking);
    case ScriptedBattle::End::StreamEnded:
        // Played whole to the recording's frame limit: the same ranking too.
        if (recorded.reason == ReplaySystem::EndReason::kFrameLimit && recorded.frame == frames)
            return rankingDifference(recorded.ranking);
        return {};
    default:
        // Cut by --frames: the ranking of a part is not the recording's.
        return {};
    }
}

// A damaged replay file as the run names it: the file, where and why.
std::string damageOf(const std::string& file, const ReplaySystem& replays) {
    const ReplaySystem::Damage& d = replays.damage();
    return "the replay file " + runner::printable(file) + " is damaged at byte " + std::to_string(d.at) + ": " + d.what;
}

// The seats the tables could not seat: which of the tables they need is missing, if one is.
std::string whySeatsFailed() {
    const std::vector<std::string>& missing = InitConfigData::lastReport().missingTables;
    for (const char* table : {"config.hero.EntityConfig", "config.hero.HeroConfig"})
        for (const std::string& m : missing)
            if (m == table) return std::string("the root lacks the table ") + table;
    return "the tables lack the entity or hero rows they play";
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
        if (const std::string why = scratch.make(); !why.empty()) {
            runner::error("battle: " + why);
            return 1;
        }
        replays->Init(scratch.path.string() + "/", kClientVersion, "runner");
    } else {
        replays->setClientVersion(kClientVersion);
    }
    if (!o.replay.empty()) {
        if (!replays->StartReplay(o.replay.c_str())) {
            runner::error("battle: " + (replays->damage().found() ? damageOf(o.replay, *replays) + ", before its battle's start"
                                                                   : "the replay " + runner::printable(o.replay) + " cannot be played"));
            return 1;
        }
        const pto::room::SEnterBattle& start = replays->cachedBattleStart();
        c.seed = start.seed();
        c.gameLimit = static_cast<float>(start.gamelimittime());
        // The first unit seats the recorded heroes: read ahead for their count, played first.
        auto first = std::make_shared<std::unique_ptr<pto::battle::SFrameUpdate_Impl>>(replays->GetFrame());
        if (!*first && replays->damage().found()) {
            runner::error("battle: " + damageOf(o.replay, *replays) + ", before its first frame");
            return 1;
        }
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
        runner::error("battle: the tables of the resource root cannot hold a battle");
        return 1;
    }
    if (!o.record.empty()) {
        pto::room::SEnterBattle start;
        start.set_seed(c.seed);
        start.set_battlestage(0);
        start.set_serverframe(0);
        start.set_framepersecond(90);
        start.set_gamelimittime(static_cast<uint32_t>(c.gameLimit));
        // Its head says an end record follows: a replay then knows one cut away whole.
        replays->StartRecord(&start, true, true);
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
        runner::errorf("battle: the tables seated %d of the %d heroes %s (%s)", seated, c.heroes,
                       o.replay.empty() ? "asked" : "the replay seats", whySeatsFailed().c_str());
        battle.stop();
        // The recording's thread is joined before its folder goes: it may still be making it.
        if (!o.record.empty() || !o.replay.empty()) replays->EndRecordOrRelay(false);
        return 1;
    }
    battle.runToEnd([] { return runner::interruption() != 0; });
    const auto t1 = std::chrono::steady_clock::now();
    // A signal stops the game where it is; the recording's thread is joined before its folder goes.
    if (const int sig = runner::interruption(); sig != 0) {
        battle.stop();
        replays->EndRecordOrRelay(false);
        return runner::endInterrupted(sig, scratch.path.string(), scratch.remove());
    }
    const int frames = battle.frame();
    int status = 0;
    // A replay's file is read to its end, past the frames its game did not need: its end record
    // holds the recording's digests, and a damaged file is found wherever it is damaged.
    int unplayed = 0;
    if (!o.replay.empty() && battle.end() != ScriptedBattle::End::StreamEnded) {
        pto::battle::SFrameUpdate_Impl unit;
        while (replays->GetFrame(unit)) ++unplayed;
    }
    const bool damaged = !o.replay.empty() && replays->damage().found();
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
        if (damaged) {
            // Said with the verdict below.
        } else if (recorded.reason == ReplaySystem::EndReason::kFrameLimit && recorded.frame == frames) {
            std::printf("runner: the replay reached its recorded end, the frame limit at frame %d, before game over\n",
                        frames);
        } else if (recorded.reason != ReplaySystem::EndReason::kUnknown) {
            runner::errorf("battle: the replay ended at frame %d, its record says %s at frame %d", frames,
                           recorded.reason == ReplaySystem::EndReason::kGameOver ? "game over" : "the frame limit",
                           recorded.frame);
            status = 1;
        } else {
            runner::errorf("battle: the replay stopped at frame %d before the game's end: its file ends there, with no "
                           "end record (one from before them, or one cut short between two records)", frames);
            status = 1;
        }
        break;
    }
    case ScriptedBattle::End::None:
        runner::errorf("battle: no end after %d frames", frames);
        status = 1;
        break;
    }
    if (damaged) {
        runner::error("battle: " + damageOf(o.replay, *replays) + "; it played " +
                      runner::counted(frames, "frame", "frames") + ", not checked against its recording");
        status = 1;
    } else if (!o.replay.empty()) {
        const ReplaySystem::RecordedEnd& recorded = replays->recordedEnd();
        int compared = 0;
        const std::string differs = replayDifference(battle, unplayed, recorded, compared);
        if (!differs.empty()) {
            runner::error("battle: the replay does not match its recording: " + differs);
            status = 1;
        } else if (recorded.digests.empty()) {
            std::printf("runner: the replay keeps no digests of its recording: not checked against it\n");
        } else if (status == 0) {
            std::printf("runner: the replay matches its recording's %s\n",
                        runner::counted(compared, "digest", "digests").c_str());
        }
    }
    std::printf("runner: ranking\n");
    // The names come from the tables or the replay file: a control character is shown, not sent.
    const std::vector<std::string> ranking = rankingRows();
    for (const std::string& row : ranking) std::printf("runner:   %s\n", runner::printable(row).c_str());
    const double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
    std::printf("runner: %d logic frames, %.1f us per logic frame\n", frames, frames > 0 ? us / frames : 0.0);
    battle.stop();
    if (!o.record.empty()) {
        // The record says where the game stopped, so its replay knows a whole file from a cut one.
        if (battle.end() == ScriptedBattle::End::Match || battle.end() == ScriptedBattle::End::FrameLimit)
            replays->RecordEnd(frames,
                               battle.end() == ScriptedBattle::End::Match ? ReplaySystem::EndReason::kGameOver
                                                                          : ReplaySystem::EndReason::kFrameLimit,
                               digestsOf(battle.progress()), ranking);
        replays->EndRecordOrRelay(false);
        const std::string file = findReplay(scratch.path);
        std::error_code ec;
        if (file.empty() || !std::filesystem::copy_file(file, o.record, std::filesystem::copy_options::overwrite_existing, ec)) {
            runner::error("battle: the replay could not be written to " + runner::printable(o.record) +
                          (ec ? ": " + ec.message() : std::string()));
            status = 1;
        } else {
            std::printf("runner: battle: replay written to %s\n", runner::printable(o.record).c_str());
        }
    }
    if (!o.replay.empty()) replays->EndRecordOrRelay(false);
    return status;
}

}  // namespace

int runBattleMode(int argc, char** argv) {
    // Before any thread: an interrupted recording removes its scratch folder.
    runner::takeSignals();
    runner::Given given;
    BattleOptions battle;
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
            why = runner::readPath(a.c_str(), argc, argv, i, a == "--record" ? battle.record : battle.replay);
        } else if (runner::rootArgument(a)) {
            why = given.takeRoot(a);
        } else {
            return refuse(runner::notTaken("", a));
        }
        if (!why.empty()) return refuse(why);
    }
    if (given.has("--record") && given.has("--replay"))
        return refuse("--record and --replay do not go together: a replay is not recorded again");
    // A replay plays the game it recorded: an option that would change it is not taken silently.
    if (given.has("--replay"))
        for (const char* fixed : {"--seed", "--heroes", "--game-seconds"})
            if (given.has(fixed))
                return refuse(std::string("--replay plays its recording's seed, heroes and length: ") + fixed +
                              " does not go with it");
    if (given.has("--replay")) {
        if (const std::string why = runner::readableFileProblem("--replay", battle.replay, "a replay", kMaxReplay); !why.empty())
            return refuse(why);
    }
    if (given.has("--record")) {
        if (const std::string why = runner::writableFileProblem("--record", battle.record); !why.empty()) return refuse(why);
        const std::string root = given.root.empty() ? runner::defaultRoot() : given.root;
        if (const std::string why = runner::overwritesInput("--record", battle.record, {{root, "the resource root"}});
            !why.empty())
            return refuse(why);
    }
    const std::string resRoot = given.rootToUse();
    if (const std::string why = runner::rootFolderProblem(resRoot); !why.empty()) {
        runner::error(why);
        return 1;
    }
    engine::debugLog("tresk headless runner, resource root %s", resRoot.c_str());

    std::size_t setCount = 0;
    const int heard = runEventBus(setCount);
    std::printf("runner: event bus up with %s, fired EntityCreate, %s, torn down\n",
                runner::counted(static_cast<long>(setCount), "event set", "event sets").c_str(),
                runner::counted(heard, "delivery", "deliveries").c_str());
    if (heard != 1 || Singleton<LogicEventSystem>::ms_Singleton != nullptr) {
        runner::error("event bus check failed");
        return 1;
    }

    engine::FileUtils::getInstance().setResourceRoot(resRoot);

    // The two ini files, as the launch entry reads them; the battle needs neither, but one that
    // is not there is said rather than read as zeros.
    const std::string updateIni = runner::iniProblem(resRoot, "UpdateIniConfig.ini");
    const std::string ini = runner::iniProblem(resRoot, "IniConfig.ini");
    for (const std::string& why : {updateIni, ini})
        if (!why.empty()) runner::error("ini: " + why + ": its defaults are taken");
    UpdateIniConfig::UpdateIni();
    ReadIniConfig::ReadInit();
    char server[320];
    if (ini.empty())
        std::snprintf(server, sizeof server, "server %s:%d", runner::printable(ReadIniConfig::INI_SERVER_IP).c_str(),
                      ReadIniConfig::INI_SERVER_PORT);
    else
        std::snprintf(server, sizeof server, "no server (no IniConfig.ini read)");
    std::printf("runner: ini: render size %dx%d, ratio %.2f%s, %s\n", UpdateIniConfig::RENDER_SIZE_W,
                UpdateIniConfig::RENDER_SIZE_H, static_cast<double>(UpdateIniConfig::RENDER_LENGTH_WIDTH_RATIO),
                updateIni.empty() ? "" : " (the defaults: no UpdateIniConfig.ini read)", server);

    // The static tables of the sample resource root.
    const bool tablesOk = InitConfigData::init();
    const ConfigLoadReport& r = InitConfigData::lastReport();
    const std::vector<std::string> unreadable = runner::unreadableTables(resRoot, r);
    const long missing = r.missing - static_cast<long>(unreadable.size());
    const std::string unread = (unreadable.empty() ? "" : ", " + std::to_string(unreadable.size()) + " cannot be read") +
                               (r.oversized.empty() ? "" : ", " + std::to_string(r.oversized.size()) + " too large");
    std::printf("runner: config: %s and %s loaded, %s (%d malformed, %d without a record class, %ld missing%s)\n",
                runner::counted(r.tables, "table", "tables").c_str(), runner::counted(r.modules, "module", "modules").c_str(),
                runner::counted(r.records, "record", "records").c_str(), r.malformed, r.withoutClass, missing,
                unread.c_str());
    if (const std::string why = runner::unreadableProblem(resRoot, unreadable); !why.empty()) {
        runner::error(why);
        return 1;
    }
    if (const std::string why = runner::oversizedProblem(resRoot, r); !why.empty()) {
        runner::error(why);
        return 1;
    }
    if (!tablesOk) {
        runner::error("some table records were malformed, in " + runner::someTables(r.malformedTables));
        return 1;
    }
    if (r.tables + r.modules == 0) {
        runner::error("the resource root " + runner::printable(resRoot) + " holds no tables");
        return 1;
    }
    const int status = runBattle(battle);
    if (status == 0) std::printf("runner: done\n");
    return runner::finish(status);
}
