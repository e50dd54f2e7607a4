/*
 * Keeps, for each node with actions, an element listing its running and its held ones, and steps
 * the running ones on every update. Stepping, stopping and releasing can all call back into this
 * class, so detach only empties a slot and leaves the lists their length. compact removes empty
 * slots and elements later, once updating_ is back to 0, and then releases the nodes. A loop that
 * goes on after a detach must therefore raise updating_ first and call compact after lowering it.
 */
#include "engine/ActionManager.h"

#include <algorithm>

#include "engine/Action.h"
#include "engine/Node.h"
#include "engine/base/DoorKeyRing.h"

namespace engine {

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : it->second;
}

// The node is retained once per element, however many actions it has, and compact gives that
// reference back. paused counts only when the element is made; an existing one keeps its own
// state.
ActionManager::Element* ActionManager::elementOf(Node* target, bool paused) {
    if (Element* e = find(target)) return e;
    auto owned = std::make_unique<Element>();
    owned->target = target;
    owned->paused = paused;
    target->retain();
    Element* e = owned.get();
    elements_.push_back(std::move(owned));
    // The raw pointer stays good when elements_ grows or shifts, because the vector moves the
    // owning pointers and not the elements.
    index_[target] = e;
    return e;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    // An action runs in what started it; started in no context, it runs for no window.
    std::optional<acts::Running> carried = acts::carry("an action on " + target->owningWindow()->windowName());
    const bool refused = !carried && acts::deniesWithoutContext();
    Element* e = elementOf(target, paused);
    // Adding an action that already runs on this target does nothing; it is not restarted.
    if (std::find(e->actions.begin(), e->actions.end(), action) != e->actions.end()) return;
    const auto wasHeld = std::find(e->held.begin(), e->held.end(), action);
    if (refused) {
        if (wasHeld == e->held.end()) {
            action->retain();
            e->held.push_back(action);
            ++heldCount_;
        }
        return;
    }
    // Refused once and now run where it may: the hold's reference becomes the run's.
    if (wasHeld != e->held.end()) {
        e->held.erase(wasHeld);
        --heldCount_;
    } else {
        action->retain();
    }
    e->actions.push_back(action);
    if (carried) carried_[action] = std::move(*carried);
    // Started only once it is listed and its context stored, so code run by the start can already
    // find or remove it. An action added during update is still reached in the same pass if its
    // slot lies ahead.
    action->startWithTarget(target);
}

template <class Pred>
void ActionManager::dropHeld(Element* e, Pred drop) {
    std::vector<Action*> dropped;
    std::erase_if(e->held, [&](Action* a) {
        if (!drop(a)) return false;
        dropped.push_back(a);
        return true;
    });
    // The count is lowered before the releases, so a nested removeAction reads the right number.
    heldCount_ -= dropped.size();
    for (Action* a : dropped) a->release();
}

void ActionManager::detach(Element* e, size_t i) {
    Action* a = e->actions[i];
    if (!a) return;
    // The slot is emptied before stop, so a nested removal from there does not find the action and
    // release it twice.
    e->actions[i] = nullptr;
    carried_.erase(a);
    a->stop();
    a->release();
    if (updating_ == 0) compact();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    // The original target survives Action::stop, so it still leads to the element here.
    if (Element* e = find(action->getOriginalTarget())) {
        for (size_t i = 0; i < e->actions.size(); ++i) {
            if (e->actions[i] == action) {
                // detach may compact at once and destroy the element, so nothing may read it
                // afterwards.
                detach(e, i);
                return;
            }
        }
    }
    // A held action never started, so it names no target.
    if (heldCount_ == 0) return;
    for (size_t k = 0; k < elements_.size(); ++k) {
        Element* e = elements_[k].get();
        if (!e || std::find(e->held.begin(), e->held.end(), action) == e->held.end()) continue;
        // Raised so that a call back from the release cannot compact the lists in the middle of
        // it.
        ++updating_;
        dropHeld(e, [action](Action* a) { return a == action; });
        --updating_;
        compact();
        return;
    }
}

