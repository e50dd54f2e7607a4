#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace engine {

class Armature;
class Bone;

struct ArmatureMovementData {
    std::string name;
    int frames = 0;                                        // length in frames
    bool loop = true;                                      // what play() with loop -1 does
    int blendFrames = 0;                                   // what play() with blend -1 does
    std::vector<std::pair<int, std::string>> frameEvents;  // (frame, event name), by frame
};

struct ArmatureBoneData {
    std::string name;
    std::string parent;
    std::vector<std::string> displays;
};

struct ArmatureData {
    std::string name;
    std::string file;
    float frameRate = 60.f;
    Size size;  // the displays' box, which becomes the armature's content size
    Vec2 anchor;
    std::vector<ArmatureBoneData> bones;
    std::vector<ArmatureMovementData> movements;
    const ArmatureMovementData* findMovement(const std::string& name) const;
};

// Armature data read from files, by armature name. Files are json:
//   { "frameRate": 60, "armatures": [ { "name", "size": [w, h], "anchor": [x, y],
//     "bones": [{"name", "parent", "displays": [..]}],
//     "animations": [{"name", "frames", "loop", "blend", "events": [{"frame", "name"}]}] } ] }
class ArmatureDataManager {
public:
    using AsyncCallback = std::function<void(float percent)>;

    static ArmatureDataManager& getInstance();

    // False (with a log line) for a missing or unreadable file; a loaded file loads once.
    bool addArmatureFileInfo(const std::string& file);
    // Loads on the next pump of the async tasks, then calls back with 1 (0 when it failed, or
    // when the file was removed or the data cleared before the load ran).
    void addArmatureFileInfoAsync(const std::string& file, AsyncCallback callback);
    bool isArmatureInfoLoaded(const std::string& file) const { return loadedFiles_.count(file) != 0; }
    bool isLoadingArmatureInfoAsync(const std::string& file) const { return loadingFiles_.count(file) != 0; }
    void removeArmatureFileInfo(const std::string& file);

    const ArmatureData* getArmatureData(const std::string& name) const;

    // Prepares the displays of an armature a piece at a time, one display per call; true once
    // all of them are ready (at once for an armature without data, which no later call can fix).
    // The cache is shared: displays prepared for one owner are ready for every other.
    bool AddDecorativeDisplayPerFrame(const std::string& armatureName, const Node* owner);
    bool isDecorativeDisplayPrepared(const std::string& armatureName) const;
    void ClearDecorativeDisplay() { prepared_.clear(); }

    void clear();

private:
    ArmatureDataManager() = default;
    bool parse(const std::string& file, const std::string& text);

    std::map<std::string, ArmatureData> armatures_;
    std::set<std::string> loadedFiles_;
    std::set<std::string> loadingFiles_;
    std::map<std::string, size_t> prepared_;  // displays prepared so far, per armature
};

// Plays the movements of one armature.
class ArmatureAnimation {
public:
    enum class MovementEventType { Start, Complete, LoopComplete };
    using MovementCallback = std::function<void(Armature*, MovementEventType, const std::string&)>;
    using FrameCallback =
        std::function<void(Bone*, const std::string& event, int originFrame, int currentFrame)>;

    explicit ArmatureAnimation(Armature* owner) : owner_(owner) {}

    // blend: frames to blend from the previous movement, -1 the movement's own; loop: -1 the
    // movement's own, 0 once, else loop. An unknown name logs and changes nothing.
    void play(const std::string& name, int blendFrames = -1, int loop = -1);
    void playWithIndex(int index, int blendFrames = -1, int loop = -1);
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    void stop();
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    bool isComplete() const { return complete_; }

    const std::string& getCurrentMovementID() const { return movement_; }
    int getMovementCount() const;
    int getLastBlendFrames() const { return blendFrames_; }
    bool isLooping() const { return loop_; }
    int getDurationFrames() const { return frames_; }

    // Playback position: a frame index, the fraction of the whole movement, and the fraction of
    // the current frame; together they restore a position exactly.
    int getCurrentFrameIndex() const;
    void gotoAndPlay(int frameIndex);
    void gotoAndPause(int frameIndex);
    float getCurrentPercent() const;
    void setCurrentPercent(float percent);
    float getFrameProgress() const;
    void setFrameProgress(float progress);
    float getCurrentFrame() const { return position_; }

    void setSpeedScale(float s) { speed_ = s; }
    float getSpeedScale() const { return speed_; }

    void setMovementEventCallFunc(MovementCallback cb) { onMovement_ = std::move(cb); }
    void setFrameEventCallFunc(FrameCallback cb) { onFrame_ = std::move(cb); }

    void update(float dt);

private:
    void setPosition(float pos);

    Armature* owner_;
    std::string movement_;
    int frames_ = 0;
    bool loop_ = false;
    int blendFrames_ = 0;
    float position_ = 0.f;
    float speed_ = 1.f;
    bool playing_ = false;
    bool paused_ = false;
    bool complete_ = false;
    // Counts play, stop and position changes, so that an update notices a callback's change
    // even when it replays the same movement.
    unsigned changes_ = 0;
    MovementCallback onMovement_;
    FrameCallback onFrame_;
};

// A bone of an armature: a child node with a display and the colour parameters the armature
// shading reads.
class Bone : public Node {
public:
    static Bone* create(const std::string& name);
    const char* getKind() const override { return "Bone"; }

    const std::string& getParentBoneName() const { return parentBone_; }
    void addDisplay(const std::string& display, int index);
    void changeDisplayWithIndex(int index);
    bool changeDisplayWithName(const std::string& display);
    // Empty when the bone shows nothing.
    std::string getDisplayName() const;
    int getDisplayIndex() const { return displayIndex_; }
    size_t getDisplayCount() const { return displays_.size(); }

    Color4B addColor{0, 0, 0, 0};
    float changeColor = 0.f;
    float baseColor[3] = {0.f, 0.f, 0.f};
    float range = 0.f;
    float changeColor2 = 0.f;
    float baseColor2[3] = {0.f, 0.f, 0.f};
    float range2 = 0.f;
    int colorMode = 0;

    void draw(Renderer& renderer, const AffineTransform& transform) override {}

private:
    friend class Armature;
    std::string parentBone_;
    std::vector<std::string> displays_;
    int displayIndex_ = 0;
};

// A 2D skeletal animation built from armature data.
class Armature : public Node {
public:
    // Null (with a log line) when no loaded file has the armature.
    static Armature* create(const std::string& name);
    static Armature* create(const std::string& name, bool skinRenderMode);
    const char* getKind() const override { return "Armature"; }

    ArmatureAnimation* getAnimation() { return &animation_; }
    const std::string& getArmatureName() const { return armatureName_; }
    bool isSkinRenderMode() const { return skinRenderMode_; }
    Bone* getBone(const std::string& name) const;
    std::vector<Bone*> getBones() const;

    // Set on every bone.
    void setAddColor(const Color4B& c);
    void setChangeColor(float f);
    void setBaseColor(float r, float g, float b);
    void setRange(float r);
    void setChangeColor2(float f);
    void setBaseColor2(float r, float g, float b);
    void setRange2(float r);
    const Color4B& getAddColor() const { return addColor_; }

    // Process-wide factor on every armature's time step.
    static void SetUpdateScale(float s);
    static float GetUpdateScale();

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    void describe(std::string& line) const override;

public:
    Armature() : animation_(this) {}

private:
    std::string armatureName_;
    bool skinRenderMode_ = false;
    Color4B addColor_{0, 0, 0, 0};
    ArmatureAnimation animation_;
};

}  // namespace engine
