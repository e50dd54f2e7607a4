// The red-packet, three-hero and battle-royale rooms against hostile server messages: the
// first byte picks the room (byte % 3) and the message (byte / 3 % 3: SGroupMemberInfo,
// SErrorCode, SSetBetItem); the rest is decoded as that message and fired at the room built
// from its layout, which then runs a frame.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Director.h"
#include "engine/base/FileUtils.h"
#include "events/LogicEventSystem.h"
#include "fuzz/FuzzSupport.h"
#include "protocol/PtoRegistry.h"
#include "room/room.pb.h"
#include "ui/rooms/CreateTeamRedPacket.h"
#include "ui/rooms/CreateTeamThreeHero.h"
#include "ui/rooms/CreateTeam_PUBG.h"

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

template <class Room>
void ensure(engine::Scene* scene, const char* name) {
    if (scene->getChildByName(name) != nullptr) return;
    pto::room::SGroupOpen open;
    open.set_groupid(1);
    open.mutable_mapinfo()->mutable_systemmapinfo()->set_mapid(CreateTeamRedPacket::kMapId);
    Room* room = Room::create();
    if (room == nullptr) __builtin_trap();
    room->initLayer(&open, Room::kLayout);
    scene->addChild(room, 0, name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::Scene* scene = setUp();
    if (size < 1) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    // Every room hears every event: the one picked only decides which is rebuilt first.
    switch (data[0] % 3) {
        case 0:
            ensure<CreateTeamRedPacket>(scene, "RedPacket");
            break;
        case 1:
            ensure<CreateTeamThreeHero>(scene, "ThreeHero");
            break;
        default:
            ensure<CreateTeam_PUBG>(scene, "PUBG");
            break;
    }
    auto* events = Singleton<LogicEventSystem>::ms_Singleton;
    switch (data[0] / 3 % 3) {
        case 0: {
            pto::room::SGroupMemberInfo m;
            if (!m.ParseFromString(bytes)) break;
            GroupMemberInfoEventArgs a;
            a.message = &m;
            events->GroupMemberInfo.FireEvent(a);
            break;
        }
        case 1: {
            pto::room::SErrorCode m;
            if (!m.ParseFromString(bytes)) break;
            PointEventArgs a;
            a.pointer = &m;
            events->TeamErrorCode.FireEvent(a);
            break;
        }
        default: {
            pto::room::SSetBetItem m;
            if (!m.ParseFromString(bytes)) break;
            PointEventArgs a;
            a.pointer = &m;
            events->SetBetItem.FireEvent(a);
            break;
        }
    }
    engine::Director::getInstance().mainLoop(1.f / 30);
    return 0;
}
