/*
 * Joins the replay window to the rest of the client from both sides. One object lets other screens
 * open the window without knowing its class; the other lets the window ask about the current scene
 * and start playback. Both are installed and removed together.
 */
#include "app/ReplayLinks.h"

#include <string>

#include "battle/ui/ReplaySystemHUD.h"
#include "ui/lobby/MainScene.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/ReplaySystemCalls.h"
#include "ui/scene/SceneManager.h"
#include "ui/neighbours/WindowOpening.h"

namespace app {

namespace {

constexpr int kLobbySceneType = 3;

class ReplayWindows : public ui::neighbours::ReplaySystemCalls {
public:
    engine::Node* create(ui::neighbours::OpenedIn<ReplaySystemHUD> in) override {
        return ui::neighbours::openWindow<ReplaySystemHUD>(in.get(), [] {
            ReplaySystemHUD* hud = ReplaySystemHUD::create();
            // The window is shown before openWindow receives it; a failed create is passed on as
            // null.
            if (hud != nullptr) hud->show();
            return hud;
        });
    }
};

class ReplayScenes : public ReplaySystemHUD::Links {
public:
    bool isLobbyScene() override { return SceneManager::Instance()->getSceneType() == kLobbySceneType; }
    void startReplay(const std::string& path) override {
        // Playback starts only if the main scene is a MainScene; otherwise the path is dropped.
        if (auto* lobby = dynamic_cast<MainScene*>(SceneManager::Instance()->getMainScene())) lobby->StartReplay(path.c_str());
    }
};

ReplayWindows g_windows;
ReplayScenes g_scenes;

}  // namespace

void installReplayLinks() {
    ui::neighbours::Neighbour<ui::neighbours::ReplaySystemCalls>::install(&g_windows);
    ReplaySystemHUD::Scenes::install(&g_scenes);
}

void uninstallReplayLinks() {
    ui::neighbours::Neighbour<ui::neighbours::ReplaySystemCalls>::remove(&g_windows);
    ReplaySystemHUD::Scenes::remove(&g_scenes);
}

}  // namespace app
