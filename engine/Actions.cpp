/*
 * Implements the actions that change a node: instant ones, ones spread over a duration, and ones
 * that drive other actions. An interval's step turns elapsed seconds into a fraction and hands it
 * to update, which sets the node from values recorded in startWithTarget; an action must therefore
 * be started before it is updated, and each restart begins from the node's present state.
 * Sequence, Spawn, Repeat, TargetedAction and Ease drive their parts by fraction, while
 * RepeatForever and Speed step theirs in seconds. Wrappers retain their parts until destroyed.
 * stop clears the target, which most updates test before touching the node.
 */
#include "engine/Actions.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/base/Log.h"

namespace engine {

namespace {
constexpr float kPi = static_cast<float>(std::numbers::pi);

float lerp(float a, float b, float t) { return a + (b - a) * t; }
// Rounds to the nearest byte: halfway from 0 to 255 is 127.5 and gives 128. The clamp matters
// because an eased fraction can leave 0 to 1, and a value such as 260 does not fit a byte.
uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    return static_cast<uint8_t>(std::lround(std::clamp(lerp(a, b, t), 0.f, 255.f)));
}
// TintBy can ask for more than a channel holds: 200 plus 100 is cut to 255.
uint8_t clampByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 255.f))); }
}  // namespace

// --- base ---

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

// originalTarget_ is left set, since ActionManager::removeAction finds the action's element by it.
void Action::stop() { target_ = nullptr; }

Action* Action::reverse() const {
    engine::log("Action: this action has no reverse");
    return nullptr;
}

FiniteTimeAction* FiniteTimeAction::reverse() const {
    engine::log("Action: this action has no reverse");
    return nullptr;
}

ActionInterval* ActionInterval::reverse() const {
    engine::log("Action: this action has no reverse");
    return nullptr;
}

bool ActionInterval::initWithDuration(float duration) {
    duration_ = std::max(duration, 0.f);
    return true;
}

namespace {
// Composite actions drive their parts through update(); the parts' clocks follow, so a part
// that asks isDone() in its update sees the truth.
// Times rebuilt from a fraction (t * duration) come out a hair off; within this of a
// boundary they count as on it.
constexpr double kBoundaryEpsilon = 1e-5;

void driveTo(FiniteTimeAction* a, float t) {
    // A part that is not an interval has no clock to set and gets the update alone.
    if (auto* ai = dynamic_cast<ActionInterval*>(a)) ai->setElapsed(t * ai->getDuration());
    a->update(t);
}
}  // namespace

// A negative duration becomes 0, which step treats as complete at once.
ActionInterval::ActionInterval(float duration) { duration_ = std::max(duration, 0.f); }

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.f;
    // Without this flag an action of zero length would report itself done before it had ever been
    // started.
    started_ = true;
}

void ActionInterval::step(float dt) {
    // The clock is not clamped, only the fraction is: RepeatForever reads the time beyond the
    // duration to carry it into the next run.
    elapsed_ += dt;
    // With a duration of 0.5, 0.2 seconds give 0.4. A zero duration goes straight to 1 and avoids
    // the division.
    float t = duration_ > 0.f ? std::clamp(elapsed_ / duration_, 0.f, 1.f) : 1.f;
    update(t);
}

bool ActionInterval::isDone() const { return started_ && elapsed_ >= duration_; }

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    done_ = true;
    // Comes last, as the update may run a callback that frees this action; no member is read after
    // it.
    update(1.f);
}

// --- instant ---

Show* Show::create() { return autoreleased(new Show()); }
void Show::update(float) {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() { return autoreleased(new Hide()); }
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() { return autoreleased(new ToggleVisibility()); }
void ToggleVisibility::update(float) {
    if (target_) target_->setVisible(!target_->isVisible());
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = new RemoveSelf();
    a->cleanup_ = cleanup;
    return autoreleased(a);
}
void RemoveSelf::update(float) {
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

Place* Place::create(const Vec2& pos) {
    auto* a = new Place();
    a->pos_ = pos;
    return autoreleased(a);
}
void Place::update(float) {
    if (target_) target_->setPosition(pos_);
}

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* a = new CallFunc();
    a->fn_ = std::move(fn);
    return autoreleased(a);
}
void CallFunc::update(float) {
    if (fn_) {
        auto fn = fn_;  // the call may stop and free this action
        fn();
    }
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    auto* a = new CallFuncN();
    a->fn_ = std::move(fn);
    return autoreleased(a);
}
void CallFuncN::update(float) {
    if (fn_) {
        // Copied for the same reason as in CallFunc: the function must outlive this action if the
        // call frees it.
        auto fn = fn_;
        fn(target_);
    }
}

// --- interval ---

DelayTime* DelayTime::create(float d) { return autoreleased(new DelayTime(d)); }

MoveTo* MoveTo::create(float d, const Vec2& to) { return autoreleased(new MoveTo(d, to)); }
// Built on MoveTo with the offset given instead of worked out; the end point passed to the
// constructor is a filler that relative_ keeps from being used.
MoveBy* MoveBy::create(float d, const Vec2& delta) {
    auto* a = new MoveBy(d, Vec2());
    a->delta_ = delta;
    a->relative_ = true;
    return autoreleased(a);
}
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
    // Worked out at each start. Under Repeat, a MoveTo that has arrived has an offset of zero on
    // its second run, while a MoveBy adds its offset again: three runs of (10, 0) end 30 further
    // on.
    if (!relative_) delta_ = end_ - start_;
}
void MoveTo::update(float t) {
    // Written from the start point and not added to the present one, so rounding does not build
    // up, but another action moving the same node is overwritten.
    if (target_) target_->setPosition(Vec2(start_.x + delta_.x * t, start_.y + delta_.y * t));
}

