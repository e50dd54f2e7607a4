#pragma once

// What the workshop's screens call on the lobby's screen-jump dispatcher, the update's share
// settings and the rules popup. The defaults jump nowhere, share nothing and make no popup.

#include <optional>
#include <string>
#include <vector>

#include "ui/neighbours/WindowOpening.h"
#include "util/Seams.h"

namespace engine {
class Node;
}
class ChatQuickMsgEdit;

namespace ui::neighbours {

class WorkshopFeatureCalls {
public:
    virtual ~WorkshopFeatureCalls() = default;
    // GuiJumpManager::jumpUIByType: the screen of a jump code (1000: the own profile).
    virtual void jumpUIByType(int code, const std::string& parameter, engine::Node* node) { SEAM_DEFAULT(); }
    // --- the update data's share picture ("shareEnable", "shareUrl") ---
    virtual bool shareEnable() { SEAM_DEFAULT(); return false; }
    virtual std::string shareUrl() { SEAM_DEFAULT(); return {}; }
    // A new, autoreleased CommonRulerTipsView: with a level name after initLayer(tipsId, name),
    // without one left unfilled; null when it cannot be made.
    virtual engine::Node* createRankingRulesTips(int tipsId, const std::optional<std::string>& levelName) {
        SEAM_DEFAULT();
        return nullptr;
    }
    // The chat store's dynamic quick texts (its second quick list), in the store's order.
    virtual std::vector<std::string> dynamicQuickTexts() { SEAM_DEFAULT(); return {}; }
    // A new, autoreleased quick-text editor (ChatQuickMsgEdit) on quick list `quickType`, built;
    // null when there is none.
    // Opened in the window handed in.
    virtual engine::Node* createQuickMsgEdit(OpenedIn<ChatQuickMsgEdit> in, int quickType) {
        SEAM_DEFAULT();
        return nullptr;
    }
};

}  // namespace ui::neighbours
