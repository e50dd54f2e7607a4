#pragma once

// Whether a layer of window code that comes up without an opening (engine::Node::isUnopenedLayer),
// or any node added straight to a scene without one that is no part of the scene by its type
// (engine::Node::isUnopenedSceneNode), is a fault: handed to the guard's fault sink where it enters its scene, with its close, removal
// and hiding checked as acts as a window root's are. So it is from the start, for the app, the
// monkey and the fresh-open check. The unit tests, whose windows are still mostly made and added
// by hand, count them instead, but for the tests that turn it on.

#include <cstdint>
#include <map>
#include <string>

namespace engine::doors {
class Key;  // engine/base/DoorKey.h
}  // namespace engine::doors

namespace engine::unopened {

bool faults();
void setFaults(const doors::Key&, bool fault);
// The nodes added straight to a scene: a fault only where faults() is on too.
bool sceneNodeFaults();
void setSceneNodeFaults(const doors::Key&, bool fault);
// How many came up while they were only counted.
uint64_t counted();
// The same, by the layer's class, to tell which windows are still made by hand.
const std::map<std::string, uint64_t>& countedByClass();
// The same for the nodes added straight to a scene without one (engine::Node::isUnopenedSceneNode),
// a fault or counted as the layers are.
uint64_t countedSceneNodes();

// Turns it on for a block, as a test of the rule does.
class FaultsOn {
public:
    explicit FaultsOn(const doors::Key& key);
    ~FaultsOn();
    FaultsOn(const FaultsOn&) = delete;
    FaultsOn& operator=(const FaultsOn&) = delete;

private:
    bool before_;
    bool beforeSceneNodes_;
};

}  // namespace engine::unopened
