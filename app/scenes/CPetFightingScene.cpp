#include "app/scenes/CPetFightingScene.h"

#include "app/scenes/MakeScene.h"
#include "ui/features/petfight/CPetFightingIdle.h"
#include "ui/neighbours/WindowOpening.h"

namespace app {

CPetFightingScene* CPetFightingScene::create() { return makeScene<CPetFightingScene>(); }

void CPetFightingScene::onEnter() {
    CommonScene::onEnter();
    initScene();
}

void CPetFightingScene::onExit() { CommonScene::onExit(); }


void CPetFightingScene::initScene() {
    removeChildByName(kHubName, true);
    CPetFightingIdle* hub = ui::neighbours::openWindow<CPetFightingIdle>(this, [] { return CPetFightingIdle::create(); });
    if (hub == nullptr || !hub->initLayer(false)) return;
    addChild(hub, kHubZ, kHubName);
}

}  // namespace app
