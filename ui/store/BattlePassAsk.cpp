#include "ui/store/BattlePassAsk.h"

#include <optional>

#include "activity/activity.pb.h"
#include "data/battlepass/CBattlePassDataMgr.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSystem.h"
#include "data/StoreSlots.h"
#include "ui/common/Ask.h"
#include "ui/neighbours/BattlePassSlots.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/store/StoreWindowViews.h"

namespace storeview {

namespace {

using BattlePassAnswer = MessageArgs<pto::activity::SBattlePassInfo>;

// The answer names nothing: the oldest ask out takes it.
ui::common::AskKind<BattlePassAnswer>& battlePassAsk() {
    static ui::common::AskKind<BattlePassAnswer> kind(
        "the battle pass", &LogicEventSystem::StoreAnswer,
        [](const BattlePassAnswer&) -> std::optional<ui::common::Answers> { return ui::common::Answers::nothing(); });
    return kind;
}

// The window under `name` on the lobby, unless one is there already.
void openOnLobby(const char* name, engine::Node* (*make)(bool), bool returnToPass) {
    data::LobbySlot* lobby = data::StoreSlots::lobby();
    if (lobby == nullptr || lobby->hasChild(name)) return;
    if (engine::Node* window = make(returnToPass))
        lobby->addChild(asStoreWindow(window), CBattlePassDataMgr::kWindowZ, name);
}

}  // namespace

void openBattlePassView() {
    openOnLobby(CBattlePassDataMgr::kPassViewName,
                [](bool) { return ui::neighbours::WindowMakers::make("CBattlePassView"); }, false);
}

void openBuyBattlePassView(bool returnToPass) {
    openOnLobby(CBattlePassDataMgr::kBuyPassViewName, [](bool toPass) -> engine::Node* {
        auto& make = ui::neighbours::BattlePassSlots::get().makeBuyPassView;
        return make ? make(toPass) : nullptr;
    }, returnToPass);
}

bool askBattlePass(ui::common::Asker& asker) {
    return battlePassAsk().ask(
        asker, {}, pto::activity::CBattlePassInfo(),
        [](const BattlePassAnswer& a) {
            if (a.message == nullptr || !a.message->openpanel()) return;
            if (CBattlePassDataMgr::Instance()->passUnlocked(CBattlePassDataMgr::kNormalPass))
                openBattlePassView();
            else
                openBuyBattlePassView(true);
        },
        {.sayRefused = false});
}

}  // namespace storeview
