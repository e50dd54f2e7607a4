/*
 * Keeps the listeners in one list, with a second index by node, and delivers events to them
 * synchronously. The touch calls keep one retained Touch per finger id and hand it to
 * dispatchTouch; keys, wheel turns and custom events go through dispatchEvent. Both walk a sorted
 * snapshot from ordered(), check each listener again right before calling it, and end early on a
 * stopped event. The began phase settles which listeners claim a finger, and the later phases go
 * to those claimers alone. The list, the index and a listener's registered_ and node_ must change
 * together, so registration goes through the methods here.
 */
#include "engine/EventDispatcher.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/base/Acts.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/Log.h"

namespace engine {

// The order of the first assignments matters: previous_ must take the old location before it is
// overwritten. A touch started at (10, 10) and moved to (14, 10), then (15, 12), has deltas (4, 0)
// and (1, 2), with its start still (10, 10).
void Touch::setTouchInfo(int id, const Vec2& location, float force, float maxForce) {
    id_ = id;
    previous_ = location_;
    location_ = location;
    force_ = force;
    maxForce_ = maxForce;
}

void Touch::startAt(int id, const Vec2& location, float force, float maxForce) {
    id_ = id;
    start_ = previous_ = location_ = location;
    force_ = force;
    maxForce_ = maxForce;
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return autoreleased(new EventListenerTouchOneByOne());
}

EventListenerKeyboard* EventListenerKeyboard::create() { return autoreleased(new EventListenerKeyboard()); }

EventListenerMouse* EventListenerMouse::create() { return autoreleased(new EventListenerMouse()); }

// The key is not read; requiring one as an argument is what limits who can call this. The
// constructor is private, so this is the way to get such a listener. The result is autoreleased,
// and lasts beyond that only if something retains it, as registering does.
EventListenerCustom* EventListenerCustom::create(const doors::Key&, const std::string& eventName,
                                                 std::function<void(EventCustom*)> cb) {
    auto* l = new EventListenerCustom();
    l->eventName_ = eventName;
    l->onEvent = std::move(cb);
    return autoreleased(l);
}

EventDispatcher::~EventDispatcher() {
    removeAllEventListeners();
    // Touches still in progress are just released: their listeners are gone by now, so no
    // cancelled event is sent.
    for (auto& [id, t] : touches_) t->release();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    // A listener holds one registration at a time. Adding it again, even for another node, does
    // nothing until it has been removed.
    if (!listener || !node || listener->registered_) return;
    listener->registered_ = true;
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    listener->order_ = nextOrder_++;
    // A node that is not running yet gives a paused listener, which hears nothing until
    // resumeEventListenersForTarget() is called for that node.
    listener->paused_ = !node->isRunning() || node->isInCutScene();
    listener->retain();
    listeners_.push_back(listener);
    // The index shares the reference taken above and adds none, so a removal releases once, not
    // once per list.
    byNode_[node].push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener || listener->registered_) return;
    if (priority == 0) {
        engine::log("EventDispatcher: fixed priority 0 is reserved for scene-graph listeners");
        return;
    }
    listener->registered_ = true;
    // A null node is what marks a fixed-priority listener: sorting, pausing and removal by node
    // all go by it.
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    listener->order_ = nextOrder_++;
    listener->paused_ = false;
    listener->retain();
    listeners_.push_back(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const doors::Key& key, const std::string& name,
                                                             std::function<void(EventCustom*)> cb) {
    auto* l = EventListenerCustom::create(key, name, std::move(cb));
    // Priority 1 puts custom listeners after those bound to nodes; among themselves they run in
    // the order they were added. The listener is new here, so it is never refused, and the
    // returned pointer serves for removeEventListener().
    addEventListenerWithFixedPriority(l, 1);
    return l;
}

void EventDispatcher::unregister(EventListener* l) {
    l->registered_ = false;
    l->node_ = nullptr;
}

void EventDispatcher::unindex(EventListener* l) {
    if (!l->node_) return;
    auto it = byNode_.find(l->node_);
    if (it == byNode_.end()) return;
    std::erase(it->second, l);
    if (it->second.empty()) byNode_.erase(it);
}

// The pointer is only compared until it is found in the list, so null or a listener that is not
// registered is ignored.
void EventDispatcher::removeEventListener(EventListener* listener) {
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it == listeners_.end()) return;
    listeners_.erase(it);
    // Must come before unregister(), which clears the node that unindex() looks up.
    unindex(listener);
    unregister(listener);
    // Last, as this may be the final reference and delete the listener.
    listener->release();
}

