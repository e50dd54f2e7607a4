#include "app/scenes/CPetFightingScene.h"

#include "app/scenes/MakeScene.h"
#include "ui/features/petfight/CPetFightingIdle.h"
#include "logic/logic.pb.h"
#include "user/user.pb.h"
#include "ui/neighbours/WindowOpening.h"

namespace app {

CPetFightingScene* CPetFightingScene::create() {
    CPetFightingScene* scene = makeScene<CPetFightingScene>();
    // Its leave takes the hub down, which tells the server the player left it, and the hub's
    // loot window, which collects what it showed.
    if (scene != nullptr)
        scene->setLeaveMessages({pto::user::CUpdateUserStatus().GetTypeName(), pto::logic::CGetPetFightStayPrize().GetTypeName()});
    return scene;
}

void CPetFightingScene::onEnter() {
    CommonScene::onEnter();
    initScene();
}

void CPetFightingScene::onExit() { CommonScene::onExit(); }


void CPetFightingScene::initScene() {
    removeChildByName(kHubName, true);
    CPetFightingIdle* hub = ui::neighbours::openWindow<CPetFightingIdle>(this, [] {
        CPetFightingIdle* made = CPetFightingIdle::create();
        return made != nullptr && made->initLayer(false) ? made : nullptr;
    });
    if (hub == nullptr) return;
    addChild(hub, kHubZ, kHubName);
}

}  // namespace app
