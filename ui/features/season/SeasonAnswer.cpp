/*
 * Registers the makers of the season windows and of the season result popup in shared slots, and
 * takes them out again.
 */
#include "ui/features/season/SeasonAnswer.h"

#include "ui/features/season/RankingListHUD.h"
#include "ui/features/season/SeasonMapInfoHUD.h"
#include "ui/features/season/SeasonResult.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/SeasonSlots.h"
#include "ui/neighbours/WindowOpening.h"

namespace season {

void installSeasonWindows() {
    ui::neighbours::WindowMakers::install<RankingListHUD>([]() -> engine::Node* { return RankingListHUD::create(); });
    ui::neighbours::WindowMakers::install<SeasonMapInfoHUD>([]() -> engine::Node* { return SeasonMapInfoHUD::create(); });
    ui::neighbours::SeasonSlots::get().makeSeasonResult = [](const engine::Node* owner) -> engine::Node* {
        return ui::neighbours::openWindow<SeasonResult>(owner, [] {
            // initLayer runs here, so the popup is handed back already set up; a null from
            // create() is passed on as it is.
            SeasonResult* popup = SeasonResult::create();
            if (popup != nullptr) popup->initLayer();
            return popup;
        });
    };
}

// Undoes the registrations of installSeasonWindows; a new one there needs its removal here.
void uninstallSeasonWindows() {
    ui::neighbours::WindowMakers::remove(RankingListHUD::kClassName);
    ui::neighbours::WindowMakers::remove(SeasonMapInfoHUD::kClassName);
    ui::neighbours::SeasonSlots::get().makeSeasonResult = nullptr;
}

}  // namespace season
