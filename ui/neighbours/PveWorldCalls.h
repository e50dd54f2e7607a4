#pragma once

// The PvE world's windows as the store views below them build them: the equipment-get popup
// made by its window maker ("GetEquipView") is built for an item here. The default builds
// nothing, so no popup is shown.

#include "util/Seams.h"

namespace engine {
class Node;
}

namespace ui::neighbours {

class PveWorldCalls {
public:
    virtual ~PveWorldCalls() = default;
    // GetEquipView::initLayer(itemId); false when the popup was not built.
    virtual bool initGetEquipView(engine::Node* popup, int itemId) {
        SEAM_DEFAULT();
        return false;
    }
};

}  // namespace ui::neighbours
