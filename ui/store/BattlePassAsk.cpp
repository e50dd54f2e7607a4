/*
 * Asks the server for the battle pass data and, when the answer says so, opens the pass window or
 * its purchase window on the lobby. Both windows go through one helper that checks the scene and
 * looks for a window already up. The makers are looked up at the time of opening, so the windows'
 * own code can be installed later than this.
 */
#include "ui/store/BattlePassAsk.h"

#include <optional>

#include "activity/activity.pb.h"
#include "data/StoreSlots.h"
#include "data/battlepass/CBattlePassDataMgr.h"
#include "engine/Director.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSystem.h"
#include "ui/common/Ask.h"
#include "ui/neighbours/BattlePassSlots.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/WindowPlaces.h"
#include "ui/neighbours/WindowsUp.h"

namespace storeview {

namespace {

using BattlePassAnswer = MessageArgs<pto::activity::SBattlePassInfo>;

// The answer names nothing: the oldest ask out takes it.
ui::common::AskKind<BattlePassAnswer>& battlePassAsk() {
    // One kind shared by all asks and built at the first; it must outlive them to match answers to
    // those still out.
    static ui::common::AskKind<BattlePassAnswer> kind(
        "the battle pass", &LogicEventSystem::StoreAnswer,
        [](const BattlePassAnswer&) -> std::optional<ui::common::Answers> { return ui::common::Answers::nothing(); });
    return kind;
}

// The window of that class under `name` on the lobby while it is the running scene, unless one
// is up there already.
void openOnLobby(const ui::neighbours::WindowPlace& place, engine::Node* (*make)(bool), bool returnToPass) {
    if (data::StoreSlots::sceneType() != data::kSceneLobby) return;
    engine::Scene* lobby = engine::Director::getInstance().getRunningScene();
    // The search goes by class name, so opening a window twice leaves the first one up and makes
    // no second.
    if (lobby == nullptr || ui::neighbours::windowUp(place.className, lobby) != nullptr) return;
    if (engine::Node* window = make(returnToPass)) lobby->addChild(window, place.z, place.name);
}

}  // namespace

const ui::neighbours::WindowPlace kPassPlace =
    ui::neighbours::lobbyPlace("CBattlePassView", CBattlePassDataMgr::kPassViewName, CBattlePassDataMgr::kWindowZ);

void openBattlePassView() {
    openOnLobby(
        kPassPlace, [](bool) { return ui::neighbours::WindowMakers::make(kPassPlace.className); }, false);
}

const ui::neighbours::WindowPlace kBuyPassPlace =
    ui::neighbours::lobbyPlace("CBuyPassView", CBattlePassDataMgr::kBuyPassViewName, CBattlePassDataMgr::kWindowZ);

void openBuyBattlePassView(bool returnToPass) {
    openOnLobby(
        kBuyPassPlace,
        [](bool toPass) -> engine::Node* {
            // The slot is empty until the purchase window is installed; a null result then makes
            // openOnLobby add nothing.
            auto& make = ui::neighbours::BattlePassSlots::get().makeBuyPassView;
            return make ? make(toPass) : nullptr;
        },
        returnToPass);
}

bool askBattlePass(ui::common::Asker& asker) {
    return battlePassAsk().ask(
        asker, {}, pto::activity::CBattlePassInfo(),
        [](const BattlePassAnswer& a) {
            // The ask is answered either way, but no window opens for a missing message or one
            // that does not request the panel.
            if (a.message == nullptr || !a.message->openpanel()) return;
            if (CBattlePassDataMgr::Instance()->passUnlocked(CBattlePassDataMgr::kNormalPass))
                openBattlePassView();
            else
                openBuyBattlePassView(true);
        },
        {.sayRefused = false});
}

}  // namespace storeview
