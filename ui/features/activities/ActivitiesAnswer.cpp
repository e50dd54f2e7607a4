/*
 * Registers a maker for each of the three activity windows in WindowMakers and takes the same
 * three out again. Installing goes by the window's type and removing by its kClassName, so a
 * window added to one function has to be added to the other.
 */
#include "ui/features/activities/ActivitiesAnswer.h"

#include "ui/features/activities/ActivityPanel.h"
#include "ui/features/activities/SevenDaysActivityView.h"
#include "ui/features/activities/SevenDaysHUD.h"
#include "ui/neighbours/MatchScreensCalls.h"

namespace activitywindows {

void installActivityWindows() {
    using ui::neighbours::WindowMakers;
    WindowMakers::install<ActivityPanel>([]() -> engine::Node* { return ActivityPanel::create(); });
    WindowMakers::install<SevenDaysHUD>([]() -> engine::Node* { return SevenDaysHUD::create(); });
    WindowMakers::install<SevenDaysActivityView>([]() -> engine::Node* { return SevenDaysActivityView::create(); });
}

void uninstallActivityWindows() {
    using ui::neighbours::WindowMakers;
    WindowMakers::remove(ActivityPanel::kClassName);
    WindowMakers::remove(SevenDaysHUD::kClassName);
    WindowMakers::remove(SevenDaysActivityView::kClassName);
}

}  // namespace activitywindows
