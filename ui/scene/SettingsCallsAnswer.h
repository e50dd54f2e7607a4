#pragma once

// The scene manager's answer to what the settings windows ask of it (ui/neighbours/): its
// scene type, its settings flags (the record itself, not a copy), sound, region numbers,
// customer service, the start scene, the lobby's return marker, the user status, the music
// path and the pet fighting flag. app/ installs it at launch.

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
    bool isVisitor() override;
    SDKManager* sdk() override;
    void setLobbyReturnTarget(int target) override;
    bool sendUpdateUserStatus(int status, int aiLevel) override;
    void setMusicPath(const std::string& path) override;
    void playMusic(bool ignored) override;
    void setPetFightingFlag(bool on) override;
    bool petFightingFlag() override;
};
