#include "app/Answers.h"

#include "ui/features/bag/BuyConform.h"
#include "ui/neighbours/AbilitySideWindowCalls.h"
#include "ui/neighbours/Neighbour.h"

namespace app {

namespace {

// The side window of another feature that the ability window opens and sets up: the piece
// purchase.
class AbilitySideWindowAnswer : public ui::neighbours::AbilitySideWindowCalls {
public:
    bool initBuyPieces(engine::Node* window, const SEnhanceInfoWithConfig* card) override {
        auto* buy = dynamic_cast<BuyConform*>(window);
        return buy != nullptr && buy->initLayerWithEnhanceInfo(card);
    }
};

AbilitySideWindowAnswer g_abilitySideWindows;

}  // namespace

void installAbilitySideWindowAnswer() {
    ui::neighbours::Neighbour<ui::neighbours::AbilitySideWindowCalls>::install(&g_abilitySideWindows);
}
void uninstallAbilitySideWindowAnswer() {
    ui::neighbours::Neighbour<ui::neighbours::AbilitySideWindowCalls>::install(nullptr);
}

}  // namespace app
