#include "ui/features/season/SeasonAnswer.h"

#include "ui/features/season/RankingListHUD.h"
#include "ui/neighbours/MatchScreensCalls.h"

namespace season {

void installSeasonWindows() {
    ui::neighbours::WindowMakers::install(RankingListHUD::kClassName,
                                          []() -> engine::Node* { return RankingListHUD::create(); });
}

void uninstallSeasonWindows() { ui::neighbours::WindowMakers::remove(RankingListHUD::kClassName); }

}  // namespace season
