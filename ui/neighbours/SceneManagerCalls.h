#pragma once

// What the settings windows and the pet fighting hub ask of the scene manager: the current
// scene, the settings flags it keeps, the login's region numbers, the scene switches, the user
// status sent to the server, the background music and the pet fighting flag. The scene manager answers it once it
// is made; the default keeps the flags itself with their start values and switches nothing.

#include <string>

#include "platform/SDKManager.h"
#include "ui/common/SettingFlags.h"
#include "util/Seams.h"

namespace ui::neighbours {

// The scene manager's settings flags, the record the scene manager itself keeps.
using SettingFlags = ui::SettingFlags;

class SceneManagerCalls {
public:
    virtual ~SceneManagerCalls() = default;
    // 1 update, 2 start, 3 lobby, 4 battle, 5 city, 6 workshop editor, 7 pet fighting; -1 none.
    virtual int sceneType() { SEAM_DEFAULT(); return -1; }
    virtual SettingFlags& flags() { SEAM_DEFAULT(); return flags_; }
    virtual void setIsMusicOn(bool on) { SEAM_DEFAULT(); flags().musicOn = on; }
    virtual void setIsSoundEffectOn(bool on) { SEAM_DEFAULT(); flags().soundEffectOn = on; }
    virtual int regionId() { SEAM_DEFAULT(); return 0; }
    virtual int gatewayId() { SEAM_DEFAULT(); return 0; }
    virtual int serverType() { SEAM_DEFAULT(); return 0; }
    virtual bool isServiceVisible() { SEAM_DEFAULT(); return false; }
    virtual void touchService(const std::string& playerId) { SEAM_DEFAULT(); }
    virtual void enterStartScene(bool flag) { SEAM_DEFAULT(); }
    virtual void logout() { SEAM_DEFAULT(); }
    // The current login is a guest (visitor) login.
    virtual bool isVisitor() { SEAM_DEFAULT(); return false; }
    // The lobby's return marker: what the lobby opens when it is entered next (1 the live list
    // again after watching).
    virtual void setLobbyReturnTarget(int target) { SEAM_DEFAULT(); }
    // CUpdateUserStatus (7 entering pet fighting, 8 leaving it); true when it was queued.
    virtual bool sendUpdateUserStatus(int status, int aiLevel) { SEAM_DEFAULT(); return false; }
    // The background music's event path, played by the next playMusic.
    virtual void setMusicPath(const std::string& path) { SEAM_DEFAULT(); musicPath_ = path; }
    virtual void playMusic(bool ignored) { SEAM_DEFAULT(); }
    // While set, the scene manager skips its periodic texture purge.
    virtual void setPetFightingFlag(bool on) { SEAM_DEFAULT(); petFighting_ = on; }
    virtual bool petFightingFlag() { SEAM_DEFAULT(); return petFighting_; }
    // The one platform SDK manager, or null before it is made (a working default).
    virtual SDKManager* sdk() {
        SEAM_DEFAULT();
        return SDKManager::current();
    }

private:
    SettingFlags flags_;
    std::string musicPath_;
    bool petFighting_ = false;
};

}  // namespace ui::neighbours
