#pragma once

// Scenes whose screens are not built yet: each is its engine scene with the common base, so
// the start-up road and every switch run through real scenes.

#include "app/scenes/CPetFightingScene.h"
#include "engine/Node.h"
#include "ui/scene/CommonScene.h"
#include "ui/scene/SceneEntry.h"

namespace app {

// A common scene named after its class.
class PlaceholderScene : public CommonScene {
public:
    const char* getKind() const override { return kind_; }

protected:
    explicit PlaceholderScene(const char* kind) : kind_(kind) {}
    const char* kind_;
};

// Registers a maker for each of the seven scene types.
void registerSceneMakers();

}  // namespace app
