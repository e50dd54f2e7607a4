// The city's avatar on the sample root: entity 410000's records name a 2D body whose two
// armature files are in res/, and the city builds and animates it, at once for the own player
// and through the load queue for another, without a missing-file or missing-clip line.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "GameCity/CityEvent/CityEventSystem.h"
#include "testkit/AppWays.h"
#include "GameCity/Manager/CityManager.h"
#include "GameCity/Map/CityLayer.h"
#include "GameCity/View/CityViewBody2D.h"
#include "GameCity/View/CityViewCreateHelper.h"
#include "GameCity/View/CityViewPlayer.h"
#include "city/city.pb.h"
#include "config/InitConfigData.h"
#include "config/TableConfigs.h"
#include "engine/Director.h"
#include "engine/media/Armature.h"
#include "engine/media/LayoutKinds.h"
#include "tests/support/ScreenTestHarness.h"
#include "ui/scene/SceneManager.h"

namespace {

constexpr float kFrame = 1.0f / 30;

class CitySampleAvatar : public ::testing::Test {
protected:
    void SetUp() override {
        engine::registerMediaLayoutKinds();
        SceneManager::destroyInstance();
        ASSERT_TRUE(InitConfigData::init());
        bus = std::make_unique<CityEventSystem>();
        CityManager::Instance()->init();
        CityManager::Instance()->setMyPlayerId("me");
        scene = engine::Scene::create();
        h->runScene(scene);
        h->logs.clear();
    }
    void TearDown() override {
        h.reset();
        CityViewCreateHelper::destroyInstance();
        CityManager::destroyInstance();
        bus.reset();
        SceneManager::destroyInstance();
        engine::ArmatureDataManager::getInstance().clear();
        zeph::xconf::TableConfigs::releaseAllForTesting();
    }
    // One frame as the city scene runs it: the queue, the players, then the map layer.
    void frame() {
        h->step();
        CityManager::Instance()->update(kFrame);
        layer->update(kFrame);
    }
    static CityViewBody2D* bodyOf(CityViewPlayer* v) { return v != nullptr ? dynamic_cast<CityViewBody2D*>(v->getBody()) : nullptr; }
    static std::string clip(CityViewBody2D* b, int part, bool shadow = false) {
        engine::Armature* a = b->getArmature(part, shadow);
        return a != nullptr ? a->getAnimation()->getCurrentMovementID() : "(none)";
    }
    // Both parts and their black copies are built from the sample files.
    static void expectBuilt(CityViewBody2D* b) {
        ASSERT_NE(b, nullptr);
        for (bool shadow : {false, true}) {
            ASSERT_NE(b->getArmature(0, shadow), nullptr) << shadow;
            ASSERT_NE(b->getArmature(1, shadow), nullptr) << shadow;
            EXPECT_EQ(b->getArmature(0, shadow)->getArmatureName(), "city_hero");
            EXPECT_EQ(b->getArmature(1, shadow)->getArmatureName(), "city_hero_legs");
        }
    }
    // The projected-shadow program has no files in the sample root (the map layer draws no
    // shadows there); every other missing file or clip counts.
    void expectNoMissingLine() const {
        for (const auto& l : h->logs.lines) {
            if (l.rfind("ShaderProgram:", 0) == 0 || l.rfind("HeroShadow:", 0) == 0) continue;
            EXPECT_EQ(l.find("Armature"), std::string::npos) << l;
            EXPECT_EQ(l.find("CityViewBody"), std::string::npos) << l;
            EXPECT_EQ(l.find("cannot read"), std::string::npos) << l;
        }
    }

    std::unique_ptr<tresk::testsupport::ScreenTestHarness> h = std::make_unique<tresk::testsupport::ScreenTestHarness>();
    std::unique_ptr<CityEventSystem> bus;
    engine::Scene* scene = nullptr;
    CityLayer* layer = nullptr;
};

TEST_F(CitySampleAvatar, TheCityHeroIsATwoPartArmatureBuiltAtOnceAndThroughTheQueue) {
    CityManager* city = CityManager::Instance();
    CityPlayer* me = city->createCityPlayer("me", CityVec2{1000, 600}, 200);
    ASSERT_NE(me, nullptr);
    const CityEntityResData& res = me->resData();
    EXPECT_EQ(res.viewBodyType, CityViewBody_2D);
    EXPECT_EQ(res.bodyPaths[0], "Armature/City/city_hero.ExportJson");
    EXPECT_EQ(res.bodyPaths[1], "Armature/City/city_hero_legs.ExportJson");
    EXPECT_EQ(res.animDirCount, 5);
    ASSERT_NE(city->createCityPlayer("other", CityVec2{1400, 600}, 200), nullptr);

    layer = tresk::testsupport::asSceneEntry([] { return CityLayer::create(); });
    ASSERT_NE(layer, nullptr);
    scene->addChild(layer);
    CityViewBody2D* own = bodyOf(layer->getOwnView());
    expectBuilt(own);
    for (int i = 0; i < 30 && layer->views().size() < 2; ++i) frame();
    ASSERT_EQ(layer->views().size(), 2u);
    CityViewBody2D* other = bodyOf(layer->views().find("other")->second);
    ASSERT_NE(other, nullptr);
    for (int i = 0; i < 10 && !other->checkIsFinishLoaded(); ++i) frame();
    ASSERT_TRUE(other->checkIsFinishLoaded());
    expectBuilt(other);
    frame();
    EXPECT_EQ(clip(own, 0), "stand_1");  // facing right, five directions
    EXPECT_EQ(clip(other, 1, true), "stand_1");
    expectNoMissingLine();
}

TEST_F(CitySampleAvatar, EveryFacingFindsItsStandAndWalkClipsOnBothParts) {
    CityManager::Instance()->createCityPlayer("me", CityVec2{2000, 2000}, 200);
    layer = tresk::testsupport::asSceneEntry([] { return CityLayer::create(); });
    ASSERT_NE(layer, nullptr);
    scene->addChild(layer);
    CityViewBody2D* own = bodyOf(layer->getOwnView());
    expectBuilt(own);
    std::set<std::string> seen;
    for (int dir : {-90, -45, 0, 45, 90, 135, 180, -135}) {
        for (int stick : {dir, -1}) {  // walk that way, then let go
            CityThumbnailMoveArgs a;
            a.dir = stick;
            bus->CityThumbnailMove.FireEvent(a, true);
            frame();
            const std::string shown = clip(own, 0);
            EXPECT_EQ(shown.rfind(stick == -1 ? "stand_" : "walk_", 0), 0u) << dir << " " << shown;
            for (int part : {0, 1})
                for (bool shadow : {false, true}) EXPECT_EQ(clip(own, part, shadow), shown) << dir << " part " << part;
            seen.insert(shown);
        }
    }
    EXPECT_EQ(seen, (std::set<std::string>{"stand_0", "stand_1", "stand_2", "walk_0", "walk_1", "walk_2"}));
    expectNoMissingLine();
}

}  // namespace
