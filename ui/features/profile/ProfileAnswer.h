#pragma once

// The player windows others open by class name: the find-player window ("SearchFriend", built
// by its maker), the live match list ("SpectatorHUD", shown by the lobby's mode calls) and the
// praise confirmation ("PraiseConform", opened on the praised player's id, drawn on the friend
// store's events); and the
// quick-action bar the scenes open beside a tapped head.

#include <string>

namespace engine {
class Node;
struct Vec2;
}

namespace profile {

void installProfileWindows();
void uninstallProfileWindows();

// A new, autoreleased quick-action bar built for that head (the scenes' maker).
engine::Node* makePlayerQuickOperation(const std::string& userId, const engine::Vec2& point);

}  // namespace profile
