#include "ui/features/enhance/island/WeaponIslandAnswer.h"

#include "ui/features/enhance/island/WeaponView.h"
#include "ui/neighbours/MatchScreensCalls.h"

namespace weaponisland {

void installWeaponIslandWindows() {
    // The island opens whole: on whose island it shows, and whether the lobby's island button
    // opened it (the gain is animated then).
    ui::neighbours::WindowMakers::installOpening<WeaponView>([](bool own, bool byLobbyButton) -> engine::Node* {
        WeaponView* island = WeaponView::create();
        if (island == nullptr) return nullptr;
        island->showWeaponIslandByOwner(own);
        if (byLobbyButton) island->setIsMainSceneOpen(true);
        return island;
    });
}

void uninstallWeaponIslandWindows() { ui::neighbours::WindowMakers::remove(WeaponView::kClassName); }

}  // namespace weaponisland
