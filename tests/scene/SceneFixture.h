/*
 * Gives each scene test a new SceneManager whose makers build TestScene objects in place of the
 * real screens. A test calls enter, the manager asks the maker for that type, and the director
 * takes the result on the next frame step; current and game then hand the scene back for checks.
 * The makers read failing and serial from the live fixture, so a test can make one type fail, or
 * tell a new scene from the one before it.
 */
#pragma once

// Scene-manager tests: the screen-test harness, a fresh manager, and recording scenes made
// by the manager's makers.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/media/Texture.h"
#include "platform/audio/FMODAudioEngine.h"
#include "tests/support/ScreenTestHarness.h"
#include "testkit/AppWays.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/scene/CommonScene.h"
#include "ui/scene/SceneEntry.h"
#include "ui/scene/SceneManager.h"

namespace scenetest {

// Every scene made, by type, with what the manager asked of it.
struct Made {
    int type;
    int serial;
};

class TestScene : public CommonScene {
public:
    explicit TestScene(int type) : type_(type) {}
    const char* getKind() const override { return "TestScene"; }
    int type_;
    int serial_ = 0;
};

class TestGameScene : public TestScene, public GameSceneEntry {
public:
    TestGameScene() : TestScene(Scene_Game) {}
    void setSingleMode(bool on) override { single = on; }
    void setExerciseMode(bool on) override { exercise = on; }
    void reviveHero() override { ++revives; }
    bool single = false;
    bool exercise = false;
    int revives = 0;
};

class TestMainScene : public TestScene, public MainSceneEntry {
public:
    TestMainScene() : TestScene(Scene_Main) {}
    void setRebattleRequest(bool flag) override { rebattle.push_back(flag); }
    std::vector<bool> rebattle;
};

class SceneTest : public ::testing::Test {
protected:
    SceneTest() {
        SceneManager::destroyInstance();
        for (int type = Scene_Update; type <= Scene_PetFighting; ++type) {
            SceneManager::setMaker(type, [this, type]() -> engine::Scene* {
                if (failing.count(type)) return nullptr;
                TestScene* scene = type == Scene_Game   ? new TestGameScene()
                                   : type == Scene_Main ? static_cast<TestScene*>(new TestMainScene())
                                                        : new TestScene(type);
                scene->init();
                // Serials start at 1 and do not repeat within a test, so a forced re-entry of the
                // same type shows up even if the new object lands at the old address.
                scene->serial_ = ++serial;
                scene->setName("scene" + std::to_string(type));
                // After autorelease the scene lives on only if its taker retains it before the
                // pool drains.
                scene->autorelease();
                return scene;
            });
        }
    }
    ~SceneTest() override {
        PopBoxesManager::destroy();
        SceneManager::destroyInstance();
        // The makers captured this fixture, so they are taken out before it goes; one left behind
        // would read members of a destroyed object.
        for (int type = Scene_Update; type <= Scene_PetFighting; ++type) SceneManager::setMaker(type, nullptr);
        FMODAudioEngine::shutdown();
    }

    SceneManager* sm() { return SceneManager::Instance(); }
    // Switches, as a press in the running scene does (the app's start when none runs yet), and
    // lets the director take the new scene.
    void enter(int type, bool force = false) {
        const auto doIt = [&] { sm()->enterScene(type, force); };
        if (engine::Scene* running = h.runningScene())
            tresk::testsupport::asPressOf(running, doIt);
        else
            tresk::testsupport::asLaunchOf(std::string("the test's start"), doIt);
        // A step of zero seconds runs a whole frame without moving the repick and purge clocks, so
        // tests can count exactly from their own update calls.
        h.step(0.f);
    }
    TestScene* current() { return dynamic_cast<TestScene*>(sm()->getCurrentScene()); }
    TestGameScene* game() { return dynamic_cast<TestGameScene*>(sm()->getGameScene()); }

    tresk::testsupport::ScreenTestHarness h;
    std::set<int> failing;
    int serial = 0;
};

}  // namespace scenetest
