#include "ui/features/bag/BagAnswer.h"

#include "ui/features/bag/BagView.h"
#include "ui/neighbours/MatchScreensCalls.h"

namespace bagwindows {

void installBagWindows() {
    ui::neighbours::WindowMakers::install(CBagView::kClassName, []() -> engine::Node* { return CBagView::create(); });
}

void uninstallBagWindows() { ui::neighbours::WindowMakers::remove(CBagView::kClassName); }

}  // namespace bagwindows
