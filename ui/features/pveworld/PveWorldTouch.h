#pragma once

// The PvE windows' touch handlers: they act on the touch's end only.

#include <functional>
#include <utility>

#include "engine/Node.h"
#include "engine/ui/Widget.h"

namespace pveworld {

// Makes the widget touchable and runs `fn` with the sender on each touch end; any other node
// takes no handler.
inline void onTouchEnded(engine::Node* n, std::function<void(engine::Ref*)> fn) {
    auto* w = dynamic_cast<engine::ui::Widget*>(n);
    if (w == nullptr) return;
    w->setTouchEnabled(true);
    w->addTouchEventListener([fn = std::move(fn)](engine::Ref* sender, engine::ui::TouchEventType t) {
        if (t == engine::ui::TouchEventType::Ended) fn(sender);
    });
}

}  // namespace pveworld
