#pragma once

// The layout editor's extension text of a node: a layout's "customProperty", e.g. the particle
// file an effect child stands for. Kept beside the nodes rather than in them (few nodes carry
// one); a node forgets its text when it is destroyed, and clones copy it. Main thread only, as
// the nodes are.

#include <string>

namespace engine {

class Node;

// Empty when the node has none (or for null).
const std::string& getCustomProperty(const Node* node);
// An empty text removes it.
void setCustomProperty(Node* node, const std::string& text);

}  // namespace engine
