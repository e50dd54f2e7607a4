// The headless runner with the whole app: the launch, the seam ledger, the road and the monkey,
// and the battle as tresk_headless plays it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/AppDelegate.h"
#include "config/InitConfigData.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/base/FileUtils.h"
#include "engine/base/UserDefault.h"
#include "events/LogicEventSystem.h"
#include "testkit/Road.h"
#include "testkit/Spawn.h"
#include "tools/runner/Args.h"
#include "tools/runner/BattleMode.h"
#include "tools/runner/FreshOpenMode.h"
#include "tools/runner/MonkeyMode.h"
#include "tools/runner/Root.h"
#include "ui/scene/SceneManager.h"
#include "util/Seams.h"

namespace {

using runner::NumberOption;
using runner::readNumber;
using runner::refuse;

// A root every mode of the app's runner can start from: a folder of tables that load whole, none of
// the list missing (the app reads every one), checked before any scene, server or client starts.
bool checkRoot(const std::string& resRoot) {
    std::string why = runner::rootFolderProblem(resRoot);
    if (why.empty()) why = runner::tablesProblem(resRoot, true);
    if (why.empty()) return true;
    runner::error(why);
    return false;
}

// A waiting list is read whole, twice at most: a list of 1000 lines is some 60 KB.
constexpr uint64_t kMaxWaitingList = 1 << 20;

// A waiting list the check can read: a file of text lines, not a folder, an empty file or a
// binary one (which would read as a list of nothing, and a list of nothing passes). Empty when
// so, else why not.
std::string waitingListProblem(const std::string& path) {
    if (std::string why = runner::textFileProblem("--check", path, "a waiting list", kMaxWaitingList); !why.empty())
        return why;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (text.str().find_first_not_of(" \t\r\n") == std::string::npos) return "--check " + runner::printable(path) + " is empty";
    return {};
}

constexpr float kSceneFrame = 1.f / 30.f;
constexpr int kSceneFrameLimit = 300;

// The seam ledger after the launch: printed, and with a waiting list, checked against it, the
// defaults that ran included.
int reportSeams(const std::string& waitingFile) {
    std::printf("%s", korvo_util::seams::report().c_str());
    if (waitingFile.empty()) return 0;
    std::ifstream in(waitingFile, std::ios::binary);
    if (!in) {
        runner::error("seams: cannot read the waiting list " + runner::printable(waitingFile));
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> problems;
    const auto waiting = korvo_util::seams::parseWaiting(text.str(), problems);
    const auto found = korvo_util::seams::checkWaiting(korvo_util::seams::all(), korvo_util::seams::defaultsRun(),
                                                       waiting, true);
    problems.insert(problems.end(), found.begin(), found.end());
    // The lines name what the list holds: shown escaped.
    for (const std::string& p : problems) runner::error("seams: " + runner::printable(p));
    const std::string summary = "seams: " + runner::counted(static_cast<long>(waiting.size()), "waiting line", "waiting lines") +
                                ", " + (problems.empty() ? "the list matches the app" : "the list does not match the app");
    if (problems.empty()) {
        std::printf("runner: %s\n", summary.c_str());
        return 0;
    }
    runner::error(summary);
    return 1;
}

// Launch, stage 1, the update scene, stage 2 and the start scene, at 1/30 s frames; each
// scene is reported as it becomes current. With `seams`, the ledger is reported at the end.
int runScenes(const std::string& resRoot, bool seams = false, const std::string& waitingFile = {}) {
    if (!checkRoot(resRoot)) return 1;
    std::string why;
    const std::filesystem::path scratch = runner::scratchPath("tresk-runner-" + std::to_string(::getpid()), why);
    if (scratch.empty()) {
        runner::error(why);
        return 1;
    }
    // Named for an interrupt before it is made: a signal in between leaves nothing either.
    tresk::testkit::removeOnInterrupt(scratch.string());
    if (why = tresk::testkit::makeScratchFolder(scratch.string()); !why.empty()) {
        runner::error(why);
        return 1;
    }
    auto& files = engine::FileUtils::getInstance();
    files.setResourceRoot(resRoot);
    files.setWritablePath(scratch.string() + "/");
    engine::UserDefault::getInstance().setFilePath((scratch / "settings.txt").string());
    LogicEventSystem events;

    int result = 1;
    {
        app::AppDelegate application;
        if (!application.run()) {
            runner::error("launch failed");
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
            if (result != 0) runner::errorf("the start scene was not reached in %d frames", kSceneFrameLimit);
        }
    }
    if (seams && result == 0) result = reportSeams(waitingFile);
    engine::Director::getInstance().reset();
    SceneManager::destroyInstance();
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    if (ec) runner::error("the scratch folder " + scratch.string() + " could not be removed: " + ec.message());
    tresk::testkit::forgetOnInterrupt(scratch.string());
    if (result == 0) std::printf("runner: done\n");
    return runner::finish(result);
}

// The whole road against the scripted servers of this process, the two clients this program
// again (--road-client): one line per step, the battle summary, what went wrong.
int runRoad(int argc, char** argv) {
    namespace road = tresk::testkit::road;
    road::Options o;
    runner::Given given;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        std::string why;
        if (a == "--loss") {
            if (why = given.once(a); !why.empty()) return refuse(why);
            // The range the road completes every time: with more lost the battle connection may
            // give up before its link comes up (at 50 % in five runs of 20, at 30 % in one of 40,
            // at 20 % in none of 40).
            static constexpr NumberOption kLoss{"--loss", 0, 20};
            long v = 0;
            const std::string why = readNumber(kLoss, argc, argv, i, v);
            if (!why.empty()) return refuse(why);
            o.loss = static_cast<double>(v) / 100.0;
        } else if (runner::rootArgument(a)) {
            if (why = given.takeRoot(a); !why.empty()) return refuse(why);
        } else {
            return refuse(runner::notTaken("--road", a));
        }
    }
    o.resRoot = given.rootToUse();
    if (!checkRoot(o.resRoot)) return 1;
    // The clients' copies of the root name the road's servers in its two ini files.
    for (const char* ini : {"IniConfig.ini", "UpdateIniConfig.ini"}) {
        if (const std::string why = runner::iniProblem(o.resRoot, ini); !why.empty()) {
            runner::error(why + ": the road names its servers there");
            return 1;
        }
    }
    // Named here, so that a temporary folder that is none is said rather than thrown.
    std::string why;
    o.scratch = runner::scratchPath("tresk-road-" + std::to_string(::getpid()), why);
    if (o.scratch.empty()) {
        runner::error(why);
        return 1;
    }
    std::printf("runner: road: two clients, scripted servers on 127.0.0.1, battle link loss %.0f %%\n", o.loss * 100);
    std::fflush(stdout);
    const road::Outcome r = road::drive(o, [](const std::string& spec, const std::string& log) {
        return road::spawnSelf({"--road-client"}, spec, log);
    });
    std::printf("%s", road::report(r).c_str());
    if (r.completed()) {
        std::printf("%s", road::verdict(r).c_str());
        return runner::finish(0);
    }
    std::fflush(stdout);
    std::fprintf(stderr, "%s", road::verdict(r).c_str());
    return runner::finish(1);
}

}  // namespace