BezierTo* BezierTo::create(float d, const Config& config) { return autoreleased(new BezierTo(d, config)); }
void BezierTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}
void BezierTo::update(float t) {
    if (!target_) return;
    auto at = [t](float a, float b, float c, float d) {
        const float u = 1.f - t;
        return u * u * u * a + 3.f * t * u * u * b + 3.f * t * t * u * c + t * t * t * d;
    };
    target_->setPosition(Vec2(at(start_.x, config_.control1.x, config_.control2.x, config_.end.x),
                              at(start_.y, config_.control1.y, config_.control2.y, config_.end.y)));
}

ScaleTo* ScaleTo::create(float d, float sx, float sy) { return autoreleased(new ScaleTo(d, sx, sy)); }
// Here the end values are factors, to be multiplied with the scale found at start.
ScaleBy* ScaleBy::create(float d, float sx, float sy) {
    auto* a = new ScaleBy(d, sx, sy);
    a->relative_ = true;
    return autoreleased(a);
}
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
    if (!target_) return;
    // A ScaleBy of 1.5 on a node at scale 2 ends at 3 and passes 2.5 halfway.
    float ex = relative_ ? startX_ * endX_ : endX_;
    float ey = relative_ ? startY_ * endY_ : endY_;
    target_->setScaleX(lerp(startX_, ex, t));
    target_->setScaleY(lerp(startY_, ey, t));
}

RotateTo* RotateTo::create(float d, float deg) { return autoreleased(new RotateTo(d, deg)); }
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = std::fmod(target->getRotation(), 360.f);
    diff_ = end_ - start_;
    // Takes the shorter way round: from 350 to 10 the difference is -340, which becomes 20, so the
    // node turns on through 360 to 370 instead of back through 180.
    if (diff_ > 180.f) diff_ -= 360.f;
    if (diff_ < -180.f) diff_ += 360.f;
}
void RotateTo::update(float t) {
    if (target_) target_->setRotation(start_ + diff_ * t);
}

RotateBy* RotateBy::create(float d, float delta) { return autoreleased(new RotateBy(d, delta)); }
// Keeps the full angle, unlike RotateTo: a delta of 720 makes two whole turns.
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}
void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

SkewTo* SkewTo::create(float d, float sx, float sy) { return autoreleased(new SkewTo(d, sx, sy)); }
SkewBy* SkewBy::create(float d, float dx, float dy) {
    auto* a = new SkewBy(d, dx, dy);
    a->relative_ = true;
    return autoreleased(a);
}
void SkewTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getSkewX();
    startY_ = target->getSkewY();
}
void SkewTo::update(float t) {
    if (!target_) return;
    // Relative skew is added to the start value, where relative scale is multiplied.
    float ex = relative_ ? startX_ + endX_ : endX_;
    float ey = relative_ ? startY_ + endY_ : endY_;
    target_->setSkewX(lerp(startX_, ex, t));
    target_->setSkewY(lerp(startY_, ey, t));
}

