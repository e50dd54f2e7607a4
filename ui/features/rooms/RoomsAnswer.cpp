#include "ui/features/rooms/RoomsAnswer.h"

#include "ui/neighbours/TeamRoomCalls.h"
#include "ui/features/rooms/CreateBattleLobby.h"
#include "ui/features/rooms/CreateCustomTeam.h"
#include "ui/features/rooms/CreateCustomTeam2.h"
#include "ui/features/rooms/CreateRoomHUD.h"
#include "ui/features/teamroom/CreateTeamComponentView.h"
#include "ui/neighbours/WindowOpening.h"

namespace rooms {

namespace {

// The lobby's team panel answers what the lobby asks of it, for as long as it lives (the
// ledger cannot tell when).
[[maybe_unused]] const bool g_teamPanelSeam = korvo_util::seams::answeredWhile(
    typeid(ui::neighbours::TeamPanel), "CreateTeamComponentView", nullptr, {
    SEAM_ANSWERS(CreateTeamComponentView, initLayer),
    SEAM_ANSWERS(CreateTeamComponentView, groupOpenCallback),
    SEAM_ANSWERS(CreateTeamComponentView, resetInitView),
    SEAM_ANSWERS(CreateTeamComponentView, resetTeamExistTime),
    SEAM_ANSWERS(CreateTeamComponentView, setNewSelectHeroFlag),
    SEAM_ANSWERS(CreateTeamComponentView, updateSelfModel),
    SEAM_ANSWERS(CreateTeamComponentView, updateSelfGroupUpdate),
    SEAM_ANSWERS(CreateTeamComponentView, showYulePoint),
    SEAM_ANSWERS(CreateTeamComponentView, freshSelfInfo),
    SEAM_ANSWERS(CreateTeamComponentView, playGame),
    SEAM_ANSWERS(CreateTeamComponentView, initBox),
    SEAM_ANSWERS(CreateTeamComponentView, updateBoxRestTime),
});

}  // namespace

void installRooms() {
    CreateCustomTeam::registerRoomMaker();
    CreateCustomTeam2::registerRoomMaker();
    auto& w = ui::neighbours::RoomWindows::get();
    w.createRoomHUD = [](int type, uint64_t mapId) -> engine::Node* {
        CreateRoomHUD* hud = ui::neighbours::openWindow<CreateRoomHUD>(nullptr, [] { return CreateRoomHUD::create(); });
        if (hud == nullptr) return nullptr;
        const auto page = type == 1 ? CreateRoomHUD::Workshop : CreateRoomHUD::Official;
        return hud->initLayer(page, mapId) ? hud : nullptr;
    };
    w.createBattleLobby = []() -> engine::Node* {
        CreateBattleLobby* lobby = ui::neighbours::openWindow<CreateBattleLobby>(nullptr, [] { return CreateBattleLobby::create(); });
        if (lobby == nullptr) return nullptr;
        return lobby->initLayer() ? lobby : nullptr;
    };
    ui::neighbours::teamPanelMaker() = []() -> ui::neighbours::TeamPanel* { return new CreateTeamComponentView(); };
}

void uninstallRooms() {
    ui::neighbours::RoomMakers::remove("CreateCustomTeam");
    ui::neighbours::RoomMakers::remove("CreateCustomTeam2");
    ui::neighbours::RoomWindows::get() = ui::neighbours::RoomWindows();
    ui::neighbours::teamPanelMaker() = nullptr;
}

}  // namespace rooms
