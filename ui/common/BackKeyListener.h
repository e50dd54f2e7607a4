#pragma once

// The one rule by which windows close on the device's back key: a keyboard listener with
// scene-graph priority on the window's node acts on the back key's release only when the
// event has not been stopped and the node and every ancestor are visible (a window inside a
// hidden panel stays closed to the key); it runs the close handler and stops the event.

#include <functional>

#include "engine/EventListener.h"
#include "engine/Node.h"

namespace ui::common {

// True when the node and every ancestor are visible.
bool isShownWithAncestors(const engine::Node* node);

// Adds the listener to `node` (removed with the node's listeners) and returns it; null for a
// null node or handler.
engine::EventListenerKeyboard* addBackKeyListener(engine::Node* node, std::function<void()> onBack);

}  // namespace ui::common
