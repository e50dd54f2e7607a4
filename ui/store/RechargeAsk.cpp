/*
 * Sends the request for a recharge page's lists and, on the lobby, ties it to the asking window
 * through one shared ask kind. The store's RechargeOpen event then picks the ask by its page
 * value, and that ask's callback opens the page.
 */
#include "ui/store/RechargeAsk.h"

#include <optional>

#include "data/recharge/RechargeManager.h"
#include "engine/base/Log.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSystem.h"
#include "ui/common/Ask.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/Neighbour.h"

namespace storeview {

namespace {

// The store's open event of a page answers the oldest ask of that page.
ui::common::AskKind<IntArgs>& rechargePageAsk() {
    // Static, so that every window's ask waits in the same place; the order of asks for a page
    // would be lost with one kind per call.
    static ui::common::AskKind<IntArgs> kind("the recharge page", &LogicEventSystem::RechargeOpen,
                                             [](const IntArgs& a) -> std::optional<ui::common::Answers> {
                                                 if (a.value != 2 && a.value != 3) return std::nullopt;
                                                 return ui::common::Answers::of(a.value);
                                             });
    return kind;
}

}  // namespace

bool askRechargePage(ui::common::Asker& asker, int page, bool fresh) {
    auto& lobby = ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::get();
    // Without a lobby no ask is registered, so asker goes unused and the result is only whether
    // the request went out.
    if (!lobby.lobbyRunning()) return RechargeManager::AskRechargeLists(page, fresh);
    // The store tips a refused request itself.
    const bool asked = rechargePageAsk().ask(
        asker, page, [page, fresh] { return RechargeManager::AskRechargeLists(page, fresh); },
        [page](const IntArgs&) { ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::get().openRechargePage(page); },
        {.keepEarlier = true, .sayRefused = false});
    if (!asked) engine::log("recharge: page %d was not asked for", page);
    return asked;
}

}  // namespace storeview
