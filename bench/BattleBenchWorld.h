/*
 * Fills the config tables with rows built in memory and runs a BattleManager on them. The calls go
 * in order: addWorldRows, startWorld, addHero as often as needed, then stopWorld. The tables, the
 * scene manager, the random numbers and the timer are shared by the whole process, so one world
 * runs at a time. stopWorld releases the rows as well, so the next world needs addWorldRows again.
 */
#pragma once

// The world both battle benchmarks start from: a hero row, scenes, buffs, conditions and two
// circle selectors (whole map, and radius 400 filtered by camp), a laid-out 40 x 40 scene.

#include <memory>

#include "mapinfo/SMapInfo.h"
#include "battle/match/BattleManager.h"
#include "battle/match/CustomTimer.h"
#include "battle/model/CBattleSceneManager.h"
#include "battle/model/RandNum.h"
#include "config/TableConfigs.h"
#include "config/hero/EntityRecords.h"
#include "config/map/MapRecords.h"
#include "config/skill/BuffRecords.h"
#include "config/skill/ConditionRecords.h"
#include "config/skill/SkillRecords.h"

namespace battlebench {

using zeph::xconf::TableConfigs;

// Id is set before registerConf, which is handed no id of its own. Callers fill the other fields
// through the returned pointer, after the row is in the table.
template <class T>
T* row(int id) {
    auto* r = new T();
    r->Id = id;
    TableConfigs::registerConf(T::runtime_typeid(), r);
    return r;
}

constexpr int kHero = 1001;

inline void addWorldRows() {
    auto* e = row<config::hero::EntityConfig>(kHero);
    e->EntityType = 1;
    e->ConfigId = 100;
    e->Layer = 3;
    auto* h = row<config::hero::HeroConfig>(100);
    h->MaxBlood = 1000;
    h->Collidable = h->BodyActive = true;
    h->Collision = std::make_unique<config::hero::CollisionConfig>();
    h->Collision->Shape = 1;
    h->Collision->Circle = std::make_unique<config::hero::CircleCollision>();
    h->Collision->Circle->Radius = 40;
    for (int id : {1090, config::map::kFallbackSceneId}) {
        auto* s = row<config::map::SceneInitConfig>(id);
        s->MapPool = id == 1090 ? 1 : 0;
        s->Weight = 10;
        // Each minimum equals its maximum, so these sizes leave nothing to the random numbers.
        s->BlockSizeMin = s->BlockSizeMax = 4;
        s->BlocksAcrossMin = s->BlocksAcrossMax = 5;
        s->BlocksDownMin = s->BlocksDownMax = 5;
    }
    for (int s = 1; s <= 9; ++s) row<config::skill::InsideBuffConfig>(s * 10000 + 61)->StateType = s;
    for (int b = 1; b <= 10; ++b) row<config::skill::BuffConfig>(b * 10000)->Teams = {b};
    auto* camp = row<config::skill::ConditionCamp>(1001);
    camp->Contain = 4;
    camp->Relation = 1;
    for (int b = 1; b <= 8; ++b) {
        // Row b * 1000 + 2 asks about buff b * 10000: row 2002 names 20000.
        auto* c = row<config::skill::ConditionBuff>(b * 1000 + 2);
        c->Contain = 1;
        c->StateId = b * 10000;
    }
    row<config::skill::ConditionPack>(9009)->Conditions = {1001, 1002, 2002};
    auto* whole = row<config::skill::SelectCircle>(1005);
    whole->Direction = 1;
    whole->Radius = std::make_unique<config::skill::CircleParameters>();
    // In hundredths, as 40000 below is the radius of 400: this one is 10000, beyond the 2560 a
    // side set in startWorld.
    whole->Radius->Base = 1000000;
    auto* local = row<config::skill::SelectCircle>(2005);
    local->Direction = 1;
    local->Radius = std::make_unique<config::skill::CircleParameters>();
    local->Radius->Base = 40000;
    local->Filters = {1001};
}

// Lays out the scene and starts a world on `map`, after the rows are in.
inline BattleManager* startWorld(SMapInfo& map) {
    RandNum::Instance().Initialize(99, false);
    CBattleSceneManager::Instance()->InitBattleScene(nullptr, 1, false);
    CBattleSceneManager::Instance()->setBackgroundSize(40 * 64, 40 * 64);
    BattleManager::InitData d;
    d.mapInfo = &map;
    BattleManager* bm = BattleManager::create(d);
    bm->init();
    return bm;
}

// The rows go last, after the manager that was started on them. `bm` must not be used afterwards.
inline void stopWorld(BattleManager* bm) {
    bm->deInit();
    BattleManager::destroyInstance();
    CustomTimer::s_Instance.Clear();
    TableConfigs::releaseAllForTesting();
}

inline Entity* addHero(BattleManager* bm, int camp, float x, float y) {
    Entity::DataForInit d;
    d.configId = kHero;
    d.position = b2Vec2(x, y);
    d.camp = camp;
    return bm->createEntity(d);
}

}  // namespace battlebench
