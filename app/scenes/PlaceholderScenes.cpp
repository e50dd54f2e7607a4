#include "app/scenes/PlaceholderScenes.h"

#include <new>

#include "app/scenes/StartScene.h"
#include "app/update/UpdateScene.h"
#include "battle/scene/GameScene.h"
#include "ui/lobby/MainScene.h"
#include "ui/scene/SceneManager.h"
#include "workshop/ui/WorkshopEditorScene.h"

namespace app {

namespace {

// The engine's two steps: allocate (none instead of a throw), initialise, hand to reference
// counting; a scene that fails to initialise is destroyed.
template <class T>
T* makeScene() {
    T* scene = new (std::nothrow) T();
    if (scene == nullptr) return nullptr;
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->setName(scene->getKind());
    scene->autorelease();
    return scene;
}

}  // namespace

CityScene* CityScene::create() { return makeScene<CityScene>(); }

void registerSceneMakers() {
    SceneManager::setMaker(Scene_Update, [] { return UpdateScene::create(); });
    SceneManager::setMaker(Scene_Start, [] { return ::StartScene::create(); });
    SceneManager::setMaker(Scene_Main, [] { return ::MainScene::create(); });
    SceneManager::setMaker(Scene_Game, [] { return GameScene::create(); });
    SceneManager::setMaker(Scene_City, [] { return CityScene::create(); });
    SceneManager::setMaker(Scene_CreativeWorkshop, [] { return ::WorkshopEditorScene::create(); });
    SceneManager::setMaker(Scene_PetFighting, [] { return CPetFightingScene::create(); });
}

}  // namespace app