int main(int argc, char** argv) {
    // The launch finds the tables a check of the root loaded, and a switch to a language that
    // reads the same files, loaded already: a run loads them once.
    SceneManager::systems().loadTables = [] { return InitConfigData::initUnlessLoaded(); };
    if (argc > 1 && std::string(argv[1]) == "--road-client") {
        const char* spec = std::getenv(tresk::testkit::road::kClientVariable);
        return tresk::testkit::road::runClient(spec != nullptr ? spec : "");
    }
    runner::startRun();
    if (runner::helpAsked(argc, argv)) return runner::printUsage();
    runner::libraryLogsAtDebug();
    // A mode flag may come anywhere: it is moved first, where each mode reads it.
    std::vector<char*> args(argv, argv + argc);
    int modeAt = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (!runner::modeFlag(a)) continue;
        if (modeAt != 0 && a == argv[modeAt]) return refuse(a + " is given twice: one mode a run");
        if (modeAt != 0) return refuse(std::string(argv[modeAt]) + " and " + a + " do not go together: one mode a run");
        modeAt = i;
    }
    if (modeAt > 1) std::rotate(args.begin() + 1, args.begin() + modeAt, args.begin() + modeAt + 1);
    argv = args.data();
    const std::string mode = argc > 1 ? argv[1] : "";
    // Before any thread: an interrupted run ends its clients and removes its scratch folder (the
    // battle takes its signals itself).
    if (modeAt != 0) tresk::testkit::endChildrenOnSignals();
    if (mode == "--scenes") {
        runner::Given given;
        for (int i = 2; i < argc; ++i) {
            const std::string a = argv[i];
            if (!runner::rootArgument(a)) return refuse(runner::notTaken("--scenes", a));
            if (const std::string why = given.takeRoot(a); !why.empty()) return refuse(why);
        }
        return runScenes(given.rootToUse());
    }
    if (mode == "--seams") {
        runner::Given given;
        std::string waiting;
        for (int i = 2; i < argc; ++i) {
            const std::string a = argv[i];
            std::string why;
            if (a == "--check") {
                if (why = given.once(a); !why.empty()) return refuse(why);
                if (why = runner::readPath("--check", argc, argv, i, waiting); !why.empty()) return refuse(why);
                // A path of the source tree, as app/seams-waiting.txt, is found from any folder.
                waiting = runner::fromSourceTree(waiting);
                if (why = waitingListProblem(waiting); !why.empty()) return refuse(why);
            } else if (runner::rootArgument(a)) {
                if (why = given.takeRoot(a); !why.empty()) return refuse(why);
            } else {
                return refuse(runner::notTaken("--seams", a));
            }
        }
        return runScenes(given.rootToUse(), true, waiting);
    }
    if (mode == "--road") return runRoad(argc, argv);
    if (mode == "--monkey") return runMonkeyMode(argc, argv);
    if (mode == "--fresh-open") return runFreshOpenMode(argc, argv);
    return runBattleMode(argc, argv);
}
