#include "app/Answers.h"
#include "config/skill/EnhanceRecords.h"
#include "data/enhance/CEnhanceMgr.h"
#include "ui/neighbours/EnhanceCalls.h"
#include "ui/neighbours/Neighbour.h"

namespace app {

namespace {

using EnhanceSlot = ui::neighbours::Neighbour<ui::neighbours::EnhanceCalls>;

// The card store's side of the enhance calls; the ability window and the popups extend this
// class when they land.
class EnhanceAnswer : public ui::neighbours::EnhanceCalls {
public:
    int mainChooseEnhance(int enhanceType) override {
        const SEnhanceInfoWithConfig* r = CEnhanceMgr::Instance()->GetMainChooseEnhanceInfo(enhanceType);
        return r != nullptr ? r->config->Id : 0;
    }
};

EnhanceAnswer g_enhanceAnswer;

}  // namespace

void installEnhanceAnswer() { EnhanceSlot::install(&g_enhanceAnswer); }
void uninstallEnhanceAnswer() { EnhanceSlot::remove(&g_enhanceAnswer); }

}  // namespace app
