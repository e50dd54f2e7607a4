#pragma once

// The weekly task activity: tasks by day that unlock one day after another, the count of
// tasks completed and rewarded, the count completed but not yet rewarded on each day, and
// the stage rewards for the total.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "data/LogicLink.h"

namespace pto::activity {
class SWeeklyActivity;
class SWeeklyActivityTaskInfo;
class SDrawTotalFinishedTaskReward;
class WeeklyActivityTaskInfo;
}  // namespace pto::activity

class SevenDaysActivityMgr {
public:
    static constexpr int kDays = 7;
    static constexpr int64_t kDayMs = 86400000;

    static SevenDaysActivityMgr* Instance();
    static void destroyInstance();
    static SevenDaysActivityMgr* s_Instance;

    virtual ~SevenDaysActivityMgr();

    void init();
    void unregisterHandlers();
    void clear();

    void caculateCompletedTask();
    // The first entry of that day (1 to 7), or null.
    const pto::activity::WeeklyActivityTaskInfo* getTaskInfoByDayIndex(int day) const;
    bool canGetReward() const;
    virtual int getTotalCompletedNum() const { return m_totalCompletedNum; }

    void processSWeeklyActivity(const pto::activity::SWeeklyActivity& message);
    void processSWeeklyActivityTaskInfo(const pto::activity::SWeeklyActivityTaskInfo& message);
    void processSDrawTotalFinishedTaskReward(const pto::activity::SDrawTotalFinishedTaskReward& message);

    std::unique_ptr<pto::activity::SWeeklyActivity> m_weeklyActivity;
    int32_t m_totalCompletedNum = 0;
    std::array<int32_t, kDays> m_dayRewardCounts{};

private:
    SevenDaysActivityMgr() = default;
    std::vector<data::LogicLink::Registration> m_handlers;
};
