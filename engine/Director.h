#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/ActionManager.h"
#include "engine/EventDispatcher.h"
#include "engine/Scheduler.h"
#include "engine/Types.h"

namespace engine {

class GLView;
class Node;
class Scene;

// Records what a render pass would draw, in draw order.
class Renderer {
public:
    struct DrawRecord {
        std::string kind;
        std::string name;
        Rect worldBox;
        bool batched;
        // What the command drew beyond the node: texture, frame, primitive counts, ...
        std::string detail;
    };

    void beginFrame(unsigned long long frame);
    unsigned long long getFrame() const { return frame_; }
    void addDraw(const Node* node, const AffineTransform& transform);
    // Any recorded command (quads, custom commands, frame-buffer switches); `batched` marks a
    // command drawn as part of a batch even outside the forced-batching bracket.
    void addCommand(const std::string& kind, const std::string& name, const Rect& worldBox,
                    const std::string& detail = std::string(), bool batched = false);
    const std::vector<DrawRecord>& getDrawRecords() const { return records_; }
    // The names of the drawn nodes, in draw order.
    std::vector<std::string> getDrawOrder() const;

    // Draws between enter and leave are batched together whatever their state.
    void enterForceBatch() { ++forceBatch_; }
    void leaveForceBatch() {
        if (forceBatch_ > 0) --forceBatch_;
    }
    bool isForceBatching() const { return forceBatch_ > 0; }

private:
    unsigned long long frame_ = 0;
    int forceBatch_ = 0;
    std::vector<DrawRecord> records_;
};

// How the design resolution maps onto the frame (the device screen); the values are stored in settings.
enum class ResolutionPolicy { ExactFit = 0, NoBorder = 1, ShowAll = 2, FixedHeight = 3, FixedWidth = 4 };

// Owns the running scene and the frame loop.
class Director {
public:
    static Director& getInstance();
    // Custom event sent after each frame's render pass.
    static constexpr const char* kEventAfterDraw = "director_after_draw";
    // Runs once after the next frame's render pass (a capture of what was drawn), in the context
    // it was asked for in, as a timer runs in its starter's; asked for in no context where the
    // guard denies that, it is refused and never runs.
    void runAfterNextDraw(std::function<void()> fn);

    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actionManager_; }
    EventDispatcher& getEventDispatcher() { return eventDispatcher_; }
    Renderer& getRenderer() { return renderer_; }

    // Scene changes take effect at the start of the next frame: the outgoing scene gets its
    // exit hooks (and cleanup unless it stays on the stack), then the incoming one its enter hooks.
    void runWithScene(Scene* scene);
    // Cuts the running scene (below) before the switch.
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    Scene* getRunningScene() const { return runningScene_; }
    // The running scene is being left: from now until the switch its tree's schedules, actions
    // and listeners stand still, nothing that joins it runs, and no touch, key or wheel turn is
    // delivered. Its exit hooks still come with the switch. Idempotent.
    void cutRunningScene();
    // Undoes a cut whose switch will not come (the next scene could not be made); nothing
    // while a switch to another scene is pending.
    void uncutRunningScene();
    Scene* getCutScene() const { return cutScene_; }
    size_t getSceneStackSize() const { return sceneStack_.size(); }

    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    // The design resolution after the policy (fixed-width and fixed-height policies adjust it).
    const Size& getWinSize() const { return designSize_; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setContentScaleFactor(float f) { contentScale_ = f > 0.f ? f : 1.f; }
    float getContentScaleFactor() const { return contentScale_; }
    Size getWinSizeInPixels() const {
        return Size(designSize_.width * contentScale_, designSize_.height * contentScale_);
    }
    // The frame-rate display; only remembered here.
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }
    // A point of the frame in pixels, origin at the top left, to design units, origin at the bottom left.
    Vec2 convertToGL(const Vec2& framePoint) const;
    // Sets the graphics viewport to the whole frame (after a command drew into its own).
    void setViewport() const;

    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }

    // Input from outside the frame (a host thread) waits here for the next frame's event step.
    void postInput(std::function<void(EventDispatcher&)> input);

    // One frame: scene switch, scheduler, actions, queued input, render pass, the after-draw
    // event, autorelease drain.
    void mainLoop(float dt);
    unsigned long long getTotalFrames() const { return totalFrames_; }
    // The frames' time so far, each frame's in whole milliseconds: how long a window has been up
    // (its opening is stamped with it). Never set back, not even by reset().
    int64_t getElapsedMs() const { return elapsedMs_; }
    // Frames per second measured from the frame times over the last half second or more of
    // frames; 0 until that much time has passed.
    float getFrameRate() const { return frameRate_; }
    // How much larger than the frame size the view is shown on the device's screen.
    void setFrameZoomFactor(float f) { frameZoom_ = f > 0.f ? f : 1.f; }
    float getFrameZoomFactor() const { return frameZoom_; }
    float getDeltaTime() const { return deltaTime_; }

    // While paused, the scheduler and actions stand still; input and rendering go on.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }

    // The window; setting one takes its frame size. Retained; null removes it.
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return view_; }
    // The host's frame loop: stopped in the background, started again in the foreground.
    void startAnimation() { animating_ = true; }
    void stopAnimation() { animating_ = false; }
    bool isAnimating() const { return animating_; }
    // Ends the window (the host then finishes the activity).
    void end();

    // Ends every scene and drops all schedules, actions, listeners and pooled objects.
    void reset();

private:
    Director();
    void switchScene();
    // Runs a scene's exit hooks (and with `cleanup` its clean-up) and drops the running hold.
    void leave(Scene* out, bool cleanup);
    void updateDesignResolution();

    Scheduler scheduler_;
    ActionManager actionManager_;
    EventDispatcher eventDispatcher_;
    Renderer renderer_;

    std::vector<Scene*> sceneStack_;  // retained
    Scene* runningScene_ = nullptr;   // retained
    Scene* nextScene_ = nullptr;
    Scene* cutScene_ = nullptr;  // the running scene, once cut
    bool cleanupOutgoing_ = true;
    bool switchPending_ = false;

    Size frameSize_{1334.f, 750.f};
    Size requestedDesign_{1334.f, 750.f};
    Size designSize_{1334.f, 750.f};
    ResolutionPolicy policy_ = ResolutionPolicy::ShowAll;
    float scaleX_ = 1.f;
    float scaleY_ = 1.f;
    double animationInterval_ = 1.0 / 60.0;
    float contentScale_ = 1.f;
    bool displayStats_ = false;

    std::mutex inputMutex_;
    std::vector<std::function<void(EventDispatcher&)>> inputQueue_;
    struct AfterDraw {
        std::function<void()> fn;
        std::optional<acts::Running> carried;
    };
    std::vector<AfterDraw> afterNextDraw_;

    unsigned long long totalFrames_ = 0;
    int64_t elapsedMs_ = 0;
    float deltaTime_ = 0.f;
    float frameRate_ = 0.f;
    double rateTime_ = 0.0;
    unsigned rateFrames_ = 0;
    float frameZoom_ = 1.f;
    bool paused_ = false;
    GLView* view_ = nullptr;
    bool animating_ = true;
};

}  // namespace engine
