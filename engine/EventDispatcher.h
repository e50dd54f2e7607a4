#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Event.h"
#include "engine/EventListener.h"

namespace engine {

class Node;

// Delivers touches, keys and custom events to listeners. Order: fixed priorities below 0
// (lowest first), then listeners bound to nodes of the running scene, the node drawn on top
// first, then fixed priorities above 0. A listener bound to a node that is not running is
// skipped. Listeners added while an event is delivered get the next event, not that one.
class EventDispatcher {
public:
    EventDispatcher() = default;
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // A priority of 0 is reserved for scene-graph listeners and is refused.
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    // Only the holders of the door key (EventListenerCustom).
    EventListenerCustom* addCustomEventListener(const doors::Key& key, const std::string& name,
                                                std::function<void(EventCustom*)> cb);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeCustomEventListeners(const std::string& name);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    // While held, touches, keys and wheel turns reach no listener (a scene being left takes
    // none, and the next one is not there yet); custom events still go.
    void setInputHeld(bool held) { inputHeld_ = held; }
    bool isInputHeld() const { return inputHeld_; }
    size_t getListenerCount() const { return listeners_.size(); }

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& name, void* userData = nullptr);
    void dispatchKey(KeyCode code, bool pressed);
    // One wheel turn to the mouse listeners, topmost first.
    void dispatchMouseScroll(float scrollX, float scrollY);

    // Touch input, in design units with the origin at the bottom left.
    void touchBegan(int id, const Vec2& location, float force = 0.f, float maxForce = 0.f);
    void touchMoved(int id, const Vec2& location, float force = 0.f, float maxForce = 0.f);
    void touchEnded(int id, const Vec2& location);
    void touchCancelled(int id, const Vec2& location);
    // Ends every touch in progress as cancelled (e.g. when the scene changes).
    void cancelAllTouches();
    // The node whose keyboard listener stopped the last key event, while that listener is still
    // registered: read it before anything else runs (it is not held). Null when none stopped it.
    Node* lastKeyTakenBy() const { return keyTakenBy_; }
    // The nodes whose touch listeners took touch `id` while it is in progress (their began
    // handler claimed it), in the order it reached them: whose the touch is.
    std::vector<Node*> touchTakers(int id) const;
    // The touch listeners bound to `root` or a node below it, in the order they were added.
    std::vector<EventListener*> touchListenersIn(const Node* root) const;

private:
    std::vector<EventListener*> ordered(EventListener::Type type) const;
    void dispatchTouch(EventTouch::Phase phase, Touch* touch);
    void unregister(EventListener* l);

    // Drops a scene-graph listener from its node's entry.
    void unindex(EventListener* l);
    void setPausedForTarget(Node* node, bool recursive, bool paused);

    std::vector<EventListener*> listeners_;    // each retained
    // The scene-graph listeners of each node, in the order they were added: a node entering,
    // leaving or going away finds its own without a pass over every listener.
    std::unordered_map<const Node*, std::vector<EventListener*>> byNode_;
    std::unordered_map<int, Touch*> touches_;  // retained
    unsigned long long nextOrder_ = 0;
    bool enabled_ = true;
    bool inputHeld_ = false;
    Node* keyTakenBy_ = nullptr;
};

}  // namespace engine
