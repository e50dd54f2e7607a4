// The standard and the betting team rooms against hostile member lists, room codes and stake
// confirmations: the control byte picks the room (bit 2) and the message (the rest modulo 3:
// SGroupMemberInfo, SErrorCode, SSetBetItem); the input after it is decoded as that message and
// fired at the room built from its layout, which then runs a frame.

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
#include "ui/features/teamroom/CreateTeamActivity.h"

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
    const bool betting = (data[0] & 4) != 0;
    const char* name = betting ? "Betting" : "Standard";
    if (scene->getChildByName(name) == nullptr) {
        pto::room::SGroupOpen open;
        open.set_groupid(1);
        CreateTeamBase* room = nullptr;
        if (betting) {
            CreateTeamActivity* r = CreateTeamActivity::create();
            if (r == nullptr) __builtin_trap();
            r->initLayer(&open, CreateTeamActivity::kLayout);
            room = r;
        } else {
            CreateTeam* r = CreateTeam::create();
            if (r == nullptr) __builtin_trap();
            r->initLayer(&open, CreateTeam::kLayout);
            room = r;
        }
        scene->addChild(room, 0, name);
    }
    auto* events = Singleton<LogicEventSystem>::ms_Singleton;
    switch ((data[0] & ~4) % 3) {
    case 0: {
        pto::room::SGroupMemberInfo m;
        if (m.ParseFromString(bytes)) {
            GroupMemberInfoEventArgs a;
            a.message = &m;
            events->GroupMemberInfo.FireEvent(a);
        }
        break;
    }
    case 1: {
        pto::room::SErrorCode m;
        if (m.ParseFromString(bytes)) {
            PointEventArgs a;
            a.pointer = &m;
            events->TeamErrorCode.FireEvent(a);
        }
        break;
    }
    default: {
        pto::room::SSetBetItem m;
        if (m.ParseFromString(bytes)) {
            PointEventArgs a;
            a.pointer = &m;
            events->SetBetItem.FireEvent(a);
        }
        break;
    }
    }
    engine::Director::getInstance().mainLoop(1.f / 30);
    return 0;
}
