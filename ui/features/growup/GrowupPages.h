#pragma once

// What the growth road's page sources share: the task store, texts by id, and the clean-up of
// a cached page's bindings.

#include <string>

class AssignTaskDataManager;

namespace engine {
class Node;
}

namespace growup {

AssignTaskDataManager& tasks();
std::string text(int id);
std::string textWith(int id, long a);
std::string textWith(int id, long a, long b);
// Drops every touch, click, scroll and page callback under the node.
void dropBindings(engine::Node* n);

}  // namespace growup
