#include "data/DataStores.h"

#include "data/clock/CTimeMgr.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleInfoManager.h"
#include "data/text/ForbiddenWord.h"

namespace data {

void DataStores::init() {
    RoleInfoManager::s_Instance.init();
    ItemManager::s_pItemManager.init();
    CTimeMgr::Instance()->Init();
    ForbiddenWord::m_Instance.Init();
}

void DataStores::clearData() {
    ItemManager::s_pItemManager.clear();
    RoleInfoManager::s_Instance.clear();
}

void DataStores::deInit() {
    RoleInfoManager::s_Instance.unregisterHandlers();
    ItemManager::s_pItemManager.unregisterHandlers();
    CTimeMgr::destroyInstance();
}

}  // namespace data
