#include "ui/features/growup/GrowupAnswer.h"

#include "ui/features/growup/CJumpView.h"
#include "ui/neighbours/MatchScreensCalls.h"

namespace growup {

void installGrowupWindows() {
    ui::neighbours::WindowMakers::install(CJumpView::kClassName, []() -> engine::Node* { return CJumpView::create(); });
}

void uninstallGrowupWindows() { ui::neighbours::WindowMakers::remove(CJumpView::kClassName); }

}  // namespace growup
