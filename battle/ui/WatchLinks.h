#pragma once

// What the watch windows (observer and spectator HUDs) ask of the battle scene and the device
// above them: whether the battle scene runs, following another player, the views' demon-king
// flag, the wide-screen flag, the battle connection's newest frame and a monotonic clock. The
// defaults read the view links and the device; the battle scene installs its own, tests a double.

#include <cstdint>

#include "util/Neighbour.h"

class WatchLinks {
public:
    virtual ~WatchLinks() = default;
    // The battle scene is the current scene.
    virtual bool isBattleScene() const;
    // The battle scene has its world layer.
    virtual bool hasWorldLayer() const;
    // GameScene::changePlayerView: the camera follows the hero of this key.
    virtual void changePlayerView(int key) { SEAM_DEFAULT(); }
    // The world layer's view of this key is the demon king (false without scene, layer or view).
    virtual bool isDemonKing(int key) const;
    virtual bool isWideScreen() const;
    // The battle connection's newest server frame; -1 before it knows one.
    virtual int serverFrame() const { SEAM_DEFAULT(); return -1; }
    // Milliseconds on a clock that never jumps back.
    virtual int64_t monotonicMs() const;
};
using Watch = korvo_util::Neighbour<WatchLinks>;
