/*
 * Connects the room windows to the shared tables through which other features open them.
 * installRooms builds no window: it stores makers that create one on request and give null when
 * its set-up fails. The team panel's answers are registered separately, during static
 * initialisation, and so do not wait for installRooms.
 */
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
    // A reference to the shared table, so the assignments below change what other callers see.
    auto& w = ui::neighbours::RoomWindows::get();
    w.createRoomHUD = [](ui::neighbours::OpenedIn<CreateRoomHUD> in, int type, uint64_t mapId) -> engine::Node* {
        return ui::neighbours::openWindow<CreateRoomHUD>(
            in.get(),
            [](int kind, uint64_t map) -> CreateRoomHUD* {
                CreateRoomHUD* hud = CreateRoomHUD::create();
                // Kind 1 opens the Workshop page; 0, 2 or another value opens Official.
                const auto page = kind == 1 ? CreateRoomHUD::Workshop : CreateRoomHUD::Official;
                return hud != nullptr && hud->initLayer(page, map) ? hud : nullptr;
            },
            type, mapId);
    };
    w.createBattleLobby = []() -> engine::Node* {
        return ui::neighbours::openWindow<CreateBattleLobby>(nullptr, []() -> CreateBattleLobby* {
            CreateBattleLobby* lobby = CreateBattleLobby::create();
            return lobby != nullptr && lobby->initLayer() ? lobby : nullptr;
        });
    };
    // Unlike the two makers above, this one only constructs the panel and does not call initLayer.
    ui::neighbours::teamPanelMaker() = []() -> ui::neighbours::TeamPanel* { return new CreateTeamComponentView(); };
}

void uninstallRooms() {
    // Removal goes by name, so these strings must stay in step with the names the makers are
    // registered under.
    ui::neighbours::RoomMakers::remove("CreateCustomTeam");
    ui::neighbours::RoomMakers::remove("CreateCustomTeam2");
    // Assigning a fresh table resets all its entries, not just the two set by installRooms.
    ui::neighbours::RoomWindows::get() = ui::neighbours::RoomWindows();
    ui::neighbours::teamPanelMaker() = nullptr;
}

}  // namespace rooms
