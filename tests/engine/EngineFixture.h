#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/base/Acts.h"
#include "engine/base/DoorKeyRing.h"
#include "tests/support/ActFaults.h"

// Window code starts a timer, an action or a switch in a context of its own, most often its
// window's opening, which the timer or action carries into each run. A test that starts one
// itself hands only that starting call here.
template <class F>
decltype(auto) inOpening(F&& start) {
    const engine::acts::Scope opening(engine::doors::key(), engine::acts::Context::Opening, "the test's window");
    return std::forward<F>(start)();
}

// A press on the test's window (a scene switch the player asked for): the pressed call only.
template <class F>
decltype(auto) inPress(F&& pressed) {
    const engine::acts::Scope press(engine::doors::key(), engine::acts::Context::Press, "the test's window");
    return std::forward<F>(pressed)();
}

// Starts every test with an empty director and leaves it empty, so no node outlives its test.
class EngineTest : public ::testing::Test {
protected:
    // The engine's own tests put its bare nodes straight on their scenes: no window code.
    const tresk::testsupport::AllowUnopened bareNodes{"the engine's own nodes on the test's scene, no window code"};

    void SetUp() override {
        auto& d = engine::Director::getInstance();
        d.reset();
        d.setFrameSize(1334, 750);
        d.setDesignResolutionSize(1334, 750, engine::ResolutionPolicy::ShowAll);
    }
    void TearDown() override { engine::Director::getInstance().reset(); }

    // Hook log of CountedNode; outlives the nodes torn down in TearDown.
    std::vector<std::string> log;

    engine::Director& director() { return engine::Director::getInstance(); }

    // Runs a fresh scene and enters it, as the app's launch does: in the scene's opening.
    engine::Scene* startScene() {
        auto* s = engine::Scene::create();
        launch(s);
        director().mainLoop(0.f);
        return s;
    }
    // The app's launch of `s`, its first scene, which enters at the next frame.
    void launch(engine::Scene* s) {
        const engine::acts::Scope opening = engine::acts::Scope::launch(engine::doors::key(), "the test's scene");
        director().runWithScene(s);
    }
    void frames(int n, float dt) {
        for (int i = 0; i < n; ++i) director().mainLoop(dt);
    }
};

// Counts live instances, to prove trees are freed exactly once.
class CountedNode : public engine::Node {
public:
    static inline int alive = 0;
    static CountedNode* create(const std::string& name, std::vector<std::string>* log = nullptr) {
        auto* n = engine::createObject<CountedNode>();
        n->setName(name);
        n->log_ = log;
        return n;
    }
    CountedNode() { ++alive; }
    ~CountedNode() override { --alive; }
    void onEnter() override {
        if (log_) log_->push_back("enter " + getName());
        Node::onEnter();
    }
    void onExit() override {
        if (log_) log_->push_back("exit " + getName());
        Node::onExit();
    }
    void cleanup() override {
        if (log_) log_->push_back("cleanup " + getName());
        Node::cleanup();
    }
    std::vector<std::string>* log_ = nullptr;
};
