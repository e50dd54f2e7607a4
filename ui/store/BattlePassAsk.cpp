#include "ui/store/BattlePassAsk.h"

#include <optional>

#include "activity/activity.pb.h"
#include "data/battlepass/CBattlePassDataMgr.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSystem.h"
#include "ui/common/Ask.h"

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

}  // namespace

bool askBattlePass(ui::common::Asker& asker) {
    return battlePassAsk().ask(
        asker, {}, pto::activity::CBattlePassInfo(),
        [](const BattlePassAnswer& a) {
            if (a.message == nullptr || !a.message->openpanel()) return;
            if (CBattlePassDataMgr::Instance()->passUnlocked(CBattlePassDataMgr::kNormalPass))
                CBattlePassDataMgr::openBattlePassView();
            else
                CBattlePassDataMgr::openBuyBattlePassView(true);
        },
        {.sayRefused = false});
}

}  // namespace storeview
