/*
 * Moves a fractional playback position along a range of frames and writes interpolated key values
 * to the target or nodes found below it. Starting a range sets its bounds and shows its first
 * frame; step then adds elapsed time as frames, applies the tracks and reports events newly
 * passed. frame_ is the position and firedThrough_ the last whole frame whose events were
 * reported, so both are reset when a range starts or wraps. Events and keys are sorted on
 * insertion because the lookups stop at the first later one.
 */
#include "engine/Timeline.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"
#include "engine/base/Log.h"

namespace engine {

namespace {
// Frame times such as 1/60 s at 60 frames per second land a hair below a whole frame.
constexpr double kFrameEpsilon = 1e-4;
}  // namespace

Timeline* Timeline::create(float frameRate, int duration) {
    return autoreleased(new Timeline(frameRate, duration));
}

Timeline::Timeline(float frameRate, int duration)
    : frameRate_(frameRate > 0.f ? frameRate : 60.f), duration_(std::max(0, duration)) {}

// The range, position and current name stay at their defaults, so the copy needs play or
// gotoFrameAndPlay to give it a range.
Timeline* Timeline::clone() const {
    auto* t = Timeline::create(frameRate_, duration_);
    t->animations_ = animations_;
    t->events_ = events_;
    t->tracks_ = tracks_;
    t->endCallbacks_ = endCallbacks_;
    t->lastFrame_ = lastFrame_;
    t->frameEvent_ = frameEvent_;
    t->timeSpeed_ = timeSpeed_;
    return t;
}

void Timeline::addFrameEvent(const FrameEvent& e) {
    // upper_bound places the event after others on the same frame, so those fire in the order they
    // were added.
    auto pos = std::upper_bound(events_.begin(), events_.end(), e,
                                [](const FrameEvent& a, const FrameEvent& b) { return a.frame < b.frame; });
    events_.insert(pos, e);
}

void Timeline::addTrack(Track t) {
    // applyFrame scans the keys in frame order. Of several keys on one frame, the one given last
    // takes effect there.
    std::stable_sort(t.keys.begin(), t.keys.end(),
                     [](const Key& a, const Key& b) { return a.frame < b.frame; });
    tracks_.push_back(std::move(t));
}

const Timeline::Animation* Timeline::getAnimation(const std::string& name) const {
    auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : &it->second;
}

void Timeline::setAnimationEndCallFunc(const std::string& name, std::function<void()> fn) {
    endCallbacks_[name] = std::move(fn);
}

bool Timeline::play(const std::string& name, bool loop) {
    const Animation* a = getAnimation(name);
    if (!a) {
        engine::log("Timeline: no animation named '%s'", name.c_str());
        return false;
    }
    gotoFrameAndPlay(a->start, a->end, loop);
    // Set only now, because gotoFrameAndPlay clears the name; a range played by number has none.
    currentName_ = name;
    return true;
}

void Timeline::gotoFrameAndPlay(int start, int end, bool loop) {
    start_ = std::max(0, start);
    end_ = std::max(start_, end);
    loop_ = loop;
    frame_ = start_;
    // One before the start, so that the first step also fires events lying on the start frame
    // itself.
    firedThrough_ = start_ - 1;
    playing_ = true;
    currentName_.clear();
    applyFrame(frame_);
}

void Timeline::gotoFrameAndPause(int frame) {
    // The range and firedThrough_ are kept, so resume() runs on from here towards the old end.
    frame_ = std::max(0, frame);
    playing_ = false;
    applyFrame(frame_);
}

int Timeline::getCurrentFrame() const { return static_cast<int>(std::floor(frame_ + kFrameEpsilon)); }

void Timeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (playing_) applyFrame(frame_);
}

void Timeline::stop() {
    playing_ = false;
    Action::stop();
}

void Timeline::fireEvents(int from, int to) {
    if (!frameEvent_) return;
    for (const auto& e : events_) {
        if (e.frame < from) continue;
        if (e.frame > to) break;
        // The call goes through a copy, so the callback can replace frameEvent_ without destroying
        // the function that is running.
        auto fn = frameEvent_;
        fn(e.name, e.frame);
    }
}

void Timeline::reachedEnd() {
    // Copied first: lastFrame_ may start another animation, and the end callback must still be
    // that of the one that ended.
    std::string name = currentName_;
    if (lastFrame_) {
        auto fn = lastFrame_;
        fn();
    }
    auto it = endCallbacks_.find(name);
    if (!name.empty() && it != endCallbacks_.end() && it->second) {
        auto fn = it->second;
        fn();
    }
}

