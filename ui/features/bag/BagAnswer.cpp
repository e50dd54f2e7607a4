#include "ui/features/bag/BagAnswer.h"

#include "ui/features/bag/BagView.h"
#include "ui/features/bag/BuyConform.h"
#include "ui/neighbours/MatchScreensCalls.h"

namespace bagwindows {

void installBagWindows() {
    ui::neighbours::WindowMakers::install<CBagView>([]() -> engine::Node* { return CBagView::create(); });
    ui::neighbours::WindowMakers::install<BuyConform>([]() -> engine::Node* { return BuyConform::create(); });
}

void uninstallBagWindows() {
    ui::neighbours::WindowMakers::remove(CBagView::kClassName);
    ui::neighbours::WindowMakers::remove(BuyConform::kName);
}

}  // namespace bagwindows
