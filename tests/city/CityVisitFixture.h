#pragma once

// A city visit on the screen-test harness: the lobby and its server on 127.0.0.1, the city's
// records and bus, the real city scene behind scene type 5, the lobby's city hand-over as the
// app answers it. Helpers find the scene's parts and speak the city messages.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameCity/CityEvent/CityEventSystem.h"
#include "GameCity/HUD/CityActionPanel.h"
#include "GameCity/HUD/CityHUDLayer.h"
#include "GameCity/HUD/CityStick.h"
#include "GameCity/Manager/CityManager.h"
#include "GameCity/Manager/CitySceneManager.h"
#include "GameCity/Map/CityLayer.h"
#include "GameCity/Scene/CityScene.h"
#include "GameCity/View/CityViewCreateHelper.h"
#include "GameCity/View/CityViewPlayer.h"
#include "city/city.pb.h"
#include "config/map/MapRecords.h"
#include "engine/Director.h"
#include "engine/media/Label.h"
#include "engine/media/Sprite.h"
#include "engine/media/TiledMap.h"
#include "engine/ui/Controls.h"
#include "tests/city/CityRecords.h"
#include "tests/lobby/LobbyFixture.h"
#include "ui/common/LoadingLayer.h"
#include "util/Neighbour.h"

namespace citytest {

// The lobby hands a visit to the city manager, as the app's answer does.
struct CityHandOver : data::CityNeighbour {
    void init() override { CityManager::Instance()->init(); }
    void setMyPlayerId(const std::string& id) override { CityManager::Instance()->setMyPlayerId(id); }
    void processSCityEnterCity(const pto::city::SEnterCity& m) override { CityManager::Instance()->processSCityEnterCity(m); }
};

// The city scene record with its map and border: blocks of `block` units, `across` by `down`.
inline config::map::SceneInitConfig* addCityMapScene(int block = 4, int across = 10, int down = 6) {
    addCityScene(block, across, down);
    auto* scene = const_cast<config::map::SceneInitConfig*>(
        zeph::xconf::TableConfigs::get<config::map::SceneInitConfig>(CityManager::kCitySceneId));
    scene->TileMap = "Map/meadow.tmx";
    scene->BorderPlist = "Map/border.plist";
    scene->BorderFramePrefix = "border_";
    return scene;
}

inline pto::city::Player player(const std::string& id, float x, float y) {
    pto::city::Player p;
    p.set_userid(id);
    p.mutable_curpos()->set_x(x);
    p.mutable_curpos()->set_y(y);
    p.set_state(pto::city::PLAYER_STATE_STAND);
    p.set_speed(200);
    return p;
}

class CityVisitTest : public lobbytest::LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        if (cityEvents() == nullptr) bus = std::make_unique<CityEventSystem>();
        addCityMapScene();
        addCityHero();
        korvo_util::Neighbour<data::CityNeighbour>::swap(&handOver);
        SceneManager::setMaker(Scene_City, [] { return CityScene::create(); });
        CityScene::setLastDirectionSent(-1);
        engine::Director::getInstance().setDesignResolutionSize(1334, 750, engine::ResolutionPolicy::ExactFit);
    }
    void TearDown() override {
        h.reset();  // the scene leaves first
        CityViewCreateHelper::destroyInstance();
        CityManager::destroyInstance();
        korvo_util::Neighbour<data::CityNeighbour>::install(nullptr);
        bus.reset();
        LobbyTest::TearDown();
    }

    CityScene* city() const { return dynamic_cast<CityScene*>(SceneManager::Instance()->getCityScene()); }
    CityLayer* layer() const { return city() != nullptr ? city()->getCityLayer() : nullptr; }
    CityHUDLayer* hud() const { return city() != nullptr ? city()->getHUDLayer() : nullptr; }
    CityViewPlayer* view(const std::string& id) const {
        if (layer() == nullptr) return nullptr;
        auto it = layer()->views().find(id);
        return it == layer()->views().end() ? nullptr : it->second;
    }
    float loadingPercent() const {
        LoadingLayer* l = city() != nullptr ? city()->cityLoadingLayer() : nullptr;
        auto* bar = l != nullptr && l->getRootNode() != nullptr ? dynamic_cast<engine::ui::LoadingBar*>(l->getRootNode()->getChildByPath("Root/Bar/Bar")) : nullptr;
        return bar != nullptr ? bar->getPercent() : -1.0f;
    }
    // Steps until the director runs the city scene (at most `limit` frames).
    bool stepIntoCity(int limit = 10) {
        auto running = [this] { return city() != nullptr && h->runningScene() == city(); };
        for (int i = 0; i < limit && !running(); ++i) h->step();
        return running();
    }
    // Steps until the preload is over, noting the loading bar of each frame from the one the
    // scene was entered in.
    std::vector<int> preload(int limit = 10) {
        std::vector<int> shown;
        if (city() != nullptr && city()->preloadDone() > 0) shown.push_back(static_cast<int>(loadingPercent()));
        for (int i = 0; i < limit && city() != nullptr && city()->isPreloading(); ++i) {
            h->step();
            shown.push_back(static_cast<int>(loadingPercent()));
        }
        return shown;
    }
    template <class M>
    static int idOf() {
        return data::LogicLink::idOf<M>();
    }

    std::unique_ptr<CityEventSystem> bus;
    CityHandOver handOver;
};

}  // namespace citytest
