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

constexpr float kSceneFrame = 1.f / 30.f;
constexpr int kSceneFrameLimit = 300;

// Launch, stage 1, the update scene, stage 2 and the start scene, at 1/30 s frames; each
// scene is reported as it becomes current.
int runScenes(const std::string& resRoot) {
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
    engine::Director::getInstance().reset();
    SceneManager::destroyInstance();
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    if (result == 0) std::printf("runner: done\n");
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--scenes") return runScenes(argc > 2 ? argv[2] : "res");
    std::string resRoot = argc > 1 ? argv[1] : "res";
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
    std::printf("runner: done\n");
    return 0;
}
