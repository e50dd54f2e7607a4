#pragma once

// What the activity rooms and the lobby's mode windows call on screens not built yet: the
// currency bar, the store and the battle-royale shop window, and the screen-jump dispatcher.
// The defaults make nothing and jump nowhere.

#include <string>

namespace engine {
class Node;
}

namespace ui::neighbours {

class ActivityRoomCalls {
public:
    virtual ~ActivityRoomCalls() = default;
    // A new, autoreleased CoinBar after CoinBar::show(a, b, c, true, false), or null.
    virtual engine::Node* createCoinBar(int a, int b, int c) { return nullptr; }
    // NewStore::openNewStorePublic(first tab, second tab, item, flag).
    virtual void openNewStorePublic(int firstTab, int secondTab, int item, bool flag) {}
    // A new, autoreleased MarketHUD, or null; and MarketHUD::show(kind, text) on one.
    virtual engine::Node* createMarketHUD() { return nullptr; }
    virtual void showMarketHUD(engine::Node* hud, int kind, const std::string& text) {}
    // GuiJumpManager::jumpUIByType: the screen of a jump code, opened by the lobby.
    virtual void jumpUIByType(int code, const std::string& parameter, engine::Node* node) {}
};

}  // namespace ui::neighbours
