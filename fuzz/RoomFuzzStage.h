#pragma once
// What the room fuzz targets share: a 1334 × 750 stage over the game's resources with the
// event system, the message registry and the team store up, the stores' sends taken by a
// connection that drops them (the server these messages come from is connected), rooms opened
// on it from their layouts as the lobby opens them on a group's opening, and the three messages
// every team room hears, handled by the team store as the connection dispatches them.
#include <string>

#include "data/LogicLink.h"
#include "data/team/CTeamMgr.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/FileUtils.h"
#include "events/LogicEventSystem.h"
#include "fuzz/FuzzSupport.h"
#include "protocol/PtoRegistry.h"
#include "room/room.pb.h"
#include "ui/neighbours/WindowOpening.h"

namespace roomfuzz {

// Once per process: the scene returned stays the running one.
inline engine::Scene* stage() {
    fuzzsupport::quietLogs();
    static LogicEventSystem events;
    pto::PtoRegistry::initRegistry();
    CTeamMgr::Instance();
    data::LogicLink::setSendSink([](int, const google::protobuf::MessageLite&) {});
    engine::FileUtils::getInstance().setResourceRoot(std::string(TRESK_SOURCE_DIR) + "/res");
    auto& d = engine::Director::getInstance();
    d.setFrameSize(1334, 750);
    d.setDesignResolutionSize(1334, 750, engine::ResolutionPolicy::ShowAll);
    engine::Scene* scene = engine::Scene::create();
    fuzzsupport::launch(scene);
    d.mainLoop(0.f);
    return scene;
}

// The room under this name, opened from its layout when the scene has none (a room that
// closed itself is opened again), as the lobby's notice of a group's opening opens it.
template <class Room>
void ensureRoom(engine::Scene* scene, const char* name, const pto::room::SGroupOpen& open) {
    if (scene->getChildByName(name) != nullptr) return;
    tresk::testsupport::asNoticeTo(scene->windowName(), [&] {
        engine::Node* room = ui::neighbours::openAsWindow(ui::neighbours::windowClassName<Room>(), [&]() -> engine::Node* {
            Room* made = Room::create();
            if (made != nullptr) made->initLayer(&open, Room::kLayout);
            return made;
        });
        if (room == nullptr) __builtin_trap();
        scene->addChild(room, 0, name);
    });
}

// The bytes decoded as kind 0 SGroupMemberInfo, 1 SErrorCode or 2 SSetBetItem and handled by
// the team store, which fires that message's event; bytes that do not decode do nothing.
inline void fireRoomMessage(int kind, const std::string& bytes) {
    switch (kind) {
    case 0: {
        pto::room::SGroupMemberInfo m;
        if (m.ParseFromString(bytes)) fuzzsupport::handled(m);
        return;
    }
    case 1: {
        pto::room::SErrorCode m;
        if (m.ParseFromString(bytes)) fuzzsupport::handled(m);
        return;
    }
    default: {
        pto::room::SSetBetItem m;
        if (m.ParseFromString(bytes)) fuzzsupport::handled(m);
        return;
    }
    }
}

}  // namespace roomfuzz
