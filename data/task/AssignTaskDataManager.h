#pragma once

// The player's tasks: one ordered list per task kind, the tables' rows filled in where the
// tables define the list, the server's progress applied, and for each list its current task
// and its number of claimable rewards. Group tasks are indexed by big and small type. Beside
// them the guide page's strategies and hero rows and a by-id copy of every pet-growth task.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

#include "data/LogicLink.h"
#include "data/task/AssignTaskData.h"

namespace pto::assign {
class STaskInfo;
class SUpdateTaskProgress;
class SResetDailyTask;
class SGetTaskInfo;
class TaskProgress;
}  // namespace pto::assign
namespace config::task {
struct AbstractTaskConfig;
struct HeroInfoGuidanceConfig;
}

class AssignTaskDataManager {
public:
    static AssignTaskDataManager s_pInstance;

    ~AssignTaskDataManager();
    void init();
    void unregisterHandlers();
    // Logout: rebuilt from the tables, and the reset count, weekly stamp and reset limit zeroed.
    void clearData();

    // An empty list for a kind outside 0 to 9.
    const std::vector<AssignTaskData>& getAssignTasksByType(int type) const;
    const AssignTaskData* getCurGrowupAssignTasksByType(int type) const;
    int getCurGrowupAssignTasksIndex(int type) const;
    int getRewardTaskCountByType(int type) const;
    int getTotalRewardTaskCount() const;

    // Per small index, the positions in the Group list; null for an unknown big type.
    const std::vector<std::vector<int>>* getGroupTaskIndexsByBigType(int bigType) const;
    const std::vector<int>* getGroupTaskIndexsBySmallType(int bigType, int smallType) const;
    int getGroupBigIndexByBigType(int bigType) const;
    int getGroupSmallIndexBySmallType(int bigType, int smallType) const;
    const AssignTaskData* getCurGroupTaskByType(int bigType, int smallType) const;
    int getCurGroupTaskIndexByType(int bigType, int smallType) const;
    int getGroupRewardTaskCountByBigType(int bigType) const;

    const std::vector<GuildStrategyData>& getGuildStrategyDataArrayByType(int type) const;
    const GuildStrategyData* getGuildStrategyDataById(int id) const;
    const std::vector<const config::task::HeroInfoGuidanceConfig*>& getHeroInfoArray() const { return m_heroInfos; }
    // A copy; an empty record (id 0) for an unknown id.
    AssignTaskData getPetGrowthTaskData(int id) const;

    double getNextRefreshStamp() const { return m_nextRefreshStamp; }
    int getDailyTaskResetCount() const { return m_dailyResetCount; }
    uint64_t getWeeklyRefreshStamp() const { return m_weeklyRefreshStamp; }
    unsigned getDailyTaskResetLimitNum() const { return m_dailyResetLimit; }
    void setDailyTaskResetLimitNum(unsigned limit) { m_dailyResetLimit = limit; }
    bool hasNewRewardTask() const { return m_newRewardTask; }
    void setNewRewardTask(bool on) { m_newRewardTask = on; }
    // The lobby reads the new-reward flag under this name.
    bool getHeroInfoById(int) const { return m_newRewardTask; }

    // Each answers whether the request was queued.
    bool sendGetTaskInfo();
    bool sendGetTaskPrize(int taskId);
    bool sendResetDailyTask(int taskId);

    void processSTaskInfo(const pto::assign::STaskInfo& message);
    void processSUpdateTaskProgress(const pto::assign::SUpdateTaskProgress& message);
    void processSResetDailyTask(const pto::assign::SResetDailyTask& message);
    void processSGetTaskInfo(const pto::assign::SGetTaskInfo& message);

private:
    struct GroupIndex {
        std::vector<int> bigTypes;                          // ascending
        std::map<int, int> bigIndex;                        // big type -> index
        std::vector<std::map<int, int>> smallIndex;         // per big index: small type -> index
        std::vector<std::vector<std::vector<int>>> positions;  // [big][small] -> Group positions
        std::vector<std::vector<int>> current;              // [big][small] -> current position
        std::vector<int> rewardCount;                       // per big index
    };

    void rebuild();
    void fillFromTable(AssignTaskType type, int taskEnum);
    void setTaskData(AssignTaskData& task, const config::task::AbstractTaskConfig& row);
    void updateTaskInfo(const pto::assign::TaskProgress& progress);
    void sortMarked();
    void resetGroupTaskIndexMap();
    void calculateTasksStatus();
    void afterTaskChange();
    // Position of the task in its list, or -1.
    int findTask(AssignTaskType type, int id);
    void removeTask(AssignTaskType type, int position);

    std::array<std::vector<AssignTaskData>, kAssignTaskTypeCount> m_tasks;
    std::array<int, kAssignTaskTypeCount> m_curIndex{};
    std::array<bool, kAssignTaskTypeCount> m_needSort{};
    std::array<int, kAssignTaskTypeCount> m_rewardCount{};
    // Task id -> position in its list, rebuilt after a sort or removal.
    std::array<std::unordered_map<int, int>, kAssignTaskTypeCount> m_positions;
    std::array<bool, kAssignTaskTypeCount> m_positionsStale{};
    GroupIndex m_group;
    std::unordered_map<int, int> m_dailyOrder;
    int m_orderCounter = 0;
    double m_nextRefreshStamp = 0;
    int m_dailyResetCount = 0;
    uint64_t m_weeklyRefreshStamp = 0;
    unsigned m_dailyResetLimit = 0;
    bool m_newRewardTask = false;
    std::map<int, AssignTaskData> m_petGrowth;
    std::array<std::vector<GuildStrategyData>, kGuildStrategyTypeCount> m_strategies;
    std::vector<const config::task::HeroInfoGuidanceConfig*> m_heroInfos;
    std::vector<data::LogicLink::Registration> m_handlers;
};
