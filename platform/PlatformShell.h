#pragma once

// Everything the device and platform layer asks of the layers above it (scene manager and
// scenes, lobby, battle HUD, role, friend and country stores, the real-name entry window,
// toasts, boxes and UI texts) goes through this one interface. app/ installs the real one at
// start-up; with none installed every call does nothing and every query answers "none".
// Engine thread only.

#include <array>
#include <functional>
#include <string>

#include "util/GameUserInfo.h"

namespace engine {
class Node;
}

namespace platform {

// The eight texts of a login answer, in the order the scene manager takes them.
using LoginTexts = std::array<std::string, 8>;

// Scene types of the scene manager.
enum SceneType : int {
    kSceneNone = 0,
    kSceneUpdate = 1,
    kSceneStart = 2,
    kSceneLobby = 3,
    kSceneBattle = 4,
    kSceneCity = 5,
    kSceneWorkshop = 6,
    kScenePetFighting = 7,
};

class PlatformShell {
public:
    virtual ~PlatformShell() = default;

    // --- scene manager ---
    virtual int currentSceneType() { return kSceneNone; }
    virtual int regionId() { return 0; }
    virtual int gatewayId() { return 0; }
    virtual int serverType() { return 0; }
    virtual void purgeRequest() {}
    virtual void loginCallBack(int type, const LoginTexts& texts, int channelType) {}
    virtual void logoutCallBack(bool) {}
    virtual void setIsMusicOn(bool on) {}
    virtual void setMicOpen(bool open, bool second) {}
    virtual void trackEvent(const std::string& name, const std::string& data) {}
    virtual void setGameUserInfo(int stage, GameUserInfo& info) {}

    // --- running scene and lobby ---
    // The running scene's play-time overlay, when it has one.
    virtual void showPlayTimeOverlay(bool show) {}
    // The lobby's openAntiAddiction; only called while the lobby is current.
    virtual void lobbyOpenAntiAddiction(bool open) {}
    // The lobby's child "SharePanel": showAdButton(resultCode), and its removal.
    virtual void lobbySharePanelShowAdButton(int resultCode) {}
    virtual void lobbyRemoveSharePanel() {}

    // --- battle HUD (each does nothing outside battle or without the HUD or its stick) ---
    virtual void stickSetReleased() {}
    // Clears the released flag and points the stick from (0, 0) toward (x, y).
    virtual void stickSetAngleToward(float x, float y) {}
    // onKeyPressedType / onKeyReleasedType of the battle HUD layer.
    virtual void hudKey(bool pressed, int keyCode, int eventType) {}

    // --- stores ---
    virtual std::string roleUserId() { return std::string(); }
    virtual void setBindPhonePending(bool pending) {}
    virtual void updateGameUserInfo(GameUserInfo& info) {}
    virtual void getFriendsInfoFromServer(int friendType, const std::string& userId) {}
    virtual std::string countryCode() { return std::string(); }
    virtual float latitude() { return 0.f; }
    virtual float longitude() { return 0.f; }

    // --- windows and texts ---
    virtual void openVerificationHUD(engine::Node* parent) {}
    // The UI text of an id; a single blank when there is none.
    virtual std::string getTextByID(int id) { return " "; }
    virtual void showToast(const std::string& text) {}
    virtual void showSingleButtonBox(const std::string& text, std::function<void()> onPress) {}
    // A confirm box whose two buttons only close it.
    virtual void showConfirmBox(const std::string& text) {}
};

// The installed shell, or a do-nothing one. The caller keeps ownership; null uninstalls.
void installShell(PlatformShell* shell);
PlatformShell& shell();

}  // namespace platform
