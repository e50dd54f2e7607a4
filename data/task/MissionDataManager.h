#pragma once

// The missions the server lists in its assign query: kept by id, the daily ones (type 2) also
// apart. Nothing reads them yet.

#include <map>
#include <vector>

#include "assign/assign.pb.h"
#include "data/LogicLink.h"

struct MissionData {
    int id = 0;
    pto::assign::AssignType type = pto::assign::AssignType_0;
    pto::assign::AssignStatus status = pto::assign::AssignStatus_1;
    int count = 0;
};

class MissionDataManager {
public:
    static MissionDataManager s_Instance;

    ~MissionDataManager();
    void init();
    void unregisterHandlers();
    // Logout: the next account starts with no missions.
    void clear();

    void processSQueryAssign(const pto::assign::SQueryAssign& message);
    // A known id keeps its first record.
    void refreshMission(int id, pto::assign::AssignType type, pto::assign::AssignStatus status, int count);
    void refreshDailyMission(int id);

    const std::map<int, MissionData>& missions() const { return m_missions; }
    const std::map<int, MissionData>& dailyMissions() const { return m_dailyMissions; }

private:
    std::map<int, MissionData> m_missions;
    std::map<int, MissionData> m_dailyMissions;
    std::vector<data::LogicLink::Registration> m_handlers;
};
