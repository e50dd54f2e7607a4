#include "ui/features/roomlobby/RoomLobbyAnswer.h"

#include "ui/features/roomlobby/GameLobby.h"
#include "ui/neighbours/MatchScreensCalls.h"

namespace roomlobby {

void installRoomLobby() {
    // The room lobby opens whole: it builds itself as it comes.
    ui::neighbours::WindowMakers::installOpening<GameLobby>([]() -> engine::Node* { return GameLobby::create(); });
}

void uninstallRoomLobby() { ui::neighbours::WindowMakers::remove("GameLobby"); }

}  // namespace roomlobby
