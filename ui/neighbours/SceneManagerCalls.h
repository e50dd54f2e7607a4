#pragma once

// What the settings windows ask of the scene manager: the current scene, the settings flags it
// keeps, the login's region numbers and the scene switches. The scene manager answers it once it
// is made; the default keeps the flags itself with their start values and switches nothing.

#include <string>

#include "platform/SDKManager.h"
#include "ui/common/SettingFlags.h"

namespace ui::neighbours {

// The scene manager's settings flags, the record the scene manager itself keeps.
using SettingFlags = ui::SettingFlags;

class SceneManagerCalls {
public:
    virtual ~SceneManagerCalls() = default;
    // 1 update, 2 start, 3 lobby, 4 battle, 5 city, 6 workshop editor, 7 pet fighting; -1 none.
    virtual int sceneType() { return -1; }
    virtual SettingFlags& flags() { return flags_; }
    virtual void setIsMusicOn(bool on) { flags().musicOn = on; }
    virtual void setIsSoundEffectOn(bool on) { flags().soundEffectOn = on; }
    virtual int regionId() { return 0; }
    virtual int gatewayId() { return 0; }
    virtual int serverType() { return 0; }
    virtual bool isServiceVisible() { return false; }
    virtual void touchService(const std::string& playerId) {}
    virtual void enterStartScene(bool flag) {}
    virtual void logout() {}
    // The one platform SDK manager, or null before it is made.
    virtual SDKManager* sdk() { return SDKManager::current(); }

private:
    SettingFlags flags_;
};

}  // namespace ui::neighbours
