#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Types.h"

namespace engine {

// An action that runs over its duration; step(dt) moves its clock and applies
// update(elapsed / duration). A zero duration finishes on the first step.
class ActionInterval : public FiniteTimeAction {
public:
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override;
    bool initWithDuration(float duration);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    float getElapsed() const { return elapsed_; }
    // Actions that drive others through update() keep the inner clock with it.
    void setElapsed(float seconds) {
        elapsed_ = seconds;
        started_ = true;
    }

protected:
    ActionInterval() = default;
    explicit ActionInterval(float duration);
    float elapsed_ = 0.f;
    bool started_ = false;
};

// Finishes on its first step.
class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant* clone() const override = 0;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }

private:
    bool done_ = false;
};

// --- instant actions ---
class Show : public ActionInstant {
public:
    Show* clone() const override;
    ActionInstant* reverse() const override;
    static Show* create();
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    Hide* clone() const override;
    ActionInstant* reverse() const override;
    static Hide* create();
    void update(float t) override;
};

class ToggleVisibility : public ActionInstant {
public:
    ToggleVisibility* clone() const override;
    ToggleVisibility* reverse() const override;
    static ToggleVisibility* create();
    void update(float t) override;
};

// Removes the target from its parent (with cleanup unless told otherwise).
class RemoveSelf : public ActionInstant {
public:
    RemoveSelf* clone() const override;
    RemoveSelf* reverse() const override;
    static RemoveSelf* create(bool cleanup = true);
    void update(float t) override;

private:
    bool cleanup_ = true;
};

class Place : public ActionInstant {
public:
    Place* clone() const override;
    Place* reverse() const override;
    static Place* create(const Vec2& pos);
    void update(float t) override;

private:
    Vec2 pos_;
};

class CallFunc : public ActionInstant {
public:
    CallFunc* clone() const override;
    CallFunc* reverse() const override;
    static CallFunc* create(std::function<void()> fn);
    void update(float t) override;

private:
    std::function<void()> fn_;
};

// Like CallFunc, with the target as argument.
class CallFuncN : public ActionInstant {
public:
    CallFuncN* clone() const override;
    CallFuncN* reverse() const override;
    static CallFuncN* create(std::function<void(Node*)> fn);
    void update(float t) override;

private:
    std::function<void(Node*)> fn_;
};

// --- interval actions ---
class DelayTime : public ActionInterval {
public:
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
    static DelayTime* create(float d);

protected:
    using ActionInterval::ActionInterval;
};

class MoveTo : public ActionInterval {
public:
    MoveTo* clone() const override;
    static MoveTo* create(float d, const Vec2& to);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveTo(float d, const Vec2& end) : ActionInterval(d), end_(end) {}
    Vec2 start_;
    Vec2 end_;
    Vec2 delta_;
    bool relative_ = false;
};

class MoveBy : public MoveTo {
public:
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    static MoveBy* create(float d, const Vec2& delta);

private:
    using MoveTo::MoveTo;
};

// A cubic bezier move from the target's position through two control points to an end point,
// all in the parent's coordinates.
class BezierTo : public ActionInterval {
public:
    struct Config {
        Vec2 control1;
        Vec2 control2;
        Vec2 end;
    };
    BezierTo* clone() const override;
    static BezierTo* create(float d, const Config& config);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    const Config& getConfig() const { return config_; }

private:
    BezierTo(float d, const Config& config) : ActionInterval(d), config_(config) {}
    Config config_;
    Vec2 start_;
};

