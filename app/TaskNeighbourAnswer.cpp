/*
 * Gives other code the assigned tasks without exposing the task store's record types. Task lists
 * are copied into plain item ids or AssignTask values, while the reset limit, prize requests and
 * refresh time pass straight through to the store.
 */
#include "app/Answers.h"

#include "data/Neighbours.h"
#include "data/task/AssignTaskDataManager.h"

namespace app {

namespace {

AssignTaskDataManager& tasks() { return AssignTaskDataManager::s_pInstance; }

// The task store as the other stores and the red-packet room read it.
class TaskNeighbourAnswer : public data::TaskNeighbour {
public:
    void setDailyTaskResetLimitNum(unsigned limit) override { tasks().setDailyTaskResetLimitNum(limit); }
    std::vector<int> getAssignTaskRewardItems(int type) override {
        std::vector<int> items;
        // Rewards of all tasks of the type are joined in task order, without their counts and with
        // repeats kept: tasks rewarding items 5 and 7, then 5, give 5, 7, 5.
        for (const AssignTaskData& task : tasks().getAssignTasksByType(type))
            for (const TaskFallingItem& reward : task.rewards) items.push_back(reward.itemId);
        return items;
    }
    std::vector<AssignTask> getAssignTasksByType(int type) override {
        std::vector<AssignTask> out;
        for (const AssignTaskData& task : tasks().getAssignTasksByType(type)) {
            AssignTask t;
            t.taskId = task.id;
            t.progress = task.progress;
            t.goal = task.target;
            t.state = task.status;
            // A reward becomes a pair of item id and count, in that order.
            for (const TaskFallingItem& reward : task.rewards) t.rewards.emplace_back(reward.itemId, reward.count);
            // t is not used again in this round, so its reward list can be moved instead of
            // copied.
            out.push_back(std::move(t));
        }
        return out;
    }
    bool sendGetTaskPrize(int taskId) override { return tasks().sendGetTaskPrize(taskId); }
    double getNextRefreshStamp() override { return tasks().getNextRefreshStamp(); }
};

TaskNeighbourAnswer g_tasks;

}  // namespace

void installTaskNeighbourAnswer() { korvo_util::Neighbour<data::TaskNeighbour>::install(&g_tasks); }
void uninstallTaskNeighbourAnswer() { korvo_util::Neighbour<data::TaskNeighbour>::remove(&g_tasks); }

}  // namespace app
