#pragma once

// The praise confirmation popup ("PraiseConform", made through WindowMakers) as the friend
// store's views drive it. The defaults build nothing, so no popup opens.

#include "util/Seams.h"

namespace engine {
class Node;
}
namespace pto::friends {
class SPraisePlayer;
}

namespace ui::neighbours {

class PraiseCalls {
public:
    virtual ~PraiseCalls() = default;
    // PraiseConform::initLayer with the server's answer; false when it could not be built.
    virtual bool initPraiseConform(engine::Node* popup, const pto::friends::SPraisePlayer& answer) {
        SEAM_DEFAULT();
        return false;
    }
    // PraiseConform::freshLayer on an open popup.
    virtual void freshPraiseConform(engine::Node* popup, const pto::friends::SPraisePlayer& answer) { SEAM_DEFAULT(); }
};

}  // namespace ui::neighbours
