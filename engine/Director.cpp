/*
 * Drives the frame loop and the scene stack, and maps design units onto the frame. Scene requests
 * only change the stack and mark a switch as pending; the next mainLoop carries it out before
 * timers, actions, loads, input and drawing run. A scene being left is first cut, which stills its
 * nodes and holds input, then gets its exit hooks inside a leave context. The stack and the
 * running scene each hold their own reference, so a scene taken off the stack lives on until the
 * switch. Input may be posted from other threads and is guarded by a mutex.
 */
#include "engine/Director.h"

#include "engine/Application.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/AsyncTasks.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/base/Acts.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/Log.h"
#include "engine/render/GraphicsCalls.h"

namespace engine {

namespace {
// What a context run again after the draw is carried by, in its refusals.
constexpr const char* kCarriedAfterDraw = "a run after the draw";
}  // namespace

void Renderer::beginFrame(unsigned long long frame) {
    frame_ = frame;
    records_.clear();
}

// Records the node's content box, from its own origin, carried through the transform into world
// space. Name and kind are kept as strings, so a record outlives its node.
void Renderer::addDraw(const Node* node, const AffineTransform& transform) {
    Size s = node->getContentSize();
    records_.push_back({node->getKind(), node->getName(),
                        transform.applyToRect(Rect(0, 0, s.width, s.height)), isForceBatching(), {}});
}

void Renderer::addCommand(const std::string& kind, const std::string& name, const Rect& worldBox,
                          const std::string& detail, bool batched) {
    // Inside a force-batch bracket the record is batched even when the caller passed false.
    records_.push_back({kind, name, worldBox, batched || isForceBatching(), detail});
}

std::vector<std::string> Renderer::getDrawOrder() const {
    std::vector<std::string> out;
    out.reserve(records_.size());
    for (const auto& r : records_) out.push_back(r.name);
    return out;
}

Director& Director::getInstance() {
    // Never destroyed, so nodes released at exit still find their scheduler and dispatcher.
    static Director* d = new Director();
    return *d;
}

Director::Director() { updateDesignResolution(); }

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (runningScene_ || !sceneStack_.empty()) {
        replaceScene(scene);
        return;
    }
    pushScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene || !acts::allow(acts::Act::Switch, scene->windowName())) return;
    if (sceneStack_.empty()) {
        pushScene(scene);
        return;
    }
    // Done while runningScene_ is still the scene on screen. Asking for the running scene itself
    // cuts nothing, and switchScene then lifts a cut made by an earlier request.
    if (scene != runningScene_) cutRunningScene();
    // Retained before the old entry is released: both may be the same scene, whose last reference
    // could otherwise go.
    scene->retain();
    Scene* old = sceneStack_.back();
    sceneStack_.back() = scene;
    old->release();
    nextScene_ = scene;
    cleanupOutgoing_ = true;
    switchPending_ = true;
}

void Director::pushScene(Scene* scene) {
    if (!scene || !acts::allow(acts::Act::Switch, scene->windowName())) return;
    scene->retain();
    sceneStack_.push_back(scene);
    nextScene_ = scene;
    // The scene underneath stays on the stack and will be entered again, so it gets its exit hooks
    // without the clean-up.
    cleanupOutgoing_ = false;
    switchPending_ = true;
}

void Director::popScene() {
    if (sceneStack_.empty() || !acts::allow(acts::Act::Switch, "the scene below")) return;
    Scene* top = sceneStack_.back();
    sceneStack_.pop_back();
    // Drops only the stack's hold. A running scene survives this until the switch; one pushed in
    // the same frame and not yet entered may be freed here, which is why nextScene_ is taken anew
    // from the stack below.
    top->release();
    cleanupOutgoing_ = true;
    // Popping the last scene leaves null: the switch then takes the running scene down and enters
    // nothing.
    nextScene_ = sceneStack_.empty() ? nullptr : sceneStack_.back();
    switchPending_ = true;
}

