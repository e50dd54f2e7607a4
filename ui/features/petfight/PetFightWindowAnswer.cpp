// The set-ups of the pet fighting windows the hub and the pet screens make by class name. Each
// pet window answers its own call here as it lands; the others keep their defaults.

#include "ui/features/petfight/CPetFightingNewArrayed.h"
#include "ui/features/petfight/CPetFightingPetGrowUp.h"
#include "ui/features/petfight/PetFightAnswer.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/PetFightWindowCalls.h"

namespace petfight {

namespace {

class PetFightWindowAnswer : public ui::neighbours::PetFightWindowCalls {
public:
    bool initNewArrayed(engine::Node* window) override {
        auto* screen = dynamic_cast<CPetFightingNewArrayed*>(window);
        return screen != nullptr && screen->initLayer();
    }
    void openUnlockSiteView(engine::Node* window) override {
        if (auto* screen = dynamic_cast<CPetFightingNewArrayed*>(window)) screen->openUnlockSiteView();
    }
    bool initPetGrowUp(engine::Node* window, int teamIndex, const SEnhanceInfoWithConfig* pet, int flag) override {
        auto* screen = dynamic_cast<CPetFightingPetGrowUp*>(window);
        return screen != nullptr && screen->initLayer(teamIndex, pet, flag);
    }
};

PetFightWindowAnswer g_windowAnswer;

}  // namespace

void installPetFightWindowAnswer() {
    ui::neighbours::WindowMakers::install(CPetFightingPetGrowUp::kClassName,
                                          []() -> engine::Node* { return CPetFightingPetGrowUp::create(); });
    ui::neighbours::Neighbour<ui::neighbours::PetFightWindowCalls>::install(&g_windowAnswer);
}

void uninstallPetFightWindowAnswer() {
    ui::neighbours::Neighbour<ui::neighbours::PetFightWindowCalls>::remove(&g_windowAnswer);
    ui::neighbours::WindowMakers::remove(CPetFightingPetGrowUp::kClassName);
}

}  // namespace petfight
