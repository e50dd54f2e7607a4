#include "app/Answers.h"

#include "ui/lobby/MainScene.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/WorldMapCalls.h"
#include "ui/scene/SceneManager.h"

namespace app {

namespace {

// The world map's match request and return marker, on the lobby and the scene manager.
class WorldMapAnswer : public ui::neighbours::WorldMapCalls {
public:
    bool inLobby() override { return SceneManager::Instance()->getMainScene() != nullptr; }
    bool sendMatchUp(int mapId, int awardMultiplier) override {
        return MainScene::sendCMatchUp(mapId, awardMultiplier);
    }
    void setLobbyReturnTarget(int target) override { SceneManager::Instance()->m_iLobbyReturnTarget = target; }
};

WorldMapAnswer g_worldMap;

}  // namespace

void installWorldMapAnswer() { ui::neighbours::Neighbour<ui::neighbours::WorldMapCalls>::install(&g_worldMap); }
void uninstallWorldMapAnswer() { ui::neighbours::Neighbour<ui::neighbours::WorldMapCalls>::remove(&g_worldMap); }

}  // namespace app
