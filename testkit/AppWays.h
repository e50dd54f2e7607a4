#pragma once

// The ways the app reaches window code, for a test that stands in for one: each runs what it is
// handed in the context the app's own way gives it, so the guard judges the test's act as it
// judges the app's. Hand each only the call that stands in for the way (a press's callback, a
// scene's entry work), never a whole test.
//
//   tresk::testsupport::asLaunchOf(stage, [&] { director.runWithScene(stage); });
//   tresk::testsupport::asSceneEntry([] { PopBoxesManager::Instance()->init(); });
//   tresk::testsupport::asPressOf(button, [&] { button->getTouchEventListener()(button, kEnded); });
//   bag = tresk::testsupport::asOpeningOf("CBagView", [] { return CBagView::create(); });

#include <cstdint>
#include <string>
#include <utility>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/base/Acts.h"
#include "engine/base/DoorKeyRing.h"

namespace tresk::testsupport {

namespace ways {
// Holds the node of a context named lazily for the context's whole run, as the dispatcher holds
// a pressed node: a call that takes the window down must not leave the name to be read from a
// node gone. The name is settled while the node is alive; it may then go inside the context.
class HeldSubject {
public:
    explicit HeldSubject(const engine::Node* node) : keep_(const_cast<engine::Node*>(node)) {}
    ~HeldSubject() { (void)engine::acts::current(); }
    HeldSubject(const HeldSubject&) = delete;
    HeldSubject& operator=(const HeldSubject&) = delete;

private:
    engine::RefPtr<engine::Node> keep_;
};
// `f` in a context of `node`'s window (named once the name is needed).
template <class F>
decltype(auto) ofWindow(engine::acts::Context kind, const engine::Node* node, F&& f) {
    const engine::acts::Scope scope(engine::doors::key(), kind, node, &engine::Node::nameWindowOf);
    const HeldSubject held(node);
    return std::forward<F>(f)();
}
// `f` in a context of the window named, in the running scene.
template <class F>
decltype(auto) named(engine::acts::Context kind, std::string window, F&& f) {
    const engine::acts::Scope scope(engine::doors::key(), kind, std::move(window));
    return std::forward<F>(f)();
}
// The running scene as a context names it; a test's own plain scene, or none.
struct Running {
    const engine::Scene* scene;
    uint64_t serial;
    std::string name;
};
inline Running runningScene() {
    const engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    if (scene == nullptr) return {nullptr, engine::acts::kNoScene, "the test's scene"};
    return {scene, scene->serial(), scene->windowName()};
}
}  // namespace ways

// The app's launch of a scene (the first one, or one a test switches to by hand as the app's
// start does): the scene's opening, of no scene being left.
template <class F>
decltype(auto) asLaunchOf(const engine::Node* scene, F&& f) {
    const engine::acts::Scope launch = engine::acts::Scope::launch(engine::doors::key(), scene->windowName());
    return std::forward<F>(f)();
}

template <class F>
decltype(auto) asLaunchOf(std::string scene, F&& f) {
    const engine::acts::Scope launch = engine::acts::Scope::launch(engine::doors::key(), std::move(scene));
    return std::forward<F>(f)();
}

// The running scene's entry (what a common scene does on entering, done by the test's own plain
// scene): its opening.
template <class F>
decltype(auto) asSceneEntry(F&& f) {
    const ways::Running running = ways::runningScene();
    const engine::acts::Scope entry(engine::doors::key(), engine::acts::Context::Opening, running.name, running.serial);
    return std::forward<F>(f)();
}

// A press on `node`: the press of its window, as the dispatcher runs a touch on it.
template <class F>
decltype(auto) asPressOf(const engine::Node* node, F&& f) {
    return ways::ofWindow(engine::acts::Context::Press, node, std::forward<F>(f));
}

// A window's opening by its opener, for a test that makes the window itself: what its making
// starts (its actions, its timers, its first sends) is of that opening.
template <class F>
decltype(auto) asOpeningOf(std::string window, F&& f) {
    return ways::named(engine::acts::Context::Opening, std::move(window), std::forward<F>(f));
}

// The running scene's leave, as the director runs it at a switch (for a fixture whose scene's
// windows go when the test ends): the scene is cut first, so what its exit hooks and
// destructors do is judged as a leave's.
template <class F>
decltype(auto) asSceneLeave(F&& f) {
    const ways::Running running = ways::runningScene();
    if (running.scene != nullptr && !engine::acts::isCut(running.serial))
        engine::acts::cut(running.serial, running.scene->leaveMessages());
    const engine::acts::Scope leave(engine::doors::key(), engine::acts::Context::Leave, running.name, running.serial);
    return std::forward<F>(f)();
}

// A press on a window known by name only (a stand-in's window the test holds no node of).
template <class F>
decltype(auto) asPressOf(std::string window, F&& f) {
    return ways::named(engine::acts::Context::Press, std::move(window), std::forward<F>(f));
}

// A timer of `node`'s window firing, for a test that runs the timer's step itself.
template <class F>
decltype(auto) asTimerOf(const engine::Node* node, F&& f) {
    return ways::ofWindow(engine::acts::Context::Timer, node, std::forward<F>(f));
}

// A timer of a window known by name only (a scene's frame step the test holds no scene of).
template <class F>
decltype(auto) asTimerOf(std::string window, F&& f) {
    return ways::named(engine::acts::Context::Timer, std::move(window), std::forward<F>(f));
}

// A redraw of `node`'s window, as its redraw door runs one on a store's event, for a test that
// changed the store by hand and redraws the window itself.
template <class F>
decltype(auto) asRedrawOf(const engine::Node* node, F&& f) {
    return ways::ofWindow(engine::acts::Context::Redraw, node, std::forward<F>(f));
}

// The running scene's own step (its per-frame update), where the app reads a leave the player
// asked for.
template <class F>
decltype(auto) asSceneStep(F&& f) {
    return ways::ofWindow(engine::acts::Context::Timer, engine::Director::getInstance().getRunningScene(),
                          std::forward<F>(f));
}

// A window taken down by the press on its own close button, for a test that closes it itself;
// none there, nothing.
inline void closeAsPress(engine::Node* window) {
    if (window != nullptr) asPressOf(window, [window] { window->removeFromParent(); });
}

// The same press held for a block: `const auto press = tresk::testsupport::pressOf(button);`.
inline engine::acts::Scope pressOf(const engine::Node* node) {
    return engine::acts::Scope(engine::doors::key(), engine::acts::Context::Press, node, &engine::Node::nameWindowOf);
}

// A notice the window named hears through its notice door (a store's event, the login's result).
template <class F>
decltype(auto) asNoticeTo(std::string window, F&& f) {
    return ways::named(engine::acts::Context::Notice, std::move(window), std::forward<F>(f));
}

// An ask's reaction to its answer, for a test that runs what the answer does itself: the
// reaction of the window that asked.
template <class F>
decltype(auto) asReactionOf(std::string window, F&& f) {
    return ways::named(engine::acts::Context::Reaction, std::move(window), std::forward<F>(f));
}

// The logic connection's dispatch, for a test that hands the stores what it dispatches: the
// handling of that message (by its full name) or of the connection's loss.
template <class F>
decltype(auto) asHandlingOf(std::string what, F&& f) {
    return ways::named(engine::acts::Context::Handling, std::move(what), std::forward<F>(f));
}

// The app keeps no hold of its own on a window a press closed: the window goes in that press
// (its destructor ends its asks' waits there). A stand-in's own hold on a closed window is let
// go the same way; the press is named before the window goes.
inline void letGoInPressOf(engine::RefPtr<engine::Node>& held) {
    if (!held) return;
    const engine::acts::Scope press(engine::doors::key(), engine::acts::Context::Press, engine::Node::nameWindowOf(held.get()));
    held = engine::RefPtr<engine::Node>();
}

// The stores' clear at a session's end, as the app runs it in the running scene's leave, for a
// test that stays in that scene after it (a check that clears and fills the stores again): the
// scene is cut while the clear runs, so what it makes windows do is judged as a leave's, and
// takes input again after.
template <class F>
decltype(auto) asSessionClear(F&& f) {
    const ways::Running running = ways::runningScene();
    // Without a scene there is nothing to cut.
    struct Recut {
        uint64_t serial;
        bool left;
        ~Recut() {
            if (left) engine::acts::uncut(serial);
        }
    } const recut{running.serial, running.scene != nullptr && !engine::acts::isCut(running.serial)};
    if (recut.left) engine::acts::cut(running.serial, running.scene->leaveMessages());
    const engine::acts::Scope leave(engine::doors::key(), engine::acts::Context::Leave, running.name, running.serial);
    return std::forward<F>(f)();
}

}  // namespace tresk::testsupport
