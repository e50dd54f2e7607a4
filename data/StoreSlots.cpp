#include "data/StoreSlots.h"

namespace data {

namespace {

LobbySlot* g_lobby = nullptr;
SceneSlot* g_battleScene = nullptr;
StoreViews* g_views = nullptr;
SceneManagerSlot* g_sceneManager = nullptr;

}  // namespace

LobbySlot* StoreSlots::lobby() { return g_lobby; }
void StoreSlots::setLobby(LobbySlot* slot) { g_lobby = slot; }
SceneSlot* StoreSlots::battleScene() { return g_battleScene; }
void StoreSlots::setBattleScene(SceneSlot* slot) { g_battleScene = slot; }

StoreViews& StoreSlots::views() {
    static StoreViews none;
    return g_views != nullptr ? *g_views : none;
}
void StoreSlots::setViews(StoreViews* views) { g_views = views; }

SceneManagerSlot& StoreSlots::sceneManager() {
    static SceneManagerSlot none;
    return g_sceneManager != nullptr ? *g_sceneManager : none;
}
void StoreSlots::setSceneManager(SceneManagerSlot* slot) { g_sceneManager = slot; }

}  // namespace data
