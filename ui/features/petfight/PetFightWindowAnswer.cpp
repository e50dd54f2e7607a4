// The pet fighting windows' set-up calls, for the windows WindowMakers makes by class name.
// Windows not built yet keep the interface's defaults.

#include "ui/features/petfight/CPetFightingNewArrayed.h"
#include "ui/features/petfight/PetFightAnswer.h"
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
};

PetFightWindowAnswer g_petFightWindowAnswer;

}  // namespace

void installPetFightWindowAnswer() {
    ui::neighbours::Neighbour<ui::neighbours::PetFightWindowCalls>::install(&g_petFightWindowAnswer);
}

void uninstallPetFightWindowAnswer() {
    ui::neighbours::Neighbour<ui::neighbours::PetFightWindowCalls>::remove(&g_petFightWindowAnswer);
}

}  // namespace petfight
