#pragma once

// The task store's filler: one cell of the growth window's level road. Null cells do nothing.

struct AssignTaskData;
class AssignTaskDataManager;

namespace engine {
class Node;
}

namespace storeview {

// Inside the cell's "Level": the title, the first reward's item (greyed while the task is in
// progress), the lock and backs, and the claimable mark with its particles. The item's button
// claims nothing here: the window that shows the road binds its claimable stations itself.
void setLevelTaskCellInfoByTaskData(const AssignTaskDataManager& tasks, engine::Node* cell, const AssignTaskData& task);

}  // namespace storeview
