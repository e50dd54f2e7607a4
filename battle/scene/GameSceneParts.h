#pragma once

// What the battle scene's source files share: the stores and systems they read.

#include "battle/scene/GameScene.h"
#include "data/role/RoleInfoManager.h"
#include "mapinfo/SMapInfo.h"
#include "session/ReplaySystem.h"

namespace gamescene {

inline RoleInfoManager& role() { return RoleInfoManager::s_Instance; }
inline const SMapInfo& mapInfo() { return role().m_mapInfo; }
inline bool spectating() { return SpectatorSystem::getInstance()->GetMode() == 1; }
inline bool replaying() { return ReplaySystem::getInstance()->GetState() == ReplaySystem::kPlaying; }
inline SceneWorkshop& workshop() { return SceneWorkshops::get(); }

}  // namespace gamescene
