#include "data/DataStores.h"

#include "data/clock/CTimeMgr.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleInfoManager.h"
#include "data/room/RoomMgr.h"
#include "data/spectator/SpectatorInfoManager.h"
#include "data/team/CTeamMgr.h"
#include "data/text/ForbiddenWord.h"

namespace data {

void DataStores::init() {
    RoleInfoManager::s_Instance.init();
    ItemManager::s_pItemManager.init();
    CTimeMgr::Instance()->Init();
    ForbiddenWord::m_Instance.Init();
    SpectatorInfoManager::s_Instance.init();
    // The team and room list stores start on first use; after a shutdown they register again.
    CTeamMgr::Instance()->Init();
    RoomMgr::Instance()->Init();
}

void DataStores::clearData() {
    ItemManager::s_pItemManager.clear();
    RoleInfoManager::s_Instance.clear();
    CTeamMgr::Instance()->Clear();
    RoomMgr::Instance()->clear();
    SpectatorInfoManager::s_Instance.clear();
}

void DataStores::deInit() {
    RoleInfoManager::s_Instance.unregisterHandlers();
    ItemManager::s_pItemManager.unregisterHandlers();
    CTimeMgr::destroyInstance();
    SpectatorInfoManager::s_Instance.unregisterHandlers();
    CTeamMgr::Instance()->Deinit();
    RoomMgr::Instance()->Deinit();
}

}  // namespace data
