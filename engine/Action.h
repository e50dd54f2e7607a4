#pragma once

#include "engine/Ref.h"

namespace engine {

class Node;

// Something a node does over time. The action manager steps running actions once per frame.
class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    virtual void startWithTarget(Node* target);
    // Called when the action finishes or is stopped; it no longer refers to the target.
    virtual void stop();
    // Advances by dt seconds.
    virtual void step(float dt) {}
    // Applies the state at progress t in [0, 1].
    virtual void update(float t) {}
    virtual bool isDone() const { return true; }
    // A fresh copy with the same parameters, not started, autoreleased.
    virtual Action* clone() const = 0;
    // The action that undoes this one, autoreleased; null (with a log line) when there is none.
    virtual Action* reverse() const;

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

protected:
    Action() = default;

    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;
};

// An action with a duration (possibly 0).
class FiniteTimeAction : public Action {
public:
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override;
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }

protected:
    float duration_ = 0.f;
};

}  // namespace engine
