#pragma once

// What the parts of ViewEntity (ViewEntity.cpp, ViewEntityAnimation.cpp, ViewEntityEffects.cpp)
// share.

#include "battle/view/ViewEntity.h"
#include "battle/view/ViewLinks.h"

namespace view_entity_detail {

inline EntityLook& look() { return ViewEntityLook::get(); }

inline ViewEntity* viewByKey(int key) {
    auto& s = scene();
    if (!s.hasGameScene() || !s.hasWorldLayer()) return nullptr;
    return s.getViewEntityByKey(key);
}

}  // namespace view_entity_detail
