// The standard team room against hostile member lists and room codes: the input after one
// control byte is decoded as an SGroupMemberInfo (even kind) or an SErrorCode (odd kind) and
// fired at a room built from its layout, which then runs a frame.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Director.h"
#include "engine/base/FileUtils.h"
#include "events/LogicEventSystem.h"
#include "fuzz/FuzzSupport.h"
#include "protocol/PtoRegistry.h"
#include "room/room.pb.h"
#include "ui/features/teamroom/CreateTeam.h"

namespace {

engine::Scene* setUp() {
    fuzzsupport::quietLogs();
    static LogicEventSystem events;
    pto::PtoRegistry::initRegistry();
    engine::FileUtils::getInstance().setResourceRoot(std::string(TRESK_SOURCE_DIR) + "/res");
    auto& d = engine::Director::getInstance();
    d.setFrameSize(1334, 750);
    d.setDesignResolutionSize(1334, 750, engine::ResolutionPolicy::ShowAll);
    engine::Scene* scene = engine::Scene::create();
    d.runWithScene(scene);
    d.mainLoop(0.f);
    return scene;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::Scene* scene = setUp();
    if (size < 1) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if (scene->getChildByName(CreateTeam::kWindowName) == nullptr) {
        pto::room::SGroupOpen open;
        open.set_groupid(1);
        CreateTeam* room = CreateTeam::create();
        if (room == nullptr) __builtin_trap();
        room->initLayer(&open, CreateTeam::kLayout);
        scene->addChild(room, 0, CreateTeam::kWindowName);
    }
    auto* events = Singleton<LogicEventSystem>::ms_Singleton;
    if (data[0] % 2 == 0) {
        pto::room::SGroupMemberInfo m;
        if (m.ParseFromString(bytes)) {
            GroupMemberInfoEventArgs a;
            a.message = &m;
            events->GroupMemberInfo.FireEvent(a);
        }
    } else {
        pto::room::SErrorCode m;
        if (m.ParseFromString(bytes)) {
            PointEventArgs a;
            a.pointer = &m;
            events->TeamErrorCode.FireEvent(a);
        }
    }
    engine::Director::getInstance().mainLoop(1.f / 30);
    return 0;
}