JumpBy* JumpBy::create(float d, const Vec2& delta, float height, int jumps) {
    return autoreleased(new JumpBy(d, delta, height, jumps));
}
// The offset is unknown until the node's position is, so it is passed as zero here and filled in
// by startWithTarget.
JumpTo* JumpTo::create(float d, const Vec2& to, float height, int jumps) {
    auto* a = new JumpTo(d, Vec2(), height, jumps);
    a->absolute_ = true;
    a->end_ = to;
    return autoreleased(a);
}
void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}
void JumpTo::startWithTarget(Node* target) {
    // Must run first, as it records the start_ that the offset is taken from.
    JumpBy::startWithTarget(target);
    delta_ = end_ - start_;
}
void JumpBy::update(float t) {
    if (!target_) return;
    // The fraction of the present hop. With 2 jumps, t = 0.25 gives 0.5, where 4 * 0.5 * 0.5 = 1
    // puts the node at full height above its straight path; t = 0.5 gives 0, the landing between
    // hops. Zero or negative jumps leave the straight path alone.
    float frac = std::fmod(t * static_cast<float>(std::max(jumps_, 0)), 1.f);
    // From t = 1 on there is no hop height, so the node lands exactly at start plus offset.
    if (t >= 1.f) frac = 0.f;
    float y = height_ * 4.f * frac * (1.f - frac) + delta_.y * t;
    target_->setPosition(Vec2(start_.x + delta_.x * t, start_.y + y));
}

FadeTo* FadeTo::create(float d, uint8_t opacity) { return autoreleased(new FadeTo(d, opacity)); }
// Fades from whatever opacity the node has at start, not from 0; a node already at 255 shows no
// change.
FadeIn* FadeIn::create(float d) { return autoreleased(new FadeIn(d, 255)); }
FadeOut* FadeOut::create(float d) { return autoreleased(new FadeOut(d, 0)); }
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}
void FadeTo::update(float t) {
    if (target_) target_->setOpacity(lerpByte(start_, end_, t));
}

TintTo* TintTo::create(float d, const Color3B& to) { return autoreleased(new TintTo(d, to)); }
void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}
void TintTo::update(float t) {
    if (!target_) return;
    target_->setColor(
        Color3B(lerpByte(start_.r, end_.r, t), lerpByte(start_.g, end_.g, t), lerpByte(start_.b, end_.b, t)));
}

TintBy* TintBy::create(float d, int dr, int dg, int db) { return autoreleased(new TintBy(d, dr, dg, db)); }
void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}
void TintBy::update(float t) {
    if (!target_) return;
    target_->setColor(
        Color3B(clampByte(start_.r + dr_ * t), clampByte(start_.g + dg_ * t), clampByte(start_.b + db_ * t)));
}

Blink* Blink::create(float d, int times) { return autoreleased(new Blink(d, times)); }
void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    originalVisible_ = target->isVisible();
}
void Blink::update(float t) {
    if (!target_ || times_ <= 0) return;
    // Each blink takes one slice, hidden in its first half and shown in its second. With 2 blinks
    // a slice is 0.5, so the node is hidden up to t = 0.25, then shown until 0.5.
    float slice = 1.f / static_cast<float>(times_);
    float m = std::fmod(t, slice);
    target_->setVisible(m > slice / 2.f);
}
void Blink::stop() {
    // The last update can leave the node hidden, since t = 1 may fall on the start of a slice.
    // Restoring must come before the base stop, which clears the target.
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

ProgressFromTo* ProgressFromTo::create(float d, float from, float to) {
    return autoreleased(new ProgressFromTo(d, from, to));
}
// The 0 is a filler: fromCurrent_ makes startWithTarget replace it with the node's own percentage.
ProgressTo* ProgressTo::create(float d, float to) {
    auto* a = new ProgressTo(d, 0.f, to);
    a->fromCurrent_ = true;
    return autoreleased(a);
}
void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // A node that is no ProgressTarget gives null; update then does nothing, but the action still
    // takes its full time, so a sequence around it keeps its timing.
    progress_ = dynamic_cast<ProgressTarget*>(target);
    if (!progress_) {
        engine::log("ProgressTo: node '%s' has no percentage to drive", target->getName().c_str());
        return;
    }
    if (fromCurrent_) from_ = progress_->getProgressPercent();
}
void ProgressFromTo::update(float t) {
    if (target_ && progress_) progress_->setProgressPercent(lerp(from_, to_, t));
}

// --- composition ---