namespace {
// Counts root as part of its own subtree. It climbs the parent links, so a branch already detached
// from root is not found under it.
bool isInSubtree(const Node* n, const Node* root) {
    for (; n; n = n->getParent()) {
        if (n == root) return true;
    }
    return false;
}
}  // namespace

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    std::vector<EventListener*> gone;
    if (!recursive) {
        // Every node asks as it goes away, and most have no listener at all.
        auto it = byNode_.find(node);
        if (it == byNode_.end()) return;
        gone.swap(it->second);
        byNode_.erase(it);
        // Marked first, so that one pass takes them all out.
        for (auto* l : gone) l->registered_ = false;
        // Relies on listed listeners having registered_ set, so that the ones just marked are the
        // only ones to go. The predicate reads them, so their release has to wait until after
        // this.
        std::erase_if(listeners_, [](EventListener* l) { return !l->registered_; });
        for (auto* l : gone) {
            unregister(l);
            l->release();
        }
        return;
    }
    // Listeners are only gathered here and released after the pass, so that no destructor runs
    // while the list is being compacted.
    std::erase_if(listeners_, [&](EventListener* l) {
        bool hit = l->node_ && (l->node_ == node || isInSubtree(l->node_, node));
        if (hit) gone.push_back(l);
        return hit;
    });
    for (auto* l : gone) {
        unindex(l);
        unregister(l);
        l->release();
    }
}

void EventDispatcher::removeCustomEventListeners(const std::string& name) {
    std::vector<EventListener*> gone;
    std::erase_if(listeners_, [&](EventListener* l) {
        bool hit = l->type_ == EventListener::Type::Custom &&
                   static_cast<EventListenerCustom*>(l)->getEventName() == name;
        if (hit) gone.push_back(l);
        return hit;
    });
    // Out of its node's list too: a node leaving later would release it a second time.
    for (auto* l : gone) {
        unindex(l);
        unregister(l);
        l->release();
    }
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<EventListener*> gone;
    // Both lists are emptied before the first release, so code run by a listener's destruction
    // finds no half-removed entries.
    gone.swap(listeners_);
    byNode_.clear();
    for (auto* l : gone) {
        unregister(l);
        l->release();
    }
}

void EventDispatcher::setPausedForTarget(Node* node, bool recursive, bool paused) {
    if (!recursive) {
        // Every node of a tree entering or leaving the scene asks: its own entry only.
        auto it = byNode_.find(node);
        if (it != byNode_.end())
            for (auto* l : it->second) l->paused_ = paused;
        return;
    }
    for (auto* l : listeners_) {
        if (l->node_ && (l->node_ == node || isInSubtree(l->node_, node))) l->paused_ = paused;
    }
}

void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    setPausedForTarget(node, recursive, true);
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    setPausedForTarget(node, recursive, false);
}

namespace {
// Visit order of the running scene: negative z-order children, the node, then the others.
void visitOrder(const Node* n, std::unordered_map<const Node*, size_t>& order) {
    const auto& kids = n->getChildren();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) visitOrder(kids[i], order);
    order.emplace(n, order.size());
    for (; i < kids.size(); ++i) visitOrder(kids[i], order);
}
}  // namespace

// Builds the delivery order anew on each call, so changes in the tree or its z-order count from
// the next event. With fixed priorities -5, -1 and 1 and listeners on nodes numbered 0 and 2, the
// result is -5, -1, node 2, node 0, 1. Disabled and paused listeners are still included;
// callable() sorts them out at delivery.
std::vector<EventListener*> EventDispatcher::ordered(EventListener::Type type) const {
    std::vector<EventListener*> neg, graph, pos;
    bool hasGraph = false;
    for (auto* l : listeners_) {
        if (l->type_ != type) continue;
        if (l->node_) {
            graph.push_back(l);
            hasGraph = true;
        } else if (l->fixedPriority_ < 0) {
            neg.push_back(l);
        } else {
            pos.push_back(l);
        }
    }
    auto byPriority = [](const EventListener* a, const EventListener* b) {
        if (a->fixedPriority_ != b->fixedPriority_) return a->fixedPriority_ < b->fixedPriority_;
        // Equal priorities run in the order of registration.
        return a->order_ < b->order_;
    };
    std::stable_sort(neg.begin(), neg.end(), byPriority);
    std::stable_sort(pos.begin(), pos.end(), byPriority);
    std::vector<EventListener*> out = neg;
    if (hasGraph) {
        std::unordered_map<const Node*, size_t> order;
        if (Scene* scene = Director::getInstance().getRunningScene()) visitOrder(scene, order);
        std::vector<std::pair<size_t, EventListener*>> keyed;
        for (auto* l : graph) {
            auto it = order.find(l->node_);
            // Nodes outside the running scene have no number, so their listeners drop out here.
            // With no running scene, all scene-graph listeners do.
            if (it != order.end()) keyed.emplace_back(it->second, l);
        }
        // Highest number first, so the node drawn on top hears first. The sort is stable, which
        // keeps several listeners of one node in the order they were added.
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        for (auto& [k, l] : keyed) out.push_back(l);
    }
    out.insert(out.end(), pos.begin(), pos.end());
    return out;
}

