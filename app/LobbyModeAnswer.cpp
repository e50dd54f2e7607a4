#include "app/Answers.h"

#include "ui/features/profile/SpectatorHUD.h"
#include "ui/features/pveworld/WorldMapView.h"
#include "ui/features/season/SelectGame_ExtraPlay.h"
#include "ui/neighbours/LobbyModeCalls.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "workshop/screens/CreativePlayerInfoView.h"
#include "workshop/screens/PlayerInfoPopUpPanel.h"

namespace app {

namespace {

// The lobby's mode windows as it drives them; the live list is the one built so far.
class LobbyModeAnswer : public ui::neighbours::LobbyModeCalls {
public:
    bool initPublishTip(engine::Node* panel, int64_t mapId) override {
        auto* popup = dynamic_cast<PlayerInfoPopUpPanel*>(panel);
        if (popup == nullptr || popup->rootNode == nullptr) return false;
        // The lobby reads the id as a signed number; a negative one names no map.
        popup->initMapInfo(mapId > 0 ? static_cast<uint64_t>(mapId) : 0);
        popup->showPanel(PlayerInfoPopUpPanel::PANEL_DYNAMIC);
        return true;
    }
};

LobbyModeAnswer g_lobbyModes;

}  // namespace

void installLobbyModeAnswer() {
    namespace kind = ui::neighbours::kind;
    ui::neighbours::Neighbour<ui::neighbours::LobbyModeCalls>::install(&g_lobbyModes);
    // The extra modes and the world map open whole, built by themselves.
    ui::neighbours::WindowMakers::installOpening<SelectGame_ExtraPlay>([]() -> engine::Node* {
        SelectGame_ExtraPlay* modes = SelectGame_ExtraPlay::create();
        return modes != nullptr && modes->initLayer() && modes->root() != nullptr ? modes : nullptr;
    });
    // The creator page opens whole on a tab: the own (flag) or a named creator's page. The id is
    // among its arguments, so a page made again from them shows the same creator.
    ui::neighbours::WindowMakers::installOpening<CreativePlayerInfoView, kind::Plain, kind::WindowTab,
                                                 kind::CreatorId>(
        [](bool flag, int id, const std::string& creator) -> engine::Node* {
            CreativePlayerInfoView* page = CreativePlayerInfoView::create();
            if (page == nullptr || page->rootNode == nullptr) return nullptr;
            page->initUI(flag, id, creator);
            return page;
        });
    ui::neighbours::WindowMakers::install<PlayerInfoPopUpPanel>([]() -> engine::Node* { return PlayerInfoPopUpPanel::create(); });
    ui::neighbours::WindowMakers::installOpening<WorldMapView>([]() -> engine::Node* {
        WorldMapView* map = WorldMapView::create();
        return map != nullptr && map->initLayer() ? map : nullptr;
    });
    // The live list opens whole, shown.
    ui::neighbours::WindowMakers::installOpening<SpectatorHUD>([]() -> engine::Node* {
        SpectatorHUD* live = SpectatorHUD::create();
        if (live == nullptr) return nullptr;
        live->show();
        return live->root() != nullptr ? live : nullptr;
    });
}
void uninstallLobbyModeAnswer() {
    ui::neighbours::WindowMakers::remove(SelectGame_ExtraPlay::kClassName);
    ui::neighbours::WindowMakers::remove(CreativePlayerInfoView::kClassName);
    ui::neighbours::WindowMakers::remove(PlayerInfoPopUpPanel::kClassName);
    ui::neighbours::WindowMakers::remove(WorldMapView::kClassName);
    ui::neighbours::Neighbour<ui::neighbours::LobbyModeCalls>::remove(&g_lobbyModes);
}

}  // namespace app
