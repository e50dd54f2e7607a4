#pragma once

// The enhance system as the solo room uses it: the carried ability of a type, its cell filler
// and the ability window. The default carries nothing and opens nothing.

#include "data/enhance/EnhanceRecord.h"
#include "util/Seams.h"

namespace engine {
class Node;
}
namespace ui::neighbours {

class EnhanceCalls {
public:
    virtual ~EnhanceCalls() = default;
    // CEnhanceMgr::GetMainChooseEnhanceInfo: the carried card's enhance id, 0 for none.
    virtual int mainChooseEnhance(int enhanceType) { SEAM_DEFAULT(); return 0; }
    // CEnhanceMgr::SetEnhanceItemView.
    virtual void setEnhanceItemView(engine::Node* cell, int enhanceId, bool grey, bool second, bool third) {
        SEAM_DEFAULT();
    }
    // CEnhanceMgr::SetEnhanceCardView: draws the card into the node.
    virtual void setEnhanceCardView(engine::Node* node, const SEnhanceInfoWithConfig* card, bool a, bool b, bool c,
                                    bool d) {
        SEAM_DEFAULT();
    }
    // EnhancePanelNameSpace::openEnhancePanelPublic.
    virtual void openEnhancePanel(int pageType, int a, int b, int c, engine::Node* parent) { SEAM_DEFAULT(); }
    // (The card-obtained popups "ShowSkillGet" and "CNewPetShowView" open whole on the card's id
    // through WindowMakers::open.)
};

}  // namespace ui::neighbours
