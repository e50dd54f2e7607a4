#pragma once

// What the workshop's screens call on the lobby's screen-jump dispatcher. The default jumps
// nowhere.

#include <string>
#include <vector>

#include "util/Seams.h"

namespace engine {
class Node;
}

namespace ui::neighbours {

class WorkshopFeatureCalls {
public:
    virtual ~WorkshopFeatureCalls() = default;
    // GuiJumpManager::jumpUIByType: the screen of a jump code (1000: the own profile).
    virtual void jumpUIByType(int code, const std::string& parameter, engine::Node* node) { SEAM_DEFAULT(); }
    // The chat store's dynamic quick texts (its second quick list), in the store's order.
    virtual std::vector<std::string> dynamicQuickTexts() { SEAM_DEFAULT(); return {}; }
    // A new, autoreleased quick-text editor (ChatQuickMsgEdit) on quick list `quickType`, built;
    // null when there is none.
    virtual engine::Node* createQuickMsgEdit(int quickType) { SEAM_DEFAULT(); return nullptr; }
};

}  // namespace ui::neighbours
