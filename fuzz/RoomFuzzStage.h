#pragma once
// What the room fuzz targets share: a 1334 × 750 stage over the game's resources with the
// event system and the message registry up, rooms built once on it from their layouts, and
// the three messages every team room hears.
#include <string>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/FileUtils.h"
#include "events/LogicEventSystem.h"
#include "fuzz/FuzzSupport.h"
#include "protocol/PtoRegistry.h"
#include "room/room.pb.h"

namespace roomfuzz {

// Once per process: the scene returned stays the running one.
inline engine::Scene* stage() {
    fuzzsupport::quietLogs();
    static LogicEventSystem events;
    pto::PtoRegistry::initRegistry();
    engine::FileUtils::getInstance().setResourceRoot(std::string(TRESK_SOURCE_DIR) + "/res");
    auto& d = engine::Director::getInstance();
    d.setFrameSize(1334, 750);
    d.setDesignResolutionSize(1334, 750, engine::ResolutionPolicy::ShowAll);
    engine::Scene* scene = engine::Scene::create();
    fuzzsupport::launch(scene);
    d.mainLoop(0.f);
    return scene;
}

// The room under this name, built from its layout when the scene has none (a room that
// closed itself is built again).
template <class Room>
void ensureRoom(engine::Scene* scene, const char* name, const pto::room::SGroupOpen& open) {
    if (scene->getChildByName(name) != nullptr) return;
    Room* room = Room::create();
    if (room == nullptr) __builtin_trap();
    room->initLayer(&open, Room::kLayout);
    scene->addChild(room, 0, name);
}

// The bytes decoded as kind 0 SGroupMemberInfo, 1 SErrorCode or 2 SSetBetItem and fired
// as that message's event; bytes that do not decode fire nothing.
inline void fireRoomMessage(int kind, const std::string& bytes) {
    auto* events = Singleton<LogicEventSystem>::ms_Singleton;
    switch (kind) {
    case 0: {
        pto::room::SGroupMemberInfo m;
        if (!m.ParseFromString(bytes)) return;
        GroupMemberInfoEventArgs a;
        a.message = &m;
        events->GroupMemberInfo.FireEvent(engine::doors::key(), a);
        return;
    }
    case 1: {
        pto::room::SErrorCode m;
        if (!m.ParseFromString(bytes)) return;
        PointEventArgs a;
        a.pointer = &m;
        events->TeamErrorCode.FireEvent(engine::doors::key(), a);
        return;
    }
    default: {
        pto::room::SSetBetItem m;
        if (!m.ParseFromString(bytes)) return;
        PointEventArgs a;
        a.pointer = &m;
        events->SetBetItem.FireEvent(engine::doors::key(), a);
        return;
    }
    }
}

}  // namespace roomfuzz
