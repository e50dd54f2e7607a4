// The lobby against hostile bytes: the input after one control byte is decoded as one of the
// room messages the lobby handles (a room opening, an error code, a match or observe start, an
// invitation) and handed to the logic connection's dispatch (the team store's handling, whose
// events the lobby hears, or the lobby's own door), or read as a GM command line. The lobby then
// runs a few frames.
//
// Input: [kind] then the bytes. Kind mod 6: 0 SGroupOpen, 1 SErrorCode, 2 SMatchStart,
// 3 SMatchObserveStart, 4 SGroupInvite, 5 a GM command line.

#include <cstddef>
#include <cstdint>
#include <string>

#include "data/team/CTeamMgr.h"
#include "engine/Director.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/FileUtils.h"
#include "events/LogicEventSystem.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/LobbyFuzzStage.h"
#include "net/Message.h"
#include "net/ini/UpdateIniConfig.h"
#include "session/LogicNet.h"
#include "protocol/PtoRegistry.h"
#include "room/room.pb.h"
#include "ui/lobby/MainScene.h"
#include "ui/scene/SceneManager.h"

namespace {

MainScene* setUp() {
    fuzzsupport::lobbyStage();
    // The team store, whose events the lobby hears for the room messages.
    CTeamMgr::Instance();
    MainScene* lobby = fuzzsupport::enteredLobby();
    if (lobby == nullptr) __builtin_trap();  // the lobby must enter
    return lobby;
}

// The bytes as M, handled as the logic connection dispatches it.
template <class M>
void toHandler(const std::string& bytes) {
    M m;
    if (m.ParseFromString(bytes)) fuzzsupport::handled(m);
}

// The same for messages the server may send with fields missing.
template <class M>
void partialToHandler(const std::string& bytes) {
    M m;
    if (m.ParsePartialFromString(bytes)) fuzzsupport::handled(m);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static MainScene* first = setUp();
    (void)first;
    if (size < 1) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    MainScene* lobby = fuzzsupport::enteredLobby();
    if (lobby == nullptr) return 0;
    switch (data[0] % 6) {
        case 0: toHandler<pto::room::SGroupOpen>(bytes); break;
        case 1: partialToHandler<pto::room::SErrorCode>(bytes); break;
        case 2: toHandler<pto::room::SMatchStart>(bytes); break;
        case 3: toHandler<pto::room::SMatchObserveStart>(bytes); break;
        case 4: partialToHandler<pto::room::SGroupInvite>(bytes); break;
        default: {
            const GmCommand c = GmCommand::parse(bytes);
            if (c.kind == GmCommand::kBattleNet && !c.address.empty() && (c.port < 1 || c.port > 65535)) __builtin_trap();
            break;
        }
    }
    for (int i = 0; i < 3; ++i) engine::Director::getInstance().mainLoop(1.f / 30.f);
    return 0;
}
