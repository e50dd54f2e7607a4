#pragma once

// What the activity rooms and the lobby's mode windows call on screens not built yet: the
// currency bar, the store and the battle-royale shop window, and the screen-jump dispatcher.
// The defaults make nothing and jump nowhere.

#include <string>

#include "util/Seams.h"

namespace engine {
class Node;
}

namespace ui::neighbours {

class ActivityRoomCalls {
public:
    virtual ~ActivityRoomCalls() = default;
    // A new, autoreleased CoinBar after CoinBar::show(a, b, c, true, false), or null.
    virtual engine::Node* createCoinBar(int a, int b, int c) { SEAM_DEFAULT(); return nullptr; }
    // NewStore::openNewStorePublic(first tab, second tab, item, flag).
    virtual void openNewStorePublic(int firstTab, int secondTab, int item, bool flag) { SEAM_DEFAULT(); }
    // A new, autoreleased MarketHUD, or null; and MarketHUD::show(kind, text) on one.
    virtual engine::Node* createMarketHUD() { SEAM_DEFAULT(); return nullptr; }
    virtual void showMarketHUD(engine::Node* hud, int kind, const std::string& text) { SEAM_DEFAULT(); }
    // GuiJumpManager::jumpUIByType: the screen of a jump code, opened by the lobby.
    virtual void jumpUIByType(int code, const std::string& parameter, engine::Node* node) { SEAM_DEFAULT(); }
};

}  // namespace ui::neighbours
