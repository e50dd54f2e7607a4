// Headless runner: brings up what the library has so far on a resource root and reports it.
#include <cstdio>
#include <memory>
#include <string>

#include "config/InitConfigData.h"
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

}  // namespace

int main(int argc, char** argv) {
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
