#pragma once

// Scene type 7: a common scene whose only content is the pet fighting hub, rebuilt on every
// entry. No flow enters it; the lobby opens the same hub as one of its children.

#include "ui/scene/CommonScene.h"

namespace app {

class CPetFightingScene : public CommonScene {
public:
    static constexpr const char* kHubName = "CPetFightingIdle";
    static constexpr int kHubZ = 100;

    static CPetFightingScene* create();
    CPetFightingScene() = default;
    const char* getKind() const override { return "CPetFightingScene"; }
    void onEnter() override;
    void onExit() override;
    // Replaces the hub by a new one at the player's progress that never opens the idle loot by
    // itself.
    void initScene();
};

}  // namespace app
