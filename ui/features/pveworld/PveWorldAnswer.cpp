/*
 * Registers a maker that turns an item id into a ready GetEquipView, and removes it again by the
 * popup's class name.
 */
#include "ui/features/pveworld/PveWorldAnswer.h"

#include "ui/features/pveworld/GetEquipView.h"
#include "ui/neighbours/MatchScreensCalls.h"

namespace pveworld {

void installPveWorldWindows() {
    namespace kind = ui::neighbours::kind;
    ui::neighbours::WindowMakers::installOpening<GetEquipView, kind::TableRecord>(
        [](int itemId) -> engine::Node* {
            // initLayer returns true on every path, so null comes only from a failed create.
            GetEquipView* view = GetEquipView::create();
            return view != nullptr && view->initLayer(itemId) ? view : nullptr;
        });
}

void uninstallPveWorldWindows() { ui::neighbours::WindowMakers::remove(GetEquipView::kClassName); }

}  // namespace pveworld
