/*
 * Registers a maker for each of the two hero windows with WindowMakers and removes both again by
 * class name, so the names used here have to match those the install step registers under.
 */
#include "ui/features/hero/HeroAnswer.h"

#include "ui/features/hero/HeroProficiencyView.h"
#include "ui/features/hero/HeroUpgradeHUD.h"
#include "ui/neighbours/MatchScreensCalls.h"

namespace herowindow {

void installHeroWindows() {
    using ui::neighbours::WindowMakers;
    WindowMakers::install<HeroUpgradeHUD>([]() -> engine::Node* { return HeroUpgradeHUD::create(); });
    WindowMakers::install<HeroProficiencyView>([]() -> engine::Node* { return HeroProficiencyView::create(); });
}

void uninstallHeroWindows() {
    ui::neighbours::WindowMakers::remove(HeroUpgradeHUD::kClassName);
    ui::neighbours::WindowMakers::remove(HeroProficiencyView::kClassName);
}

}  // namespace herowindow
