#pragma once

// What the purchase dialogs share: a button usable or not, and the refused-send tip.

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSystem.h"
#include "ui/common/Ask.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"

namespace bag {

inline constexpr int kTextRefusedSend = 3004;

// Enabled and bright together; `withLabels` greys the button's "Tag" and "Icon" with it.
inline void setUsable(engine::Node* n, bool usable, bool withLabels = true) {
    if (auto* w = dynamic_cast<engine::ui::Widget*>(n)) {
        w->setEnabled(usable);
        w->setBright(usable);
    }
    if (withLabels) HelpFunc::SetButtonBright(n, usable);
}

inline void showRefusedSend() { MessageTip::CreateTips(nodes::text(kTextRefusedSend)); }

// The use or the sale of an item, answered by that item's count change.
inline ui::common::AskKind<Int2Args>& itemUseAsk() {
    static ui::common::AskKind<Int2Args> kind(
        "an item's use or sale", &LogicEventSystem::BagItemCountChange,
        [](const Int2Args& a) { return std::optional(ui::common::Answers::of(a.value1)); });
    return kind;
}

}  // namespace bag
