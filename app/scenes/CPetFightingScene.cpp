#include "app/scenes/CPetFightingScene.h"

#include <new>

#include "ui/features/petfight/CPetFightingIdle.h"

namespace app {

CPetFightingScene* CPetFightingScene::create() {
    auto* scene = new (std::nothrow) CPetFightingScene();
    if (scene == nullptr) return nullptr;
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->setName(scene->getKind());
    scene->autorelease();
    return scene;
}

void CPetFightingScene::onEnter() {
    CommonScene::onEnter();
    initScene();
}

void CPetFightingScene::onExit() { CommonScene::onExit(); }

void CPetFightingScene::update(float dt) { CommonScene::update(dt); }

void CPetFightingScene::initScene() {
    removeChildByName(kHubName, true);
    CPetFightingIdle* hub = CPetFightingIdle::create();
    if (hub == nullptr || !hub->initLayer(false)) return;
    addChild(hub, kHubZ, kHubName);
}

}  // namespace app