namespace {
// Asked right before each call and not once per event, because an earlier handler may have
// removed, disabled or paused a listener further down the snapshot.
bool callable(const EventListener* l) { return l->isRegistered() && l->isEnabled() && !l->isPaused(); }

// A listener of a node runs in a context of the window that node belongs to, holding the node
// for the call; one of no node, in a context named by `fallback`. A window the call closed goes
// inside the context when this hold is its last: its destructor ends its waits there, not in no
// context after it.
class HeldScope {
public:
    HeldScope(acts::Context kind, const EventListener* l, const std::string& fallback)
        : keep_(l->getSceneGraphNode()),
          scope_(keep_ ? acts::Scope(doors::key(), kind, keep_.get(), &Node::nameWindowOf) : acts::Scope(doors::key(), kind, fallback)) {}
    ~HeldScope() {
        if (!keep_) return;
        // Named while the node lives: the context outlasts it.
        if (keep_->getReferenceCount() == 1) (void)acts::current();
        keep_ = RefPtr<Node>();
    }
    HeldScope(const HeldScope&) = delete;
    HeldScope& operator=(const HeldScope&) = delete;

private:
    // Must stay declared before scope_, whose initialiser reads it. Members are destroyed in
    // reverse order, which would drop the node after the context; that is why the destructor
    // clears this one by hand.
    RefPtr<Node> keep_;
    acts::Scope scope_;
};

// An input's listener runs as a press (of the screen when it has no node).
class PressScope : public HeldScope {
public:
    explicit PressScope(const EventListener* l) : HeldScope(acts::Context::Press, l, "the screen") {}
};

// A custom event's listener hears a notice (named by the event when it has no node).
class NoticeScope : public HeldScope {
public:
    NoticeScope(const EventListener* l, const std::string& event) : HeldScope(acts::Context::Notice, l, event) {}
};

// Holds a reference on each listener for the length of one delivery.
struct Snapshot {
    std::vector<EventListener*> list;
    explicit Snapshot(std::vector<EventListener*> l) : list(std::move(l)) {
        // A handler may remove itself or a later listener, and that releases the dispatcher's
        // reference. This one keeps the pointers in the list valid until the walk ends.
        for (auto* x : list) x->retain();
    }
    ~Snapshot() {
        for (auto* x : list) x->release();
    }
};
}  // namespace