void Director::cutRunningScene() {
    // The second test makes a repeated cut do nothing, so leave messages are handed over once per
    // cut.
    if (runningScene_ == nullptr || cutScene_ == runningScene_) return;
    cutScene_ = runningScene_;
    acts::cut(cutScene_->serial(), cutScene_->leaveMessages());
    cutScene_->forEachInTree([](Node* n) { n->pause(); });
    eventDispatcher_.setInputHeld(true);
}

void Director::uncutRunningScene() {
    // A switch to another scene still comes: the cut stays.
    if (cutScene_ == nullptr || (switchPending_ && nextScene_ != cutScene_)) return;
    Scene* scene = cutScene_;
    cutScene_ = nullptr;
    acts::uncut(scene->serial());
    eventDispatcher_.setInputHeld(false);
    // Nodes that have left the running tree since the cut are not resumed.
    scene->forEachInTree([](Node* n) {
        if (n->isRunning()) n->resume();
    });
}

void Director::switchScene() {
    // The outgoing scene's exit hooks may replace the scene again, dropping the stack's hold on
    // this one; it still enters, and the new request follows on the next frame.
    RefPtr<Scene> incoming(nextScene_);
    // Cleared before any hook runs, so that a request made by an exit or enter hook stays pending
    // for the next frame instead of being wiped here.
    nextScene_ = nullptr;
    switchPending_ = false;
    // The request led back to the scene already running, for example a replace by B followed by a
    // replace by the running A. A gets no exit or enter hooks; only its cut is undone.
    if (incoming.get() == runningScene_) {
        uncutRunningScene();
        return;
    }
    cutScene_ = nullptr;
    eventDispatcher_.setInputHeld(false);
    acts::setRunningScene(acts::kNoScene);
    if (Scene* out = runningScene_) {
        // Emptied before the exit hooks, so during them no scene counts as running and a replace
        // they ask for has nothing to cut.
        runningScene_ = nullptr;
        leave(out, cleanupOutgoing_);
    }
    runningScene_ = incoming.get();
    acts::setRunningScene(incoming ? incoming->serial() : acts::kNoScene);
    if (incoming) {
        // The running hold, separate from the stack's; leave() releases it.
        incoming->retain();
        // Its entry is its opening: what its nodes start on entering runs in it.
        const acts::Scope opening(doors::key(), acts::Context::Opening, incoming->windowName(), incoming->serial());
        incoming->onEnter();
        incoming->onEnterTransitionDidFinish();
    }
}

void Director::leave(Scene* out, bool cleanup) {
    // Its exit hooks and the destructors they reach are its leave, of a cut scene: they take its
    // windows down, and send, open and show nothing. A scene pushed under another comes back.
    const uint64_t serial = out->serial();
    // A scene replaced through replaceScene is already cut; one left by a push or pop is usually
    // cut only here.
    const bool wasCut = acts::isCut(serial);
    if (!wasCut) acts::cut(serial, out->leaveMessages());
    {
        const acts::Scope leaving(doors::key(), acts::Context::Leave, out->windowName(), serial);
        out->onExitTransitionDidStart();
        out->onExit();
        if (cleanup) out->cleanup();
        // May destroy the scene, so it happens inside the leave scope, and the code after it uses
        // the saved serial rather than the scene.
        out->release();
    }
    if (!cleanup && !wasCut) acts::uncut(serial);
}

void Director::setViewport() const {
    gl::viewport(0, 0, static_cast<int>(frameSize_.width), static_cast<int>(frameSize_.height));
}

void Director::setFrameSize(float width, float height) {
    frameSize_ = Size(width, height);
    updateDesignResolution();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    requestedDesign_ = Size(width, height);
    policy_ = policy;
    updateDesignResolution();
}

