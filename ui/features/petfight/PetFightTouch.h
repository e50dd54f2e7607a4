#pragma once

// Whether a touch lies on a node: its bounding box taken to world space (the node drawn inside a
// table cell moves with the table).

#include <algorithm>
#include <cmath>

#include "engine/Node.h"

namespace petfight {

inline bool touchInside(const engine::Node* n, const engine::Vec2& at) {
    if (n == nullptr || n->getParent() == nullptr) return false;
    const engine::Rect box = n->getBoundingBox();
    const engine::Vec2 a = n->getParent()->convertToWorldSpace(box.origin);
    const engine::Vec2 b = n->getParent()->convertToWorldSpace(box.origin + engine::Vec2(box.size.width, box.size.height));
    const engine::Rect world(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
    return world.containsPoint(at);
}

}  // namespace petfight
