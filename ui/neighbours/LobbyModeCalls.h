#pragma once

// The mode windows the lobby opens by class name through WindowMakers ("SelectGame_ExtraPlay",
// "WorldMapView", "SpectatorHUD", and the workshop's "CreativePlayerInfoView" and
// "PlayerInfoPopUpPanel") and the calls it makes on them. The defaults do nothing and
// let the window open.

#include <cstdint>
#include <string>

#include "util/Seams.h"

namespace engine {
class Node;
}

namespace ui::neighbours {

class LobbyModeCalls {
public:
    virtual ~LobbyModeCalls() = default;
    // (The extra modes, the world map and the live list open whole through WindowMakers::open.)
    // CreativePlayerInfoView::initUI(flag, id); false when it could not be built.
    virtual bool initCreativePlayerInfo(engine::Node* view, bool flag, int id) {
        SEAM_DEFAULT();
        return true;
    }
    // The same on a named creator's page (CreativePlayerInfoView::initUI(flag, id, creator)).
    virtual bool initCreativePlayerInfoOf(engine::Node* view, bool flag, int id, const std::string& creator) {
        SEAM_DEFAULT();
        return true;
    }
    // PlayerInfoPopUpPanel::initMapInfo(mapId) then showPanel(0); false when it could not be built.
    virtual bool initPublishTip(engine::Node* panel, int64_t mapId) { SEAM_DEFAULT(); return true; }
};

}  // namespace ui::neighbours
