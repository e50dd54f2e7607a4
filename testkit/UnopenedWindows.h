#pragma once

// The layers of window code up in a scene that no opening made a window (ui/neighbours/
// WindowOpening.h): a layer class of its own (an engine::Layer subclass outside the engine) with
// no opening record that is no part by type (engine::WindowPart), and any node added straight to
// a scene without one that is no part of the scene by type (engine::ScenePart). Each is a fault where it enters
// its scene (the guard's fault sink); this counts them by class, over every look, for the
// monkey's table and the fresh-open check's report.

#include <map>
#include <set>
#include <string>

namespace engine {
class Node;
}

namespace tresk::testkit {

class UnopenedWindows {
public:
    // Notes each such layer under `root` (each node once).
    void look(const engine::Node* root);
    // Per class: how many such layers were met.
    const std::map<std::string, int>& byClass() const { return byClass_; }
    int total() const;
    // "<prefix>layers up without an opening: N in K classes" and a line per class.
    std::string table(const std::string& prefix) const;

    // Whether the node is such a layer or scene node (engine::Node::isUnopened).
    static bool unopened(const engine::Node* node);

private:
    std::map<std::string, int> byClass_;
    std::set<const engine::Node*> met_;
};

}  // namespace tresk::testkit
