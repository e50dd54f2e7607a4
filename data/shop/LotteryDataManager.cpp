#include "data/shop/LotteryDataManager.h"

#include "data/StoreSlots.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "engine/base/DoorKeyRing.h"

LotteryDataManager LotteryDataManager::s_Instance;

LotteryDataManager::~LotteryDataManager() { unregisterHandlers(); }

void LotteryDataManager::init() {
    data::LogicLink::off(m_handler);
    m_handler = data::LogicLink::on(engine::doors::key(), this, &LotteryDataManager::processSSlotMachineData);
}

void LotteryDataManager::unregisterHandlers() { data::LogicLink::off(m_handler); }

void LotteryDataManager::clear() {
    m_data.reset();
    // The lobby's lottery point reads the free draws of the data just dropped.
    if (data::LobbySlot* lobby = data::StoreSlots::currentLobby()) lobby->updateLotteryPoint();
}

void LotteryDataManager::processSSlotMachineData(const pto::recharge::SSlotMachineData& message) {
    m_data = std::make_unique<pto::recharge::SSlotMachineData>(message);
    if (message.openslotmachine()) {
        if (data::LobbySlot* lobby = data::StoreSlots::currentLobby()) {
            lobby->updateLotteryPoint();
            lobby->storeSlotMachineData();
        }
    }
    CStoreDataInfoMgr* shop = CStoreDataInfoMgr::Instance();
    for (const auto& config : message.slotmachineconfig())
        for (const auto& show : config.showitem())
            if (show.has_itemid()) shop->m_shopTypes[show.itemid()] = kSlotMachineShopType;
}
