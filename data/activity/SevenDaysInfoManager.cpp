/*
 * Keeps the sign-in state from two server messages and passes changes on as events. The info
 * message replaces all three values, while a successful result code adjusts them locally, so the
 * new count shows without waiting for another sync. init must run before either message can be
 * handled, and the destructor takes the handlers off again.
 */
#include "data/activity/SevenDaysInfoManager.h"

#include "data/Neighbours.h"
#include "data/StoreEvents.h"
#include "data/StoreTips.h"
#include "data/role/RoleClamp.h"
#include "data/text/TextConfigLoader.h"
#include "engine/base/DoorKeyRing.h"

SevenDaysInfoManager SevenDaysInfoManager::s_pSevenDaysInfoManager;

SevenDaysInfoManager::~SevenDaysInfoManager() { unregisterHandlers(); }

void SevenDaysInfoManager::init() {
    // Dropping the old registrations first lets init run again without a message being handled
    // twice.
    unregisterHandlers();
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &SevenDaysInfoManager::processSSevenDayActivityInfo));
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &SevenDaysInfoManager::processSResultCode));
}

void SevenDaysInfoManager::unregisterHandlers() {
    for (auto& r : m_handlers) data::LogicLink::off(engine::doors::key(), r);
    m_handlers.clear();
}

void SevenDaysInfoManager::clear() {
    m_signTimes = 0;
    m_todayCanSign = false;
    m_dayRewards.clear();
    // The fields are reset before either event fires, so a listener that reads the store finds the
    // empty values.
    SevenDaysOpenArgs args;
    args.cleared = true;
    data::fireEvent(&LogicEventSystem::SevenDaysOpen, args);
    data::fireEvent(&LogicEventSystem::SevenDaysInfoChange);
}

void SevenDaysInfoManager::processSSevenDayActivityInfo(const pto::activity::SSevenDayActivityInfo& message) {
    m_signTimes = data::toInt32(message.signtimes());
    m_todayCanSign = message.todaycansign();
    m_dayRewards.assign(message.dayreward().begin(), message.dayreward().end());
    if (m_todayCanSign) data::Neighbour<data::ActivityPanelNeighbour>::get().setIsNeedOpenSevenDays(true);
    // A reconnect's sync may change what the open window and the lobby's point draw.
    data::fireEvent(&LogicEventSystem::SevenDaysInfoChange);
}

void SevenDaysInfoManager::processSResultCode(const pto::activity::SResultCode& message) {
    switch (message.code()) {
    case kSigned: {
        data::showTip(engine::doors::key(), TextConfigLoader::s_pInstance.getTextByID(kSignedText));
        // Today's sign-in counts once: the answer to a second tap, or one sent again, adds no day.
        if (m_todayCanSign && m_signTimes < INT32_MAX) ++m_signTimes;
        // Cleared after the count is raised, because the test above reads it. With 3 days signed
        // and today still open, the first kSigned gives 4 and false, and a repeated one leaves 4.
        m_todayCanSign = false;
        data::fireEvent(&LogicEventSystem::SevenDaysInfoChange);
        SevenDaysOpenArgs args;
        args.open = 0;
        data::fireEvent(&LogicEventSystem::SevenDaysOpen, args);
        break;
    }
    case 1: data::showTip(engine::doors::key(), TextConfigLoader::s_pInstance.getTextByID(kFailedText)); break;
    default: break;
    }
}
