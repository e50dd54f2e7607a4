/*
 * Registers makers for the two battle pass windows, one in the shared window registry and one in a
 * slot, and takes both out again on uninstall. Each maker runs initLayer before handing its window
 * over.
 */
#include "ui/features/battlepass/BattlePassAnswer.h"

#include "ui/features/battlepass/CBattlePassView.h"
#include "ui/features/battlepass/CBuyPassView.h"
#include "ui/neighbours/BattlePassSlots.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/WindowOpening.h"

namespace battlepasswindows {

void installBattlePassWindows() {
    ui::neighbours::WindowMakers::install<CBattlePassView>([]() -> engine::Node* {
        CBattlePassView* view = CBattlePassView::create();
        view->initLayer();
        return view;
    });
    ui::neighbours::BattlePassSlots::get().makeBuyPassView = [](bool returnToPass) -> engine::Node* {
        // When openWindow yields no window, the caller gets null and initLayer is never reached.
        CBuyPassView* view = ui::neighbours::openWindow<CBuyPassView>(nullptr, [] { return CBuyPassView::create(); });
        if (view == nullptr) return nullptr;
        view->initLayer(returnToPass);
        return view;
    };
}

void uninstallBattlePassWindows() {
    ui::neighbours::WindowMakers::remove(CBattlePassView::kClassName);
    ui::neighbours::BattlePassSlots::get().makeBuyPassView = nullptr;
}

}  // namespace battlepasswindows
