#pragma once

// The season windows the lobby opens by class name (the ranking window "RankingListHUD", the
// season map preview "SeasonMapInfoHUD") and the season slot of the store views.

namespace season {

void installSeasonWindows();
void uninstallSeasonWindows();

}  // namespace season