void EventDispatcher::dispatchEvent(Event* event) {
    if (!enabled_ || !event) return;
    // Keeps the event alive even if a handler drops the caller's reference, so each return below
    // has to release it.
    event->retain();
    if (event->getType() == Event::Type::Touch) {
        auto* te = static_cast<EventTouch*>(event);
        // Each touch is delivered through an EventTouch of its own, so a handler that stops one
        // touch does not stop the next, and the outer event is not marked.
        for (Touch* t : te->getTouches()) dispatchTouch(te->getPhase(), t);
        event->release();
        return;
    }
    EventListener::Type type = event->getType() == Event::Type::Keyboard ? EventListener::Type::Keyboard
                               : event->getType() == Event::Type::Mouse  ? EventListener::Type::Mouse
                                                                         : EventListener::Type::Custom;
    if (inputHeld_ && type != EventListener::Type::Custom) {
        event->release();
        return;
    }
    // Cleared before delivery, so a key that nobody stops does not leave the taker of the one
    // before.
    if (type == EventListener::Type::Keyboard) keyTakenBy_ = nullptr;
    Snapshot snap(ordered(type));
    for (auto* l : snap.list) {
        if (!callable(l)) continue;
        event->setCurrentTarget(l->getSceneGraphNode());
        // Lives for one turn of the loop, so the context closes before the next listener is
        // called. Custom events get theirs further down, only once the name matches.
        std::optional<PressScope> press;
        if (type != EventListener::Type::Custom) press.emplace(l);
        if (type == EventListener::Type::Keyboard) {
            auto* kl = static_cast<EventListenerKeyboard*>(l);
            auto* ke = static_cast<EventKeyboard*>(event);
            auto& cb = ke->isPressed() ? kl->onKeyPressed : kl->onKeyReleased;
            if (cb) {
                // Runs a copy: a handler may replace or clear its own callback, which would
                // otherwise destroy the function while it is running. The other callbacks are
                // copied for the same reason.
                auto fn = cb;
                fn(ke->getKeyCode(), event);
            }
        } else if (type == EventListener::Type::Mouse) {
            auto* ml = static_cast<EventListenerMouse*>(l);
            if (ml->onMouseScroll) {
                auto fn = ml->onMouseScroll;
                fn(static_cast<EventMouse*>(event));
            }
        } else {
            auto* cl = static_cast<EventListenerCustom*>(l);
            auto* ce = static_cast<EventCustom*>(event);
            if (cl->getEventName() == ce->getEventName() && cl->onEvent) {
                const NoticeScope notice(l, ce->getEventName());
                auto fn = cl->onEvent;
                fn(ce);
            }
        }
        if (event->isStopped()) {
            // A listener its handler took away (with its node) names nothing.
            if (type == EventListener::Type::Keyboard && l->isRegistered()) keyTakenBy_ = l->getSceneGraphNode();
            break;
        }
    }
    // The target is borrowed, so a handler that kept the event must not be left with a pointer to
    // a node that may go away.
    event->setCurrentTarget(nullptr);
    event->release();
}

// Listeners have run by the time this returns, so userData may point to a local of the caller,
// provided no handler keeps it.
void EventDispatcher::dispatchCustomEvent(const std::string& name, void* userData) {
    auto* e = new EventCustom(name);
    e->setUserData(userData);
    dispatchEvent(e);
    e->release();
}

void EventDispatcher::dispatchKey(KeyCode code, bool pressed) {
    auto* e = new EventKeyboard(code, pressed);
    dispatchEvent(e);
    e->release();
}

void EventDispatcher::dispatchMouseScroll(float scrollX, float scrollY) {
    auto* e = new EventMouse(scrollX, scrollY);
    dispatchEvent(e);
    e->release();
}

// Began is offered down the order until a listener swallows it or stops the event; the other
// phases skip listeners that did not claim the finger. Say A on top claims without swallowing, B
// below claims and swallows, and C lies under both: A and B get the moves and the end, and C hears
// nothing.
void EventDispatcher::dispatchTouch(EventTouch::Phase phase, Touch* touch) {
    if (inputHeld_) return;
    auto* event = new EventTouch(phase);
    event->setTouches({touch});
    Snapshot snap(ordered(EventListener::Type::TouchOneByOne));
    int id = touch->getId();
    for (auto* l : snap.list) {
        if (!callable(l)) continue;
        auto* tl = static_cast<EventListenerTouchOneByOne*>(l);
        event->setCurrentTarget(tl->getSceneGraphNode());
        const PressScope press(tl);
        bool swallowed = false;
        if (phase == EventTouch::Phase::Began) {
            if (!tl->onTouchBegan) continue;
            auto fn = tl->onTouchBegan;
            bool claimed = fn(touch, event);
            // A handler that returns true but removes its own listener makes no claim, and the
            // touch goes on to the next listener.
            if (claimed && tl->isRegistered()) {
                tl->claimed_.push_back(id);
                swallowed = tl->isSwallowTouches();
            }
        } else {
            auto it = std::find(tl->claimed_.begin(), tl->claimed_.end(), id);
            if (it == tl->claimed_.end()) continue;
            bool last = phase == EventTouch::Phase::Ended || phase == EventTouch::Phase::Cancelled;
            // The claim ends before the handler runs. A handler can start a new touch, which may
            // grow claimed_ and invalidate the iterator, and touchTakers() called from it no
            // longer names this listener.
            if (last) tl->claimed_.erase(it);
            auto& cb = phase == EventTouch::Phase::Moved
                           ? tl->onTouchMoved
                           : (phase == EventTouch::Phase::Ended ? tl->onTouchEnded : tl->onTouchCancelled);
            if (cb) {
                auto fn = cb;
                fn(touch, event);
            }
            // Asked anew in each phase, so a change of setSwallowTouches() during a touch takes
            // effect from the next event.
            swallowed = tl->isSwallowTouches();
        }
        if (swallowed || event->isStopped()) break;
    }
    event->release();
}

