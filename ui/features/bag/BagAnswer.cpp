/*
 * Registers the makers through which other windows open the bag and the piece purchase, and
 * removes them again by class name.
 */
#include "ui/features/bag/BagAnswer.h"

#include "ui/features/bag/BagView.h"
#include "ui/features/bag/BuyConform.h"
#include "engine/Ref.h"
#include "ui/neighbours/MatchScreensCalls.h"

namespace bagwindows {

void installBagWindows() {
    namespace kind = ui::neighbours::kind;
    ui::neighbours::WindowMakers::install<CBagView>([]() -> engine::Node* { return CBagView::create(); });
    // The ability window's purchase of a card's missing pieces, whole on the card's id.
    ui::neighbours::WindowMakers::installOpening<BuyConform, kind::PetRecord>(
        [](int cardId) -> engine::Node* {
            BuyConform* dialog = BuyConform::create();
            if (dialog == nullptr) return nullptr;
            // Holds a reference across the init call, so the dialog cannot be freed while it is
            // still being filled. A failed init returns null instead of a half-built window.
            const engine::RefPtr<BuyConform> keep(dialog);
            return dialog->initLayerWithEnhanceId(cardId) ? dialog : nullptr;
        });
}

void uninstallBagWindows() {
    ui::neighbours::WindowMakers::remove(CBagView::kClassName);
    ui::neighbours::WindowMakers::remove(BuyConform::kName);
}

}  // namespace bagwindows
