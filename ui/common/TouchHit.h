#pragma once

// Whether a touch falls inside a node's box, its origin taken to world space through the node's
// parent: how rows and slots inside table cells are hit-tested. False for a null node, a node
// without a parent or a null touch.

#include "engine/Event.h"
#include "engine/Node.h"

namespace nodes {

inline bool touchInBox(const engine::Node* n, const engine::Touch* touch) {
    if (n == nullptr || touch == nullptr || n->getParent() == nullptr) return false;
    engine::Rect box = n->getBoundingBox();
    box.origin = n->getParent()->convertToWorldSpace(box.origin);
    return box.containsPoint(touch->getLocation());
}

}  // namespace nodes
