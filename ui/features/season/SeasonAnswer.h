#pragma once

// The season windows the lobby opens by class name: the ranking window ("RankingListHUD").

namespace season {

void installSeasonWindows();
void uninstallSeasonWindows();

}  // namespace season
