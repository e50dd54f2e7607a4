/*
 * Holds the weekly activity record and works out which rewards can be claimed. Any message that
 * changes tasks is applied to the held copy first, then caculateCompletedTask recounts everything,
 * then events go out, so canGetReward answers from fresh counts. Finished tasks fall into two
 * counts: unclaimed ones per entry, and claimed ones in a total that unlocks the stage rewards.
 */
#include "data/activity/SevenDaysActivityMgr.h"

#include <algorithm>
#include <cstdint>

#include "activity/activity.pb.h"
#include "data/StoreEvents.h"
#include "data/clock/CTimeMgr.h"
#include "engine/base/DoorKeyRing.h"

SevenDaysActivityMgr* SevenDaysActivityMgr::s_Instance = nullptr;

SevenDaysActivityMgr* SevenDaysActivityMgr::Instance() {
    if (s_Instance == nullptr) s_Instance = new SevenDaysActivityMgr();
    return s_Instance;
}

// Pointers from Instance end here. A later Instance call makes a new object, which needs its own
// init before it receives messages.
void SevenDaysActivityMgr::destroyInstance() {
    delete s_Instance;
    s_Instance = nullptr;
}

SevenDaysActivityMgr::~SevenDaysActivityMgr() { unregisterHandlers(); }

void SevenDaysActivityMgr::init() {
    unregisterHandlers();
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &SevenDaysActivityMgr::processSWeeklyActivity));
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &SevenDaysActivityMgr::processSWeeklyActivityTaskInfo));
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &SevenDaysActivityMgr::processSDrawTotalFinishedTaskReward));
}

void SevenDaysActivityMgr::unregisterHandlers() {
    for (auto& r : m_handlers) data::LogicLink::off(engine::doors::key(), r);
    m_handlers.clear();
}

void SevenDaysActivityMgr::clear() {
    m_weeklyActivity.reset();
    m_dayRewardCounts.fill(0);
    // The next account's red point must not come from this one's total.
    m_totalCompletedNum = 0;
    data::fireEvent(&LogicEventSystem::WeeklyActivityUpdate);
}

void SevenDaysActivityMgr::caculateCompletedTask() {
    if (!m_weeklyActivity) return;
    // Zeroed before the early returns below, so an activity that is empty or not yet started
    // leaves no old counts.
    m_totalCompletedNum = 0;
    m_dayRewardCounts.fill(0);
    if (m_weeklyActivity->taskinfo_size() == 0) return;
    // Signed: a start still to come unlocks no day.
    const int64_t now = CTimeMgr::Instance()->GetCurTime();
    const uint64_t start = m_weeklyActivity->starttime();
    // A larger value would turn negative in the cast and look like a start long past.
    if (start > static_cast<uint64_t>(INT64_MAX)) return;
    const int64_t elapsed = now - static_cast<int64_t>(start);
    // Also needed ahead of the division, which rounds toward zero: a start one hour ahead would
    // give day 0 and unlock the first day.
    if (elapsed < 1000) return;
    const int64_t day = elapsed / kDayMs;
    const int entries = std::min(m_weeklyActivity->taskinfo_size(), kDays);
    for (int p = 0; p < entries; ++p) {
        const auto& entry = m_weeklyActivity->taskinfo(p);
        // The first day has day 0 and dayindex 1, so an entry with dayindex 3 is skipped until day
        // reaches 2.
        if (day < static_cast<int64_t>(entry.dayindex()) - 1) continue;
        for (const auto& task : entry.task()) {
            if (task.progress() != task.task().subactivityvalue()) continue;
            if (task.rewardtimes() != 0)
                ++m_totalCompletedNum;
            else
                ++m_dayRewardCounts[p];
        }
    }
}

const pto::activity::WeeklyActivityTaskInfo* SevenDaysActivityMgr::getTaskInfoByDayIndex(int day) const {
    if (day < 1 || day > kDays || !m_weeklyActivity) return nullptr;
    for (const auto& entry : m_weeklyActivity->taskinfo())
        if (entry.dayindex() == static_cast<uint32_t>(day)) return &entry;
    return nullptr;
}

bool SevenDaysActivityMgr::canGetReward() const {
    for (int32_t n : m_dayRewardCounts)
        if (n > 0) return true;
    if (!m_weeklyActivity) return false;
    // A stage is reached by claimed tasks only: stage 10 needs 10 finished tasks whose rewards
    // were taken, and its own reward still open.
    for (const auto& stage : m_weeklyActivity->totalreward())
        if (static_cast<int64_t>(stage.stage()) <= m_totalCompletedNum && !stage.getreward()) return true;
    return false;
}

void SevenDaysActivityMgr::processSWeeklyActivity(const pto::activity::SWeeklyActivity& message) {
    m_weeklyActivity = std::make_unique<pto::activity::SWeeklyActivity>(message);
    caculateCompletedTask();
    data::fireEvent(&LogicEventSystem::WeeklyActivityUpdate);
}

void SevenDaysActivityMgr::processSWeeklyActivityTaskInfo(const pto::activity::SWeeklyActivityTaskInfo& message) {
    if (!m_weeklyActivity) return;
    for (const auto& update : message.taskinfo().task()) {
        const uint32_t uid = update.task().uid();
        bool found = false;
        for (auto& entry : *m_weeklyActivity->mutable_taskinfo()) {
            for (auto& task : *entry.mutable_task()) {
                if (task.task().uid() == uid) {
                    // Replaces the whole task by uid and stops at the first match. An update whose
                    // uid is not held is ignored.
                    task = update;
                    found = true;
                    break;
                }
            }
            if (found) break;
        }
    }
    caculateCompletedTask();
    data::fireEvent(&LogicEventSystem::WeeklyActivityTaskUpdate);
    data::fireEvent(&LogicEventSystem::WeeklyActivityUpdate);
}

void SevenDaysActivityMgr::processSDrawTotalFinishedTaskReward(
    const pto::activity::SDrawTotalFinishedTaskReward& message) {
    if (m_weeklyActivity) {
        for (auto& stage : *m_weeklyActivity->mutable_totalreward()) {
            if (stage.stage() == message.task()) {
                // No recount is needed, since canGetReward reads this mark directly.
                stage.set_getreward(true);
                break;
            }
        }
    }
    data::fireEvent(&LogicEventSystem::WeeklyActivityUpdate);
}
