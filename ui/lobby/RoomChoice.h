#pragma once

// The room window the lobby makes on the server's group answer, by the room's map: its room
// type, map kind, map type and id, and the lobby's layout (the new one shows the plain team
// rooms in its own panel). Asked by the lobby's answer and by whatever must know what it makes.

#include "mapinfo/SMapInfo.h"

namespace lobby {

struct RoomChoice {
    enum Action { kNone, kWindow, kPanel, kGroupMatchUp, kWorkshopWindow };
    Action action = kNone;
    const char* className = nullptr;
    const char* layout = nullptr;
    int z = 0;
};

RoomChoice chooseRoom(const SMapInfo& map, bool newLayout);

}  // namespace lobby
