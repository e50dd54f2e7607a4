#pragma once

// A small battle content set registered in the table registry, and a fixture that brings up
// the event bus and tears down the world, the scene layout and the rows after each test.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mapinfo/SMapInfo.h"
#include "battle/match/BattleManager.h"
#include "battle/match/CustomTimer.h"
#include "battle/model/CBattleSceneManager.h"
#include "battle/model/RandNum.h"
#include "config/TableConfigs.h"
#include "config/fight/GameModeRecords.h"
#include "config/hero/EntityRecords.h"
#include "config/map/MapRecords.h"
#include "events/LogicEventSystem.h"

namespace battletest {

// Entity rows of the content set.
inline constexpr int kHeroEntity = 1001;     // a hero (type 1), circle body
inline constexpr int kBlockEntity = 1002;    // an item (type 2), static square body, layer 1
inline constexpr int kRebornEntity = 1003;   // a global birth place (type 32), layer 0
inline constexpr int kCopyEntity = 1004;     // a summoned hero copy (type 128)
inline constexpr int kHighLayerEntity = 1005;  // an item whose layer is outside 0..6
inline constexpr int kSceneId = 1090;
inline constexpr int kRandomItems = 5001;
inline constexpr int kRandomReborn = 5011;
inline constexpr int kSpecifiedHero = 6002;

template <class T>
T* addRow(int id) {
    auto* r = new T();
    r->Id = id;
    zeph::xconf::TableConfigs::registerConf(T::runtime_typeid(), r);
    return r;
}

inline void addEntity(int id, int type, int configId, int layer) {
    auto* e = addRow<config::hero::EntityConfig>(id);
    e->EntityType = type;
    e->ConfigId = configId;
    e->Layer = layer;
}

inline std::unique_ptr<config::hero::CollisionConfig> circle(int radius) {
    auto c = std::make_unique<config::hero::CollisionConfig>();
    c->Shape = 1;
    c->Circle = std::make_unique<config::hero::CircleCollision>();
    c->Circle->Radius = radius;
    return c;
}

inline void registerContent() {
    addEntity(kHeroEntity, 1, 100, 3);
    auto* hero = addRow<config::hero::HeroConfig>(100);
    hero->MaxBlood = 1000;
    hero->Collision = circle(40);
    hero->Collidable = hero->BodyActive = true;
    auto* hero2 = addRow<config::hero::HeroConfig>(100 + 10000);  // level 2
    hero2->MaxBlood = 1500;
    hero2->Collision = circle(45);
    hero2->Collidable = hero2->BodyActive = true;
    addEntity(kCopyEntity, 128, 100, 3);

    addEntity(kBlockEntity, 2, 200, 1);
    auto* block = addRow<config::hero::ItemConfig>(200);
    block->StaticBody = true;
    block->Collidable = block->BodyActive = block->Persistent = true;
    block->Collision = std::make_unique<config::hero::CollisionConfig>();
    block->Collision->Shape = 2;
    block->Collision->Rect = std::make_unique<config::hero::RectCollision>();
    block->Collision->Rect->Width = 64;
    block->Collision->Rect->Height = 64;
    addEntity(kHighLayerEntity, 2, 200, 9);

    addEntity(kRebornEntity, 32, 300, 0);
    addRow<config::hero::RebornPointConfig>(300)->PointKind = 0;

    // The prepare box and the flow controller: bodiless items.
    addEntity(config::hero::kPhysicsEntityId, 2, 201, 0);
    addRow<config::hero::ItemConfig>(201)->Persistent = true;
    addEntity(config::hero::kFlowControllerEntityId, 2, 202, 0);
    addRow<config::hero::ItemConfig>(202)->Persistent = true;

    auto* items = addRow<config::map::SceneLayoutSchemeRandom>(kRandomItems);
    items->Entity = zeph::xconf::TableConfigs::get<config::hero::EntityConfig>(kBlockEntity);
    items->Level = 1;
    items->ShareMin = 20;
    items->ShareMax = 30;
    items->CountMin = 1;
    items->CountMax = 3;
    auto* reborn = addRow<config::map::SceneLayoutSchemeRandom>(kRandomReborn);
    reborn->Entity = zeph::xconf::TableConfigs::get<config::hero::EntityConfig>(kRebornEntity);
    reborn->Level = 1;
    reborn->ShareMin = reborn->ShareMax = 20;
    reborn->CountMin = reborn->CountMax = 1;
    auto* spec = addRow<config::map::SceneLayoutSchemeSpecified>(kSpecifiedHero);
    spec->Entity = zeph::xconf::TableConfigs::get<config::hero::EntityConfig>(kHeroEntity);
    spec->Level = 1;
    spec->BlockX = spec->BlockY = 50;
    spec->CellX = spec->CellY = 50;

    for (int id : {kSceneId, config::map::kFallbackSceneId}) {
        auto* s = addRow<config::map::SceneInitConfig>(id);
        s->MapPool = id == kSceneId ? 1 : 0;
        s->Weight = 10;
        s->TileMap = TRESK_FIXTURES + "/battle/ground.tmx";
        s->BlockSizeMin = s->BlockSizeMax = 4;
        s->BlocksAcrossMin = s->BlocksAcrossMax = 5;
        s->BlocksDownMin = s->BlocksDownMax = 5;
        s->Layouts = {kRandomItems, kRandomReborn};
    }
}

// A map row (GameOpenConfig) with the given type and parameter JSON.
inline void addMapRow(int id, int mapType, const std::string& params) {
    auto* m = addRow<config::fight::GameOpenConfig>(id);
    m->MapType = mapType;
    m->RoomType = 2;
    m->MapParams = params;
}

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        events_ = std::make_unique<LogicEventSystem>();
        registerContent();
        RandNum::Instance().Initialize(12345, false);
    }
    void TearDown() override {
        if (BattleManager* bm = BattleManager::Instance()) bm->deInit();
        BattleManager::destroyInstance();
        BattleManager::hooks() = BattleWorldHooks{};
        CustomTimer::s_Instance.Clear();
        zeph::xconf::TableConfigs::releaseAllForTesting();
        events_.reset();
    }

    // Lays the scene out (official map of pool 1, 20 x 20 cells on the 40 x 40 ground of 64 px
    // that its ground map file gives) and creates and initialises the world.
    BattleManager* makeWorld(bool needPrepare = false, const SMapInfo& map = SMapInfo()) {
        CBattleSceneManager* scene = CBattleSceneManager::Instance();
        EXPECT_TRUE(scene->InitBattleScene(nullptr, 1, false));
        EXPECT_EQ(scene->bgWidth, 40 * 64);
        BattleManager::InitData d;
        d.needPrepare = needPrepare;
        d.mapInfo = &map;
        BattleManager* bm = BattleManager::create(d);
        bm->init();
        return bm;
    }

    Entity* addHero(BattleManager* bm, int camp, b2Vec2 pos, int level = 1) {
        Entity::DataForInit d;
        d.configId = kHeroEntity;
        d.position = pos;
        d.level = level;
        d.camp = camp;
        return bm->createEntity(d);
    }

    std::unique_ptr<LogicEventSystem> events_;
};

}  // namespace battletest