namespace {
// Null parts are left out and the order kept, so a create call that returned null shortens the
// composite instead of breaking it.
std::vector<FiniteTimeAction*> nonNull(const std::vector<FiniteTimeAction*>& in) {
    std::vector<FiniteTimeAction*> out;
    for (auto* a : in) {
        if (a) out.push_back(a);
    }
    return out;
}
}  // namespace

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}
Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return autoreleased(new Sequence(nonNull(actions)));
}
// Records when each part begins: durations of 1, 2 and 0.5 give starts of 0, 1 and 3 and a total
// of 3.5. The starts are fixed here, so a part's duration must not change afterwards.
Sequence::Sequence(const std::vector<FiniteTimeAction*>& actions) : ActionInterval(0.f), actions_(actions) {
    double total = 0.0;
    for (auto* a : actions_) {
        a->retain();
        starts_.push_back(total);
        total += a->getDuration();
    }
    duration_ = static_cast<float>(total);
}
Sequence::~Sequence() {
    for (auto* a : actions_) a->release();
}
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}
void Sequence::update(float t) {
    double now = static_cast<double>(t) * duration_;
    // The target is tested on every round because a part's update may stop the whole sequence.
    while (current_ < actions_.size() && target_) {
        FiniteTimeAction* a = actions_[current_];
        if (!currentStarted_) {
            a->startWithTarget(target_);
            currentStarted_ = true;
        }
        double d = a->getDuration();
        double end = starts_[current_] + d;
        // At t = 1 every remaining part is finished, whatever rounding did to the sums. A part of
        // zero length ends where it begins, so it finishes as soon as its start is reached.
        if (t >= 1.f || now + kBoundaryEpsilon >= end) {
            driveTo(a, 1.f);
            a->stop();
            ++current_;
            currentStarted_ = false;
            continue;
        }
        double local = (now - starts_[current_]) / d;
        // The part before may have ended up to the tolerance early, which makes the local time
        // slightly negative; that counts as 0.
        driveTo(a, local * d < kBoundaryEpsilon ? 0.f : static_cast<float>(local));
        break;
    }
}
void Sequence::stop() {
    // Only the part now running needs stopping: earlier ones were stopped as they finished, and
    // later ones never started.
    if (currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}
Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return autoreleased(new Spawn(nonNull(actions)));
}
// Lasts as long as its longest part; with no parts the duration is 0.
Spawn::Spawn(const std::vector<FiniteTimeAction*>& actions) : ActionInterval(0.f), actions_(actions) {
    float longest = 0.f;
    for (auto* a : actions_) {
        a->retain();
        longest = std::max(longest, a->getDuration());
    }
    duration_ = longest;
}
Spawn::~Spawn() {
    for (auto* a : actions_) a->release();
}
void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    for (auto* a : actions_) a->startWithTarget(target);
}
// Each part runs on its own length. With parts of 1 and 2 seconds, t = 0.5 is 1 second: the first
// is finished, the second driven to 0.5.
void Spawn::update(float t) {
    double now = static_cast<double>(t) * duration_;
    for (size_t i = 0; i < actions_.size() && target_; ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* a = actions_[i];
        double d = a->getDuration();
        // A part of zero length finishes on the first update at or after time 0 and so does not
        // come to the division below.
        if (t >= 1.f || now >= d) {
            // Marked before the last update, so that a stop called from inside it leaves this part
            // to the stop two lines on.
            finished_[i] = true;
            driveTo(a, 1.f);
            a->stop();
        } else {
            driveTo(a, static_cast<float>(now / d));
        }
    }
}
void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i) {
        // finished_ is empty until the first start, so stopping a spawn that never ran touches no
        // part.
        if (i < finished_.size() && !finished_[i]) actions_[i]->stop();
    }
    ActionInterval::stop();
}

TargetedAction* TargetedAction::create(Node* target, FiniteTimeAction* action) {
    if (target == nullptr || action == nullptr) return nullptr;
    return autoreleased(new TargetedAction(target, action));
}
// Retains the node as well as the action, since the node acted on may differ from the one that
// runs this action, and the ActionManager retains only the latter.
TargetedAction::TargetedAction(Node* target, FiniteTimeAction* action)
    : ActionInterval(action->getDuration()), forced_(target), inner_(action) {
    forced_->retain();
    inner_->retain();
}
TargetedAction::~TargetedAction() {
    inner_->release();
    forced_->release();
}
void TargetedAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The inner action gets the forced node, while this action's own target remains the node it
    // was run on. The manager lists it under that one, so removing the forced node's actions does
    // not stop it.
    inner_->startWithTarget(forced_);
    innerRunning_ = true;
}
void TargetedAction::update(float t) {
    if (!innerRunning_) return;
    if (t >= 1.f) {
        // Cleared before the final update, so that a stop called from within it does not stop the
        // inner action as well.
        innerRunning_ = false;
        driveTo(inner_, 1.f);
        inner_->stop();
        return;
    }
    driveTo(inner_, t);
}
void TargetedAction::stop() {
    if (innerRunning_) {
        innerRunning_ = false;
        inner_->stop();
    }
    ActionInterval::stop();
}

