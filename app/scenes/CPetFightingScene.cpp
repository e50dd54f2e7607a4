/*
 * Builds scene type 7 around a single hub window: create prepares the scene, and onEnter has
 * initScene put a fresh hub in place.
 */
#include "app/scenes/CPetFightingScene.h"

#include "app/scenes/MakeScene.h"
#include "data/petfight/CPetFightingModel.h"
#include "ui/features/petfight/CPetFightingIdle.h"
#include "ui/neighbours/WindowOpening.h"

namespace app {

CPetFightingScene* CPetFightingScene::create() {
    CPetFightingScene* scene = makeScene<CPetFightingScene>();
    // Its leave takes the hub and its windows down, which still tell the server.
    if (scene != nullptr) scene->setLeaveMessages(CPetFightingModel::hubLeaveMessages());
    return scene;
}

void CPetFightingScene::onEnter() {
    CommonScene::onEnter();
    initScene();
}

void CPetFightingScene::onExit() { CommonScene::onExit(); }


void CPetFightingScene::initScene() {
    // The old hub goes first; otherwise a second entry would leave two children named kHubName.
    removeChildByName(kHubName, true);
    CPetFightingIdle* hub = ui::neighbours::openWindow<CPetFightingIdle>(this, [] {
        CPetFightingIdle* made = CPetFightingIdle::create();
        // A hub that fails initLayer counts as none, and the scene then stays empty.
        return made != nullptr && made->initLayer(false) ? made : nullptr;
    });
    if (hub == nullptr) return;
    addChild(hub, kHubZ, kHubName);
}

}  // namespace app
