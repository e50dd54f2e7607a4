// The red-packet, three-hero and battle-royale rooms against hostile server messages: the
// first byte picks the room (byte % 3) and the message (byte / 3 % 3: SGroupMemberInfo,
// SErrorCode, SSetBetItem); the rest is decoded as that message and handled by the team store,
// whose event reaches the room opened from its layout, which then runs a frame.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Director.h"
#include "fuzz/RoomFuzzStage.h"
#include "room/room.pb.h"
#include "ui/features/teamroom/CreateTeamRedPacket.h"
#include "ui/features/teamroom/CreateTeamThreeHero.h"
#include "ui/features/teamroom/CreateTeam_PUBG.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::Scene* scene = roomfuzz::stage();
    if (size < 1) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    pto::room::SGroupOpen open;
    open.set_groupid(1);
    open.mutable_mapinfo()->mutable_systemmapinfo()->set_mapid(CreateTeamRedPacket::kMapId);
    // Every room hears every event: the one picked only decides which is rebuilt first.
    switch (data[0] % 3) {
        case 0:
            roomfuzz::ensureRoom<CreateTeamRedPacket>(scene, "RedPacket", open);
            break;
        case 1:
            roomfuzz::ensureRoom<CreateTeamThreeHero>(scene, "ThreeHero", open);
            break;
        default:
            roomfuzz::ensureRoom<CreateTeam_PUBG>(scene, "PUBG", open);
            break;
    }
    roomfuzz::fireRoomMessage(data[0] / 3 % 3, bytes);
    engine::Director::getInstance().mainLoop(1.f / 30);
    return 0;
}
