#pragma once

// The records a city visit reads, for the tests, the fuzz target and the benchmark: the scene
// record that gives the bounds and the city's entity record with the hero it names.

#include <memory>
#include <string>

#include "GameCity/Manager/CityManager.h"
#include "config/TableConfigs.h"
#include "config/hero/EntityRecords.h"
#include "config/map/MapRecords.h"
#include "config/resource/ResourceRecords.h"

namespace citytest {

template <class T>
T* addRecord(int id) {
    auto* r = new T();
    r->Id = id;
    zeph::xconf::TableConfigs::registerConf(T::runtime_typeid(), r);
    return r;
}

// Blocks of `blockSize` units of 64 pixels: the default scene is 5120 x 5120 pixels.
inline void addCityScene(int blockSize = 8, int across = 10, int down = 10) {
    auto* scene = addRecord<config::map::SceneInitConfig>(CityManager::kCitySceneId);
    scene->BlockSizeMax = blockSize;
    scene->BlocksAcrossMax = across;
    scene->BlocksDownMax = down;
}

// The city's entity record and the hero it names, with a 2D body and a shadow.
inline config::hero::HeroConfig* addCityHero(const std::string& bodyPath = "Hero/h1/h1.ExportJson") {
    auto* res = addRecord<config::resource::HeroResourceConfig>(700);
    res->BodyPath = bodyPath;
    res->SecondBodyPath = "Hero/h1/h1_b.ExportJson";
    res->RightHandResource = "Weapon/w1.c3b";
    res->LeftHandResource = "Weapon/w2.c3b";
    auto* hero = addRecord<config::hero::HeroConfig>(100);
    hero->Resource = res;
    hero->BodyScale = 120;
    hero->AnimDirCount = 5;
    hero->Shade = std::make_unique<config::hero::ShadeConfig>();
    hero->Shade->Enabled = true;
    hero->Shade->BodyOffset = 40;
    hero->Shade->Scale = 90;
    auto* entity = addRecord<config::hero::EntityConfig>(CityManager::kCityEntityId);
    entity->EntityType = 1;
    entity->ConfigId = 100;
    entity->Layer = 3;
    return hero;
}

}  // namespace citytest
