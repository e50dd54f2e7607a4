#pragma once

// The lobby on the fuzz bench: the event bus, the message registry, the sample resource root and
// the screen size, the real lobby's maker and plain scenes for the others, so that an input that
// leaves the lobby (a match start) is followed by one that enters it again; the stores' tips and
// waits are shown by the lobby's own store boxes, as in the app.

#include <string>

#include "data/StoreSlots.h"
#include "engine/Director.h"
#include "engine/base/FileUtils.h"
#include "events/LogicEventSystem.h"
#include "fuzz/FuzzSupport.h"
#include "net/ini/UpdateIniConfig.h"
#include "protocol/PtoRegistry.h"
#include "ui/lobby/MainScene.h"
#include "ui/scene/SceneManager.h"

namespace fuzzsupport {

inline void lobbyStage() {
    quietLogs();
    static LogicEventSystem events;
    pto::PtoRegistry::initRegistry();
    engine::FileUtils::getInstance().setResourceRoot(std::string(TRESK_SOURCE_DIR) + "/res");
    UpdateIniConfig::RENDER_SIZE_W = 1334;
    UpdateIniConfig::RENDER_SIZE_H = 750;
    auto& d = engine::Director::getInstance();
    d.setFrameSize(1334, 750);
    d.setDesignResolutionSize(1334, 750, engine::ResolutionPolicy::ShowAll);
    SceneManager::setMaker(Scene_Main, [] { return MainScene::create(); });
    for (int type : {Scene_Start, Scene_Game, Scene_City}) SceneManager::setMaker(type, [] { return engine::Scene::create(); });
}

// The running lobby, entered first when an input left it; null when it does not enter.
inline MainScene* enteredLobby() {
    SceneManager* sm = SceneManager::Instance();
    if (sm->getMainScene() == nullptr) {
        asLaunchOf("the lobby", [sm] { sm->enterMainScene(false); });
        engine::Director::getInstance().mainLoop(0.f);
    }
    return dynamic_cast<MainScene*>(sm->getMainScene());
}

}  // namespace fuzzsupport
