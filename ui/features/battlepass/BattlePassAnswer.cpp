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
        return ui::neighbours::openWindow<CBuyPassView>(
            nullptr,
            [](bool back) {
                CBuyPassView* view = CBuyPassView::create();
                if (view != nullptr) view->initLayer(back);
                return view;
            },
            returnToPass);
    };
}

void uninstallBattlePassWindows() {
    ui::neighbours::WindowMakers::remove(CBattlePassView::kClassName);
    ui::neighbours::BattlePassSlots::get().makeBuyPassView = nullptr;
}

}  // namespace battlepasswindows
