// One city frame with 100 standing avatars whose bodies do not change (the city manager's and
// the map layer's updates) against the director's plain frame of the same node tree; and the
// map layer's lookup of a view by user id against std::map.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameCity/CityEvent/CityEventSystem.h"
#include "GameCity/Manager/CityManager.h"
#include "GameCity/Map/CityLayer.h"
#include "GameCity/Map/fast_map.h"
#include "GameCity/View/CityViewCreateHelper.h"
#include "bench/ScreenStage.h"
#include "city/city.pb.h"
#include "engine/media/LayoutKinds.h"
#include "tests/city/CityRecords.h"
#include "testkit/AppWays.h"

namespace {

constexpr int kAvatars = 100;
constexpr float kDt = 1.0f / 30.0f;

std::string userId(int i) { return "1000" + std::to_string(7919 * i % 100003); }

// A visit of 100 players (the own one among them), every view on the map.
struct CityStage {
    CityStage() {
        bus = std::make_unique<CityEventSystem>();
        stage = std::make_unique<benchstage::ScreenStage>([] {
            engine::registerMediaLayoutKinds();
            citytest::addCityScene(8, 20, 20);
            auto* scene = const_cast<config::map::SceneInitConfig*>(
                zeph::xconf::TableConfigs::get<config::map::SceneInitConfig>(CityManager::kCitySceneId));
            scene->TileMap = "Map/meadow.tmx";
            scene->BorderPlist = "Map/border.plist";
            scene->BorderFramePrefix = "border_";
            citytest::addCityHero();
        });
        CityManager& city = *CityManager::Instance();
        city.init();
        city.setMyPlayerId(userId(0));
        pto::city::SEnterCity enter;
        for (int i = 0; i < kAvatars; ++i) {
            pto::city::Player* p = i == 0 ? enter.mutable_self() : enter.add_others();
            p->set_userid(userId(i));
            p->mutable_curpos()->set_x(200.0f + static_cast<float>(i % 10) * 400.0f);
            p->mutable_curpos()->set_y(200.0f + static_cast<float>(i / 10) * 400.0f);
            p->set_state(pto::city::PLAYER_STATE_STAND);
            p->set_speed(200);
        }
        tresk::testsupport::asHandlingOf("pto.city.SEnterCity", [&] { city.processSCityEnterCity(enter); });
        // The map layer the city scene builds on entering.
        tresk::testsupport::asSceneEntry([this] {
            layer = CityLayer::create();
            stage->scene->addChild(layer);
        });
        for (int i = 0; i < 2000 && layer->views().size() < static_cast<std::size_t>(kAvatars); ++i) {
            engine::Director::getInstance().mainLoop(kDt);
        }
        // Bodies settle: every part shows its standing clip once.
        for (int i = 0; i < 3; ++i) {
            tresk::testsupport::asSceneStep([&] {
                city.update(kDt);
                layer->update(kDt);
            });
            engine::Director::getInstance().mainLoop(kDt);
        }
    }
    std::unique_ptr<CityEventSystem> bus;
    std::unique_ptr<benchstage::ScreenStage> stage;
    CityLayer* layer = nullptr;
};

CityStage& cityStage() {
    static CityStage s;
    return s;
}

void BM_CityFrameUpdates(benchmark::State& state) {
    CityStage& s = cityStage();
    CityManager& city = *CityManager::Instance();
    // The manager's and the layer's updates are the city scene's step.
    for (auto _ : state) {
        tresk::testsupport::asSceneStep([&] {
            city.update(kDt);
            s.layer->update(kDt);
        });
        benchmark::ClobberMemory();
    }
    state.counters["views"] = static_cast<double>(s.layer->views().size());
}

void BM_DirectorPlainFrame(benchmark::State& state) {
    CityStage& s = cityStage();
    for (auto _ : state) {
        engine::Director::getInstance().mainLoop(kDt);
        benchmark::ClobberMemory();
    }
    state.counters["views"] = static_cast<double>(s.layer->views().size());
}

std::vector<std::string> ids() {
    std::vector<std::string> out;
    for (int i = 0; i < kAvatars; ++i) out.push_back(userId(i));
    return out;
}

void BM_FastMapFind(benchmark::State& state) {
    const auto keys = ids();
    fast_map<std::string, int> m(kAvatars);
    // Entering in arbitrary order, as players do.
    for (int i = 0; i < kAvatars; ++i) m.insert_unordered({keys[static_cast<std::size_t>(i)], i});
    for (auto _ : state) {
        for (const auto& k : keys) benchmark::DoNotOptimize(m.find(k));
    }
    state.SetItemsProcessed(state.iterations() * kAvatars);
}

void BM_StdMapFind(benchmark::State& state) {
    const auto keys = ids();
    std::map<std::string, int> m;
    for (int i = 0; i < kAvatars; ++i) m.emplace(keys[static_cast<std::size_t>(i)], i);
    for (auto _ : state) {
        for (const auto& k : keys) benchmark::DoNotOptimize(m.find(k));
    }
    state.SetItemsProcessed(state.iterations() * kAvatars);
}

BENCHMARK(BM_CityFrameUpdates);
BENCHMARK(BM_DirectorPlainFrame);
BENCHMARK(BM_FastMapFind);
BENCHMARK(BM_StdMapFind);

}  // namespace

BENCHMARK_MAIN();
