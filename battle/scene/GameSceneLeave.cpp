/*
 * Runs the normal exit inside a Leave scope, which lasts until performExit has returned.
 */
#include "battle/scene/GameScene.h"
#include "engine/base/Acts.h"
#include "engine/base/DoorKeyRing.h"

void GameScene::performExitAsLeave() {
    const engine::acts::Scope leave(engine::doors::key(), engine::acts::Context::Leave, windowName(), serial());
    performExit();
}
