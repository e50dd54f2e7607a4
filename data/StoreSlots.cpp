#include "data/StoreSlots.h"

#include "util/Neighbour.h"

namespace data {

// The two scene slots are the current scenes: the stores take their installed answer, null
// while that scene is not current, and never a do-nothing scene (no get()). Held as seams so
// the ledger sees what answers them; a scene that enters takes the slot over from one that has
// not yet left, as it always did.
LobbySlot* StoreSlots::lobby() { return korvo_util::Neighbour<LobbySlot>::installed(); }
void StoreSlots::setLobby(LobbySlot* slot) { korvo_util::Neighbour<LobbySlot>::swap(slot); }
SceneSlot* StoreSlots::battleScene() { return korvo_util::Neighbour<SceneSlot>::installed(); }
void StoreSlots::setBattleScene(SceneSlot* slot) { korvo_util::Neighbour<SceneSlot>::swap(slot); }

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
