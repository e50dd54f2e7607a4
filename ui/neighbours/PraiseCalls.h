#pragma once

// The praise confirmation popup ("PraiseConform", opened whole on the praised player's id
// through WindowMakers::open) as the friend store's views drive it: a popup up draws the store's
// answer again when another window's praise of its player was answered. The default draws
// nothing.

#include "util/Seams.h"

namespace engine {
class Node;
}

namespace ui::neighbours {

class PraiseCalls {
public:
    virtual ~PraiseCalls() = default;
    // PraiseConform::redraw on an open popup.
    virtual void redrawPraiseConform(engine::Node* popup) { SEAM_DEFAULT(); }
};

}  // namespace ui::neighbours
