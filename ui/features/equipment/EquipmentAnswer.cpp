/*
 * Registers a maker for EquipmentView with the shared window makers and, on uninstall, removes it
 * again under the view's class name.
 */
#include "ui/features/equipment/EquipmentAnswer.h"

#include "ui/features/equipment/EquipmentView.h"
#include "ui/neighbours/MatchScreensCalls.h"

namespace equipscreens {

void installEquipmentWindows() {
    ui::neighbours::WindowMakers::install<EquipmentView>([]() -> engine::Node* { return EquipmentView::create(); });
}

void uninstallEquipmentWindows() { ui::neighbours::WindowMakers::remove(EquipmentView::kClassName); }

}  // namespace equipscreens
