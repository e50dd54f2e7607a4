// The headless runner with the whole app: the launch, the seam ledger, the road and the monkey,
// and the battle as tresk_headless plays it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/AppDelegate.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/base/FileUtils.h"
#include "engine/base/UserDefault.h"
#include "events/LogicEventSystem.h"
#include "testkit/Road.h"
#include "tools/runner/Args.h"
#include "tools/runner/BattleMode.h"
#include "tools/runner/MonkeyMode.h"
#include "ui/scene/SceneManager.h"
#include "util/Seams.h"

namespace {

using runner::NumberOption;
using runner::readNumber;
using runner::refuse;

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

// The seam ledger after the launch: printed, and with a waiting list, checked against it, the
// defaults that ran included.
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
                                                       waiting, true);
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
        if (!runner::modeFlag(a)) continue;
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
    if (argc > 1 && std::string(argv[1]) == "--monkey") return runMonkeyMode(argc, argv, runner::kUsage);
    return runBattleMode(argc, argv);
}
