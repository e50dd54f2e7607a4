#pragma once

// The lobby's neighbours, reached the same way by every part of MainScene.

#include "data/Neighbours.h"
#include "ui/lobby/MainScene.h"
#include "ui/neighbours/LobbyFeatureCalls.h"
#include "ui/neighbours/LobbyStoreCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/scene/SceneManager.h"
#include "util/Neighbour.h"

namespace lobby {

inline ui::neighbours::LobbyFeatureCalls& features() {
    return ui::neighbours::Neighbour<ui::neighbours::LobbyFeatureCalls>::get();
}
inline ui::neighbours::LobbyStoreCalls& stores() {
    return ui::neighbours::Neighbour<ui::neighbours::LobbyStoreCalls>::get();
}
inline data::WorkshopNeighbour& workshop() { return korvo_util::Neighbour<data::WorkshopNeighbour>::get(); }
// The lobby scene when it is the running one, else null.
inline MainScene* currentLobby() { return dynamic_cast<MainScene*>(SceneManager::Instance()->getMainScene()); }

}  // namespace lobby
