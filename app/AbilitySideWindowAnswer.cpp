#include "app/Answers.h"

#include "ui/features/bag/BuyConform.h"
#include "ui/features/pets/CPetSkin.h"
#include "ui/neighbours/AbilitySideWindowCalls.h"
#include "ui/neighbours/Neighbour.h"

namespace app {

namespace {

// The side windows of other features that the ability window opens: the piece purchase and the
// pet skin chooser.
class AbilitySideWindowAnswer : public ui::neighbours::AbilitySideWindowCalls {
public:
    bool initBuyPieces(engine::Node* window, const SEnhanceInfoWithConfig* card) override {
        auto* buy = dynamic_cast<BuyConform*>(window);
        return buy != nullptr && buy->initLayerWithEnhanceInfo(card);
    }
    bool initPetSkin(engine::Node* window, int petId) override {
        auto* skins = dynamic_cast<CPetSkin*>(window);
        return skins != nullptr && skins->initLayer(petId);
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
