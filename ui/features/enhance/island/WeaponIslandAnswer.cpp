#include "ui/features/enhance/island/WeaponIslandAnswer.h"

#include "ui/features/enhance/island/WeaponView.h"
#include "ui/neighbours/MatchScreensCalls.h"

namespace weaponisland {

void installWeaponIslandWindows() {
    ui::neighbours::WindowMakers::install<WeaponView>([]() -> engine::Node* { return WeaponView::create(); });
}

void uninstallWeaponIslandWindows() { ui::neighbours::WindowMakers::remove(WeaponView::kClassName); }

}  // namespace weaponisland
