#pragma once

// Everything the device and platform layer asks of the layers above it (scene manager and
// scenes, lobby, battle HUD, role, friend and country stores, the real-name entry window,
// toasts and UI texts) goes through this one interface. app/ installs the real one at
// start-up; with none installed every call does nothing and every query answers "none".
// Engine thread only.

#include <array>
#include <functional>
#include <string>

#include "util/GameUserInfo.h"
#include "util/Seams.h"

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
    virtual int currentSceneType() { SEAM_DEFAULT(); return kSceneNone; }
    virtual int regionId() { SEAM_DEFAULT(); return 0; }
    virtual int gatewayId() { SEAM_DEFAULT(); return 0; }
    virtual int serverType() { SEAM_DEFAULT(); return 0; }
    virtual void purgeRequest() { SEAM_DEFAULT(); }
    virtual void loginCallBack(int type, const LoginTexts& texts, int channelType) { SEAM_DEFAULT(); }
    virtual void logoutCallBack(bool) { SEAM_DEFAULT(); }
    virtual void setIsMusicOn(bool on) { SEAM_DEFAULT(); }
    virtual void setMicOpen(bool open, bool second) { SEAM_DEFAULT(); }
    virtual void trackEvent(const std::string& name, const std::string& data) { SEAM_DEFAULT(); }
    virtual void setGameUserInfo(int stage, GameUserInfo& info) { SEAM_DEFAULT(); }

    // --- running scene and lobby ---
    // The running scene's play-time overlay, when it has one.
    virtual void showPlayTimeOverlay(bool show) { SEAM_DEFAULT(); }
    // The lobby's openAntiAddiction; only called while the lobby is current.
    virtual void lobbyOpenAntiAddiction(bool open) { SEAM_DEFAULT(); }
    // The lobby's child "SharePanel": showAdButton(resultCode), and its removal.
    virtual void lobbySharePanelShowAdButton(int resultCode) { SEAM_DEFAULT(); }
    virtual void lobbyRemoveSharePanel() { SEAM_DEFAULT(); }

    // --- battle HUD (each does nothing outside battle or without the HUD or its stick) ---
    virtual void stickSetReleased() { SEAM_DEFAULT(); }
    // Clears the released flag and points the stick from (0, 0) toward (x, y).
    virtual void stickSetAngleToward(float x, float y) { SEAM_DEFAULT(); }
    // onKeyPressedType / onKeyReleasedType of the battle HUD layer.
    virtual void hudKey(bool pressed, int keyCode, int eventType) { SEAM_DEFAULT(); }

    // --- stores ---
    virtual std::string roleUserId() { SEAM_DEFAULT(); return std::string(); }
    virtual void setBindPhonePending(bool pending) { SEAM_DEFAULT(); }
    virtual void updateGameUserInfo(GameUserInfo& info) { SEAM_DEFAULT(); }
    virtual void getFriendsInfoFromServer(int friendType, const std::string& userId) { SEAM_DEFAULT(); }
    virtual std::string countryCode() { SEAM_DEFAULT(); return std::string(); }
    virtual float latitude() { SEAM_DEFAULT(); return 0.f; }
    virtual float longitude() { SEAM_DEFAULT(); return 0.f; }

    // --- windows and texts ---
    virtual void openVerificationHUD(engine::Node* parent) { SEAM_DEFAULT(); }
    // The UI text of an id; a single blank when there is none.
    virtual std::string getTextByID(int id) { SEAM_DEFAULT(); return " "; }
    virtual void showToast(const std::string& text) { SEAM_DEFAULT(); }
};

// The installed shell, or a do-nothing one (the seam holder korvo_util::Neighbour). The caller
// keeps ownership; null uninstalls whatever is installed, removeShell only its own.
void installShell(PlatformShell* shell);
void removeShell(PlatformShell* shell);
PlatformShell& shell();

}  // namespace platform
