/*
 * Answers the settings windows by passing each call on to the store that holds the value. It keeps
 * no state, so an answer is the store's value at the moment of the call.
 */
#include "ui/store/SettingsStoreAnswer.h"

#include "data/activity/ActivityDataManager.h"
#include "data/country/QuaryDataManager.h"
#include "data/equip/EquiDataMgr.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleInfoManager.h"
#include "ui/store/ItemCells.h"

bool StoreSettingsCalls::serialOpen() { return RoleInfoManager::s_Instance.m_serialOpen; }
bool StoreSettingsCalls::inviteRewardEnabled() { return ActivityDataManager::Instance()->getIsInviteRewardEnable(); }
int StoreSettingsCalls::bestMatchArea() { return QuaryDataManager::s_Instance.m_iMatchArea; }
void StoreSettingsCalls::initEquipPropertyCfg() { EquiDataMgr::Instance()->initEquipPropertyCfg(); }

void StoreSettingsCalls::setItemNodeView(engine::Node* cell, int itemId, int count, bool detailOnTouch) {
    // Callers choose only detailOnTouch; the filler's last two flags are fixed to false here.
    storeview::setItemNodeView(ItemManager::s_pItemManager, cell, itemId, count, detailOnTouch, false, false);
}
