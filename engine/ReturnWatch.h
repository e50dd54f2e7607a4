#pragma once

// A watch on a node's leaving the screen and coming back, for what draws the node from the
// stores (ui/common/RedrawDoor.h): a node that was up and left (closed, or taken off to be put
// back later) hears no redraw while it is off, and draws on its return if it missed one.
//
// Main thread only, as the nodes are.

#include <functional>

namespace engine {

class Node;

class ReturnWatch {
public:
    // `onReturn` runs each time the node comes up again after it left.
    ReturnWatch(const Node* node, std::function<void()> onReturn);
    ~ReturnWatch();
    ReturnWatch(const ReturnWatch&) = delete;
    ReturnWatch& operator=(const ReturnWatch&) = delete;

    // The node was up and has left since, and is not up again.
    bool left() const { return m_left; }

    // The node's own lifecycle (engine/Node.cpp) tells its watches.
    static void nodeLeft(const Node* node);
    static void nodeEntered(const Node* node);

private:
    const Node* m_node;
    std::function<void()> m_onReturn;
    bool m_left = false;
};

}  // namespace engine
