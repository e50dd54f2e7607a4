/*
 * Shows the popup of a newly obtained card, one at a time and in the lobby scene. showEnhanceGet
 * shows a card at once or, while cardPopupsShown is above zero, puts it in getQueue;
 * showNextEnhanceGet takes the queue up again when that count is back at zero.
 */
#include "data/enhance/CEnhanceMgr.h"

#include <algorithm>

#include "config/skill/EnhanceRecords.h"
#include "data/Neighbours.h"
#include "data/StoreSlots.h"
#include "data/StoreNotices.h"
#include "data/WindowNotices.h"
#include "engine/base/DoorKeyRing.h"

using Record = SEnhanceInfoWithConfig;

// ---------------------------------------------------------------- card-obtained popups

void CEnhanceMgr::cardPopupShown(bool shown) { cardPopupsShown = std::max(cardPopupsShown + (shown ? 1 : -1), 0); }

void CEnhanceMgr::showEnhanceGet(int id, bool repeat) {
    if (data::Neighbour<data::SuperBoxCalls>::get().isSuperBoxOpen()) return;
    if (data::StoreSlots::sceneType() != data::kSceneLobby) return;
    if (cardPopupsShown > 0) {
        // A card already waiting is not queued twice unless the call is marked repeat: with 7
        // waiting, a plain 7 is dropped and a repeated 7 joins the end.
        if (!repeat && std::any_of(getQueue.begin(), getQueue.end(), [id](const auto& q) { return q.first == id; }))
            return;
        getQueue.emplace_back(id, repeat);
        return;
    }
    showPopup(id, repeat);
}

bool CEnhanceMgr::showPopup(int id, bool repeat) {
    const Record* r = FindEnhanceInfoByID(id);
    if (r == nullptr || r->config == nullptr) {
        engine::log("CEnhanceMgr: no record of card %d; its popup is dropped", id);
        return false;
    }
    const int t = r->config->CardType;
    const bool pet = t == kPetType || t == kPetPopupType;
    // Raised before the post because the notice carries the new count, and taken back below if the
    // post fails.
    if (pet) ++newPetShowCount;
    if (!data::StoreNotices<data::CardPopupNotice>::post(engine::doors::key(), {r->config->Id, pet, newPetShowCount, !repeat})) {
        if (pet) --newPetShowCount;
        engine::log("CEnhanceMgr: the popup of card %d could not be made; dropped", id);
        return false;
    }
    return true;
}

void CEnhanceMgr::showNextEnhanceGet() {
    if (data::StoreSlots::sceneType() != data::kSceneLobby) return;
    // A popup still on the screen (one calling while it dies) keeps the queue as it is.
    if (cardPopupsShown > 0) return;
    pumpQueue();
}

void CEnhanceMgr::pumpQueue() {
    while (!getQueue.empty()) {
        if (data::Neighbour<data::SuperBoxCalls>::get().isSuperBoxOpen()) return;
        const auto [id, repeat] = getQueue.front();
        // Taken out before it is shown, so a card whose popup fails is gone and the loop tries the
        // next one.
        getQueue.pop_front();
        if (showPopup(id, repeat)) return;
    }
}
