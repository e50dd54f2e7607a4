// Feeds arbitrary bytes to the battle's readers of outside input: a downloaded workshop level
// (laid out, then a world initialised on it and stepped), map parameters as JSON and as
// data-editor level data, custom shape texts, the ground map header and the born-point
// removal text of a skill event. The first byte chooses the reader.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "mapinfo/GroundMapHeader.h"
#include "mapinfo/ParseValueMgr.h"
#include "mapinfo/SMapInfo.h"
#include "battle/match/BattleManager.h"
#include "battle/match/CustomTimer.h"
#include "battle/model/CBattleSceneManager.h"
#include "battle/model/RandNum.h"
#include "config/TableConfigs.h"
#include "config/hero/EntityRecords.h"
#include "config/map/MapRecords.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "config/skill/SkillValues.h"
#include "events/LogicEventSystem.h"
#include "fuzz/BattleFuzzWorld.h"
#include "fuzz/FuzzSupport.h"
#include "mapeditor/mapeditor.pb.h"

namespace {

// Makes a row, sets its id and registers it under the row type's runtime id. The pointer returned
// is the registered object itself, so callers fill in the other fields afterwards.
template <class T>
T* addRow(int id) {
    auto* r = new T();
    r->Id = id;
    zeph::xconf::TableConfigs::registerConf(T::runtime_typeid(), r);
    return r;
}

// Joins two rows: the editor id leads to the entity id, and the entity's ConfigId names its detail
// row. With (1001, 1, 100, 3, 1), editor id 1 leads to entity 1001, whose hero row is 100.
void addEntity(int id, int type, int configId, int layer, int editorId) {
    auto* e = addRow<config::hero::EntityConfig>(id);
    e->EntityType = type;
    e->ConfigId = configId;
    e->Layer = layer;
    addRow<config::mapeditor::MapEditorEntityConfig>(editorId)->EntityId = id;
}

// Workshop entity ids 1..5: a hero, a static block, a birth place, an item of a bad layer,
// an entity with no rows behind it.
void registerContent() {
    // The static's initialiser runs once per process, so later inputs reuse these rows instead of
    // registering them again.
    static const bool done = [] {
        addEntity(1001, 1, 100, 3, 1);
        auto* hero = addRow<config::hero::HeroConfig>(100);
        hero->Collidable = hero->BodyActive = true;
        hero->Collision = std::make_unique<config::hero::CollisionConfig>();
        hero->Collision->Shape = 1;
        addEntity(1002, 2, 200, 1, 2);
        auto* block = addRow<config::hero::ItemConfig>(200);
        block->StaticBody = true;
        block->Collision = std::make_unique<config::hero::CollisionConfig>();
        block->Collision->Shape = 2;
        block->Collision->Rect = std::make_unique<config::hero::RectCollision>();
        block->Collision->Rect->Width = block->Collision->Rect->Height = 64;
        addEntity(1003, 32, 300, 0, 3);
        addRow<config::hero::RebornPointConfig>(300);
        // Shares item row 200 with entity 1002; only the ids and the layer differ.
        addEntity(1004, 2, 200, 12, 4);
        addRow<config::mapeditor::MapEditorEntityConfig>(5)->EntityId = 424242;
        addEntity(config::hero::kFlowControllerEntityId, 2, 201, 0, 6);
        addRow<config::hero::ItemConfig>(201);
        auto* s = addRow<config::map::SceneInitConfig>(config::map::kFallbackSceneId);
        // Equal minimum and maximum leave one value in each range, so the scene's size does not
        // vary between inputs.
        s->BlockSizeMin = s->BlockSizeMax = 3;
        s->BlocksAcrossMin = s->BlocksAcrossMax = 4;
        s->BlocksDownMin = s->BlocksDownMax = 4;
        return true;
    }();
    (void)done;
}

// Bytes that do not parse as a level end here, before any battle object is touched. A parsed level
// goes on to the layout, and a world is built only if the layout accepts it.
void runWorkshopLevel(const std::string& bytes) {
    pto::mapeditor::MapEditorLevelData level;
    if (!level.ParseFromString(bytes)) return;
    static LogicEventSystem events;
    CBattleSceneManager* scene = CBattleSceneManager::Instance();
    // The same arguments before each layout keep one input's random draws from depending on those
    // of earlier inputs.
    RandNum::Instance().Initialize(7, false);
    if (scene->InitBattleScene(level)) {
        // The manager's init data points at this local, so init, the frames and deInit all stay
        // inside its block.
        SMapInfo custom(std::string(), false);
        BattleManager::InitData d;
        d.mapInfo = &custom;
        BattleManager* bm = BattleManager::create(d);
        bm->init();
        battlefuzz::checkTreeOrder(bm);
        for (int i = 0; i < 3; ++i) bm->updateSingleFrame();
        battlefuzz::expectTreeWalkAnswers(bm);
        bm->deInit();
    }
    // Runs for a refused layout too, so that neither the manager nor its timers reach the next
    // input.
    BattleManager::destroyInstance();
    CustomTimer::s_Instance.Clear();
}

// Sets up a birth point and a hero first, so that the removal text has a world to act on.
// registerContent must have run, since point 300 and entity 1001 are its rows.
void runBornPointText(const std::string& text) {
    static LogicEventSystem events;
    BattleManager::InitData d;
    BattleManager* bm = BattleManager::create(d);
    bm->init();
    battlefuzz::checkTreeOrder(bm);
    bm->createRebornPoint(300, 0, b2Vec2(10, 10));
    Entity::DataForInit e;
    e.configId = 1001;
    e.camp = 1;
    // Without a hero there is no key to put in the event, so the event is skipped, but the
    // teardown below still runs.
    if (Entity* h = bm->createEntity(e)) {
        EntityFunctionEventArgs a;
        a.entityKey = h->getKey();
        a.eventId = 1030;
        a.param = text;
        bm->onActionRemoveBornPoint(a);
        // Draws a birth place from whatever the removal text has left.
        bm->GetRandomBirthPlace(-1);
    }
    battlefuzz::expectTreeWalkAnswers(bm);
    bm->deInit();
    BattleManager::destroyInstance();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLogs();
    // An empty input has no choosing byte, and size - 1 would wrap round below.
    if (size < 1 || size > (1u << 16)) return 0;
    registerContent();
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    // The remainder gives every byte value a reader: 7 picks case 1, for example.
    switch (data[0] % 6) {
        case 0: runWorkshopLevel(rest); break;
        case 1: {
            ParseValueMgr m;
            m.init(rest, true);
            m.init(rest, false);
            // Asks for each parsed name again in indexed form, so a value called "a" is looked up
            // as "a[2]".
            for (const auto& [name, v] : m.values()) {
                auto pv = std::make_unique<config::skill::ParseValue>();
                pv->Kind = 2;
                pv->Value = name + "[2]";
                m.GetParseValue(pv.get(), 1);
                (void)v;
            }
            break;
        }
        case 2: {
            SMapInfo info(rest, false);
            (void)info.GetMapType();
            (void)info.GetReviveType();
            break;
        }
        case 3: {
            std::vector<b2PolygonShape> shapes;
            CustomShapeUtils::GenPolygonsForCustomShape(rest, 0.5f, shapes);
            break;
        }
        case 4: (void)ParseGroundMapSize(rest, "fuzz"); break;
        case 5: runBornPointText(rest); break;
    }
    return 0;
}
