#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Types.h"

namespace engine {

// Key-framed animation of a layout's nodes, run as an action on the layout's root. Frames
// advance at the layout's frame rate as the frame loop steps the action; it never finishes
// by itself, so one timeline can play its named animations again and again.
class Timeline : public Action {
public:
    struct Animation {
        std::string name;
        int start = 0;
        int end = 0;  // inclusive
    };
    struct FrameEvent {
        int frame = 0;
        std::string name;
    };
    struct Key {
        int frame = 0;
        float v[4] = {0.f, 0.f, 0.f, 0.f};
    };
    enum class Property { Position, Scale, Rotation, Skew, Opacity, Visible, Color };
    struct Track {
        std::string nodePath;  // from the root; "" is the root itself
        Property property = Property::Position;
        std::vector<Key> keys;  // by frame
    };

    static Timeline* create(float frameRate, int duration);
    // The same animations, events, tracks and callbacks, not playing.
    Timeline* clone() const override;
    Timeline(float frameRate, int duration);

    void addAnimation(const Animation& a) { animations_[a.name] = a; }
    void addFrameEvent(const FrameEvent& e);
    void addTrack(Track t);
    bool hasAnimation(const std::string& name) const { return animations_.count(name) != 0; }
    const Animation* getAnimation(const std::string& name) const;
    float getFrameRate() const { return frameRate_; }
    int getDuration() const { return duration_; }

    // Plays a named animation from its first frame; false (with a log line) when there is none.
    bool play(const std::string& name, bool loop);
    void gotoFrameAndPlay(int start, int end, bool loop);
    void gotoFrameAndPause(int frame);
    void pause() { playing_ = false; }
    void resume() { playing_ = true; }
    bool isPlaying() const { return playing_; }
    // Frames advance this many times faster than the layout's frame rate (1 by default).
    void setTimeSpeed(float speed) { timeSpeed_ = speed > 0.f ? speed : 0.f; }
    float getTimeSpeed() const { return timeSpeed_; }
    int getCurrentFrame() const;
    const std::string& getCurrentAnimation() const { return currentName_; }

    // Called each time playback reaches the last frame of what is playing.
    void setLastFrameCallFunc(std::function<void()> fn) { lastFrame_ = std::move(fn); }
    // Called when the named animation reaches its last frame.
    void setAnimationEndCallFunc(const std::string& name, std::function<void()> fn);
    void clearAnimationEndCallFuncs() { endCallbacks_.clear(); }
    // Called for each frame event that playback passes.
    void setFrameEventCallFunc(std::function<void(const std::string& event, int frame)> fn) {
        frameEvent_ = std::move(fn);
    }

    void startWithTarget(Node* target) override;
    // Stopped with its node (removed with cleanup, or all actions stopped): playback ends.
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

private:
    void applyFrame(double frame);
    void fireEvents(int from, int to);
    void reachedEnd();

    float frameRate_;
    float timeSpeed_ = 1.f;
    int duration_;
    std::map<std::string, Animation> animations_;
    std::vector<FrameEvent> events_;  // by frame
    std::vector<Track> tracks_;
    std::map<std::string, std::function<void()>> endCallbacks_;
    std::function<void()> lastFrame_;
    std::function<void(const std::string&, int)> frameEvent_;

    bool playing_ = false;
    bool loop_ = false;
    int start_ = 0, end_ = 0;
    double frame_ = 0.0;
    int firedThrough_ = -1;
    std::string currentName_;
};

}  // namespace engine
