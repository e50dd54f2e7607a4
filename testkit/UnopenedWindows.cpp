/*
 * Walks a scene's node tree and tallies by class name the nodes that report themselves unopened.
 * The set of nodes met outlives each look, so looking again at the same scene adds only the nodes
 * not met before, and the total and the table are worked out from the tallies when asked for.
 */
#include "testkit/UnopenedWindows.h"

#include <functional>

#include "engine/Node.h"

namespace tresk::testkit {

bool UnopenedWindows::unopened(const engine::Node* node) { return node != nullptr && node->isUnopened(); }

void UnopenedWindows::look(const engine::Node* root) {
    if (root == nullptr) return;
    std::function<void(const engine::Node*)> walk = [&](const engine::Node* n) {
        // The insert comes second, so only unopened nodes enter the set, and its result lets each
        // count once.
        if (unopened(n) && met_.insert(n).second) ++byClass_[n->className()];
        for (const engine::Node* c : n->Node::getChildren()) walk(c);
    };
    walk(root);
}

int UnopenedWindows::total() const {
    int n = 0;
    for (const auto& [cls, count] : byClass_) n += count;
    return n;
}

std::string UnopenedWindows::table(const std::string& prefix) const {
    std::string out = prefix + "layers up without an opening: " + std::to_string(total()) + " in " +
                      std::to_string(byClass_.size()) + (byClass_.size() == 1 ? " class\n" : " classes\n");
    for (const auto& [cls, count] : byClass_) out += prefix + "  " + cls + " " + std::to_string(count) + "\n";
    return out;
}

}  // namespace tresk::testkit
