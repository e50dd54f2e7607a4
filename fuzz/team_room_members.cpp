// The standard and the betting team rooms against hostile member lists, room codes and stake
// confirmations: the control byte picks the room (bit 2) and the message (the rest modulo 3:
// SGroupMemberInfo, SErrorCode, SSetBetItem); the input after it is decoded as that message and
// fired at the room built from its layout, which then runs a frame.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Director.h"
#include "fuzz/RoomFuzzStage.h"
#include "room/room.pb.h"
#include "ui/features/teamroom/CreateTeam.h"
#include "ui/features/teamroom/CreateTeamActivity.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::Scene* scene = roomfuzz::stage();
    if (size < 1) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    pto::room::SGroupOpen open;
    open.set_groupid(1);
    if ((data[0] & 4) != 0)
        roomfuzz::ensureRoom<CreateTeamActivity>(scene, "Betting", open);
    else
        roomfuzz::ensureRoom<CreateTeam>(scene, "Standard", open);
    roomfuzz::fireRoomMessage((data[0] & ~4) % 3, bytes);
    engine::Director::getInstance().mainLoop(1.f / 30);
    return 0;
}
