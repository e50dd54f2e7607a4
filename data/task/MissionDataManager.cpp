/*
 * Listens for the server's assign query and files its missions by id, copying those of type
 * AssignType_2 into a second map.
 */
#include "data/task/MissionDataManager.h"
#include "engine/base/DoorKeyRing.h"

MissionDataManager MissionDataManager::s_Instance;

MissionDataManager::~MissionDataManager() { unregisterHandlers(); }

void MissionDataManager::init() {
    // Keeps a repeated init from registering the handler twice.
    unregisterHandlers();
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &MissionDataManager::processSQueryAssign));
}

void MissionDataManager::unregisterHandlers() {
    for (auto& r : m_handlers) data::LogicLink::off(engine::doors::key(), r);
    m_handlers.clear();
}

void MissionDataManager::clear() {
    m_missions.clear();
    m_dailyMissions.clear();
}

void MissionDataManager::processSQueryAssign(const pto::assign::SQueryAssign& message) {
    for (const auto& info : message.assigninfos())
        refreshMission(info.assignid(), info.assigntype(), info.assignstatus(), info.assigncount());
}

void MissionDataManager::refreshMission(int id, pto::assign::AssignType type, pto::assign::AssignStatus status,
                                        int count) {
    // Later status and count values for a known id are ignored, and the daily copy below is taken
    // from the stored record, not from the arguments.
    if (m_missions.find(id) == m_missions.end()) m_missions[id] = MissionData{id, type, status, count};
    if (type == pto::assign::AssignType_2) refreshDailyMission(id);
}

// An id missing from the main map is also dropped from the daily one.
void MissionDataManager::refreshDailyMission(int id) {
    auto it = m_missions.find(id);
    if (it != m_missions.end())
        m_dailyMissions[id] = it->second;
    else
        m_dailyMissions.erase(id);
}
