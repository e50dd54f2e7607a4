#pragma once

// What the PvE world map asks of the lobby and the scene manager, which sit above the feature
// screens: whether the running scene is the lobby, the lobby's match request for a PvE map,
// and the lobby's return marker (4 brings the player back to the world map after the battle).
// The default is no lobby: nothing is sent and the marker stays.

#include "util/Seams.h"

namespace ui::neighbours {

class WorldMapCalls {
public:
    virtual ~WorldMapCalls() = default;
    // SceneManager::getMainScene() gives the running lobby.
    virtual bool inLobby() { SEAM_DEFAULT(); return false; }
    // MainScene::sendCMatchUp(mapId, multiplier): true when queued; a refused request shows
    // the lobby's own tip.
    virtual bool sendMatchUp(int mapId, int awardMultiplier) { SEAM_DEFAULT(); return false; }
    // SceneManager::m_iLobbyReturnTarget.
    virtual void setLobbyReturnTarget(int target) { SEAM_DEFAULT(); }
};

}  // namespace ui::neighbours
