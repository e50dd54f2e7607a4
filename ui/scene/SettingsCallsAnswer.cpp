/*
 * Forwards the settings windows' calls to the one SceneManager, keeping no state of its own, so
 * each answer is the manager's value at the moment of the call. Setters write straight into the
 * manager's fields or go through its methods. Results such as that of the status report are handed
 * back unchanged.
 */
#include "ui/scene/SettingsCallsAnswer.h"

#include "engine/base/Log.h"
#include "ui/scene/SceneManager.h"

namespace {

// The instance is dereferenced untested, so it must exist before any of these calls is made.
SceneManager& sm() { return *SceneManager::Instance(); }

}  // namespace

int SceneManagerSettingsCalls::sceneType() { return sm().getSceneType(); }
ui::SettingFlags& SceneManagerSettingsCalls::flags() { return sm().m_flags; }
void SceneManagerSettingsCalls::setIsMusicOn(bool on) { sm().setIsMusicOn(on); }
void SceneManagerSettingsCalls::setIsSoundEffectOn(bool on) { sm().setIsSoundEffectOn(on); }
int SceneManagerSettingsCalls::regionId() { return sm().getRegionID(); }
int SceneManagerSettingsCalls::gatewayId() { return sm().getGatewayID(); }
int SceneManagerSettingsCalls::serverType() { return sm().getServerType(); }
bool SceneManagerSettingsCalls::isServiceVisible() { return sm().isServiceVisible(); }
void SceneManagerSettingsCalls::touchService(const std::string& playerId) { sm().touchService(playerId.c_str()); }
void SceneManagerSettingsCalls::enterStartScene(bool flag) { sm().enterStartScene(flag); }
void SceneManagerSettingsCalls::logout() { SceneManager::Instance()->logout(); }

bool SceneManagerSettingsCalls::isVisitor() { return SceneManager::Instance()->isVisitor(); }

// The manager's own platform layer comes first, then the current one; the result can still be
// null.
SDKManager* SceneManagerSettingsCalls::sdk() {
    SDKManager* own = sm().platformLayer();
    return own != nullptr ? own : SDKManager::current();
}

void SceneManagerSettingsCalls::setLobbyReturnTarget(int target) { sm().m_iLobbyReturnTarget = target; }
bool SceneManagerSettingsCalls::sendUpdateUserStatus(int status, int aiLevel) {
    return sm().sendUpdateUserStatus(status, aiLevel);
}
void SceneManagerSettingsCalls::setMusicPath(const std::string& path) { sm().m_strBGMName = path; }
void SceneManagerSettingsCalls::playMusic(bool ignored) { sm().playMusic(ignored); }
// The pet fighting flag has no field of its own: it is the manager's m_bPurgeBlocked, which the
// getter below reads back.
void SceneManagerSettingsCalls::setPetFightingFlag(bool on) { sm().m_bPurgeBlocked = on; }
bool SceneManagerSettingsCalls::petFightingFlag() { return sm().m_bPurgeBlocked; }
