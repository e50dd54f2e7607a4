#include "engine/base/Acts.h"
#include "engine/base/DoorKeyRing.h"
#include "ui/scene/SceneManager.h"

void SceneManager::asLaunch(const char* scene, const std::function<void()>& run) {
    const engine::acts::Scope launch = engine::acts::Scope::launch(engine::doors::key(), scene);
    run();
}

void SceneManager::leaveIn(const char* scene, const std::function<void()>& run) {
    // The running scene's, whatever context decided it: a leave begun in the launch still cuts it.
    const engine::acts::Scope leave(engine::doors::key(), engine::acts::Context::Leave, scene,
                                    engine::acts::runningScene());
    run();
}

engine::Scene* SceneManager::make(const char* scene, const Maker& maker) {
    const engine::acts::Scope making = engine::acts::Scope::launch(engine::doors::key(), scene);
    return maker();
}