// Uses the same order as delivery, so nodes outside the running scene are not listed. A node
// appears once for each of its listeners that claimed the touch, and fixed-priority claimers are
// left out.
std::vector<Node*> EventDispatcher::touchTakers(int id) const {
    std::vector<Node*> out;
    for (EventListener* l : ordered(EventListener::Type::TouchOneByOne)) {
        const auto* tl = static_cast<const EventListenerTouchOneByOne*>(l);
        if (tl->getSceneGraphNode() != nullptr &&
            std::find(tl->claimed_.begin(), tl->claimed_.end(), id) != tl->claimed_.end())
            out.push_back(tl->getSceneGraphNode());
    }
    return out;
}

std::vector<EventListener*> EventDispatcher::touchListenersIn(const Node* root) const {
    std::vector<EventListener*> out;
    for (EventListener* l : listeners_)
        if (l->type_ == EventListener::Type::TouchOneByOne && l->node_ != nullptr &&
            (l->node_ == root || isInSubtree(l->node_, root)))
            out.push_back(l);
    return out;
}

void EventDispatcher::touchBegan(int id, const Vec2& location, float force, float maxForce) {
    if (!enabled_) return;
    auto it = touches_.find(id);
    if (it != touches_.end()) {
        engine::log("EventDispatcher: touch %d began twice; the first one is cancelled", id);
        // Ends the first touch where it last was, so its claims are gone before the id is used
        // again; otherwise a listener could hold the same id twice. The call erases the entry, so
        // the iterator is dead after it.
        touchCancelled(id, it->second->getLocation());
    }
    auto* t = new Touch();
    t->startAt(id, location, force, maxForce);
    // The map takes over the reference that new gave; touchEnded() or touchCancelled() releases
    // it.
    touches_[id] = t;
    dispatchTouch(EventTouch::Phase::Began, t);
}

void EventDispatcher::touchMoved(int id, const Vec2& location, float force, float maxForce) {
    auto it = touches_.find(id);
    // An unknown id is ignored, as happens for a finger that went down while the dispatcher was
    // disabled.
    if (!enabled_ || it == touches_.end()) return;
    Touch* t = it->second;
    // A handler may end or cancel this very touch, which releases the map's reference.
    t->retain();
    t->setTouchInfo(id, location, force, maxForce);
    dispatchTouch(EventTouch::Phase::Moved, t);
    t->release();
}

void EventDispatcher::touchEnded(int id, const Vec2& location) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    Touch* t = it->second;
    // Erased before delivery, so a handler that calls cancelAllTouches() does not end this touch a
    // second time, and one that begins the same id gets a new entry. The map's reference passes to
    // this function, which releases it at the end.
    touches_.erase(it);
    // An end brings no pressure reading, so the last one is carried over.
    t->setTouchInfo(id, location, t->getForce(), t->getMaxForce());
    if (enabled_) dispatchTouch(EventTouch::Phase::Ended, t);
    t->release();
}

void EventDispatcher::touchCancelled(int id, const Vec2& location) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    Touch* t = it->second;
    // As in touchEnded(), the entry goes even when the dispatcher is disabled; only the delivery
    // is skipped.
    touches_.erase(it);
    t->setTouchInfo(id, location, t->getForce(), t->getMaxForce());
    if (enabled_) dispatchTouch(EventTouch::Phase::Cancelled, t);
    t->release();
}

void EventDispatcher::cancelAllTouches() {
    std::vector<std::pair<int, Vec2>> ids;
    // Copied first, because touchCancelled() erases from the map and its handlers may change it
    // further. An id that a handler has already ended is skipped there.
    for (auto& [id, t] : touches_) ids.emplace_back(id, t->getLocation());
    // A hash map has no fixed order; sorting by id makes the order of the cancellations
    // predictable.
    std::sort(ids.begin(), ids.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [id, p] : ids) touchCancelled(id, p);
}

}  // namespace engine
