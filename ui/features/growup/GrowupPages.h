#pragma once

// What the growth road's page sources share: the task store, texts by id, and the clean-up of
// a cached page's bindings.

#include <string>

class AssignTaskDataManager;
struct AssignTaskData;

namespace engine {
class Node;
}

namespace growup {

AssignTaskDataManager& tasks();
std::string text(int id);
std::string textWith(int id, long a);
std::string textWith(int id, long a, long b);
// The task's rewards into the row's "Item_1" to "Item_6"; the nodes past them hide.
void fillRewards(engine::Node* row, const AssignTaskData& task);
// Drops every touch, click, scroll and page callback under the node.
void dropBindings(engine::Node* n);

}  // namespace growup
