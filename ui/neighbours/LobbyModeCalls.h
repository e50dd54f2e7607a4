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
    // (The extra modes, the world map, the live list and the creator page open whole through
    // WindowMakers::open.)
    // PlayerInfoPopUpPanel::initMapInfo(mapId) then showPanel(0); false when it could not be built.
    virtual bool initPublishTip(engine::Node* panel, int64_t mapId) { SEAM_DEFAULT(); return true; }
};

}  // namespace ui::neighbours
