#include "ui/features/growup/GrowupAnswer.h"

#include "ui/features/growup/CJumpView.h"
#include "ui/features/growup/GrowupHUD.h"
#include "ui/features/growup/GrowupReadStoryTipsHUD.h"
#include "ui/features/growup/MissionHUD.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "engine/Ref.h"

namespace growup {

void installGrowupWindows() {
    namespace kind = ui::neighbours::kind;
    // The where-to-get view opens whole on a card's or an item's id, whether it counts the card's
    // pieces, whether the id is an item's, and the count needed (-1: none); none for a card
    // without a piece item.
    ui::neighbours::WindowMakers::installOpening<CJumpView, kind::TableRecord, kind::Plain, kind::Plain,
                                                 kind::WantedCount>(
        [](int id, bool pieceCounter, bool byItem, int extra) -> engine::Node* {
            CJumpView* view = CJumpView::create();
            if (view == nullptr) return nullptr;
            const engine::RefPtr<CJumpView> keep(view);
            return view->initLayer(id, pieceCounter, byItem, extra) ? view : nullptr;
        });
    ui::neighbours::WindowMakers::install<GrowupHUD>([]() -> engine::Node* { return GrowupHUD::create(); });
    ui::neighbours::WindowMakers::install<GrowupReadStoryTipsHUD>([]() -> engine::Node* { return GrowupReadStoryTipsHUD::create(); });
    // The mission list opens whole: it builds itself as it comes.
    ui::neighbours::WindowMakers::installOpening<MissionHUD>([]() -> engine::Node* { return MissionHUD::create(); });
}

void uninstallGrowupWindows() {
    ui::neighbours::WindowMakers::remove(CJumpView::kClassName);
    for (const char* cls : {GrowupHUD::kClassName, GrowupReadStoryTipsHUD::kClassName, MissionHUD::kClassName})
        ui::neighbours::WindowMakers::remove(cls);
}

}  // namespace growup
