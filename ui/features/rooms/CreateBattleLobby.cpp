/*
 * Shows a chooser of game modes and asks the lobby for a team room on the chosen one. Each mode
 * cell carries its map id as its node tag, so initLayer, the cell taps and setMode all work in map
 * ids, and selectedModeMapId is the choice the create button reads. initLayer has to run first,
 * since cell finds nothing until the layout is loaded. The window leaves through removeSelf: on
 * close, on the back key, or once the lobby takes the request.
 */
#include "ui/features/rooms/CreateBattleLobby.h"

#include <algorithm>

#include "mapinfo/SMapInfo.h"
#include "config/fight/GameModeRecords.h"
#include "data/clock/CTimeMgr.h"
#include "engine/base/Log.h"
#include "engine/ui/Text.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/ConfirmRecheck.h"
#include "ui/common/HelpFunc.h"
#include "ui/features/matchflow/MatchFlowCommon.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/Neighbour.h"

bool CreateBattleLobby::initLayer() {
    lobbyRootNode = HelpFunc::CreateUINode(kLayout, true);
    if (lobbyRootNode == nullptr) {
        engine::log("CreateBattleLobby: %s does not load\n", kLayout);
        return false;
    }
    addChild(lobbyRootNode, 0, kRootName);
    matchflow::bind(lobbyRootNode, "Root/Btn_Close", [this](engine::Ref* s, TouchType t) { onClickCloseButton(s, t); });
    matchflow::bind(lobbyRootNode, "Root/Btn_Yes", [this](engine::Ref* s, TouchType t) { onClickCreateButton(s, t); });
    for (int k = 1; k <= kModeCells; ++k) {
        engine::Node* c = cell(k);
        if (c == nullptr) continue;
        if (auto* w = dynamic_cast<engine::ui::Widget*>(c))
            w->addTouchEventListener([this](engine::Ref* s, TouchType t) { onClickGameModeButton(s, t); });
        SMapInfo map(c->getTag());
        if (map.gameOpenConfig() != nullptr)
            if (auto* tips = dynamic_cast<engine::ui::Text*>(c->getChildByName("Tips")))
                tips->setString(map.gameOpenConfig()->Introduction);
    }
    // The first cell is chosen at the start, so the create button has a map to ask for. Without
    // that cell selectedModeMapId stays -1 until a tap.
    if (engine::Node* first = cell(1)) setMode(first->getTag());
    ui::common::addBackKeyListener(this, [this] { removeSelf(); });
    return true;
}

engine::Node* CreateBattleLobby::cell(int k) const {
    return lobbyRootNode != nullptr ? lobbyRootNode->getChildByPath("Root/Cell_" + std::to_string(k)) : nullptr;
}

void CreateBattleLobby::setMode(int mapId) {
    if (mapId == selectedModeMapId) return;
    selectedModeMapId = mapId;
    // One pass sets both the new and the previous cell, so the old choice loses its mark and tips
    // here too. An id that matches no cell is still stored and leaves them all unmarked.
    for (int k = 1; k <= kModeCells; ++k) {
        engine::Node* c = cell(k);
        if (c == nullptr) continue;
        const bool on = c->getTag() == mapId;
        matchflow::setVisible(c, "Select", on);
        matchflow::setVisible(c, "Tips", on);
    }
}

void CreateBattleLobby::onClickGameModeButton(engine::Ref* sender, TouchType type) {
    if (type != TouchType::Ended) return;
    if (auto* c = dynamic_cast<engine::Node*>(sender)) setMode(c->getTag());
}

void CreateBattleLobby::onClickCreateButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    const int mapId = selectedModeMapId;
    // Open as the clock's store lists it at the press, and the player is told when it is not.
    if (!ui::common::confirmHolds(this, [mapId]() -> std::string {
            const auto& open = CTimeMgr::Instance()->mapOpenInfos;
            const bool listed = std::any_of(open.begin(), open.end(), [mapId](const SOpenInfo& o) { return o.mapId == mapId; });
            return listed ? "" : "the mode is not open now: no room is made";
        }))
        return;
    auto& lobby = korvo_util::Neighbour<ui::neighbours::LobbyMatchCalls>::get();
    if (!lobby.isLobbyScene()) return;
    // A refused request keeps the window, with the not-sent tip.
    if (!lobby.createGroupTeam(mapId, std::string())) {
        matchflow::tipText(matchflow::kTextNotSent);
        return;
    }
    removeSelf();
}

void CreateBattleLobby::onClickCloseButton(engine::Ref*, TouchType type) {
    if (type == TouchType::Ended) removeSelf();
}

void CreateBattleLobby::removeSelf() {
    // Removal from the parent can drop the last reference to the window, so this one keeps it
    // alive until the function returns. The object may be gone after that, so callers touch no
    // member after removeSelf.
    engine::RefPtr<CreateBattleLobby> keep(this);
    removeFromParentAndCleanup(true);
}
