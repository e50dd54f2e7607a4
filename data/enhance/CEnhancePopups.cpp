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

void CEnhanceMgr::showEnhanceGet(int id, bool repeat) {
    if (data::Neighbour<data::SuperBoxCalls>::get().isSuperBoxOpen()) return;
    data::LobbySlot* lobby = data::StoreSlots::currentLobby();
    if (lobby == nullptr) return;
    if (lobby->hasChild(kPopupName)) {
        if (!repeat && std::any_of(getQueue.begin(), getQueue.end(), [id](const auto& q) { return q.first == id; }))
            return;
        getQueue.emplace_back(id, repeat);
        return;
    }
    showPopup(id, repeat);
}

bool CEnhanceMgr::showPopup(int id, bool repeat) {
    data::LobbySlot* lobby = data::StoreSlots::currentLobby();
    const Record* r = FindEnhanceInfoByID(id);
    if (lobby == nullptr || r == nullptr || r->config == nullptr) {
        engine::log("CEnhanceMgr: no record of card %d; its popup is dropped", id);
        return false;
    }
    const int t = r->config->CardType;
    const bool pet = t == kPetType || t == kPetPopupType;
    if (pet) ++newPetShowCount;
    if (!data::StoreNotices<data::CardPopupNotice>::post(engine::doors::key(), {r->config->Id, pet, newPetShowCount, !repeat})) {
        if (pet) --newPetShowCount;
        engine::log("CEnhanceMgr: the popup of card %d could not be made; dropped", id);
        return false;
    }
    // The next entry comes once this popup has left the lobby, however it leaves.
    lobby->schedule([] {
        if (s_pInstance != nullptr) {
            s_pInstance->showNextEnhanceGet();
        } else if (data::LobbySlot* now = data::StoreSlots::currentLobby()) {
            now->unschedule("CEnhanceMgr::popups");
        }
    }, kPopupPollInterval, "CEnhanceMgr::popups");
    return true;
}

void CEnhanceMgr::showNextEnhanceGet() {
    data::LobbySlot* lobby = data::StoreSlots::currentLobby();
    if (lobby == nullptr) return;
    // A popup still on the lobby (one calling while it dies) keeps the queue as it is.
    if (lobby->hasChild(kPopupName)) return;
    if (getQueue.empty()) {
        lobby->unschedule("CEnhanceMgr::popups");
        return;
    }
    pumpQueue();
}

void CEnhanceMgr::pumpQueue() {
    while (!getQueue.empty()) {
        if (data::Neighbour<data::SuperBoxCalls>::get().isSuperBoxOpen()) return;
        const auto [id, repeat] = getQueue.front();
        getQueue.pop_front();
        if (showPopup(id, repeat)) return;
    }
}
