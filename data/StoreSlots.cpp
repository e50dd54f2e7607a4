/*
 * Keeps no pointer of its own: getter, setter and remover all go to the one Neighbour seam held
 * for SceneManagerSlot.
 */
#include "data/StoreSlots.h"

#include "util/Neighbour.h"

namespace data {

SceneManagerSlot& StoreSlots::sceneManager() { return korvo_util::Neighbour<SceneManagerSlot>::get(); }
void StoreSlots::setSceneManager(SceneManagerSlot* slot) {
    korvo_util::Neighbour<SceneManagerSlot>::install(slot);
}
void StoreSlots::removeSceneManager(SceneManagerSlot* slot) {
    korvo_util::Neighbour<SceneManagerSlot>::remove(slot);
}

}  // namespace data
