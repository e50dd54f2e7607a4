/*
 * Holds what the server reports about live spectating and tells the windows when it changes. Four
 * handlers, registered together by init, each update one part of the state and then fire the
 * matching event, so listeners read the new values. The match list and the praise count are
 * replaced whole by each message, while the watching players are added and removed one at a time
 * by user id.
 */
#include "data/spectator/SpectatorInfoManager.h"

#include "data/StoreEvents.h"
#include "data/StoreTips.h"
#include "data/role/RoleClamp.h"
#include "data/text/TextConfigLoader.h"
#include "engine/base/DoorKeyRing.h"
#include "session/ReplaySystem.h"
#include "util/TextFormatUtil.h"

SpectatorInfoManager SpectatorInfoManager::s_Instance;

// The registrations point at this object, so they must go before it does.
SpectatorInfoManager::~SpectatorInfoManager() { unregisterHandlers(); }

void SpectatorInfoManager::init() {
    // The registrations below are appended, so without this a second init would add another set to
    // the list.
    unregisterHandlers();
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &SpectatorInfoManager::processSMatchObListResponse));
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &SpectatorInfoManager::processSMatchObservePlayerEnter));
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &SpectatorInfoManager::processSMatchObservePlayerLeave));
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &SpectatorInfoManager::processSMatchObservePraise));
}

void SpectatorInfoManager::unregisterHandlers() {
    for (auto& r : m_handlers) data::LogicLink::off(engine::doors::key(), r);
    m_handlers.clear();
}

void SpectatorInfoManager::clear() {
    m_obList.clear();
    m_hasList = false;
    m_obPlayers.clear();
    // The next account's first match must not show the last one's praises.
    m_obPraiseCount = 0;
    // An open live window still lays out the last account's matches: it empties on this.
    data::fireEvent(&LogicEventSystem::ObListUpdate);
}

void SpectatorInfoManager::addOBPlayerInfo(const pto::room::OBPlayerInfo& info) {
    m_obPlayers.emplace(info.userid(), info);
}

// An id that is not in the map is ignored, so a leave without a matching enter does no harm.
void SpectatorInfoManager::removeOBPlayerInfo(std::string userId) { m_obPlayers.erase(userId); }

void SpectatorInfoManager::processSMatchObListResponse(const pto::room::SMatchObListResponse& message) {
    m_obList.assign(message.obinfo().begin(), message.obinfo().end());
    // Set before the event so its listeners can already tell this update from the one clear fires.
    // An empty list from the server counts as a list too.
    m_hasList = true;
    data::fireEvent(&LogicEventSystem::ObListUpdate);
}

void SpectatorInfoManager::processSMatchObservePlayerEnter(const pto::room::SMatchObservePlayerEnter& message) {
    // The player details are optional in the message; the update event fires with or without them.
    if (message.has_obplayerinfo()) addOBPlayerInfo(message.obplayerinfo());
    data::fireEvent(&LogicEventSystem::ObservePlayerUpdate);
}

void SpectatorInfoManager::processSMatchObservePlayerLeave(const pto::room::SMatchObservePlayerLeave& message) {
    if (message.has_obuserid()) removeOBPlayerInfo(message.obuserid());
    data::fireEvent(&LogicEventSystem::ObservePlayerUpdate);
}

void SpectatorInfoManager::processSMatchObservePraise(const pto::room::SMatchObservePraise& message) {
    // The message carries the total, not an increase, so it overwrites the count; a total beyond
    // the 32-bit range is held at the limit.
    m_obPraiseCount = data::clampToInt32(data::toInt64(message.obpraisecount()));
    data::fireEvent(&LogicEventSystem::ObservePraise);
    // The name in the toast is asked from the spectator system as the message arrives, not taken
    // from the message.
    data::showTip(engine::doors::key(), TextFormatUtil::getSingleton()->formatText(
        TextConfigLoader::s_pInstance.getTextByID(kPraiseToastText), SpectatorSystem::getInstance()->GetWatchedName()));
}
