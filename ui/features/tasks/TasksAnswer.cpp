/*
 * Registers the maker of the achievement window under its class name, and removes it under that
 * same name on uninstall.
 */
#include "ui/features/tasks/TasksAnswer.h"

#include "ui/features/tasks/AchievementHUD.h"
#include "ui/neighbours/MatchScreensCalls.h"

namespace taskwindows {

void installTaskWindows() {
    ui::neighbours::WindowMakers::install<AchievementHUD>([]() -> engine::Node* { return AchievementHUD::create(); });
}

void uninstallTaskWindows() { ui::neighbours::WindowMakers::remove(AchievementHUD::kClassName); }

}  // namespace taskwindows
