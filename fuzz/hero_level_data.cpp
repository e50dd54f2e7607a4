// A peer's saved level record (and brought equipment) loaded into heroes of a small world,
// with and without clamping, then stepped, exported and cloned; the rest of the input is a
// mist and a border command.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "mapinfo/SMapInfo.h"
#include "battle/match/BattleManager.h"
#include "battle/match/CustomTimer.h"
#include "battle/model/CBattleSceneManager.h"
#include "battle/model/Hero.h"
#include "battle/model/RandNum.h"
#include "config/TableConfigs.h"
#include "config/hero/EntityRecords.h"
#include "config/hero/RandomSkillRecords.h"
#include "config/map/MapRecords.h"
#include "config/skill/BuffRecords.h"
#include "config/skill/FunctionRecords.h"
#include "config/skill/SkillRecords.h"
#include "equip/equip.pb.h"
#include "events/LogicEventSystem.h"
#include "fuzz/BattleFuzzWorld.h"
#include "fuzz/FuzzSupport.h"
#include "room2/room2.pb.h"

namespace {

using zeph::xconf::TableConfigs;

// Makes a record, sets its id and registers it under its own type. The id goes in before
// registerConf, which is given no separate id, and callers fill the other fields afterwards
// through the returned pointer.
template <class T>
T* row(int id) {
    auto* r = new T();
    r->Id = id;
    TableConfigs::registerConf(T::runtime_typeid(), r);
    return r;
}

// Runs for each input, because the tables are released at the end of the run.
void makeRows() {
    // Both entities share hero config 100; 1004 is the one the summon row below names.
    for (int id : {1001, 1004}) {
        auto* e = row<config::hero::EntityConfig>(id);
        e->EntityType = id == 1001 ? 1 : 128;
        e->ConfigId = 100;
        e->Layer = 3;
    }
    // Gives ids 100 and 10100, with 1000 and 2000 blood. Only the first level has a level-up cost;
    // the second has 0.
    for (int level = 1; level <= 2; ++level) {
        auto* h = row<config::hero::HeroConfig>(100 + (level - 1) * 10000);
        h->MaxBlood = 1000 * level;
        h->MaxEnergy = 100;
        h->LevelUpExp = level == 1 ? 40 : 0;
        h->Collision = std::make_unique<config::hero::CollisionConfig>();
        h->Collision->Shape = 1;
        h->Collidable = h->BodyActive = true;
    }
    auto* scene = row<config::map::SceneInitConfig>(config::map::kFallbackSceneId);
    scene->Weight = 1;
    scene->BlockSizeMin = scene->BlockSizeMax = 4;
    scene->BlocksAcrossMin = scene->BlocksAcrossMax = 3;
    scene->BlocksDownMin = scene->BlocksDownMax = 3;
    for (int k = 1; k <= 9; ++k) row<config::skill::InsideBuffConfig>(k * 10000 + 61)->StateType = k;
    row<config::skill::BuffConfig>(Hero::kBringAttributeSet);
    auto* summon = row<config::skill::FunctionSummon>(40072);
    summon->Place = 1;
    summon->EntityId = 1004;
    summon->Camp = -1;
    summon->Follow = std::make_unique<config::skill::FunctionSummon::FollowConfig>();
    summon->Follow->Enabled = true;
    // Skills 500020, 510020 and 520020 pair with plans 910, 10910 and 20910.
    for (int i = 0; i < 3; ++i) {
        auto* s = row<config::skill::HeroSkillConfig>(500020 + i * 10000);
        auto* p = row<config::hero::EntityRandomSkillPlans>(910 + i * 10000);
        p->Skill = s;
        p->Weight = std::make_unique<config::skill::ParseValue>();
        p->Weight->Kind = 1;
        p->Weight->Value = "5";
        p->ChangePlans = {1};
    }
    auto* c = row<config::hero::EntityRandomSkillChangePlans>(1);
    c->Operation = std::make_unique<config::skill::Operation2>();
    c->Operation->Symbol = 3;
    auto* r = row<config::hero::EntityRandomSkill>(900);
    // Looked up by id, so the loop above must already have registered plan 910.
    r->FirstPlan = TableConfigs::get<config::hero::EntityRandomSkillPlans>(910);
    r->PlanCount = 3;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLogs();
    if (size < 2 || size > 8192) return 0;
    // Splits the bytes after the first in proportion to data[0]. With size 101, 0 gives cut 1 and
    // an empty level record, while 255 gives 255 * 100 / 256 = 99, so cut 100. The cut stays below
    // size, so the rest has at least one byte.
    const size_t cut = 1 + (static_cast<size_t>(data[0]) * (size - 1)) / 256;
    pto::room2::LevelSaveData saved;
    // A failed parse can leave fields half filled, so the record is emptied and the run goes on
    // with it.
    if (!saved.ParseFromArray(data + 1, static_cast<int>(cut - 1))) saved.Clear();
    pto::equip::SPVEBringInfo bring;
    // Used twice: as the brought equipment here and as the command text further down.
    const std::string rest(reinterpret_cast<const char*>(data + cut), size - cut);
    if (!bring.ParseFromString(rest)) bring.Clear();

    auto events = std::make_unique<LogicEventSystem>();
    makeRows();
    // The seed depends on the input's size alone, so replaying an input repeats it.
    RandNum::Instance().Initialize(static_cast<int>(size) + 1, false);
    CBattleSceneManager::Instance()->InitBattleScene(nullptr, 1, false);
    CBattleSceneManager::Instance()->setBackgroundSize(20 * 64, 20 * 64);
    SMapInfo map;
    BattleManager::InitData init;
    init.mapInfo = &map;
    BattleManager* bm = BattleManager::create(init);
    bm->init();
    battlefuzz::checkTreeOrder(bm);
    row<config::hero::MistConfig>(70);
    row<config::hero::MoveEdgeConfig>(71);
    bm->createMist(70, 1);
    bm->createMoveEdge(71, 1);
    HeroPlayerRecord record;
    // The hook holds a reference to a local, so it must be reset before this function returns.
    Hero::hooks().playerRecord = [&record](int) { return &record; };

    Entity::DataForInit d;
    d.configId = 1001;
    d.position = b2Vec2(300.0f, 300.0f);
    auto* clamped = static_cast<Hero*>(bm->createEntity(d));
    // Set only after the first hero is created, so that one starts without saved data and gets it
    // from the import calls below.
    d.levelSaveData = &saved;
    d.bringInfo = &bring;
    d.position = b2Vec2(600.0f, 600.0f);
    auto* loaded = static_cast<Hero*>(bm->createEntity(d));
    if (clamped && loaded) {
        clamped->ImportWithLevelData(&saved);
        clamped->ImportWithBringData(&bring);
        loaded->ImportPVEData(&record, d);
        EntityFunctionEventArgs cmd;
        cmd.entityKey = loaded->getKey();
        cmd.eventId = 1000;
        cmd.param = rest;
        events->EntityFunctionLogic.FireEvent(cmd, true);
        cmd.eventId = 1010;
        events->EntityFunctionLogic.FireEvent(cmd, true);
        for (int f = 0; f < 20; ++f) bm->updateSingleFrame();
        pto::room2::LevelSaveData out;
        // Found again by key, since the frames just run may have removed the hero and left the
        // earlier pointer stale.
        if (Entity* e = bm->findEntityByKey(loaded->getKey())) static_cast<Hero*>(e)->ExportAsLevelData(&out);
        Hero copy;
        if (Entity* e = bm->findEntityByKey(clamped->getKey())) static_cast<Hero*>(e)->clone(&copy);
        copy.deInit();
    }
    // Drops the lambda that refers to record.
    Hero::hooks() = HeroHooks{};
    battlefuzz::expectTreeWalkAnswers(bm);
    bm->deInit();
    BattleManager::destroyInstance();
    CustomTimer::s_Instance.Clear();
    // Released after the manager is gone, so the rows stay in place while its entities are torn
    // down.
    TableConfigs::releaseAllForTesting();
    return 0;
}