// times may be 0: the duration is then 0 and the inner action is never started.
Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) return nullptr;
    return autoreleased(new Repeat(action, times));
}
Repeat::Repeat(FiniteTimeAction* action, unsigned times)
    : ActionInterval(action->getDuration() * static_cast<float>(times)), inner_(action), times_(times) {
    inner_->retain();
}
Repeat::~Repeat() { inner_->release(); }
void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    if (times_ > 0) inner_->startWithTarget(target);
}
// With an inner action of 0.5 seconds run 3 times, t = 0.8 is 1.2 seconds: two cycles are finished
// and the third is driven to 0.2 / 0.5 = 0.4. An inner action of zero length runs all its cycles
// in the first update.
void Repeat::update(float t) {
    if (!target_) return;
    double d = inner_->getDuration();
    double now = static_cast<double>(t) * duration_;
    // Finish every cycle that now lies behind, restarting the inner action between them.
    while (completed_ < times_ && (t >= 1.f || d <= 0.0 || now + kBoundaryEpsilon >= d * (completed_ + 1))) {
        driveTo(inner_, 1.f);
        inner_->stop();
        ++completed_;
        // Restarting lets the inner action record the node's state anew, which is how relative
        // actions add up from cycle to cycle.
        if (completed_ < times_ && target_) inner_->startWithTarget(target_);
    }
    if (completed_ < times_ && d > 0.0) {
        double local = now - d * completed_;
        driveTo(inner_, local < kBoundaryEpsilon ? 0.f : static_cast<float>(local / d));
    }
}
void Repeat::stop() {
    // After the last cycle the inner action has already been stopped by update.
    if (completed_ < times_) inner_->stop();
    ActionInterval::stop();
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) return nullptr;
    return autoreleased(new RepeatForever(action));
}
RepeatForever::RepeatForever(ActionInterval* action) : inner_(action) { inner_->retain(); }
RepeatForever::~RepeatForever() { inner_->release(); }
void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}
// Steps the inner action in seconds and restarts it whenever it is done, carrying the extra time
// over. With a run of 0.5 seconds, 0.4 elapsed and a frame of 0.3, the clock reads 0.7 and the
// next run begins at 0.2. The loop is capped at 1000 restarts, so a very short action cannot hold
// up a frame for long.
void RepeatForever::step(float dt) {
    if (!target_) return;
    inner_->step(dt);
    // A long frame may cover several runs; a zero-length inner action runs once a frame.
    for (int guard = 0; guard < 1000 && target_ && inner_->isDone(); ++guard) {
        // Read before the restart, which sets the inner clock back to 0.
        float over = inner_->getElapsed() - inner_->getDuration();
        inner_->stop();
        inner_->startWithTarget(target_);
        // Such an action is done again on its next step, so without the break it would run up to
        // the cap.
        if (inner_->getDuration() <= 0.f) break;
        // The leftover is already in the inner action's own time: stepping it again would
        // scale it twice for an action that runs at its own speed.
        inner_->setElapsed(over);
        // A step of 0 adds no time but applies the state that belongs to the clock just set.
        inner_->step(0.f);
    }
}
void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

Speed* Speed::create(Action* action, float speed) {
    if (!action) return nullptr;
    return autoreleased(new Speed(action, speed));
}
Speed::Speed(Action* action, float speed) : inner_(action), speed_(speed) { inner_->retain(); }
Speed::~Speed() { inner_->release(); }
void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}
// Scales the time and leaves the inner action's duration alone: at speed 2 an action of 3 seconds
// is done after 1.5. A speed of 0 holds it where it is.
void Speed::step(float dt) { inner_->step(dt * speed_); }
void Speed::stop() {
    inner_->stop();
    Action::stop();
}
bool Speed::isDone() const { return inner_->isDone(); }

Ease* Ease::create(ActionInterval* action, Curve curve, float rate) {
    if (!action) return nullptr;
    return autoreleased(new Ease(action, curve, rate));
}
Ease::Ease(ActionInterval* action, Curve curve, float rate)
    : ActionInterval(action->getDuration()), inner_(action), curve_(curve), rate_(rate) {
    inner_->retain();
}
Ease::~Ease() { inner_->release(); }
void Ease::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}
// Shapes the progress of an action without changing its length. The back and elastic curves give
// values below 0 or above 1 on the way, so the inner update must cope with a fraction outside that
// range.
void Ease::update(float t) {
    inner_->setElapsed(t * inner_->getDuration());  // real time; only the shape is eased
    inner_->update(apply(curve_, t, rate_));
}
void Ease::stop() {
    inner_->stop();
    ActionInterval::stop();
}

