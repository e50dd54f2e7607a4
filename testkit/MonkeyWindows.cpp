// The monkey's frames and what it sees of the running scene: each frame between two hand-overs,
// the scene's own layers told from the windows that came up over it, the top window, and the
// touches on it.
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Scheduler.h"
#include "session/BattleNet.h"
#include "session/LogicNet.h"
#include "testkit/MonkeyImpl.h"
#include "ui/common/MessageTip.h"
#include "ui/scene/CommonScene.h"
#include "ui/scene/SceneManager.h"

namespace tresk::testkit {

std::string monkeyClassOf(const engine::Node* n) { return n == nullptr ? "" : n->className(); }

void Monkey::Impl::frame(float dt) {
    server.handOver();
    relayHandOver();
    MonkeyClocks::appMs += static_cast<int64_t>(dt * 1000.f);
    ++windows.framesRun;
    const LogicNet::Traffic before = LogicNet::Instance()->traffic();
    server.enterFrame();
    // The battle connection's thread waits while a frame runs, so what it takes in (and frees
    // for the battle) lands between frames, where the hand-over waited for it, never halfway
    // through a frame as the machine's threads fall.
    BattleNet* held = BattleNet::Instance();
    if (held != nullptr) held->holdLoop(true);
    engine::Director::getInstance().mainLoop(dt);
    if (held != nullptr && BattleNet::Instance() == held) held->holdLoop(false);
    server.leaveFrame();
    server.handOver();
    relayAfterFrame();
    server.noteConnectFrame(before);
    noteScene(dt);
    // A scene builds its own layers over its first frames: they are the scene's, no windows.
    engine::Scene* scene = running();
    forgetGoneWindows(scene);
    if (scene != windows.baseScene) takeBase();
    if (scene != nullptr && windows.baseFrames > 0) {
        --windows.baseFrames;
        for (engine::Node* c : scene->getChildren())
            if (!isBase(c) && !windows.windowClass.count(c)) windows.base.emplace_back(c);
    }
}

uint64_t Monkey::Impl::frameReading(const std::function<void()>& read, const std::optional<engine::Vec2>& at) {
    // Read where the app reads a leave: inside the scene's chain, with the platform's answers.
    struct Reading {
        const std::function<void()>* read;
        bool done = false;
        uint64_t sentAfterRead = 0;
    };
    auto reading = std::make_shared<Reading>(Reading{&read});
    SceneManager::readInChain([reading] {
        if (reading->read == nullptr || reading->done) return;
        reading->done = true;
        (*reading->read)();
        reading->sentAfterRead = LogicNet::Instance()->traffic().sent;
    });
    if (at)
        engine::Director::getInstance().postInput([p = *at](engine::EventDispatcher& d) {
            d.touchBegan(3, p);
            d.touchEnded(3, p);
        });
    frame();
    reading->read = nullptr;
    const uint64_t sent = LogicNet::Instance()->traffic().sent;
    return reading->done && sent > reading->sentAfterRead ? sent - reading->sentAfterRead : 0;
}

void Monkey::Impl::frames(int n) {
    for (int i = 0; i < n; ++i) frame();
}

// A new scene's first frames take every new child as the scene's own layer: a step that opens a
// window lets them run out first, or its window would count as the scene's.
void Monkey::Impl::baseSettled() {
    while (windows.baseFrames > 0 && running() != nullptr) frame();
}

// The windows seen are known by address: one that left the scene (freed maybe, its address the
// next node's) is forgotten at the frame's end, and all of them with their scene, so a node made
// later at that address is never taken for it.
void Monkey::Impl::forgetGoneWindows(engine::Scene* scene) {
    if (scene == nullptr || scene != windows.baseScene) {
        windows.windowClass.clear();
        return;
    }
    std::set<const engine::Node*> children(scene->getChildren().begin(), scene->getChildren().end());
    for (auto it = windows.windowClass.begin(); it != windows.windowClass.end();)
        it = children.count(it->first) ? std::next(it) : windows.windowClass.erase(it);
}

// Frames until the received messages are handled (one a frame), bounded.
void Monkey::Impl::settle() {
    for (int i = 0; i < 400 && LogicNet::Instance()->queuedMessages() > 0; ++i) frame();
    frame();
}

bool Monkey::Impl::until(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit && !done(); ++i) {
        frame();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
}

bool Monkey::Impl::untilPaced(const std::function<bool()>& done, int limit, int atLeast) {
    int ran = 0;
    for (; ran < limit && !done(); ++ran) {
        frame();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (!done()) return false;
    for (; ran < atLeast; ++ran) frame();
    return true;
}

SceneManager* Monkey::Impl::sm() { return SceneManager::Instance(); }

engine::Scene* Monkey::Impl::running() { return engine::Director::getInstance().getRunningScene(); }

void Monkey::Impl::takeBase() {
    windows.base.clear();
    windows.baseScene = running();
    windows.baseFrames = 10;
    if (windows.baseScene == nullptr) return;
    for (engine::Node* c : windows.baseScene->getChildren()) windows.base.emplace_back(c);
}

// The floating tip and the play-time overlay belong to the scene, which keeps them by pointer:
// no player closes them, so they are no windows here.
bool Monkey::Impl::overlay(const engine::Node* n) {
    return dynamic_cast<const MessageTip*>(n) != nullptr || n->getName() == CommonScene::kPlayTimeOverlayName;
}

bool Monkey::Impl::isBase(const engine::Node* n) const {
    if (overlay(n)) return true;
    for (const auto& b : windows.base)
        if (b.get() == n) return true;
    return false;
}

// The highest visible child of the running scene that is not the scene's own; null in the bare
// scene.
engine::Node* Monkey::Impl::topWindow() {
    engine::Scene* scene = running();
    if (scene == nullptr) return nullptr;
    if (scene != windows.baseScene) takeBase();
    if (engine::Node* box = shownBox().root; box != nullptr && box->getParent() == scene) return box;
    const auto& children = scene->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if ((*it)->isVisible() && !isBase(*it)) return *it;
    return nullptr;
}

std::string Monkey::Impl::nameOf(engine::Node* w) {
    if (w == nullptr) return "";
    if (const ShownBox b = shownBox(); b.root == w) return b.kind;
    auto it = windows.windowClass.find(w);
    if (it != windows.windowClass.end()) return it->second;
    return monkeyClassOf(w);
}

// Windows that came up during a step (by any way): counted as opened under their class.
void Monkey::Impl::noteNewWindows() {
    engine::Scene* scene = running();
    if (scene == nullptr) return;
    if (scene != windows.baseScene) takeBase();
    std::set<const engine::Node*> alive;
    for (engine::Node* c : scene->getChildren()) {
        alive.insert(c);
        if (isBase(c) || windows.windowClass.count(c)) continue;
        const std::string name = monkeyClassOf(c);
        windows.windowClass[c] = name;
        copies.noteSeen(c, name);
        m.counts_[name].opened++;
        windows.appOpened[name]++;
    }
    for (auto it = windows.windowClass.begin(); it != windows.windowClass.end();)
        it = alive.count(it->first) ? std::next(it) : windows.windowClass.erase(it);
}

void Monkey::Impl::widgetsBelow(engine::Node* n, std::vector<engine::ui::Widget*>& out) {
    for (engine::Node* c : n->getChildren()) {
        if (!c->isVisible()) continue;
        if (auto* w = dynamic_cast<engine::ui::Widget*>(c))
            if (w->isEnabled() && w->isTouchEnabled()) out.push_back(w);
        widgetsBelow(c, out);
    }
}

engine::Vec2 Monkey::Impl::centreOf(engine::ui::Widget* w) {
    const engine::Size& s = w->getContentSize();
    return w->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
}

void Monkey::Impl::touch(const engine::Vec2& at, bool moveOut) {
    auto& d = engine::Director::getInstance().getEventDispatcher();
    // A tap is noted once its touch began: the widget it went to says whose press it is.
    const engine::RefPtr<engine::Node> tapped(copies.tapping);
    if (!tapped) notePress(moveOut);
    d.touchBegan(3, at);
    if (tapped) notePress(moveOut);
    else noteTouchTakers();
    if (moveOut) {
        const engine::Vec2 away(at.x + 4000.f, at.y + 4000.f);
        d.touchMoved(3, away);
        d.touchEnded(3, away);
    } else {
        d.touchEnded(3, at);
    }
}

}  // namespace tresk::testkit
