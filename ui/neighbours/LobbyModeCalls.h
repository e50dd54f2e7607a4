#pragma once

// The mode windows the lobby opens by class name through WindowMakers ("SelectGame_ExtraPlay",
// "WorldMapView", "SpectatorHUD") and the calls it makes on them. The defaults do nothing and
// let the window open.

namespace engine {
class Node;
}

namespace ui::neighbours {

class LobbyModeCalls {
public:
    virtual ~LobbyModeCalls() = default;
    // The window's initLayer(); false when it could not be built.
    virtual bool initLayer(engine::Node* window) { return true; }
    // SpectatorHUD::show(); false when it could not be shown.
    virtual bool showSpectator(engine::Node* hud) { return true; }
    // SpectatorHUD::updateMatchOBList() on an open list.
    virtual void updateMatchOBList(engine::Node* hud) {}
};

}  // namespace ui::neighbours
