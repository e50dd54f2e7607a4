// The lobby against hostile bytes: the input after one control byte is decoded as one of the
// room messages the lobby handles (a room opening, an error code, a match or observe start, an
// invitation) and handed to a fixture lobby the way the team store and the connection do, or
// read as a GM command line. The lobby then runs a few frames.
//
// Input: [kind] then the bytes. Kind mod 6: 0 SGroupOpen, 1 SErrorCode, 2 SMatchStart,
// 3 SMatchObserveStart, 4 SGroupInvite, 5 a GM command line.

#include <cstddef>
#include <cstdint>
#include <string>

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
    MainScene* lobby = fuzzsupport::enteredLobby();
    if (lobby == nullptr) __builtin_trap();  // the lobby must enter
    return lobby;
}

template <class M>
void toHandler(const std::string& bytes) {
    M m;
    if (!m.ParseFromString(bytes)) return;
    auto reg = LogicNet::Instance()->m_invoker.current(engine::doors::key(), zeph::net::ProtocolMap::idOf<M>());
    if (!reg.handler) return;
    auto view = pto::StockMessage<M>::borrow(m);
    (*reg.handler)(&view, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static MainScene* first = setUp();
    (void)first;
    if (size < 1) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    MainScene* lobby = fuzzsupport::enteredLobby();
    if (lobby == nullptr) return 0;
    auto* events = Singleton<LogicEventSystem>::ms_Singleton;
    switch (data[0] % 6) {
        case 0: {
            pto::room::SGroupOpen m;
            if (!m.ParseFromString(bytes)) break;
            GroupOpenEventArgs a;
            a.message = &m;
            events->GroupOpen.FireEvent(engine::doors::key(), a);
            break;
        }
        case 1: {
            pto::room::SErrorCode m;
            if (!m.ParsePartialFromString(bytes)) break;
            PointEventArgs a;
            a.pointer = &m;
            events->TeamErrorCode.FireEvent(engine::doors::key(), a);
            break;
        }
        case 2: toHandler<pto::room::SMatchStart>(bytes); break;
        case 3: toHandler<pto::room::SMatchObserveStart>(bytes); break;
        case 4: {
            pto::room::SGroupInvite m;
            if (!m.ParsePartialFromString(bytes)) break;
            GroupInviteEventArgs a;
            a.message = &m;
            events->GroupInvite.FireEvent(engine::doors::key(), a);
            break;
        }
        default: {
            const GmCommand c = GmCommand::parse(bytes);
            if (c.kind == GmCommand::kBattleNet && !c.address.empty() && (c.port < 1 || c.port > 65535)) __builtin_trap();
            break;
        }
    }
    for (int i = 0; i < 3; ++i) engine::Director::getInstance().mainLoop(1.f / 30.f);
    return 0;
}