// Starts from the requested size each time, not from the last result, so repeated frame changes do
// not pile up the fixed policies' adjustments.
void Director::updateDesignResolution() {
    designSize_ = requestedDesign_;
    if (designSize_.width <= 0.f || designSize_.height <= 0.f || frameSize_.width <= 0.f ||
        frameSize_.height <= 0.f) {
        // Without a positive size on both sides the scales stay 1, so the conversions that divide
        // by them remain defined.
        scaleX_ = scaleY_ = 1.f;
        return;
    }
    scaleX_ = frameSize_.width / designSize_.width;
    scaleY_ = frameSize_.height / designSize_.height;
    switch (policy_) {
        case ResolutionPolicy::ExactFit:
            break;
        case ResolutionPolicy::NoBorder:
            scaleX_ = scaleY_ = std::max(scaleX_, scaleY_);
            break;
        case ResolutionPolicy::ShowAll:
            scaleX_ = scaleY_ = std::min(scaleX_, scaleY_);
            break;
        case ResolutionPolicy::FixedHeight:
            scaleX_ = scaleY_;
            // The width follows the frame, rounded up to whole units so the design covers it. A
            // 1920 by 1080 frame with a requested 1334 by 750 gives scale 1.44 and 1920 / 1.44 =
            // 1333.3, so width 1334.
            designSize_.width = std::ceil(frameSize_.width / scaleX_);
            break;
        case ResolutionPolicy::FixedWidth:
            scaleY_ = scaleX_;
            designSize_.height = std::ceil(frameSize_.height / scaleY_);
            break;
    }
}

// Under no-border the larger scale pushes part of the design off the frame. A 500 by 500 design in
// a 1000 by 500 frame has scale 2, so 500 by 250 units are visible and the visible origin is (0,
// 125).
Size Director::getVisibleSize() const {
    if (policy_ == ResolutionPolicy::NoBorder) {
        return Size(frameSize_.width / scaleX_, frameSize_.height / scaleY_);
    }
    return designSize_;
}

Vec2 Director::getVisibleOrigin() const {
    if (policy_ == ResolutionPolicy::NoBorder) {
        Size v = getVisibleSize();
        return Vec2((designSize_.width - v.width) / 2.f, (designSize_.height - v.height) / 2.f);
    }
    return Vec2();
}

// Removes the centring offset, scales down, then flips y. With show-all, a 1334 by 750 design in a
// 1600 by 750 frame has scale 1 and offX 133, so frame point (133, 0) becomes (0, 750), the
// design's top left. Points in the side bars give x below 0 or above the design width.
Vec2 Director::convertToGL(const Vec2& p) const {
    // The design area is centred in the frame under the show-all policy (and overhangs under no-border).
    float offX = (frameSize_.width - designSize_.width * scaleX_) / 2.f;
    float offY = (frameSize_.height - designSize_.height * scaleY_) / 2.f;
    float x = (p.x - offX) / scaleX_;
    float yFromTop = (p.y - offY) / scaleY_;
    return Vec2(x, designSize_.height - yFromTop);
}

void Director::postInput(std::function<void(EventDispatcher&)> input) {
    std::lock_guard<std::mutex> lock(inputMutex_);
    inputQueue_.push_back(std::move(input));
}

// The callback list has no lock, unlike the input queue, so call this on the frame thread. A
// callback added during the timers, input or render pass still runs in that same frame.
void Director::runAfterNextDraw(std::function<void()> fn) {
    std::optional<acts::Running> carried = acts::carry(kCarriedAfterDraw);
    if (!carried && acts::deniesWithoutContext()) return;
    afterNextDraw_.push_back({std::move(fn), std::move(carried)});
}

