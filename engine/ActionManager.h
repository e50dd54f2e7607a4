#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/Acts.h"

namespace engine {

class Action;
class Node;

// Steps running actions once per frame. While a node has running actions it is retained, so a
// node that removes itself from its action still exists until the frame's step ends. An action
// started in a context (engine/base/Acts.h) steps in that context again, carried by an action,
// and no more once that context's scene is cut; one started in none is refused (a fault) and
// never steps where the guard denies what runs in no context, else steps as an action of its
// target's window. A refused action is still held for its target as a running one would be
// (retained until it is stopped or its target cleaned up), so a caller that keeps it, as a window
// keeps the timeline it plays later, still has it; it is never started or stepped.
class ActionManager {
public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void update(float dt);

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

private:
    struct Element {
        Node* target;
        std::vector<Action*> actions;  // null slots are removed after the step
        std::vector<Action*> held;     // refused: retained, never started or stepped
        bool paused = false;
        bool dead = false;
    };
    Element* find(const Node* target) const;
    Element* elementOf(Node* target, bool paused);
    void detach(Element* e, size_t index);
    // Lets go of the held actions `drop` picks, after taking them off the list: the last release
    // may destroy what the action kept, and that calls back in here.
    template <class Pred>
    void dropHeld(Element* e, Pred drop);
    void compact();

    std::vector<std::unique_ptr<Element>> elements_;
    std::unordered_map<const Node*, Element*> index_;
    // The contexts the running actions were started in, for those started in one.
    std::unordered_map<const Action*, acts::Running> carried_;
    int updating_ = 0;
    size_t heldCount_ = 0;
};

}  // namespace engine
