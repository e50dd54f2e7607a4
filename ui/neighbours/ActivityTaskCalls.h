#pragma once

// The task store (AssignTaskDataManager) as the activity room reads it: the tasks of one
// assign type, their prize claim and the weekly reset stamp. The default has no tasks.

#include <cstdint>
#include <utility>
#include <vector>

#include "util/Seams.h"

namespace ui::neighbours {

struct AssignTask {
    int id = 0;
    int state = 0;  // 0 hidden, 1 in progress, 2 claimable, 3 claimed
    int progress = 0;
    int target = 1;
    std::vector<std::pair<int, int>> rewards;  // item id, count
};

class ActivityTaskCalls {
public:
    virtual ~ActivityTaskCalls() = default;
    virtual std::vector<AssignTask> assignTasksByType(int type) { SEAM_DEFAULT(); return {}; }
    // False when the claim was not sent (no connection).
    virtual bool sendGetTaskPrize(int taskId) { SEAM_DEFAULT(); return false; }
    // The weekly tasks' next reset, in seconds of server time.
    virtual int64_t weeklyRefreshStamp() { SEAM_DEFAULT(); return 0; }
};

}  // namespace ui::neighbours
