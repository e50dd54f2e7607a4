#pragma once

// The rank tier widget in its three styles and the tier change animation, from the role store.
// `nameColor` is 0xRRGGBB, or RoleInfoManager::kKeepColor for the layout's colour.

namespace engine {
class Node;
}
class RoleInfoManager;

namespace storeview {

void setFightLevel(const RoleInfoManager& roles, engine::Node* node, int level, int stars, int style, int nameColor,
                   bool vip);
// Animates from the open tier before (promoted) or after the level; 0 when nothing plays, else
// 1 to 3 by the kind of change, negative for a demotion.
int playFightLevelAnim(const RoleInfoManager& roles, engine::Node* widget, int level, bool promoted);

}  // namespace storeview
