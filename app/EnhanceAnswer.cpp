/*
 * Connects screens that show or choose cards to the card store, the view fillers and the ability
 * window. Requests arrive with ids, records or plain numbers; this object resolves them against
 * the store and passes the result on, keeping no state of its own.
 */
#include "app/Answers.h"
#include "config/TableConfigs.h"
#include "config/skill/EnhanceRecords.h"
#include "data/enhance/CEnhanceMgr.h"
#include "ui/features/enhance/EnhancePanel.h"
#include "ui/features/enhance/ShowSkillGet.h"
#include "ui/features/pets/CNewPetShowView.h"
#include "ui/store/EnhanceCards.h"
#include "ui/neighbours/EnhanceCalls.h"
#include "ui/neighbours/Neighbour.h"

namespace app {

namespace {

using EnhanceSlot = ui::neighbours::Neighbour<ui::neighbours::EnhanceCalls>;

// The card store's side of the enhance calls, its card fillers, the ability window and the
// card-obtained popups (the new-pet show among them).
class EnhanceAnswer : public ui::neighbours::EnhanceCalls {
public:
    int mainChooseEnhance(int enhanceType) override {
        const SEnhanceInfoWithConfig* r = CEnhanceMgr::Instance()->GetMainChooseEnhanceInfo(enhanceType);
        // Zero stands for no chosen card of this type, so callers must not take it for a card id.
        return r != nullptr ? r->config->Id : 0;
    }
    void setEnhanceItemView(engine::Node* cell, int enhanceId, bool grey, bool second, bool third) override {
        CEnhanceMgr& store = *CEnhanceMgr::Instance();
        // The id is turned into a record here; an id the store does not know reaches the filler as
        // null.
        storeview::SetEnhanceItemView(store, cell, store.FindEnhanceInfoByID(enhanceId), grey, second, third);
    }
    void setEnhanceCardView(engine::Node* node, const SEnhanceInfoWithConfig* card, bool a, bool b, bool c,
                            bool d) override {
        // The caller already has the record, so no lookup is made and the pointer is passed on as
        // it came.
        storeview::SetEnhanceCardView(*CEnhanceMgr::Instance(), node, card, a, b, c, d);
    }
    void openEnhancePanel(int pageType, int a, int b, int c, engine::Node* parent) override {
        // The page travels as a plain int and is cast unchecked, so it must be a value of
        // EnhancePageType.
        EnhancePanelNameSpace::openEnhancePanelPublic(static_cast<EnhancePageType>(pageType), a, b, c, parent);
    }
};

EnhanceAnswer g_enhanceAnswer;

}  // namespace

void installEnhanceAnswer() { EnhanceSlot::install(&g_enhanceAnswer); }
void uninstallEnhanceAnswer() { EnhanceSlot::remove(&g_enhanceAnswer); }

}  // namespace app
