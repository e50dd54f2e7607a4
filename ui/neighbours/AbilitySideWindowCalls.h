#pragma once

// The windows of other features the ability window opens as its children, made by class name
// through WindowMakers ("BuyConform") and set up here; the where-to-get view has
// JumpViewCalls. The defaults build nothing, so the window is kept out.

#include "util/Seams.h"

namespace engine {
class Node;
}
struct SEnhanceInfoWithConfig;

namespace ui::neighbours {

class AbilitySideWindowCalls {
public:
    virtual ~AbilitySideWindowCalls() = default;
    // BuyConform::initLayerWithEnhanceInfo: buying the card's missing pieces.
    virtual bool initBuyPieces(engine::Node* window, const SEnhanceInfoWithConfig* card) {
        SEAM_DEFAULT();
        return false;
    }
    // (The pet skin chooser opens whole on its pet through WindowMakers::open.)
};

}  // namespace ui::neighbours
