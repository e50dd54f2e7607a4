/*
 * Keeps the slot machine's last full data message and the recent draws, fed by two server handlers
 * that init registers. A full message replaces the stored copy, while a draw's result adds a
 * numbered draw and patches three counts into the copy already held. Both handlers store first and
 * fire events or answers afterwards, so a listener that reads the store sees the new state.
 */
#include "data/shop/LotteryDataManager.h"

#include "data/StoreEvents.h"
#include "data/item/ItemManager.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "engine/base/DoorKeyRing.h"

LotteryDataManager LotteryDataManager::s_Instance;

LotteryDataManager::~LotteryDataManager() { unregisterHandlers(); }

void LotteryDataManager::init() {
    // Letting go of the previous registrations first keeps one per message however often init
    // runs.
    unregisterHandlers();
    m_handler = data::LogicLink::on(engine::doors::key(), this, &LotteryDataManager::processSSlotMachineData);
    m_resultHandler = data::LogicLink::on(engine::doors::key(), this, &LotteryDataManager::processSOpenSlotMachineResult);
}

void LotteryDataManager::unregisterHandlers() {
    data::LogicLink::off(engine::doors::key(), m_handler);
    data::LogicLink::off(engine::doors::key(), m_resultHandler);
}

void LotteryDataManager::clear() {
    m_data.reset();
    m_draws.clear();
    // Numbers start over at 1, so a serial obtained before the clear must not be looked up after
    // it.
    m_drawSerial = 0;
    data::fireEvent(&LogicEventSystem::SlotMachineChange);
}

void LotteryDataManager::processSSlotMachineData(const pto::recharge::SSlotMachineData& message) {
    m_data = std::make_unique<pto::recharge::SSlotMachineData>(message);
    CStoreDataInfoMgr* shop = CStoreDataInfoMgr::Instance();
    for (const auto& config : message.slotmachineconfig())
        for (const auto& show : config.showitem())
            if (show.has_itemid()) shop->m_shopTypes[show.itemid()] = kSlotMachineShopType;
    data::fireEvent(&LogicEventSystem::SlotMachineChange);
    // The store window's ask for the machine builds its page on an open machine's data; the
    // lobby's lottery point reads the store at every frame.
    if (message.openslotmachine()) data::fireAnswer(message);
}

const ::data::SlotMachineDraw* LotteryDataManager::draw(int serial) const {
    // With eight draws kept, after the tenth draw the numbers 3 to 10 are found and 1 and 2 give
    // null.
    for (const ::data::SlotMachineDraw& d : m_draws)
        if (d.serial == serial) return &d;
    return nullptr;
}

void LotteryDataManager::processSOpenSlotMachineResult(const pto::recharge::SOpenSlotMachineResult& message) {
    if (message.openresult()) {
        ::data::SlotMachineDraw drawn;
        drawn.serial = ++m_drawSerial;
        for (const auto& show : message.showitem())
            drawn.prizes.push_back({show.showpos(), show.itemid(), show.itemnums()});
        m_draws.push_back(std::move(drawn));
        while (m_draws.size() > kKeptDraws) m_draws.pop_front();
        // A result may come before any full data; the draw is still kept, but its counts have
        // nowhere to go.
        if (m_data != nullptr) {
            m_data->set_havefreesoltmachine(message.havefreesoltmachine());
            m_data->set_curopentimes(message.curopentimes());
            m_data->set_cycletimes(message.cycletimes());
        }
        data::fireEvent(&LogicEventSystem::SlotMachineChange);
        if (message.has_notice()) ItemManager::s_pItemManager.processingOptItemNotice(message.notice());
    }
    // Runs for a refused draw too, which used no number and changed nothing here.
    data::fireAnswer(message);
}
