/*
 * Ties the scene types to the functions that build them, so that SceneManager can make a scene
 * from its type alone.
 */
#include "app/scenes/PlaceholderScenes.h"

#include "GameCity/Scene/CityScene.h"
#include "app/scenes/MakeScene.h"
#include "app/scenes/StartScene.h"
#include "app/update/UpdateScene.h"
#include "battle/scene/GameScene.h"
#include "ui/lobby/MainScene.h"
#include "ui/scene/SceneManager.h"
#include "workshop/ui/WorkshopEditorScene.h"

namespace app {

// Only stores the makers; no scene is built until one is called.
void registerSceneMakers() {
    SceneManager::setMaker(Scene_Update, [] { return UpdateScene::create(); });
    // The leading :: selects the class in the global namespace, since this function sits inside
    // app.
    SceneManager::setMaker(Scene_Start, [] { return ::StartScene::create(); });
    SceneManager::setMaker(Scene_Main, [] { return ::MainScene::create(); });
    SceneManager::setMaker(Scene_Game, [] { return GameScene::create(); });
    SceneManager::setMaker(Scene_City, [] { return ::CityScene::create(); });
    SceneManager::setMaker(Scene_CreativeWorkshop, [] { return ::WorkshopEditorScene::create(); });
    SceneManager::setMaker(Scene_PetFighting, [] { return CPetFightingScene::create(); });
}

}  // namespace app