void Timeline::step(float dt) {
    if (!playing_ || !target_) return;
    // The callbacks below may stop this action; it stays alive through the action manager.
    frame_ += static_cast<double>(dt) * frameRate_ * timeSpeed_;
    // Each pass handles one run to the end of the range, so a long dt can wrap several times. With
    // range 0 to 10 and frame_ at 12.5, the first pass finishes frame 10 and the second shows 2.5.
    // The guard bounds the passes in one step.
    for (int guard = 0; guard < 1000 && playing_ && target_; ++guard) {
        int cur = static_cast<int>(std::floor(frame_ + kFrameEpsilon));
        if (cur < end_) {
            applyFrame(frame_);
            fireEvents(firedThrough_ + 1, cur);
            // The position may have been moved back by gotoFrameAndPause; max keeps events already
            // reported from firing again.
            firedThrough_ = std::max(firedThrough_, cur);
            return;
        }
        double over = frame_ - end_;
        applyFrame(end_);
        fireEvents(firedThrough_ + 1, end_);
        firedThrough_ = end_;
        if (!loop_) {
            // Playback is ended before the callbacks run, so a play() made inside one is not
            // undone afterwards.
            playing_ = false;
            frame_ = end_;
            reachedEnd();
            return;
        }
        reachedEnd();
        if (!playing_) return;  // a callback played something else or paused
        int length = end_ - start_;
        // A range of one frame cannot carry time over, so it reaches its end once per step instead
        // of spinning here.
        if (length <= 0) {
            frame_ = start_;
            firedThrough_ = start_ - 1;
            return;
        }
        // The excess is negative when kFrameEpsilon let the end count as reached a hair early,
        // hence the max.
        frame_ = start_ + std::max(0.0, over);
        firedThrough_ = start_ - 1;
    }
}

namespace {
float lerp(float a, float b, float t) { return a + (b - a) * t; }
}  // namespace

void Timeline::applyFrame(double frame) {
    if (!target_) return;
    for (const Track& tr : tracks_) {
        if (tr.keys.empty()) continue;
        Node* n = tr.nodePath.empty() ? target_ : target_->getChildByPath(tr.nodePath);
        if (!n) continue;
        // The last key at or before the frame, and the next one.
        const Key* a = &tr.keys.front();
        // Before the first key a and b both end up on it, and past the last key both stay on that
        // one, so the end values are held.
        const Key* b = a;
        for (const Key& k : tr.keys) {
            if (k.frame <= frame + kFrameEpsilon) {
                a = &k;
                b = &k;
            } else {
                b = &k;
                break;
            }
        }
        float t = 0.f;
        // Keys at 0 and 10 with frame 4 give t = 0.4, so values 0 and 50 blend to 20. The last
        // test matters when the epsilon picked a key slightly ahead of the frame, which would make
        // t negative.
        if (b != a && b->frame > a->frame && frame > a->frame) {
            t = static_cast<float>((frame - a->frame) / (b->frame - a->frame));
        }
        if (frame < tr.keys.front().frame) t = 0.f;
        float v[4];
        for (int i = 0; i < 4; ++i) v[i] = lerp(a->v[i], b->v[i], std::clamp(t, 0.f, 1.f));
        switch (tr.property) {
            case Property::Position:
                n->setPosition(Vec2(v[0], v[1]));
                break;
            case Property::Scale:
                n->setScaleX(v[0]);
                n->setScaleY(v[1]);
                break;
            case Property::Rotation:
                n->setRotation(v[0]);
                break;
            case Property::Skew:
                n->setSkewX(v[0]);
                n->setSkewY(v[1]);
                break;
            case Property::Opacity:
                n->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(v[0], 0.f, 255.f))));
                break;
            case Property::Visible:
                n->setVisible(a->v[0] != 0.f);  // steps, never blends
                break;
            case Property::Color:
                n->setColor(Color3B(static_cast<uint8_t>(std::lround(std::clamp(v[0], 0.f, 255.f))),
                                    static_cast<uint8_t>(std::lround(std::clamp(v[1], 0.f, 255.f))),
                                    static_cast<uint8_t>(std::lround(std::clamp(v[2], 0.f, 255.f)))));
                break;
        }
    }
}

}  // namespace engine