class ScaleTo : public ActionInterval {
public:
    ScaleTo* clone() const override;
    static ScaleTo* create(float d, float s) { return create(d, s, s); }
    static ScaleTo* create(float d, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ScaleTo(float d, float sx, float sy) : ActionInterval(d), endX_(sx), endY_(sy) {}
    float startX_ = 1.f, startY_ = 1.f, endX_, endY_;
    bool relative_ = false;
};

class ScaleBy : public ScaleTo {
public:
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;
    static ScaleBy* create(float d, float s) { return create(d, s, s); }
    static ScaleBy* create(float d, float sx, float sy);

private:
    using ScaleTo::ScaleTo;
};

// Turns the shorter way round to the given angle.
class RotateTo : public ActionInterval {
public:
    RotateTo* clone() const override;
    static RotateTo* create(float d, float deg);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateTo(float d, float deg) : ActionInterval(d), end_(deg) {}
    float start_ = 0.f, end_, diff_ = 0.f;
};

class RotateBy : public ActionInterval {
public:
    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    static RotateBy* create(float d, float deltaDeg);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateBy(float d, float delta) : ActionInterval(d), delta_(delta) {}
    float start_ = 0.f, delta_;
};

class SkewTo : public ActionInterval {
public:
    SkewTo* clone() const override;
    static SkewTo* create(float d, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    SkewTo(float d, float sx, float sy) : ActionInterval(d), endX_(sx), endY_(sy) {}
    float startX_ = 0.f, startY_ = 0.f, endX_, endY_;
    bool relative_ = false;
};

class SkewBy : public SkewTo {
public:
    SkewBy* clone() const override;
    SkewBy* reverse() const override;
    static SkewBy* create(float d, float dx, float dy);

private:
    using SkewTo::SkewTo;
};

// Parabolic hops: `jumps` arcs of `height` while moving by the delta.
class JumpBy : public ActionInterval {
public:
    JumpBy* clone() const override;
    JumpBy* reverse() const override;
    static JumpBy* create(float d, const Vec2& delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    JumpBy(float d, const Vec2& v, float h, int j) : ActionInterval(d), delta_(v), height_(h), jumps_(j) {}
    Vec2 start_;
    Vec2 delta_;
    float height_;
    int jumps_;
    bool absolute_ = false;
    Vec2 end_;
};

class JumpTo : public JumpBy {
public:
    JumpTo* clone() const override;
    JumpBy* reverse() const override;
    static JumpTo* create(float d, const Vec2& to, float height, int jumps);
    void startWithTarget(Node* target) override;

private:
    using JumpBy::JumpBy;
};

class FadeTo : public ActionInterval {
public:
    FadeTo* clone() const override;
    static FadeTo* create(float d, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo(float d, uint8_t to) : ActionInterval(d), end_(to) {}
    uint8_t start_ = 255;
    uint8_t end_;
};

class FadeIn : public FadeTo {
public:
    FadeIn* clone() const override;
    FadeTo* reverse() const override;
    static FadeIn* create(float d);

private:
    using FadeTo::FadeTo;
};

class FadeOut : public FadeTo {
public:
    FadeOut* clone() const override;
    FadeTo* reverse() const override;
    static FadeOut* create(float d);

private:
    using FadeTo::FadeTo;
};

class TintTo : public ActionInterval {
public:
    TintTo* clone() const override;
    static TintTo* create(float d, const Color3B& to);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    TintTo(float d, const Color3B& to) : ActionInterval(d), end_(to) {}
    Color3B start_;
    Color3B end_;
};

class TintBy : public ActionInterval {
public:
    TintBy* clone() const override;
    TintBy* reverse() const override;
    static TintBy* create(float d, int dr, int dg, int db);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    TintBy(float d, int r, int g, int b) : ActionInterval(d), dr_(r), dg_(g), db_(b) {}
    Color3B start_;
    int dr_, dg_, db_;
};

// Toggles visibility `times` times over the duration; restores the visibility when stopped.
class Blink : public ActionInterval {
public:
    Blink* clone() const override;
    Blink* reverse() const override;
    static Blink* create(float d, int times);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    Blink(float d, int times) : ActionInterval(d), times_(times) {}
    int times_;
    bool originalVisible_ = true;
};

// Something with a percentage an action can drive (a loading bar).
class ProgressTarget {
public:
    virtual ~ProgressTarget() = default;
    virtual void setProgressPercent(float percent) = 0;
    virtual float getProgressPercent() const = 0;
};

// Moves a ProgressTarget's percentage; the target must implement ProgressTarget.
class ProgressFromTo : public ActionInterval {
public:
    ProgressFromTo* clone() const override;
    ProgressFromTo* reverse() const override;
    static ProgressFromTo* create(float d, float from, float to);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ProgressFromTo(float d, float from, float to) : ActionInterval(d), from_(from), to_(to) {}
    float from_, to_;
    bool fromCurrent_ = false;
    ProgressTarget* progress_ = nullptr;
};

class ProgressTo : public ProgressFromTo {
public:
    ProgressTo* clone() const override;
    ProgressFromTo* reverse() const override;
    static ProgressTo* create(float d, float to);

private:
    using ProgressFromTo::ProgressFromTo;
};

// Runs its actions one after the other; time left over by one goes to the next.
class Sequence : public ActionInterval {
public:
    Sequence* clone() const override;
    Sequence* reverse() const override;
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    explicit Sequence(const std::vector<FiniteTimeAction*>& actions);
    std::vector<FiniteTimeAction*> actions_;
    std::vector<double> starts_;
    size_t current_ = 0;
    bool currentStarted_ = false;
};

// Runs its actions together; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    Spawn* clone() const override;
    Spawn* reverse() const override;
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    explicit Spawn(const std::vector<FiniteTimeAction*>& actions);
    std::vector<FiniteTimeAction*> actions_;
    std::vector<bool> finished_;
};

// Runs an action on another node than the one it is run on (a scroll view's inner container
// moved by an action on the view, so stopping the view's actions stops it). The other node is
// kept alive while the action exists.
class TargetedAction : public ActionInterval {
public:
    TargetedAction* clone() const override;
    TargetedAction* reverse() const override;
    static TargetedAction* create(Node* target, FiniteTimeAction* action);
    ~TargetedAction() override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Node* getForcedTarget() const { return forced_; }

private:
    TargetedAction(Node* target, FiniteTimeAction* action);
    Node* forced_;
    FiniteTimeAction* inner_;
    bool innerRunning_ = false;
};

// Runs an action `times` times in a row, restarting it from the target's state each time.
class Repeat : public ActionInterval {
public:
    Repeat* clone() const override;
    Repeat* reverse() const override;
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    Repeat(FiniteTimeAction* action, unsigned times);
    FiniteTimeAction* inner_;
    unsigned times_;
    unsigned completed_ = 0;
};

// Runs an interval action again and again until stopped; never done.
class RepeatForever : public Action {
public:
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void stop() override;
    bool isDone() const override { return false; }
    ActionInterval* getInnerAction() const { return inner_; }

private:
    explicit RepeatForever(ActionInterval* action);
    ActionInterval* inner_;
};

// Runs another action at a multiple of the frame time.
class Speed : public Action {
public:
    Speed* clone() const override;
    Speed* reverse() const override;
    static Speed* create(Action* action, float speed);
    ~Speed() override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void stop() override;
    bool isDone() const override;
    void setSpeed(float s) { speed_ = s; }
    float getSpeed() const { return speed_; }
    Action* getInnerAction() const { return inner_; }

private:
    Speed(Action* action, float speed);
    Action* inner_;
    float speed_;
};

// Reshapes an action's progress with an easing curve.
class Ease : public ActionInterval {
public:
    Ease* clone() const override;
    Ease* reverse() const override;
    enum class Curve {
        In,  // t^rate
        Out,
        InOut,
        SineIn,
        SineOut,
        SineInOut,
        QuadIn,
        QuadOut,  // -t(t - 2)
        QuadInOut,
        ExponentialIn,
        ExponentialOut,
        ExponentialInOut,
        BackIn,
        BackOut,
        BackInOut,
        BounceOut,
        ElasticOut,
    };
    static Ease* create(ActionInterval* action, Curve curve, float rate = 2.f);
    ~Ease() override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    static float apply(Curve curve, float t, float rate = 2.f);

private:
    Ease(ActionInterval* action, Curve curve, float rate);
    ActionInterval* inner_;
    Curve curve_;
    float rate_;
};

// Keeps the followed node in the middle of the screen by moving the target the other way,
// inside an optional boundary in the target's parent coordinates. Done when the followed node
// is no longer running.
class Follow : public Action {
public:
    Follow* clone() const override;
    static Follow* create(Node* followed, const Rect& boundary = Rect());
    ~Follow() override;
    void step(float dt) override;
    bool isDone() const override;

private:
    Follow(Node* followed, const Rect& boundary);
    Node* followed_;
    Rect boundary_;
};

}  // namespace engine
