#include "app/Answers.h"

#include <limits>

#include "data/task/AssignTaskDataManager.h"
#include "ui/neighbours/ActivityTaskCalls.h"
#include "ui/neighbours/Neighbour.h"

namespace app {

namespace {

AssignTaskDataManager& tasks() { return AssignTaskDataManager::s_pInstance; }

// The task store as the activity room's weekly boxes read it.
class ActivityTaskAnswer : public ui::neighbours::ActivityTaskCalls {
public:
    std::vector<ui::neighbours::AssignTask> assignTasksByType(int type) override {
        std::vector<ui::neighbours::AssignTask> out;
        for (const AssignTaskData& task : tasks().getAssignTasksByType(type)) {
            ui::neighbours::AssignTask t;
            t.id = task.id;
            t.state = task.status;
            t.progress = task.progress;
            t.target = task.target;
            for (const TaskFallingItem& reward : task.rewards) t.rewards.emplace_back(reward.itemId, reward.count);
            out.push_back(std::move(t));
        }
        return out;
    }
    bool sendGetTaskPrize(int taskId) override { return tasks().sendGetTaskPrize(taskId); }
    // The rooms count down to the store's next refresh; a stamp past what a
    // signed second count holds (a hostile one) is held at its end.
    int64_t weeklyRefreshStamp() override {
        const double stamp = tasks().getNextRefreshStamp();
        if (!(stamp > 0)) return 0;
        if (stamp >= 9.2e18) return std::numeric_limits<int64_t>::max();
        return static_cast<int64_t>(stamp);
    }
};

ActivityTaskAnswer g_activityTasks;

}  // namespace

void installActivityTaskAnswer() {
    ui::neighbours::Neighbour<ui::neighbours::ActivityTaskCalls>::install(&g_activityTasks);
}
void uninstallActivityTaskAnswer() {
    ui::neighbours::Neighbour<ui::neighbours::ActivityTaskCalls>::remove(&g_activityTasks);
}

}  // namespace app
