#pragma once

// The scene manager's answer to what the settings windows ask of it (ui/neighbours/): its
// scene type, its settings flags (the record itself, not a copy), sound, region numbers,
// customer service, the start scene and the lobby's return marker. app/ installs it at launch.

#include "ui/neighbours/SceneManagerCalls.h"

class SceneManagerSettingsCalls : public ui::neighbours::SceneManagerCalls {
public:
    int sceneType() override;
    ui::SettingFlags& flags() override;
    void setIsMusicOn(bool on) override;
    void setIsSoundEffectOn(bool on) override;
    int regionId() override;
    int gatewayId() override;
    int serverType() override;
    bool isServiceVisible() override;
    void touchService(const std::string& playerId) override;
    void enterStartScene(bool flag) override;
    // The account logout belongs to the login half of the scene manager, which is not built
    // yet: logged and otherwise nothing.
    void logout() override;
    SDKManager* sdk() override;
    void setLobbyReturnTarget(int target) override;
};
