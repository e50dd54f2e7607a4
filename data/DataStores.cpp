#include "data/DataStores.h"

#include "data/activity/SevenDaysActivityMgr.h"
#include "data/activity/SevenDaysInfoManager.h"
#include "data/clock/CTimeMgr.h"
#include "data/equip/EquiDataMgr.h"
#include "data/guide/CUserGuideMgr.h"
#include "data/item/ItemManager.h"
#include "data/market/MarketDataManager.h"
#include "data/recharge/RechargeManager.h"
#include "data/role/RoleInfoManager.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "data/room/RoomMgr.h"
#include "data/spectator/SpectatorInfoManager.h"
#include "data/team/CTeamMgr.h"
#include "data/text/ForbiddenWord.h"
#include "data/vip/VIPDataMgr.h"

namespace data {

void DataStores::init() {
    RoleInfoManager::s_Instance.init();
    ItemManager::s_pItemManager.init();
    CTimeMgr::Instance()->Init();
    ForbiddenWord::m_Instance.Init();
    MarketDataManager::s_Instance.init();
    EquiDataMgr::Instance()->init();
    RechargeManager::s_Instance.init();
    VIPDataMgr::Instance()->Init();
    CStoreDataInfoMgr::Instance()->Init();
    CUserGuideMgr::Instance();
    SevenDaysInfoManager::s_pSevenDaysInfoManager.init();
    SevenDaysActivityMgr::Instance()->init();
    SpectatorInfoManager::s_Instance.init();
    // The team and room list stores start on first use; after a shutdown they register again.
    CTeamMgr::Instance()->Init();
    RoomMgr::Instance()->Init();
}

void DataStores::clearData() {
    ItemManager::s_pItemManager.clear();
    RoleInfoManager::s_Instance.clear();
    MarketDataManager::s_Instance.clear();
    EquiDataMgr::Instance()->clear();
    RechargeManager::s_Instance.clear();
    VIPDataMgr::Instance()->Clear();
    CStoreDataInfoMgr::Instance()->Clear();
    CUserGuideMgr::Instance()->Clear();
    SevenDaysInfoManager::s_pSevenDaysInfoManager.clear();
    SevenDaysActivityMgr::Instance()->clear();
    CTeamMgr::Instance()->Clear();
    RoomMgr::Instance()->clear();
    SpectatorInfoManager::s_Instance.clear();
}

void DataStores::deInit() {
    RoleInfoManager::s_Instance.unregisterHandlers();
    ItemManager::s_pItemManager.unregisterHandlers();
    CTimeMgr::destroyInstance();
    MarketDataManager::s_Instance.unregisterHandlers();
    EquiDataMgr::destroyInstance();
    RechargeManager::s_Instance.unregisterHandlers();
    VIPDataMgr::destroyInstance();
    CStoreDataInfoMgr::destroyInstance();
    CUserGuideMgr::destroyInstance();
    SevenDaysInfoManager::s_pSevenDaysInfoManager.unregisterHandlers();
    SevenDaysActivityMgr::destroyInstance();
    SpectatorInfoManager::s_Instance.unregisterHandlers();
    CTeamMgr::Instance()->Deinit();
    RoomMgr::Instance()->Deinit();
}

}  // namespace data
