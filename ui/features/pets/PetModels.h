#pragma once

// A pet's model from its armature file, as the pet popups show it: the armature (its data
// loaded on first use) playing its first animation in a loop, inside a new wrapper node.

#include <string>

namespace engine {
class Node;
}

namespace pets {

// Null for an empty path, a refused path or an armature that cannot be made.
engine::Node* makePetModel(const std::string& path);

}  // namespace pets