namespace {
// Four arcs of one parabola that meet at 1. The first rises from 0 to 1 at t = 1 / 2.75; the
// others dip to 0.75, 0.9375 and 0.984375 at their middles, each bounce a quarter as deep as the
// one before.
float bounceOut(float t) {
    if (t < 1.f / 2.75f) return 7.5625f * t * t;
    if (t < 2.f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
}  // namespace

// Maps linear progress to eased progress. The ends are returned exactly, since some formulas miss
// them: ExponentialIn would give 0.999 at t = 1. rate is used by In, Out and InOut alone; at t =
// 0.5 a rate of 2 gives 0.25 for In and about 0.71 for Out.
float Ease::apply(Curve curve, float t, float rate) {
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    constexpr float kBack = 1.70158f;
    switch (curve) {
        case Curve::In:
            return std::pow(t, rate);
        case Curve::Out:
            return std::pow(t, 1.f / rate);
        case Curve::InOut:
            // Doubled so that each half runs its own 0 to 1, scaled to half the height. With a
            // rate of 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
            t *= 2.f;
            return t < 1.f ? 0.5f * std::pow(t, rate) : 1.f - 0.5f * std::pow(2.f - t, rate);
        case Curve::SineIn:
            return 1.f - std::cos(t * kPi / 2.f);
        case Curve::SineOut:
            return std::sin(t * kPi / 2.f);
        case Curve::SineInOut:
            return -0.5f * (std::cos(kPi * t) - 1.f);
        case Curve::QuadIn:
            return t * t;
        case Curve::QuadOut:
            return -t * (t - 2.f);
        case Curve::QuadInOut:
            t *= 2.f;
            if (t < 1.f) return 0.5f * t * t;
            t -= 1.f;
            return -0.5f * (t * (t - 2.f) - 1.f);
        case Curve::ExponentialIn:
            return std::pow(2.f, 10.f * (t - 1.f)) - 0.001f;
        case Curve::ExponentialOut:
            return 1.f - std::pow(2.f, -10.f * t);
        case Curve::ExponentialInOut:
            t *= 2.f;
            if (t < 1.f) return 0.5f * std::pow(2.f, 10.f * (t - 1.f));
            return 0.5f * (2.f - std::pow(2.f, -10.f * (t - 1.f)));
        // Pulls back before it moves on: t = 0.2 gives about -0.046.
        case Curve::BackIn:
            return t * t * ((kBack + 1.f) * t - kBack);
        // The mirror of BackIn, going past the end before it settles: t = 0.8 gives about 1.046.
        case Curve::BackOut:
            t -= 1.f;
            return t * t * ((kBack + 1.f) * t + kBack) + 1.f;
        case Curve::BackInOut: {
            constexpr float k = kBack * 1.525f;
            t *= 2.f;
            if (t < 1.f) return 0.5f * (t * t * ((k + 1.f) * t - k));
            t -= 2.f;
            return 0.5f * (t * t * ((k + 1.f) * t + k) + 2.f);
        }
        case Curve::BounceOut:
            return bounceOut(t);
        // A sine wave around 1 whose swing shrinks as 2 to the power -10t. It first reaches 1 at a
        // quarter period, t = 0.075, and is at about 1.35 at t = 0.15.
        case Curve::ElasticOut: {
            constexpr float period = 0.3f;
            return std::pow(2.f, -10.f * t) * std::sin((t - period / 4.f) * kPi * 2.f / period) + 1.f;
        }
    }
    // A curve without a case above runs linearly.
    return t;
}

Follow* Follow::create(Node* followed, const Rect& boundary) {
    if (!followed) return nullptr;
    return autoreleased(new Follow(followed, boundary));
}
Follow::Follow(Node* followed, const Rect& boundary) : followed_(followed), boundary_(boundary) {
    // Keeps the followed node alive, so that isDone can still ask it whether it is running after
    // it has left the scene.
    followed_->retain();
}
Follow::~Follow() { followed_->release(); }
void Follow::step(float) {
    if (!target_) return;
    Size win = Director::getInstance().getWinSize();
    Vec2 half(win.width / 2.f, win.height / 2.f);
    // Places the target so that the followed node comes to the middle of the window. In a window
    // of 800 by 600, a node at (500, 300) puts the target at (-100, 0).
    Vec2 p = half - followed_->getPosition();
    // A boundary with no width and no height means no limit.
    if (boundary_.size.width > 0.f || boundary_.size.height > 0.f) {
        // The target may move so that the boundary still covers the screen.
        float minX = win.width - boundary_.getMaxX(), maxX = -boundary_.getMinX();
        float minY = win.height - boundary_.getMaxY(), maxY = -boundary_.getMinY();
        // A boundary narrower than the window cannot cover it, so it is centred: one from 0 to 600
        // in a window of 800 gives limits of 200 and 0, both replaced by 100. It also keeps the
        // lower limit from exceeding the upper, which std::clamp requires.
        if (minX > maxX) minX = maxX = (minX + maxX) / 2.f;
        if (minY > maxY) minY = maxY = (minY + maxY) / 2.f;
        // With a boundary from 0 to 1000 and a window of 800, x stays between -200 and 0; a
        // followed node at 700 asks for -300 and gets -200.
        p.x = std::clamp(p.x, minX, maxX);
        p.y = std::clamp(p.y, minY, maxY);
    }
    target_->setPosition(p);
}
// There is no duration: the action lasts until the followed node stops running, and the
// ActionManager then detaches it after its next step.
bool Follow::isDone() const { return !followed_->isRunning(); }

}  // namespace engine

// --- copies and reverses ---

namespace engine {

// The copies are made through create from the parameters alone, so a clone taken in the middle of
// a run starts from the beginning.
Show* Show::clone() const { return Show::create(); }
ActionInstant* Show::reverse() const { return Hide::create(); }
Hide* Hide::clone() const { return Hide::create(); }
ActionInstant* Hide::reverse() const { return Show::create(); }
ToggleVisibility* ToggleVisibility::clone() const { return ToggleVisibility::create(); }
// Toggling twice restores the visibility, so the action is its own reverse.
ToggleVisibility* ToggleVisibility::reverse() const { return ToggleVisibility::create(); }
RemoveSelf* RemoveSelf::clone() const { return RemoveSelf::create(cleanup_); }
// A removal cannot be undone, so the reverse is a plain copy, as it is for Place and the
// callbacks. Returning null instead would make the reverse of any sequence holding one null too.
RemoveSelf* RemoveSelf::reverse() const { return clone(); }
Place* Place::clone() const { return Place::create(pos_); }
Place* Place::reverse() const { return clone(); }
// The function object is copied, but pointers it has captured still lead to the same objects.
CallFunc* CallFunc::clone() const { return CallFunc::create(fn_); }
CallFunc* CallFunc::reverse() const { return clone(); }
CallFuncN* CallFuncN::clone() const { return CallFuncN::create(fn_); }
CallFuncN* CallFuncN::reverse() const { return clone(); }
DelayTime* DelayTime::clone() const { return DelayTime::create(duration_); }
DelayTime* DelayTime::reverse() const { return clone(); }

MoveTo* MoveTo::clone() const { return MoveTo::create(duration_, end_); }
BezierTo* BezierTo::clone() const { return BezierTo::create(duration_, config_); }
MoveBy* MoveBy::clone() const { return MoveBy::create(duration_, delta_); }
MoveBy* MoveBy::reverse() const { return MoveBy::create(duration_, -delta_); }
ScaleTo* ScaleTo::clone() const { return ScaleTo::create(duration_, endX_, endY_); }
ScaleBy* ScaleBy::clone() const { return ScaleBy::create(duration_, endX_, endY_); }
ScaleBy* ScaleBy::reverse() const {
    if (endX_ == 0.f || endY_ == 0.f) {
        engine::log("ScaleBy: a scale by 0 has no reverse");
        return nullptr;
    }
    // The factors are inverted, not negated: growing by 2 is undone by 0.5, hence the test for 0
    // above.
    return ScaleBy::create(duration_, 1.f / endX_, 1.f / endY_);
}
RotateTo* RotateTo::clone() const { return RotateTo::create(duration_, end_); }
RotateBy* RotateBy::clone() const { return RotateBy::create(duration_, delta_); }
RotateBy* RotateBy::reverse() const { return RotateBy::create(duration_, -delta_); }
SkewTo* SkewTo::clone() const { return SkewTo::create(duration_, endX_, endY_); }
SkewBy* SkewBy::clone() const { return SkewBy::create(duration_, endX_, endY_); }
SkewBy* SkewBy::reverse() const { return SkewBy::create(duration_, -endX_, -endY_); }
JumpBy* JumpBy::clone() const { return JumpBy::create(duration_, delta_, height_, jumps_); }
JumpBy* JumpBy::reverse() const { return JumpBy::create(duration_, -delta_, height_, jumps_); }
JumpTo* JumpTo::clone() const { return JumpTo::create(duration_, end_, height_, jumps_); }
// Overrides the reverse of JumpBy, which would negate delta_; here that offset is known only after
// a start and depends on where the node stood.
JumpBy* JumpTo::reverse() const {
    engine::log("JumpTo: an absolute jump has no reverse");
    return nullptr;
}
FadeTo* FadeTo::clone() const { return FadeTo::create(duration_, end_); }
FadeIn* FadeIn::clone() const { return FadeIn::create(duration_); }
// Fades out from the opacity found at its own start, which need not be 255.
FadeTo* FadeIn::reverse() const { return FadeOut::create(duration_); }
FadeOut* FadeOut::clone() const { return FadeOut::create(duration_); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(duration_); }
TintTo* TintTo::clone() const { return TintTo::create(duration_, end_); }
TintBy* TintBy::clone() const { return TintBy::create(duration_, dr_, dg_, db_); }
TintBy* TintBy::reverse() const { return TintBy::create(duration_, -dr_, -dg_, -db_); }
Blink* Blink::clone() const { return Blink::create(duration_, times_); }
Blink* Blink::reverse() const { return clone(); }
ProgressFromTo* ProgressFromTo::clone() const { return ProgressFromTo::create(duration_, from_, to_); }
ProgressFromTo* ProgressFromTo::reverse() const { return ProgressFromTo::create(duration_, to_, from_); }
ProgressTo* ProgressTo::clone() const { return ProgressTo::create(duration_, to_); }
// Swapping the ends, as ProgressFromTo does, would need the starting percentage, and that is read
// from the node only at start.
ProgressFromTo* ProgressTo::reverse() const {
    engine::log("ProgressTo: a progress from the current value has no reverse");
    return nullptr;
}

namespace {
template <class T>
std::vector<FiniteTimeAction*> clones(const std::vector<T*>& in) {
    std::vector<FiniteTimeAction*> out;
    // Each part is cloned, not shared, because a part holds the target and clock of its run and
    // cannot serve two composites at once.
    for (auto* a : in) out.push_back(a->clone());
    return out;
}
}  // namespace

Sequence* Sequence::clone() const { return Sequence::create(clones(actions_)); }
// Reverses both the order and each part: a MoveBy followed by a FadeIn becomes a FadeOut followed
// by the move back.
Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> out;
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        // One part without a reverse makes the whole have none. The parts already made are
        // autoreleased, so leaving early does not leak them.
        if (!r) return nullptr;
        out.push_back(r);
    }
    return Sequence::create(out);
}
Spawn* Spawn::clone() const { return Spawn::create(clones(actions_)); }
// The reversed parts again all start together; a shorter one is not held back to end with the
// longest.
Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> out;
    for (auto* a : actions_) {
        FiniteTimeAction* r = a->reverse();
        if (!r) return nullptr;
        out.push_back(r);
    }
    return Spawn::create(out);
}
// The copy acts on the same forced node and has an inner action of its own.
TargetedAction* TargetedAction::clone() const { return TargetedAction::create(forced_, inner_->clone()); }
TargetedAction* TargetedAction::reverse() const {
    FiniteTimeAction* r = inner_->reverse();
    return r ? TargetedAction::create(forced_, r) : nullptr;
}
Repeat* Repeat::clone() const { return Repeat::create(inner_->clone(), times_); }
// Reversing the single cycle is enough, since all cycles are alike.
Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = inner_->reverse();
    return r ? Repeat::create(r, times_) : nullptr;
}
RepeatForever* RepeatForever::clone() const { return RepeatForever::create(inner_->clone()); }
RepeatForever* RepeatForever::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? RepeatForever::create(r) : nullptr;
}
Speed* Speed::clone() const { return Speed::create(inner_->clone(), speed_); }
Speed* Speed::reverse() const {
    Action* r = inner_->reverse();
    // The speed is kept, so the reverse takes as long as the original.
    return r ? Speed::create(r, speed_) : nullptr;
}
Ease* Ease::clone() const { return Ease::create(inner_->clone(), curve_, rate_); }
// Reverses the inner action and swaps the curve for its partner, so that a slow beginning becomes
// a slow ending.
Ease* Ease::reverse() const {
    ActionInterval* r = inner_->reverse();
    if (!r) return nullptr;
    // Played backwards, an ease-in curve becomes an ease-out one.
    Curve c = curve_;
    switch (curve_) {
        case Curve::In:
            c = Curve::Out;
            break;
        case Curve::Out:
            c = Curve::In;
            break;
        case Curve::SineIn:
            c = Curve::SineOut;
            break;
        case Curve::SineOut:
            c = Curve::SineIn;
            break;
        case Curve::QuadIn:
            c = Curve::QuadOut;
            break;
        case Curve::QuadOut:
            c = Curve::QuadIn;
            break;
        case Curve::ExponentialIn:
            c = Curve::ExponentialOut;
            break;
        case Curve::ExponentialOut:
            c = Curve::ExponentialIn;
            break;
        case Curve::BackIn:
            c = Curve::BackOut;
            break;
        case Curve::BackOut:
            c = Curve::BackIn;
            break;
        // Curves without a partner above, such as the InOut ones, keep their shape.
        default:
            break;
    }
    return Ease::create(r, c, rate_);
}
// Both copies follow the same node, and each holds its own reference to it.
Follow* Follow::clone() const { return Follow::create(followed_, boundary_); }

}  // namespace engine
