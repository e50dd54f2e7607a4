#pragma once

// What the purchase dialogs share: a button usable or not, and the refused-send tip.

#include "engine/Node.h"
#include "engine/ui/Widget.h"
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

}  // namespace bag
