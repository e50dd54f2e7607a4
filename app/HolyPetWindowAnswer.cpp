/*
 * Initialises two kinds of holy-pet window for a caller that holds them only as plain nodes. Each
 * method casts the node to its concrete class and passes the arguments to that window's own
 * set-up, whose result becomes the answer.
 */
#include "app/Answers.h"
#include "ui/features/enhance/HolyPetWndUp.h"
#include "ui/features/enhance/SpPetPanel.h"
#include "ui/neighbours/HolyPetWindowCalls.h"
#include "ui/neighbours/Neighbour.h"

namespace app {

namespace {

using HolyPetSlot = ui::neighbours::Neighbour<ui::neighbours::HolyPetWindowCalls>;

// The set-up of the holy-pet site windows the ability window makes by class name.
class HolyPetWindowAnswer : public ui::neighbours::HolyPetWindowCalls {
public:
    bool initHolyPetWndUp(engine::Node* window, int petId,
                          const config::skill::EnhanceSiteConsumeIndexConfig* siteCosts, int site, int siteLevel,
                          bool fromTips) override {
        // A null node or one of another class fails the cast, and the && then skips the set-up, so
        // false covers both a wrong window and a failed set-up.
        auto* w = dynamic_cast<HolyPetWndUp*>(window);
        return w != nullptr && w->initLayer(petId, siteCosts, site, siteLevel, fromTips);
    }
    bool initSpPetPanel(engine::Node* window, int petId) override {
        auto* w = dynamic_cast<SpPetPanel*>(window);
        return w != nullptr && w->init(petId);
    }
};

HolyPetWindowAnswer g_holyPetWindowAnswer;

}  // namespace

void installHolyPetWindowAnswer() { HolyPetSlot::install(&g_holyPetWindowAnswer); }
void uninstallHolyPetWindowAnswer() { HolyPetSlot::remove(&g_holyPetWindowAnswer); }

}  // namespace app
