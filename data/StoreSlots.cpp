#include "data/StoreSlots.h"

#include "util/Neighbour.h"

namespace data {

// The lobby slot is the current lobby: its installed answer, null while the lobby is not
// current, and never a do-nothing scene (no get()). Held as a seam so the ledger sees what
// answers it; a lobby that enters takes the slot over from one that has not yet left.
LobbySlot* StoreSlots::lobby() { return korvo_util::Neighbour<LobbySlot>::installed(); }
void StoreSlots::setLobby(LobbySlot* slot) { korvo_util::Neighbour<LobbySlot>::swap(slot); }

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
