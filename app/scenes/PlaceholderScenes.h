#pragma once

// The scene makers of the seven scene types.

#include "app/scenes/CPetFightingScene.h"
#include "engine/Node.h"
#include "ui/scene/CommonScene.h"
#include "ui/scene/SceneEntry.h"

namespace app {

// Registers a maker for each of the seven scene types.
void registerSceneMakers();

}  // namespace app
