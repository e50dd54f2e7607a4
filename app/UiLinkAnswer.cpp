/*
 * Tells the session layer about the login data, the reconnect details and the start scene by
 * reading them afresh on each call. The three start-scene questions all answer false when that
 * scene is absent.
 */
#include "app/Answers.h"

#include "app/scenes/StartScene.h"
#include "engine/Director.h"
#include "session/SessionLinks.h"
#include "ui/scene/SceneManager.h"

namespace app {

namespace {

class UiLinkAnswer : public session::UiLink {
    // Null when there is no start scene or it is of another class, so callers test the result
    // before using it.
    static StartScene* start() { return dynamic_cast<StartScene*>(SceneManager::Instance()->getStartScene()); }

public:
    int sceneType() override { return SceneManager::Instance()->getSceneType(); }
    session::LoginData loginData() override { return SceneManager::m_LoginData; }
    std::string reconnectToken() override { return SceneManager::Instance()->m_strReconnToken; }
    std::string reconnectUserId() override { return SceneManager::Instance()->m_strReconnUserId; }
    void initLoginOpData(pto::user::CLogin& login) override { SceneManager::initLoginOpData(&login); }
    bool startSceneReady() override {
        // The two flags are static and say nothing about whether a scene exists, so the scene is
        // checked as well.
        return start() != nullptr && StartScene::m_bOpenServer && StartScene::m_bIsGetServerIP;
    }
    bool startSceneAwaitsFirstConnect() override { return start() != nullptr && start()->m_bFirstConnect; }
    bool startSceneAwaitsSecondConnect() override { return start() != nullptr && start()->m_bLoginOnConnect; }
};

UiLinkAnswer g_uiLink;

}  // namespace

void installUiLinkAnswer() { session::UiLink::install(&g_uiLink); }
void uninstallUiLinkAnswer() { session::UiLink::remove(&g_uiLink); }

}  // namespace app
