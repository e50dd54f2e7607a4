#pragma once

// The activity windows the lobby opens by class name: "ActivityPanel", "SevenDaysHUD" and
// "SevenDaysActivityView" in WindowMakers. The lobby's feature calls (app/LobbyFeatureAnswer.cpp)
// set them up and refresh them.

namespace activitywindows {

void installActivityWindows();
void uninstallActivityWindows();

}  // namespace activitywindows
