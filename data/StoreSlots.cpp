#include "data/StoreSlots.h"

#include "util/Neighbour.h"

namespace data {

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
