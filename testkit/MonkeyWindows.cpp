// The monkey's waits made of frames and what it sees of the running scene: the scene's own layers
// told from the windows that came up over it, the top window, and the touches on it.
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Scheduler.h"
#include "engine/ui/Text.h"
#include "session/LogicNet.h"
#include "testkit/MonkeyBoxes.h"
#include "testkit/MonkeyWindows.h"
#include "ui/common/MessageTip.h"
#include "ui/scene/CommonScene.h"
#include "ui/scene/SceneManager.h"

namespace tresk::testkit {

std::string monkeyClassOf(const engine::Node* n) { return n == nullptr ? "" : n->className(); }

void windowsBelow(const engine::Node* n, const std::set<std::string>& classes, std::vector<const engine::Node*>& out) {
    for (const engine::Node* c : n->Node::getChildren()) {
        if (c->isWindowRoot() || classes.count(monkeyClassOf(c))) {
            out.push_back(c);
            continue;
        }
        windowsBelow(c, classes, out);
    }
}

bool MonkeySeenWindows::same(const Seen& seen, const engine::Node* w) {
    // A record marked after the window was seen is still its own.
    return seen.cls == w->className() && (seen.record == nullptr || seen.record == w->sharedWindowRecord());
}

const std::string* MonkeySeenWindows::nameOf(const engine::Node* w) const {
    const auto it = seen_.find(w);
    return it != seen_.end() && same(it->second, w) ? &it->second.name : nullptr;
}

void MonkeySeenWindows::note(const engine::Node* w, const std::string& name) {
    seen_[w] = Seen{name, w->className(), w->sharedWindowRecord(), ++notes_};
}

void MonkeySeenWindows::keepOnly(const std::set<const engine::Node*>& up) {
    for (auto it = seen_.begin(); it != seen_.end();)
        it = up.count(it->first) && same(it->second, it->first) ? std::next(it) : seen_.erase(it);
}

std::vector<std::string> MonkeySeenWindows::namesSince(uint64_t mark) const {
    std::vector<std::string> out;
    for (const auto& [w, seen] : seen_)
        if (seen.note > mark) out.push_back(seen.name);
    return out;
}

void MonkeyWindowState::afterFrame() {
    // A scene builds its own layers over its first frames: they are the scene's, no 
    engine::Scene* scene = running();
    forgetGoneWindows(scene);
    if (scene != baseScene) takeBase();
    if (scene != nullptr && baseFrames > 0) {
        --baseFrames;
        for (engine::Node* c : scene->getChildren())
            if (!isBase(c) && !windowClass.saw(c)) base.emplace_back(c);
    }
}

uint64_t MonkeyFrames::frameReading(const std::function<void()>& read, const std::optional<engine::Vec2>& at) {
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

void MonkeyFrames::frames(int n) {
    for (int i = 0; i < n; ++i) frame();
}

void MonkeyWindowState::baseSettled(MonkeyFrames& frames) {
    while (baseFrames > 0 && running() != nullptr) frames.frame();
}

// The windows seen are known by address: one that left the scene (freed maybe, its address the
// next node's) is forgotten at the frame's end, and all of them with their scene, so a node made
// later at that address is never taken for it.
void MonkeyWindowState::forgetGoneWindows(engine::Scene* scene) {
    if (scene == nullptr || scene != baseScene) {
        windowClass.clear();
        return;
    }
    windowClass.keepOnly(std::set<const engine::Node*>(scene->getChildren().begin(), scene->getChildren().end()));
}

void MonkeyFrames::settle() {
    for (int i = 0; i < 400 && LogicNet::Instance()->queuedMessages() > 0; ++i) frame();
    frame();
}

bool MonkeyFrames::until(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit && !done(); ++i) {
        frame();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
}

bool MonkeyFrames::untilPaced(const std::function<bool()>& done, int limit, int atLeast) {
    int ran = 0;
    for (; ran < limit && !done(); ++ran) {
        frame();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (!done()) return false;
    for (; ran < atLeast; ++ran) frame();
    return true;
}

SceneManager* MonkeyWindowState::sm() { return SceneManager::Instance(); }

engine::Scene* MonkeyWindowState::running() { return engine::Director::getInstance().getRunningScene(); }

void MonkeyWindowState::takeBase() {
    base.clear();
    baseScene = running();
    baseFrames = 10;
    if (baseScene == nullptr) return;
    for (engine::Node* c : baseScene->getChildren()) base.emplace_back(c);
}

// The floating tip and the play-time overlay belong to the scene, which keeps them by pointer:
// no player closes them, so they are no windows here.
bool MonkeyWindowState::overlay(const engine::Node* n) {
    return dynamic_cast<const MessageTip*>(n) != nullptr || n->getName() == CommonScene::kPlayTimeOverlayName;
}

bool MonkeyWindowState::isBase(const engine::Node* n) const {
    if (overlay(n)) return true;
    for (const auto& b : base)
        if (b.get() == n) return true;
    return false;
}

// The highest visible child of the running scene that is not the scene's own; null in the bare
// scene.
engine::Node* MonkeyWindowState::topWindow() {
    engine::Scene* scene = running();
    if (scene == nullptr) return nullptr;
    if (scene != baseScene) takeBase();
    if (engine::Node* box = monkeyShownBox().root; box != nullptr && box->getParent() == scene) return box;
    const auto& children = scene->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if ((*it)->isVisible() && !isBase(*it)) return *it;
    return nullptr;
}

std::string MonkeyWindowState::nameOf(engine::Node* w) {
    if (w == nullptr) return "";
    if (const MonkeyBoxState::Shown b = monkeyShownBox(); b.root == w) return b.kind;
    if (const std::string* seen = windowClass.nameOf(w)) return *seen;
    return monkeyClassOf(w);
}

void MonkeyWindowState::noteNewWindows(std::map<std::string, Monkey::Counts>& counts) {
    engine::Scene* scene = running();
    if (scene == nullptr) return;
    if (scene != baseScene) takeBase();
    std::set<const engine::Node*> alive;
    for (engine::Node* c : scene->getChildren()) {
        alive.insert(c);
        if (isBase(c) || windowClass.saw(c)) continue;
        const std::string name = monkeyClassOf(c);
        windowClass.note(c, name);
        if (onSeen) onSeen(c, name);
        counts[name].opened++;
        appOpened[name]++;
    }
    windowClass.keepOnly(alive);
}

// The windows of those classes in the running scene, a few levels down (a room goes into the
// top window under its z, not always onto the scene), held so none hands its address on.
std::vector<engine::RefPtr<engine::Node>> MonkeyWindowState::windowsOf(const std::set<std::string>& classes) {
    std::vector<engine::RefPtr<engine::Node>> out;
    engine::Scene* scene = running();
    if (scene == nullptr || classes.empty()) return out;
    std::vector<std::pair<engine::Node*, int>> todo;
    for (engine::Node* c : scene->getChildren()) todo.push_back({c, 0});
    while (!todo.empty()) {
        auto [n, depth] = todo.back();
        todo.pop_back();
        if (classes.count(monkeyClassOf(n))) out.emplace_back(n);
        if (depth < 6)
            for (engine::Node* c : n->getChildren()) todo.push_back({c, depth + 1});
    }
    return out;
}

// The shown window of that node name in the running scene, the one nearest the scene (the
// topmost of a level): a window's own root is often named as the window, and taking it for the
// window would pull the root out from under a window left in the tree.
engine::Node* MonkeyWindowState::windowNamed(const std::string& name) {
    engine::Scene* scene = running();
    if (scene == nullptr || name.empty()) return nullptr;
    std::vector<engine::Node*> level{scene};
    for (int depth = 0; depth < 6 && !level.empty(); ++depth) {
        std::vector<engine::Node*> next;
        for (engine::Node* n : level) {
            if (n != scene && n->getName() == name && n->isVisible()) return n;
            for (auto it = n->getChildren().rbegin(); it != n->getChildren().rend(); ++it) next.push_back(*it);
        }
        level = std::move(next);
    }
    return nullptr;
}

std::string MonkeyWindowState::textsUnder(engine::Node* root) {
    if (root == nullptr) return "";
    std::string out;
    std::vector<engine::Node*> todo{root};
    while (!todo.empty()) {
        engine::Node* n = todo.back();
        todo.pop_back();
        if (auto* t = dynamic_cast<engine::ui::Text*>(n);
            t != nullptr && t->getString().find_first_not_of(' ') != std::string::npos)
            out += (out.empty() ? "" : " ") + t->getString();
        for (engine::Node* c : n->getChildren()) todo.push_back(c);
    }
    return out;
}

void MonkeyWindowState::widgetsBelow(engine::Node* n, std::vector<engine::ui::Widget*>& out) {
    for (engine::Node* c : n->getChildren()) {
        if (!c->isVisible()) continue;
        if (auto* w = dynamic_cast<engine::ui::Widget*>(c))
            if (w->isEnabled() && w->isTouchEnabled()) out.push_back(w);
        widgetsBelow(c, out);
    }
}

engine::Vec2 MonkeyWindowState::centreOf(engine::ui::Widget* w) {
    const engine::Size& s = w->getContentSize();
    return w->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
}

void MonkeyWindowState::touchBegan(const engine::Vec2& at) {
    engine::Director::getInstance().getEventDispatcher().touchBegan(kTouchId, at);
}

void MonkeyWindowState::touchEnded(const engine::Vec2& at, bool moveOut) {
    auto& d = engine::Director::getInstance().getEventDispatcher();
    if (moveOut) {
        const engine::Vec2 away(at.x + 4000.f, at.y + 4000.f);
        d.touchMoved(kTouchId, away);
        d.touchEnded(kTouchId, away);
    } else {
        d.touchEnded(kTouchId, at);
    }
}

}  // namespace tresk::testkit