// Removes one action at most: the first running one with the tag or, failing that, the first held
// one.
void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i) {
        if (e->actions[i] && e->actions[i]->getTag() == tag) {
            detach(e, i);
            return;
        }
    }
    const auto held = std::find_if(e->held.begin(), e->held.end(), [tag](Action* a) { return a->getTag() == tag; });
    if (held == e->held.end()) return;
    ++updating_;
    // Matches the one pointer, copied before the list changes, because several held actions may
    // share the tag.
    dropHeld(e, [first = *held](Action* a) { return a == first; });
    --updating_;
    compact();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e) return;
    ++updating_;
    for (size_t i = 0; i < e->actions.size(); ++i) {
        if (e->actions[i] && e->actions[i]->getTag() == tag) detach(e, i);
    }
    dropHeld(e, [tag](Action* a) { return a->getTag() == tag; });
    --updating_;
    compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* e = find(target);
    if (!e) return;
    ++updating_;
    for (size_t i = 0; i < e->actions.size(); ++i) detach(e, i);
    dropHeld(e, [](Action*) { return true; });
    --updating_;
    compact();
}

void ActionManager::removeAllActions() {
    ++updating_;
    for (size_t k = 0; k < elements_.size(); ++k) {
        Element* e = elements_[k].get();
        for (size_t i = 0; i < e->actions.size(); ++i) detach(e, i);
        dropHeld(e, [](Action*) { return true; });
    }
    --updating_;
    compact();
}

// Held actions are not found here, though the removals by tag do reach them.
Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* e = find(target);
    if (!e) return nullptr;
    for (Action* a : e->actions) {
        if (a && a->getTag() == tag) return a;
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* e = find(target);
    if (!e) return 0;
    return static_cast<size_t>(
        std::count_if(e->actions.begin(), e->actions.end(), [](Action* a) { return a; }));
}

// Without an element there is nothing to mark, and the pause is not remembered: a later addAction
// brings its own flag.
void ActionManager::pauseTarget(Node* target) {
    if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = find(target)) e->paused = false;
}

// Walks by index and reads the sizes anew each time, because a step may add actions or elements.
void ActionManager::update(float dt) {
    ++updating_;
    for (size_t k = 0; k < elements_.size(); ++k) {
        Element* e = elements_[k].get();
        if (e->paused) continue;
        for (size_t i = 0; i < e->actions.size(); ++i) {
            Action* a = e->actions[i];
            if (!a) continue;
            // Keeps the action alive through its own step, which may remove it; the matching
            // release ends each path.
            a->retain();
            if (auto it = carried_.empty() ? carried_.end() : carried_.find(a); it != carried_.end()) {
                // An action carried from a scene that is cut steps no more.
                if (acts::isCut(it->second.scene)) {
                    a->release();
                    continue;
                }
                // Copied, because the step may detach the action and erase its entry from
                // carried_.
                const acts::Running carried = it->second;
                const acts::Scope scope(doors::key(), carried, "an action");
                a->step(dt);
            } else {
                // Started in no context where the guard allows it: its target's window's own.
                const acts::Scope scope(doors::key(), acts::Context::Action, e->target, &Node::nameWindowOf);
                a->step(dt);
            }
            // The step may have stopped this action (or all of the target's) already.
            if (i < e->actions.size() && e->actions[i] == a && a->isDone()) detach(e, i);
            a->release();
        }
    }
    --updating_;
    compact();
}

void ActionManager::compact() {
    if (updating_ > 0) return;
    std::vector<Node*> released;
    for (auto& owned : elements_) {
        Element* e = owned.get();
        std::erase(e->actions, nullptr);
        if (e->actions.empty() && e->held.empty()) {
            // The index entry goes before the element it points to, so find never returns a
            // destroyed one.
            index_.erase(e->target);
            released.push_back(e->target);
            owned.reset();
        }
    }
    std::erase_if(elements_, [](const auto& e) { return !e; });
    // Last: a released target may be destroyed, and its destructor calls back in here.
    for (Node* n : released) n->release();
}

}  // namespace engine
