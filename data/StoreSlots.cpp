#include "data/StoreSlots.h"

#include "util/Neighbour.h"

namespace data {

namespace {

// The two scene slots are the current scenes, not seams: null while that scene is not current.
LobbySlot* g_lobby = nullptr;
SceneSlot* g_battleScene = nullptr;

}  // namespace

LobbySlot* StoreSlots::lobby() { return g_lobby; }
void StoreSlots::setLobby(LobbySlot* slot) { g_lobby = slot; }
SceneSlot* StoreSlots::battleScene() { return g_battleScene; }
void StoreSlots::setBattleScene(SceneSlot* slot) { g_battleScene = slot; }

StoreViews& StoreSlots::views() { return korvo_util::Neighbour<StoreViews>::get(); }
void StoreSlots::setViews(StoreViews* views) { korvo_util::Neighbour<StoreViews>::install(views); }
void StoreSlots::removeViews(StoreViews* views) { korvo_util::Neighbour<StoreViews>::remove(views); }

SceneManagerSlot& StoreSlots::sceneManager() { return korvo_util::Neighbour<SceneManagerSlot>::get(); }
void StoreSlots::setSceneManager(SceneManagerSlot* slot) {
    korvo_util::Neighbour<SceneManagerSlot>::install(slot);
}
void StoreSlots::removeSceneManager(SceneManagerSlot* slot) {
    korvo_util::Neighbour<SceneManagerSlot>::remove(slot);
}

}  // namespace data
