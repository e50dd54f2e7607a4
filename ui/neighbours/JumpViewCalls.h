#pragma once

// The where-to-get window ("CJumpView", made by WindowMakers) as the windows below the jump
// dispatcher fill it. The default builds nothing, so the window is not shown.

#include "util/Seams.h"

namespace engine {
class Node;
}

namespace ui::neighbours {

class JumpViewCalls {
public:
    virtual ~JumpViewCalls() = default;
    // CJumpView::initLayer(enhance or item id, pet tab, by item, extra); false keeps it out.
    virtual bool initJumpView(engine::Node* view, int id, bool petTab, bool byItem, int extra) {
        SEAM_DEFAULT();
        return false;
    }
};

}  // namespace ui::neighbours
