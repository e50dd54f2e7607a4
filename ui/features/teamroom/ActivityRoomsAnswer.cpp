/*
 * Fills two registries at start-up: the rooms add their own makers, and the two mode windows get
 * makers here that create, lay out and return a window. Uninstalling takes the same entries out by
 * class name.
 */
#include "ui/features/teamroom/ActivityRoomsAnswer.h"

#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/TeamRoomCalls.h"
#include "ui/features/teamroom/CreateTeamEntertainmentMode.h"
#include "ui/features/teamroom/CreateTeamRedPacket.h"
#include "ui/features/teamroom/CreateTeamSwitchGameMode.h"
#include "ui/features/teamroom/CreateTeamThreeHero.h"
#include "ui/features/teamroom/CreateTeam_PUBG.h"

namespace rooms {

void installActivityRooms() {
    CreateTeamRedPacket::registerRoomMaker();
    CreateTeamThreeHero::registerRoomMaker();
    CreateTeam_PUBG::registerRoomMaker();
    // Whole on nothing: the panel adds the window as it comes, and a copy opens as it did.
    ui::neighbours::WindowMakers::installOpening<CreateTeamSwitchGameMode>([]() -> engine::Node* {
        // A failed create passes through as null; initLayer runs here, so the opener receives a
        // window already laid out.
        CreateTeamSwitchGameMode* w = CreateTeamSwitchGameMode::create();
        if (w != nullptr) w->initLayer();
        return w;
    });
    ui::neighbours::WindowMakers::installOpening<CreateTeamEntertainmentMode>([]() -> engine::Node* {
        CreateTeamEntertainmentMode* w = CreateTeamEntertainmentMode::create();
        if (w != nullptr) w->initLayer();
        return w;
    });
}

void uninstallActivityRooms() {
    // Removal goes by name, so a room registered above needs its class name here too, or its maker
    // stays behind.
    for (const char* name : {CreateTeamRedPacket::kClassName, CreateTeamThreeHero::kClassName, CreateTeam_PUBG::kClassName})
        ui::neighbours::RoomMakers::remove(name);
    ui::neighbours::WindowMakers::remove(CreateTeamSwitchGameMode::kClassName);
    ui::neighbours::WindowMakers::remove(CreateTeamEntertainmentMode::kClassName);
}

}  // namespace rooms
