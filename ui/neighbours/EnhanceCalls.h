#pragma once

// The enhance system as the solo room uses it: the carried ability of a type, its cell filler
// and the ability window. The default carries nothing and opens nothing.

#include "logic/logic.pb.h"
#include "util/Seams.h"

namespace engine {
class Node;
}
namespace config::skill {
struct EnhanceConfig;
}
namespace config::item {
struct BaseItemConfig;
}

// One enhance card as the enhance system hands it out: the player's card data and its row,
// the pieces owned and needed, the piece item, whether the player has the card and whether
// the record came from the server's list (else it stands for pieces owned without the card).
struct SEnhanceInfoWithConfig {
    pto::logic::EnhanceInfo info;
    const config::skill::EnhanceConfig* config = nullptr;
    int ownedPieces = 0;
    int neededPieces = 0;
    const config::item::BaseItemConfig* pieceConfig = nullptr;
    bool owned = false;
    bool serverRecord = false;
};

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
};

}  // namespace ui::neighbours
