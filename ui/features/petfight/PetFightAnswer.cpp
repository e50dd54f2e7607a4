/*
 * Registers how the pet fight hub and the arrangement screen are opened, so other code can ask for
 * them through WindowMakers. Each maker creates the window and runs its initLayer, and hands out
 * null if either step fails, so a half-built window is not returned. The uninstall function takes
 * the same registrations back by class name.
 */
#include "ui/features/petfight/PetFightAnswer.h"

#include "ui/features/petfight/CPetFightingIdle.h"
#include "ui/features/petfight/CPetFightingNewArrayed.h"
#include "ui/neighbours/MatchScreensCalls.h"

namespace petfight {

void installPetFightWindows() {
    namespace kind = ui::neighbours::kind;
    // The hub opens whole: on whether it asks for the staying prize, or on the stage it points at
    // (a sweep target's item and count, -1 for none).
    ui::neighbours::WindowMakers::installOpening<CPetFightingIdle>([](bool openStayingPrize) -> engine::Node* {
        CPetFightingIdle* hub = CPetFightingIdle::create();
        return hub != nullptr && hub->initLayer(openStayingPrize) ? hub : nullptr;
    });
    // The six kind tags stand in the order of the lambda's six parameters, so changing one list
    // means changing the other.
    ui::neighbours::WindowMakers::installOpening<CPetFightingIdle, kind::MapNumber, kind::StageCell,
                                                 kind::Difficulty, kind::Plain, kind::TableRecord,
                                                 kind::WantedCount>(
        [](int map, int stage, int difficulty, bool openStayCheck, int sweepItem,
           int sweepCount) -> engine::Node* {
            // The last two numbers travel together as one SweepPara, item first and count second.
            CPetFightingIdle* hub = CPetFightingIdle::create();
            return hub != nullptr && hub->initLayer(map, stage, difficulty, openStayCheck, SweepPara{sweepItem, sweepCount})
                       ? hub
                       : nullptr;
        });
    ui::neighbours::WindowMakers::installOpening<CPetFightingNewArrayed>([]() -> engine::Node* {
        CPetFightingNewArrayed* screen = CPetFightingNewArrayed::create();
        return screen != nullptr && screen->initLayer() ? screen : nullptr;
    });
    installPetFightWindowAnswer();
}

// Mirrors the install: both windows are removed first and the window answer last.
void uninstallPetFightWindows() {
    ui::neighbours::WindowMakers::remove(CPetFightingIdle::kClassName);
    ui::neighbours::WindowMakers::remove(CPetFightingNewArrayed::kClassName);
    uninstallPetFightWindowAnswer();
}

}  // namespace petfight
