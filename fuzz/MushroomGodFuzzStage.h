#pragma once

// The mushroom-god screens' shared stage: quiet logs, an event bus, the message registry, the
// sample resource root, the component store and the pet store that hands it its components,
// every send queued (so requests reach their stores) and a running scene.

#include <string>

#include "data/LogicLink.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/mushroomgod/MushRoomGodItemDataManager.h"
#include "engine/Node.h"
#include "engine/base/FileUtils.h"
#include "events/LogicEventSystem.h"
#include "fuzz/FuzzSupport.h"
#include "protocol/PtoRegistry.h"

namespace mushgodfuzz {

inline engine::Scene* stage() {
    static engine::Scene* scene = [] {
        fuzzsupport::quietLogs();
        static LogicEventSystem events;
        pto::PtoRegistry::initRegistry();
        engine::FileUtils::getInstance().setResourceRoot(std::string(TRESK_SOURCE_DIR) + "/res");
        MushRoomGodItemDataManager::Instance()->init();
        // The pet growth sync's handler, which hands the store its components.
        CEnhanceMgr::Instance()->Init();
        data::LogicLink::setSendSink([](int, const google::protobuf::MessageLite&) {});
        return fuzzsupport::runningScene();
    }();
    return scene;
}

}  // namespace mushgodfuzz
