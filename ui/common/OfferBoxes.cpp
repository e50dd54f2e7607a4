#include "ui/common/OfferBoxes.h"

#include "data/recharge/RechargeManager.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/Neighbour.h"

namespace offerbox {

namespace {

// An offer is of a shortage: one handed none has nothing to re-check and fails closed.
BoxRecheck covered(StillShort stillShort) {
    if (!stillShort) return BoxRecheck(std::function<std::string()>());
    return [stillShort = std::move(stillShort)]() -> std::string {
        return stillShort() ? "" : "the shortage it offered to cover has passed";
    };
}

}  // namespace

void recharge(engine::Node* owner, const std::string& text, StillShort stillShort, int page) {
    PopBoxesManager::Instance()->showConfirmBox(
        {owner, "type", std::to_string(page), covered(std::move(stillShort))}, text.c_str(),
        [page] {
            // The box is gone by the answer: the lobby asks for the page and opens it. Off the
            // lobby no page opens: the lists are only asked for.
            auto& lobby = ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::get();
            if (lobby.lobbyRunning())
                lobby.openRecharge(page, true);
            else
                RechargeManager::AskRechargeLists(page, true);
        },
        nullptr);
}

void opening(engine::Node* owner, const std::string& text, const std::string& window, std::function<void()> open,
             StillShort stillShort) {
    PopBoxesManager::Instance()->showConfirmBox(BoxSubject::opening(owner, window, covered(std::move(stillShort))), text.c_str(),
                                                [open = std::move(open)] {
                                                    if (open) open();
                                                },
                                                nullptr);
}

}  // namespace offerbox