void Director::mainLoop(float dt) {
    deltaTime_ = dt;
    // The fraction is dropped frame by frame: a dt of 0.0167 adds 16 ms.
    if (dt > 0.f) elapsedMs_ += static_cast<int64_t>(dt * 1000.f);
    if (dt > 0.f) {
        rateTime_ += dt;
        ++rateFrames_;
        // Averages over at least half a second, then starts afresh: 30 frames in 0.5 s give 60.
        if (rateTime_ >= 0.5) {
            frameRate_ = static_cast<float>(rateFrames_ / rateTime_);
            rateTime_ = 0.0;
            rateFrames_ = 0;
        }
    }
    if (switchPending_) switchScene();
    if (!paused_) {
        scheduler_.update(dt);
        // Actions are given time already multiplied by the scheduler's time scale, so both slow
        // down or speed up together.
        actionManager_.update(dt * scheduler_.getTimeScale());
    }
    AsyncTasks::getInstance().pump();
    std::vector<std::function<void(EventDispatcher&)>> input;
    {
        std::lock_guard<std::mutex> lock(inputMutex_);
        // Taken out under the lock but run without it: a handler may call postInput again, which
        // would otherwise lock the same mutex twice. What it posts waits for the next frame.
        input.swap(inputQueue_);
    }
    for (auto& fn : input) fn(eventDispatcher_);

    ++totalFrames_;
    renderer_.beginFrame(totalFrames_);
    if (runningScene_) {
        runningScene_->retain();
        runningScene_->visit(renderer_, AffineTransform::identity());
        runningScene_->release();
    }
    eventDispatcher_.dispatchCustomEvent(kEventAfterDraw);
    // One asked for while these run waits for the next draw.
    for (auto& [fn, carried] : std::exchange(afterNextDraw_, {})) {
        if (!carried) {
            fn();
            continue;
        }
        // The scene was cut between the request and this draw, so the callback is dropped with a
        // log line.
        if (acts::isCut(carried->scene)) {
            log("Director: %s carried after the draw runs no more: its scene is being left", carried->describe().c_str());
            continue;
        }
        const acts::Scope scope(doors::key(), *carried, kCarriedAfterDraw);
        fn();
    }
    // Comes last, so objects autoreleased during the frame stay valid through drawing and the
    // after-draw callbacks.
    AutoreleasePool::getInstance().clear();
}

void Director::setOpenGLView(GLView* view) {
    if (view == view_) return;
    // The new view is retained before the old one is released. Removing the view keeps the last
    // frame size.
    if (view != nullptr) view->retain();
    if (view_ != nullptr) view_->release();
    view_ = view;
    if (view_ != nullptr) setFrameSize(view_->getFrameSize().width, view_->getFrameSize().height);
}

void Director::end() {
    if (view_ != nullptr) view_->end();
}

// Order matters: scenes are released and the pool drained first, while scheduler, actions and
// dispatcher still hold their entries for the destructors to remove; only then are those emptied.
// Frame size, design resolution, policy and animation interval are kept.
void Director::reset() {
    setOpenGLView(nullptr);
    animating_ = true;
    nextScene_ = nullptr;
    switchPending_ = false;
    cutScene_ = nullptr;
    eventDispatcher_.setInputHeld(false);
    acts::setRunningScene(acts::kNoScene);
    if (Scene* s = runningScene_) {
        runningScene_ = nullptr;
        leave(s, true);
    }
    std::vector<Scene*> stack;
    // The member stack is emptied first, so code reached by the releases sees no scene that is
    // about to go.
    stack.swap(sceneStack_);
    for (Scene* s : stack) {
        const acts::Scope leaving(doors::key(), acts::Context::Leave, s->windowName(), s->serial());
        // The former running scene is normally still on this stack and was cut by leave() above,
        // so it is not cut twice.
        if (!acts::isCut(s->serial())) acts::cut(s->serial(), s->leaveMessages());
        s->release();
    }
    {
        std::lock_guard<std::mutex> lock(inputMutex_);
        inputQueue_.clear();
    }
    eventDispatcher_.cancelAllTouches();
    // Also ends a pump in progress, when reset was called from one of its tasks.
    AsyncTasks::getInstance().clear();
    // Draining may free nodes whose destructors queue more releases; repeat until empty.
    for (int i = 0; i < 64 && AutoreleasePool::getInstance().size() > 0; ++i)
        AutoreleasePool::getInstance().clear();
    actionManager_.removeAllActions();
    scheduler_.unscheduleAll();
    eventDispatcher_.removeAllEventListeners();
    scheduler_.setTimeScale(1.f);
    contentScale_ = 1.f;
    displayStats_ = false;
    totalFrames_ = 0;
    deltaTime_ = 0.f;
    frameRate_ = 0.f;
    rateTime_ = 0.0;
    rateFrames_ = 0;
    frameZoom_ = 1.f;
    paused_ = false;
    // Clears the draw records and sets the renderer's frame number back to 0, matching
    // totalFrames_.
    renderer_.beginFrame(0);
}

}  // namespace engine
