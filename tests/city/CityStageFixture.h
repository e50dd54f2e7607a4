#pragma once

// The city's parts on the screen-test harness without the lobby: a bus, the records, a visit
// started in the manager with players made on demand, and a running scene to hang parts on.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GameCity/CityEvent/CityEventSystem.h"
#include "GameCity/Manager/CityManager.h"
#include "GameCity/View/CityViewCreateHelper.h"
#include "GameCity/View/CityViewPlayer.h"
#include "config/TableConfigs.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/media/LayoutKinds.h"
#include "engine/WindowPart.h"
#include "testkit/AppWays.h"
#include "tests/city/CityVisitFixture.h"
#include "tests/support/ScreenTestHarness.h"
#include "ui/scene/SceneManager.h"

namespace citytest {

class CityStageTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::registerMediaLayoutKinds();
        SceneManager::destroyInstance();
        bus = std::make_unique<CityEventSystem>();
        addCityMapScene();
        addCityHero();
        CityManager::Instance()->init();
        CityManager::Instance()->setMyPlayerId("me");
        scene = engine::Scene::create();
        h->runScene(scene);
    }
    void TearDown() override {
        h.reset();
        CityViewCreateHelper::destroyInstance();
        CityManager::destroyInstance();
        bus.reset();
        SceneManager::destroyInstance();
        zeph::xconf::TableConfigs::releaseAllForTesting();
    }
    // A player the server says entered: made in the handling of that message, as the app makes
    // one, and heard there by the map layer, which queues the player's view.
    CityPlayer* add(const std::string& id, float x = 300, float y = 300) {
        return tresk::testsupport::asHandlingOf(kPlayerEnter, [&] {
            return CityManager::Instance()->createCityPlayer(id, CityVec2{x, y}, 100);
        });
    }
    static constexpr const char* kPlayerEnter = "pto.city.SPlayerEnter";

    std::unique_ptr<tresk::testsupport::ScreenTestHarness> h = std::make_unique<tresk::testsupport::ScreenTestHarness>();
    std::unique_ptr<CityEventSystem> bus;
    engine::Scene* scene = nullptr;
};

// Stands in for the map layer, a part of the city scene, as the queue's target: notes each
// hand-over.
class HandOverLog : public engine::Node, public engine::ScenePart {
public:
    static HandOverLog* create() {
        auto* n = new HandOverLog();
        n->init();
        n->autorelease();
        return n;
    }
    void take(const std::string& id, const CityPlayer*, CityViewPlayer* view) {
        handed.push_back(id);
        views.push_back(view);
        addChild(view);
    }
    std::vector<std::string> handed;
    std::vector<CityViewPlayer*> views;
};

}  // namespace citytest
