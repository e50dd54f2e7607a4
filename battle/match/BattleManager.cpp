/*
 * Holds and steps one battle's world: entities and custom objects by key, the physics, the match
 * states and the count-down. create makes the world and sets the single instance, init must follow
 * before the first frame, and deInit takes apart what init and the frames built. updateSingleFrame
 * drives the rest in a fixed order, because clients that draw the same random numbers in the same
 * order reach the same world. Entities and custom objects take keys from one counter, and
 * entityMap is appended in key order so that it can be searched by halving. Removed entities wait
 * in the graveyard, so pointers held within a frame stay valid. Rules for players, camps and AI
 * are reached through hooks that may be absent.
 */
#include "battle/match/BattleManager.h"
#include "engine/base/DoorKeyRing.h"
#include "util/Neighbour.h"

#include <algorithm>
#include <climits>

#include "mapinfo/ParseValueMgr.h"
#include "battle/match/CustomTimer.h"
#include "battle/model/CBattleSceneManager.h"
#include "battle/model/CBuff.h"
#include "battle/model/CConditionManager.h"
#include "battle/model/CSelectTarget.h"
#include "battle/model/RandNum.h"
#include "battle/model/b2MathUtils.h"
#include "config/Role/RewardRecords.h"
#include "config/TableConfigs.h"
#include "config/ai/AIRecords.h"
#include "config/common/CommonRecords.h"
#include "config/hero/EntityRecords.h"
#include "config/skill/BuffRecords.h"
#include "battle/model/CFunction.h"
#include "battle/model/CMist.h"
#include "battle/model/CMushroom.h"
#include "battle/model/CSkill.h"
#include "config/skill/FunctionRecords.h"
#include "config/skill/SkillRecords.h"
#include "engine/base/Log.h"
#include "room/room.pb.h"
#include "util/JsonValue.h"
#include "util/SaturatingCast.h"

using zeph::xconf::TableConfigs;
using korvo_util::saturatingToInt;

// Set by create as soon as the world is constructed, and cleared by the destructor when it still
// names the world being freed.
BattleManager* BattleManager::s_pBattleManager = nullptr;
korvoContactListener BattleManager::s_listener;
BattleWorldHooks BattleManager::s_hooks;
// The variable's value is not read; it exists so that its initialiser runs at start-up.
[[maybe_unused]] static const bool g_hooksSeen = korvo_util::Slots<BattleWorldHooks>::declareAt(&BattleManager::hooks);

namespace {

// Given to the previous demon king when the crown is handed out anew; kDemonGainSkill then goes to
// the new one.
constexpr int kDemonLoseSkill = 424060020;
constexpr int kDemonGainSkill = 6700020;
constexpr int kPrepareMarkSkill = 400100020;
constexpr int kPrepareEndSkill = 400110020;
// In frames, compared strictly: a camp queued in frame 100 is removed in frame 176 at the
// earliest, the first for which 100 + 75 is less than the frame count.
constexpr int kCampRemovalDelay = 75;
// Frames a count-down must run before it counts as a break; onReadyToCountDown adds the same 55 to
// the length, so the two must change together.
constexpr int kCountDownCountIn = 55;

// A kind's row at a level, 10000 ids past the level below; none for a level whose id would
// leave the id range (a level from saved data or a frame can be anything).
template <class Row>
const Row* levelRow(int uid, int level) {
    // Computed in 64 bits so that a huge level cannot overflow before the range test. For uid 190
    // and level 3 the id is 190 + 2 * 10000 = 20190.
    const int64_t id = static_cast<int64_t>(uid) + (static_cast<int64_t>(level) - 1) * 10000;
    return id >= INT32_MIN && id <= INT32_MAX ? TableConfigs::get<Row>(static_cast<int>(id)) : nullptr;
}

template <class Table>
int largestIdBand() {
    // The table is ordered by id, so its last row has the largest: an id of 1230190 gives band
    // 123. An empty table also gives 0, the same as a table with band 0 alone.
    const auto& t = TableConfigs::getTableConf_internal(Table::runtime_typeid());
    return t.empty() ? 0 : t.rbegin()->first / 10000;
}
}  // namespace

// Box2D calls this inside world->Step, while the world is locked, so ProcessContact must not
// create or destroy bodies. Both entities get the same normal, not turned round for the second.
void korvoContactListener::BeginContact(b2Contact* contact) {
    auto entityOf = [](b2Fixture* f) {
        // Bodies made by addEdge keep the default user data of 0, so a wall comes out as null here
        // and only the entity that hit it bounces.
        return f ? reinterpret_cast<Entity*>(f->GetBody()->GetUserData().pointer) : nullptr;
    };
    Entity* a = entityOf(contact->GetFixtureA());
    Entity* b = entityOf(contact->GetFixtureB());
    const b2Vec2 normal = contact->GetManifold()->localNormal;
    if (a && a->bounceOnContact()) a->ProcessContact(normal);
    if (b && b->bounceOnContact()) b->ProcessContact(normal);
}

namespace {
// The key table and the entity list's storage of the last world freed, the table's slots all
// empty again: the next world takes them rather than making them anew (and the heap is not
// asked to merge and take back blocks that large at every battle's end). Never destroyed, so
// a world freed at exit still finds them.
struct SpareStorage {
    std::unique_ptr<BattleManager::KeyEntity[]> keySlots;
    std::vector<BattleManager::KeyEntity> entityMap;
};
SpareStorage& spareStorage() {
    static auto* spare = new SpareStorage();
    return *spare;
}
}  // namespace

// A spare entity list arrives empty but with its storage, which makes the reserve cheap; a spare
// key table arrives with its slots already cleared by the destructor.
BattleManager::BattleManager() : aiInfoList(std::make_unique<std::vector<pto::room::AIInfo>>()) {
    SpareStorage& spare = spareStorage();
    entityMap.swap(spare.entityMap);
    entityMap.reserve(5000);
    if (spare.keySlots) {
        keySlots = std::move(spare.keySlots);
    } else {
        keySlots.reset(new KeyEntity[kKeySlots]);
        // A slot counts as free when its entity is null, which is what addToEntityMap tests, so a
        // new table has to be filled before its first use.
        std::fill(keySlots.get(), keySlots.get() + kKeySlots, KeyEntity{0, nullptr});
    }
    characterMap.reserve(100);
}

// Frees what is left without calling deInit on the entities or firing destroy events; a caller
// that needs those runs BattleManager::deInit first. characterMap points at the same entities and
// so frees nothing.
BattleManager::~BattleManager() {
    // The test keeps the destruction of some other world from clearing the pointer to the current
    // one.
    if (s_pBattleManager == this) s_pBattleManager = nullptr;
    // Entities left (a world never initialised or not torn down) go with it.
    for (Entity* e : graveyard) delete e;
    if (!graveyard.empty()) NoteEntitiesFreed();
    for (auto& ke : entityMap) {
        ke.entity->releaseSkills();  // the pools go with the skill cache below
        delete ke.entity;
        clearKeySlot(ke.key);
    }
    NoteEntitiesFreed();
    delete conditionManager;
    // Only entries take slots: with theirs cleared the table is empty, as a new one.
    SpareStorage& spare = spareStorage();
    // One spare is kept. If there is one already, this world's table is freed with its unique_ptr.
    if (!spare.keySlots) spare.keySlots = std::move(keySlots);
    // A capacity of 0 means that no spare list is stored. The list is cleared before the swap
    // because its entries point at entities deleted above.
    if (spare.entityMap.capacity() == 0) {
        entityMap.clear();
        spare.entityMap.swap(entityMap);
    }
}

// Returns a world that has its match data but no physics or entities yet: until init runs,
// updateSingleFrame logs and skips. The caller frees it through destroyInstance or by creating the
// next world.
BattleManager* BattleManager::create(const InitData& data) {
    if (s_pBattleManager) {
        engine::log("battle: a world is created while another lives; the old one is deleted");
        delete s_pBattleManager;
    }
    auto* bm = new BattleManager();
    // Set before the map data is read and the first state event is fired, so code reached from
    // there finds this world as the instance.
    s_pBattleManager = bm;
    // Per-camp map parameters read for an entity take the entry of its camp.
    setEntityCampReader([](const Entity* e) { return e->getCamp(); });
    bm->isSingleGame = data.isSingleGame;
    bm->isExerciseMode = data.isExerciseMode;
    bm->hasAI = data.hasAI;
    bm->roomFightLevel = data.roomFightLevel;
    bm->setRoomFightLevel(data.roomFightLevel);
    // Exercise mode, or a match without preparation, starts running at once. The choice also
    // decides whether initPhysics builds the waiting area and where GetRandomBirthPlace puts
    // heroes.
    bm->matchState = (bm->isExerciseMode || !data.needPrepare) ? kRunning : kWaitPrepare;
    if (data.mapInfo) bm->mapInfo.SetMapInfo(*data.mapInfo);
    // Has to come after SetMapInfo, which supplies the score.
    bm->demonScore = bm->mapInfo.GetDemonScore();  // read by every frame step
    bm->fireMatchState();
    return bm;
}

// The world goes first, so the mushroom and scene managers still exist while its entities are
// being deleted.
void BattleManager::destroyInstance() {
    delete s_pBattleManager;
    s_pBattleManager = nullptr;
    CMushroomMgr::destroyInstance();
    CBattleSceneManager::destroyInstance();
}

// Both ends of a row's range are inclusive. Where ranges overlap the last row walked wins, and a
// level outside every range leaves rankAIConfig as it was.
void BattleManager::setRoomFightLevel(int level) {
    roomFightLevel = level;
    for (const auto& [id, conf] : TableConfigs::getTableConf_internal(config::ai::RankAIMatchConfig::runtime_typeid())) {
        const auto* r = static_cast<const config::ai::RankAIMatchConfig*>(conf);
        if (r->MinFightLevel <= roomFightLevel && roomFightLevel <= r->MaxFightLevel) rankAIConfig = r->Random;
    }
}

std::vector<pto::room::AIInfo>& BattleManager::getAIInfoList() { return *aiInfoList; }

void BattleManager::fireMatchState() {
    MatchStateArgs a;
    a.state = matchState;
    if (auto* es = events()) es->MatchStateChange.FireEvent(a, true);
}

// The result is false in every case, so a caller can refuse a cast and return in one statement.
// The log line is written only when firstRefusal reports true, which keeps a flood of casts from
// flooding the log.
bool BattleManager::refuseDelayedCast() {
    if (delayedCasts_.firstRefusal())
        engine::log("BattleManager: more than %d delayed casts in frame %d; the rest refused", kMaxDelayedCastsPerFrame,
                    delayedCasts_.frame());
    return false;
}

// ---------------------------------------------------------------- lifecycle

void BattleManager::init() {
    // The order of these steps matters. Counters and keys are reset before anything takes a key,
    // the caches are built before the first entity exists, and each step that draws random numbers
    // has its fixed place in the sequence.
    frameDelta = kFrameDelta;
    nextKey = 0;
    logicTime = 0.0f;
    frameCount = 0;
    usedNicknameIds.clear();
    aiMakeUpIndex = 0;
    firstBloodPending = true;
    aiMakeUpDone = false;
    pendingCampRemovals.clear();
    roomEntryClosed = false;
    aiMakeUpStarted = false;
    // Reset before initPhysics, which stores the real key when the match starts with a preparation
    // phase.
    prepareEntityKey = -1;
    demonKingKey = topScorerKey = -1;
    initSkillChche();
    initFunctionChche();
    initConditionMgr();
    int variant = 0;
    // The upper bound is exclusive, so the draw gives 0 to 5. As 5 is folded into 4, variant 4
    // comes up twice as often as each of the others.
    RandNum::Instance().__NextInt(rand_mark::kWorldInit, 0, 6, &variant);
    randomVariant = variant == 5 ? 4 : variant;
    initPhysics();
    CMushroomMgr::Instance()->Init();
    initScoreLevelConfig();
    initMapInfo();
    if (mapInfo.kind == SMapInfo::kCustom || mapInfo.kind == SMapInfo::kMapFile || mapInfo.GetMapType() == 7)
        initFlowController();
    initRankingAndEndCondition();
    initRegisterEvent();
    // Read once here; GetRandomBirthPlace then tests the flag at each request while the match is
    // running.
    bornFromOnePoint = mapInfo.GetInt("V_I_Bool_BornFromOnePoint") != 0;
    if (const int mist = mapInfo.GetInt("V_I_Dark_Fog"); mist != 0) createMist(mist, 1);
    if (const int border = mapInfo.GetInt("V_I_Move_Border"); border != 0) createMoveEdge(border, 1);
    // Three-valued: 1 turns automatic revival on, -1 turns it off, and 0 leaves the present
    // setting alone.
    if (const int revive = mapInfo.GetInt("V_I_Bool_ReviveAuto"); revive != 0) autoRevive = revive > 0;
}

// Takes over the room's data once the world exists. A null message is allowed and means that no
// heroes are created here.
void BattleManager::enterBattle(const pto::room::SEnterBattle* msg, std::vector<pto::room::AIInfo>& aiInfos, int mt,
                                int rt, int diff) {
    roomType = rt;
    mapType = mt;
    difficulty = diff;
    // A swap rather than a copy: the caller's list is left holding what this world had before.
    aiInfoList->swap(aiInfos);
    if (hooks().initAIInfo) hooks().initAIInfo();
    if (!msg) return;
    // At most three heroes a side are taken, however many the message lists. Team 1 comes first,
    // which fixes the order of keys and birth-place draws.
    for (int i = 0; i < std::min(3, msg->team1_size()); ++i) createHeroForSingleGame(msg->team1(i), 1);
    for (int i = 0; i < std::min(3, msg->team2_size()); ++i) createHeroForSingleGame(msg->team2(i), 2);
}

// Undoes init in an order that respects ownership: callbacks, entities, physics world, then the
// caches. The object itself survives.
void BattleManager::deInit() {
    // First, so that events fired while the entities are taken down no longer reach this object.
    deInitRegisterEvent();
    CustomTimer::s_Instance.FreezeTimer();
    destroyAllEntity();
    destroyAllCustomEntity();
    nextKey = 0;
    CustomTimer::s_Instance.Clear();
    CMushroomMgr::Instance()->Deinit();
    for (Entity* e : graveyard) delete e;
    if (!graveyard.empty()) NoteEntitiesFreed();
    graveyard.clear();
    // A b2World frees its bodies along with itself, so entities, including those in the graveyard,
    // have to be gone before it.
    world.reset();
    treeOrder_.changed();
    usedNicknameIds.clear();
    aiMakeUpDone = false;
    hasAI = true;
    // The caches go after the entities, whose skills have their pools in the skill cache.
    deInitFunctionChche();
    deInitSkillChche();
    deInitConditionMgr();
}

// Works in two passes: every entity is told to deInit while the others still exist, and only then
// are they deleted, so a deInit can look up its neighbours.
void BattleManager::destroyAllEntity() {
    // The walk uses a copy because a deInit may add or remove entries. The deletion below goes
    // over the live list, so entities created meanwhile are freed as well.
    const std::vector<KeyEntity> copy = entityMap;
    for (const KeyEntity& ke : copy) ke.entity->deInit();
    // Only entries take slots: clearing theirs clears the table without a pass over all of it.
    for (KeyEntity& ke : entityMap) {
        clearKeySlot(ke.key);
        delete ke.entity;
    }
    NoteEntitiesFreed();
    entityMap.clear();
    // With the table empty no key is displaced, so the count starts again from 0.
    displacedKeys = 0;
    characterMap.clear();
}

// The loop stands on an entry of the map during each deInit, so an object must not remove itself
// from the map there.
void BattleManager::destroyAllCustomEntity() {
    for (auto& [key, obj] : customObjectMap) obj->deInit();
    customObjectMap.clear();
}

// Each callback captures this object and is registered under its address, so deInitRegisterEvent
// has to run before the object is freed. The casts rely on an event being fired with its own
// argument type.
void BattleManager::initRegisterEvent() {
    LogicEventSystem* es = events();
    if (!es) return;
    es->EntityFunctionLogic.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs& a) {
        onEntityLogicFunctionEvent(static_cast<const EntityFunctionEventArgs&>(a));
        return true;
    });
    es->HeroScoreChange.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs& a) {
        onHeroScoreChange(static_cast<const HeroScoreChangeEventArgs&>(a));
        return true;
    });
    es->ReadyToCountDown->RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs&) {
        onReadyToCountDown();
        return true;
    });
    es->StopCountDown->RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs&) {
        onStopCountDown();
        return true;
    });
}

void BattleManager::deInitRegisterEvent() {
    LogicEventSystem* es = events();
    if (!es) return;
    es->EntityFunctionLogic.UnRegisterCallback(engine::doors::key(), this);
    es->HeroScoreChange.UnRegisterCallback(engine::doors::key(), this);
    es->ReadyToCountDown->UnRegisterCallback(engine::doors::key(), this);
    es->StopCountDown->UnRegisterCallback(engine::doors::key(), this);
}

// ---------------------------------------------------------------- set-up steps

void BattleManager::initSkillChche() {
    skillKeyCounter = 0;
    // A second init without a deInit between reuses the cached skills; deInitSkillChche clears the
    // flag and so forces a new build.
    if (skillCacheBuilt) return;
    skillCacheBuilt = true;
    const auto& rows = zeph::xconf::TableConfigs::getTableConf_internal(config::skill::HeroSkillConfig::runtime_typeid());
    for (const auto& [id, conf] : rows) {
        const auto* row = dynamic_cast<const config::skill::HeroSkillConfig*>(conf);
        if (!row || id < 0) continue;
        // Slot i holds band i. With ids 10020 and 30020, the first gives index 1, so slot 0 stays
        // null and slot 1 is filled; the second gives index 3, so slot 2 stays null.
        const std::size_t index = static_cast<std::size_t>(id / 10000);
        // The last row of a band holds its slot.
        skillCache.resize(index);
        // This works because ids ascend: the resize either pads a gap with nulls or, for a second
        // row of the same band, drops the slot just filled. A smaller index would cut off skills
        // already stored.
        skillCache.push_back(std::make_unique<CSkill>(row));
    }
}

// Builds one list for each function kind, indexed by id band as the skill cache is. Kinds count
// from 1 and lists from 0, hence the kind - 1 here and in getFunctionTemplate.
void BattleManager::initFunctionChche() {
    if (!functionCache.empty()) return;
    functionCache.resize(FUNCTION_TYPE_COUNT);
    for (int kind = 1; kind <= FUNCTION_TYPE_COUNT; ++kind) {
        const long typeId = CFunction::GetFunctionConfigPtrDiff(static_cast<FUNCTION_TYPE>(kind));
        const auto& rows = zeph::xconf::TableConfigs::getTableConf_internal(typeId);
        auto& list = functionCache[static_cast<std::size_t>(kind - 1)];
        if (rows.empty() || rows.rbegin()->first < 0) {
            list.resize(1);  // band 0, empty
            continue;
        }
        // Sized from the largest id: 120050 is in band 12, so the list gets 13 slots. Bands
        // without a row stay null.
        list.resize(static_cast<std::size_t>(rows.rbegin()->first / 10000) + 1);
        for (const auto& [id, conf] : rows) {
            if (id < 0) continue;
            const auto* row = dynamic_cast<const config::skill::FunctionBase*>(conf);
            // A later row of the same band replaces the earlier template, so here too the last one
            // holds the slot.
            list[static_cast<std::size_t>(id / 10000)].reset(
                CFunction::CreateFunctionByConfig(row, static_cast<FUNCTION_TYPE>(kind)));
        }
    }
}

// Gives null for a kind or band out of range and for a band without a row, so callers must test
// the result. The cache keeps ownership, and the pointer dies with deInitFunctionChche.
CFunction* BattleManager::getFunctionTemplate(int kind, int index) const {
    if (kind < 1 || kind > static_cast<int>(functionCache.size()) || index < 0) return nullptr;
    const auto& list = functionCache[static_cast<std::size_t>(kind - 1)];
    return index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)].get() : nullptr;
}

void BattleManager::initConditionMgr() {
    // Rows may have been reloaded since the last battle: the buff and selector tables are
    // built again on their first lookup.
    CBuff::ClearTables();
    CSelectTarget::ClearTable();
    // init may run again without a deInit, so the previous manager is freed first; deleting null
    // is harmless.
    delete conditionManager;
    conditionManager = new CConditionManager();
    conditionManager->Build();
}

void BattleManager::deInitFunctionChche() { functionCache.clear(); }

void BattleManager::deInitSkillChche() {
    skillCache.clear();
    skillCacheBuilt = false;
    skillKeyCounter = 0;
}

void BattleManager::deInitConditionMgr() {
    delete conditionManager;
    conditionManager = nullptr;
    CBuff::ClearTables();
    CSelectTarget::ClearTable();
}

// A default b2BodyDef is a static body at the origin, so a and b are world coordinates.
// CreateFixture clones the shape, which is why a local edge will do.
void BattleManager::addEdge(const b2Vec2& a, const b2Vec2& b) {
    b2BodyDef def;
    b2Body* body = world->CreateBody(&def);
    b2EdgeShape edge;
    edge.SetTwoSided(a, b);
    // The radius makes the line a wall reaching 5 units to either side. initPhysics allows for it
    // when it places the edges, so the two values belong together.
    b2EdgeShapeSetRadius(edge, 5.0f);
    b2FixtureDef fd;
    fd.shape = &edge;
    fd.density = 10.0f;
    body->CreateFixture(&fd);
    treeOrder_.changed();
}

// Lets code without a manager at hand report a change to the collision tree; with no world alive
// it does nothing.
void NoteTreeChange() {
    if (BattleManager* bm = BattleManager::Instance()) bm->treeOrder().changed();
}

void BattleManager::initPhysics() {
    world = std::make_unique<b2World>(b2Vec2(0.0f, 0.0f));
    treeOrder_.changed();
    world->SetAllowSleeping(true);
    // Contact impulses are not carried over from one step to the next.
    world->SetWarmStarting(false);
    world->SetContinuousPhysics(true);
    // Box2D keeps the bare pointer, and the listener is static, so it outlives each world that
    // uses it.
    world->SetContactListener(&s_listener);
    // Walls in the waiting area in which heroes stand until the match runs. With edges at -3.5 and
    // 22.5 and a radius of 5, the open square reaches from 1.5 to 17.5.
    if (matchState == kWaitPrepare) {
        addEdge(b2Vec2(-3.5f, -3.5f), b2Vec2(-3.5f, 22.5f));
        addEdge(b2Vec2(-3.5f, -3.5f), b2Vec2(22.5f, -3.5f));
        addEdge(b2Vec2(-3.5f, 22.5f), b2Vec2(22.5f, 22.5f));
        addEdge(b2Vec2(22.5f, 22.5f), b2Vec2(22.5f, -3.5f));
        Entity::DataForInit d;
        d.configId = config::hero::kPhysicsEntityId;
        d.position.Set(11.25f, 11.25f);
        d.level = 1;
        d.angle = 0;
        d.camp = 0;
        d.summoner = -1;
        d.fireCreateEvent = true;
        // The key is kept because the preparation skills are added to this entity later, 30 frames
        // before the start and at the start.
        if (Entity* e = createEntity(d)) prepareEntityKey = e->getKey();
    }
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    CBattleSceneManager::Instance()->GetSceneBound(minX, minY, maxX, maxY);
    // Ordinary maps get a margin of 6 cells beyond the scene bound; custom maps, map files and map
    // type 7 get none.
    const float m =
        (mapInfo.kind == SMapInfo::kCustom || mapInfo.kind == SMapInfo::kMapFile || mapInfo.GetMapType() == 7) ? 0.0f : 6.0f;
    // A cell is 64 / 100 units, and the final 5 is the edge radius, so the wall's inner face lies
    // on the bound itself. For minX 0 and margin 6 that is -3.84 - 5 = -8.84, with the face at
    // -3.84.
    const float x0 = (minX - m) * 64.0f / 100.0f - 5.0f;
    const float y0 = (minY - m) * 64.0f / 100.0f - 5.0f;
    const float x1 = (maxX + m) * 64.0f / 100.0f + 5.0f;
    const float y1 = (maxY + m) * 64.0f / 100.0f + 5.0f;
    addEdge(b2Vec2(x0, y0), b2Vec2(x0, y1));
    addEdge(b2Vec2(x0, y0), b2Vec2(x1, y0));
    addEdge(b2Vec2(x0, y1), b2Vec2(x1, y1));
    addEdge(b2Vec2(x1, y1), b2Vec2(x1, y0));
}

void BattleManager::initScoreLevelConfig() {
    scoreLevels.clear();
    // Level 0 needs no score, so the list is never empty, even when there are no reward rows.
    scoreLevels.push_back(0);
    const auto* top = config::Role::RewardModule::maxScoreReward;
    if (!top) return;
    // Strips the level from the top row's id and starts again from level 1: 300190 gives 10190,
    // and level 3 is then looked up as 30190. A missing row is skipped and leaves no gap in the
    // list.
    const int base = top->Id % 10000 + 10000;
    for (int i = 1; i <= mapInfo.GetMaxSkillNum(); ++i)
        if (const auto* r = TableConfigs::get<config::Role::ScoreRewardConfig>(base + (i - 1) * 10000))
            scoreLevels.push_back(r->Score);
}

void BattleManager::initMapInfo() {
    // The highest id bands of the two buff tables, found once when the world is set up.
    maxHighFrequencyBuffIndex = largestIdBand<config::skill::HighFrequencyBuffConfig>();
    maxBuffIndex = largestIdBand<config::skill::BuffConfig>();
    const int nicknames =
        static_cast<int>(TableConfigs::getTableConf_internal(config::common::NickNameConfig::runtime_typeid()).size());
    CBattleSceneManager* scene = CBattleSceneManager::Instance();
    // Only the few placed cells of the grid, in the grid's order.
    scene->forEachPlaced([&](int, int x, int y, const CBattleSceneManager::UnitList& units) {
        for (const CBattleSceneManager::SUnitData& u : units) {
            Entity::DataForInit d;
            d.configId = u.entityId;
            const auto [px, py] = scene->UnitToWorldPosition(x, y);
            d.position.Set(px, py);
            // A placed unit may carry a level of 0, but levelRow counts levels from 1.
            d.level = std::max(1, u.level);
            d.angle = 0;
            d.camp = u.camp;
            d.summoner = -1;
            // Borrowed from the scene's unit, which keeps ownership.
            d.editorData = u.extra.get();
            // Off because the loop fires the create event itself, for placed heroes only after
            // their AI type is set.
            d.fireCreateEvent = false;
            Entity* e = createEntity(d);
            // Null is not necessarily a failure: reborn points and mushroom producers are set up
            // by createEntity without yielding an entity.
            if (!e) continue;
            LogicEventSystem* es = events();
            // Heroes placed in camp 1 or 2 are turned into AI players with a drawn name; heroes of
            // other camps are announced like any other entity.
            if (e->getEntityType() == Entity::kHero && (e->getCamp() == 1 || e->getCamp() == 2)) {
                int id = 0;
                // One draw for each such hero, in grid order, made even when no name row is found,
                // so the random sequence does not depend on the name table's gaps.
                RandNum::Instance().__NextInt(rand_mark::kAiNickname, 1, nicknames, &id);
                // Drawn number 12 is looked up as row 120190. A missing row gives an empty name,
                // and a long name is cut to 255 bytes, not characters.
                const auto* nick = TableConfigs::get<config::common::NickNameConfig>(id * 10000 + 190);
                std::string name = nick ? nick->Name.substr(0, 255) : std::string();
                static_cast<Hero*>(e)->setAIType(1);
                if (es) {
                    CreateEntityEventArgs c;
                    c.entity = e;
                    es->EntityCreate.FireEvent(c, true);
                    SetPlayerNameEventArgs n;
                    n.entityKey = e->getKey();
                    n.playerName = name;
                    es->SetPlayerName.FireEvent(n, true);
                    LogicEventArgs l;
                    es->NormalRankingChange.FireEvent(l, true);
                }
            } else if (es) {
                CreateEntityEventArgs c;
                c.entity = e;
                es->EntityCreate.FireEvent(c, true);
            }
        }
    });
}

// Called after the map's own units are placed, so the controller's key is higher than theirs. It
// stands in the middle cell, rounded down for odd counts.
void BattleManager::initFlowController() {
    CBattleSceneManager* scene = CBattleSceneManager::Instance();
    Entity::DataForInit d;
    d.configId = config::hero::kFlowControllerEntityId;
    const auto [px, py] = scene->UnitToWorldPosition(scene->unitNumX / 2, scene->unitNumY / 2);
    d.position.Set(px, py);
    d.level = 1;
    d.camp = 101;
    d.summoner = -1;
    d.fireCreateEvent = true;
    createEntity(d);
}

void BattleManager::initRankingAndEndCondition() {
    const bool custom = mapInfo.kind == SMapInfo::kCustom || mapInfo.kind == SMapInfo::kMapFile || mapInfo.GetMapType() == 7;
    if (!custom) {
        // The low bits hold the end condition and the bits from 0x10000 up the ranking order. End
        // type 2 with ranking type 1 gives 4 + 0x40000 = 0x40004; a value outside the known range
        // adds no bit.
        static constexpr uint32_t kEnd[] = {1, 2, 4, 8};
        const int e = mapInfo.GetInt("V_I_Enum_EndType");
        uint32_t flags = (e >= 0 && e <= 3) ? kEnd[e] : 0;
        switch (mapInfo.GetInt("V_I_Enum_RankingType")) {
            case 0: flags += 0x10000; break;
            case 1: flags += 0x40000; break;
            case 2: flags += 0x20000; break;
            case 3: flags += 0x80000; break;
            default: break;
        }
        rankingFlags = flags;
    } else {
        // The custom-play rules add their ranking order when they are set.
        rankingFlags = 0x80009;
    }
}

// ---------------------------------------------------------------- frame step

void BattleManager::updateSingleFrame() {
    if (!world) {
        engine::log("battle: a logic frame of a world that is not initialised; skipped");
        return;
    }
    // 1. Frame count and battle time.
    frameCount += 1;
    // Battle time is a sum of fixed steps and does not read a clock, so it depends on the number
    // of frames alone.
    logicTime = frameDelta + logicTime;
    // 2. Timers due at the new time.
    CustomTimer::s_Instance.Update();
    // 3. Mushrooms.
    CMushroomMgr::Instance()->Update(frameCount);
    // 4. Entities in ascending key order; the count is taken once, so an entity created now
    //    waits for the next pass.
    int best = 0;
    // Starting from the last leader keeps the place when nobody has a positive score. Later
    // entities must beat the best strictly, so a tie goes to the lowest key.
    int candidate = topScorerKey;
    // This default cannot match the revival test below: -1 + 1 is 0, while frameCount is at least
    // 1 by now.
    int candidateRevive = -1;
    std::vector<int>& toRemove = frameRemovals_;
    // The list is a member so that its storage is reused from frame to frame.
    toRemove.clear();
    // Area rules give every entity a pass of its own: none rests while they are installed.
    const bool rest = !hooks().findAreaEvent;
    const std::size_t n = entityMap.size();
    for (std::size_t i = 0; i < n; ++i) {
        // An update that destroyed entities shortened the vector; the count taken above would
        // run past its end.
        if (i >= entityMap.size()) break;
        Entity* e = entityMap[i].entity;
        if (entityMap[i].atRest) {
            // Its update would change nothing, and with no score and no removal due it takes
            // no part in what follows.
            if (rest) continue;
            e->wake();
        }
        // The entity may be destroyed during its own update, but destroyEntity only moves it to
        // the graveyard, so e can still be read below.
        e->update(frameDelta);
        if (e->getScore() > best) {
            best = e->getScore();
            candidate = e->getKey();
            candidateRevive = e->getReviveFrame();
        }
        if (e->isDestroy()) toRemove.push_back(e->getKey());
        // The update may have added or removed entries: the mark goes to this entity's own.
        if (e->atRest() && i < entityMap.size() && entityMap[i].entity == e) entityMap[i].atRest = true;
    }
    // 5. Demon king.
    if (candidate != topScorerKey || candidateRevive + 1 == frameCount || (best >= demonScore && demonKingKey == -1)) {
        // Reached when the leader changed, in the frame after the leader's revive frame, or when
        // the score is reached while there is no king yet.
        topScorerKey = candidate;
        if (best >= demonScore && mapInfo.GetMapType() != 7) {
            // After a revival the old king and the candidate can be the same entity; it then gets
            // the losing skill first and the gaining skill second, so this order must stay.
            const int old = demonKingKey;
            // Set before the skills are added, so anything they trigger already sees the new king.
            demonKingKey = candidate;
            if (Entity* o = findEntityByKey(old)) o->addSkill(kDemonLoseSkill, 0, nullptr);
            if (Entity* c = findEntityByKey(candidate)) {
                c->addSkill(kDemonGainSkill, 0, nullptr);
                IntArgs a;
                a.value = demonKingKey;
                if (auto* es = events()) es->DemonChange.FireEvent(a, true);
            }
        }
    }
    // 6. Entities flagged for removal.
    for (int key : toRemove) destroyEntity(key);
    // 7. Custom objects.
    std::vector<int> objectsToRemove;
    // Walked by key, so an update that adds or removes custom objects leaves the walk valid.
    for (auto it = customObjectMap.begin(); it != customObjectMap.end();) {
        const int key = it->first;
        CCustomObject* obj = it->second.get();
        obj->update(frameDelta);
        // Looked up again because the update may have removed the object, in which case there is
        // nothing to list.
        it = customObjectMap.find(key);
        if (it != customObjectMap.end() && it->second->isDestroy()) objectsToRemove.push_back(key);
        // Goes on from the key and not from the iterator. An object added with a higher key is
        // therefore updated in this same pass, unlike a new entity, which waits for the next.
        it = customObjectMap.upper_bound(key);
    }
    for (int key : objectsToRemove) destoryCustomObject(key);
    // 8. The graveyard: entities removed since the last step.
    for (Entity* e : graveyard) delete e;
    // An entity destroyed in step 6 is freed here in the same frame, while one destroyed in step
    // 14 lives until this point of the next frame.
    if (!graveyard.empty()) NoteEntitiesFreed();
    graveyard.clear();
    // 9. AI make-up.
    if (matchState == kRunning && !aiMakeUpStarted) {
        const int delay = (isSingleGame || roomType == 3) ? 30 : 450;
        // Met in exactly one frame: with a start at frame 200, 90 ready frames and a delay of 30,
        // it is frame 320.
        if (frameCount - matchStartFrame - readyFrames == delay) {
            // Set even without AI players, which ends the test above for the rest of the match.
            aiMakeUpStarted = true;
            if (hasAI) {
                if (hooks().makeUpAI) hooks().makeUpAI();
                lastMakeUpAITime = logicTime;
            }
        }
    }
    // Repeats the make-up every 3 seconds of battle time until it is marked done. In the frame of
    // the first call the difference is 0, so there is no second call at once.
    if (aiMakeUpStarted && !aiMakeUpDone && hasAI && logicTime - lastMakeUpAITime >= 3.0f) {
        if (hooks().makeUpAI) hooks().makeUpAI();
        lastMakeUpAITime = logicTime;
    }
    // 10. Physics.
    world->Step(frameDelta, kVelocityIterations, kPositionIterations);
    // Has to follow each step directly, since moving bodies may have changed the tree whose order
    // it tracks.
    treeOrder_.stepped(*world);
    // 11. After physics, with a fresh count.
    //     Only a follower update can change the list: its bounds are read again after one.
    const std::size_t n2 = entityMap.size();
    // A bare pointer into the vector, which goes stale if the vector grows; hence the second read
    // after update_after_physics, the one call here that can change the list.
    const KeyEntity* list = entityMap.data();
    std::size_t end = n2;
    for (std::size_t i = 0; i < end; ++i) {
        if (list[i].atRest) continue;  // its position is its body's, which the step left alone
        Entity* e = list[i].entity;
        if (!e->hasFollowers()) {
            e->takeBodyPosition();
            continue;
        }
        e->update_after_physics(frameDelta);
        list = entityMap.data();
        end = std::min(n2, entityMap.size());
    }
    // 12. Prepare count-in.
    if (matchState == kPrepare) {
        // Frames left until the match runs. With a start at frame 200 and 90 ready frames, the
        // mark skill is added in frame 260 and the running state is entered in frame 290.
        const int d = matchStartFrame + readyFrames - frameCount;
        if (d == 0)
            EnterMatchState(kRunning);
        else if (d == 30)
            if (Entity* p = findEntityByKey(prepareEntityKey)) p->addSkill(kPrepareMarkSkill, 0, nullptr);
    }
    // 13. Players: time at the top, combo breaks.
    if (hooks().playerPass) hooks().playerPass();
    // 14. Camps due for removal.
    if (!pendingCampRemovals.empty()) destoryHerosByCamp();
    // 15. Custom-play rules.
    if (logicPlayMgr && hooks().logicPlayUpdate) hooks().logicPlayUpdate();
    // 16. Count-down leader.
    checkBattleEnd();
    // 17. End count-down.
    if (countDownRemaining >= 0) {
        // -1 means that no count-down is running. As checkBattleEnd comes first, a count-down
        // started in this frame already loses its first frame here.
        const int old = countDownRemaining;
        countDownRemaining = old - 1;
        // Counted once, in the 55th frame; a count-down that ends sooner uses up no break.
        if (countDownLength - countDownRemaining == kCountDownCountIn) countDownBreaks += 1;
        // A length of 100 ends in its 100th frame, when the old value is 1. Custom maps announce
        // the end of the count-down and leave the outcome to others; the rest end the room.
        if (old <= 1) {
            countDownRemaining = -1;
            LogicEventArgs a;
            if (auto* es = events()) {
                if (mapInfo.kind == SMapInfo::kCustom)
                    es->CountDownComplete->FireEvent(a, true);
                else
                    es->RoomEnd.FireEvent(a, true);
            }
        }
    }
}

// The state is stored first because the steps below read it: GetRandomBirthPlace, reached through
// TransferHeros, would otherwise still choose points in the waiting area.
void BattleManager::EnterMatchState(int state) {
    matchState = state;
    if (state == kPrepare) matchStartFrame = frameCount;
    if (state == kRunning) {
        // Without the hook the teams count as complete.
        const bool teamsOk = !hooks().checkTeamNumAll || hooks().checkTeamNumAll();
        // On map type 1 with incomplete teams the state is already changed, but no hero is moved
        // and neither event is fired.
        if (mapInfo.GetMapType() == 1 && !teamsOk) return;
        TransferHeros();
        if (Entity* p = findEntityByKey(prepareEntityKey)) p->addSkill(kPrepareEndSkill, 0, nullptr);
        LogicEventArgs a;
        if (auto* es = events()) es->MatchStateEnter.FireEvent(a, true);
    }
    fireMatchState();
}

// The states are consecutive numbers, and the last one is not left this way.
void BattleManager::EnterNextMatchState() {
    if (matchState < kLast) EnterMatchState(matchState + 1);
}

// Heroes are moved in key order, which fixes the order of their birth-place draws. Hero copies
// stay where they are.
void BattleManager::TransferHeros() {
    const std::vector<KeyEntity> copy = entityMap;
    for (const KeyEntity& ke : copy)
        if (ke.entity->getEntityType() == Entity::kHero) ke.entity->setPos(GetRandomBirthPlace(ke.entity->getCamp()));
}

bool BattleManager::isCountDownMode() const {
    // With custom-play rules the mode is their parameter, read when they are built.
    if (logicPlayMgr) return false;
    return mapInfo.GetMapType() == 6;
}

int BattleManager::getCDTargetScore() const {
    if (!isCountDownMode()) return 0;
    if (mapInfo.kind == SMapInfo::kCustom || mapInfo.kind == SMapInfo::kMapFile || mapInfo.GetMapType() == 7) return 0;
    static const std::string kName = "V_I_CountDown_Conditon";
    return mapInfo.GetInt(kName);
}

// -2 tells the callers that breaks are not decided here; other negative values mean no limit.
int BattleManager::getMaxCDBreakTimes() const {
    if (logicPlayMgr) return -2;  // the workshop parameter comes with the custom-play rules
    static const std::string kName = "V_I_CountDown_Frequency";
    return mapInfo.GetInt(kName);
}

bool BattleManager::canBreakCD() const {
    const int max = getMaxCDBreakTimes();
    if (max == -2) return false;
    if (max < 0) return true;
    // With a limit of 2, breaks are possible at counts 0 and 1 and refused at 2.
    return countDownBreaks < max;
}

float BattleManager::getCountDownTime(int n) const {
    if (logicPlayMgr) return -1.0f;  // its three parameters come with the custom-play rules
    static const std::string kTime = "V_I_CountDown_Time", kDecrement = "V_I_CountDown_Decrement",
                             kMinTime = "V_I_CountDown_MinTime";
    // Each break shortens the time, down to the minimum: with time 60, decrement 10 and minimum
    // 20, n = 1 gives 50 and n = 5 gives 20 instead of 10. The 64-bit product cannot overflow
    // before it is reduced to 32 bits.
    const int64_t t = static_cast<int64_t>(mapInfo.GetInt(kTime)) - static_cast<int64_t>(n) * mapInfo.GetInt(kDecrement);
    const float result = static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(t)));
    const float minimum = static_cast<float>(mapInfo.GetInt(kMinTime));
    return std::max(result, minimum);
}

// Starts and stops the count-down through events and reports true on every path, so the result
// says nothing about the match being over.
bool BattleManager::checkBattleEnd() {
    if (!isCountDownMode()) return true;
    if (mapInfo.kind == SMapInfo::kCustom || mapInfo.kind == SMapInfo::kMapFile || mapInfo.GetMapType() == 7) return true;
    const int max = getMaxCDBreakTimes();
    // Once the breaks are used up the leader is no longer examined, so a running count-down is
    // neither restarted nor stopped from here.
    if (max == -2 || !(max < 0 || max > countDownBreaks)) return true;
    static const std::string kCondition = "V_I_CountDown_Conditon";
    const int target = mapInfo.GetInt(kCondition);
    // Stays -1 when no camp is above the target or the hook is absent. The score must exceed the
    // target: with target 100, a camp at 100 does not lead and one at 101 does.
    int leader = -1;
    if (hooks().availableCamps)
        for (const auto& [camp, score] : hooks().availableCamps())
            if (score > target) {
                leader = camp;
                break;
            }
    if (leader >= 0) {
        // Fires on a change of leader and not in every frame of the lead. A new camp taking over
        // directly also fires it, which starts the time afresh.
        if (countDownLeader < 0 || countDownLeader != leader) {
            countDownLeader = leader;
            IntArgs a;
            a.value = leader;
            if (auto* es = events()) es->ReadyToCountDown->FireEvent(a, true);
        }
    } else if (countDownLeader >= 0) {
        countDownLeader = -1;
        LogicEventArgs a;
        if (auto* es = events()) es->StopCountDown->FireEvent(a, true);
    }
    return true;
}

void BattleManager::onReadyToCountDown() {
    // Seconds become frames at 30 a second, plus the 55 frames of count-in. With time 60,
    // decrement 10 and no breaks so far, that is 50 * 30 + 55 = 1555.
    const float frames = getCountDownTime(countDownBreaks + 1) * 30.0f + 55.0f;
    countDownRemaining = countDownLength = saturatingToInt(frames);
}

void BattleManager::onHeroScoreChange(const HeroScoreChangeEventArgs&) {
    // Camp scores are kept by the player register, which installs itself with the camps hook.
}

void BattleManager::onEntityLogicFunctionEvent(const EntityFunctionEventArgs& a) {
    switch (a.eventId) {
        case 1020:  // an AI player joins
            if (hooks().onPlayerData) hooks().onPlayerData(a);
            break;
        case 1041: onLogicItem(a); break;
        case 1030: onActionRemoveBornPoint(a); break;
        default: break;
    }
}

void BattleManager::onLogicItem(const EntityFunctionEventArgs& a) {
    // Keys that name no hero, hero copies among them, are ignored without a log line.
    if (!findHeroByKey(a.entityKey)) return;
    // Temporary loot is kept by the hero class; the text is checked here so a bad one is logged.
    auto doc = korvo_util::jsonParse(a.param);
    if (!doc || !cJSON_IsObject(doc.get())) engine::log("battle: item event text of entity %d is not an object", a.entityKey);
}

// Gives true to the first caller after init and false to those that follow.
bool BattleManager::getIsFirstBloodAndSetFalse() {
    const bool v = firstBloodPending;
    firstBloodPending = false;
    return v;
}

void BattleManager::addFirstBloodSkill(int key, int skillId) {
    if (Entity* e = findEntityByKey(key)) e->addSkill(skillId, 0, nullptr);
}

// ---------------------------------------------------------------- creation

Entity* BattleManager::createEntity(Entity::DataForInit& d) {
    // d is filled in as well as read: type, uid and config row are set here for createHero and
    // createItem, so callers need only the config id and the placement.
    const auto* ec = TableConfigs::get<config::hero::EntityConfig>(d.configId);
    if (!ec) return nullptr;
    d.entityType = ec->EntityType;
    d.uid = ec->ConfigId;
    d.entityConfig = ec;
    switch (d.entityType) {
        case Entity::kHero:
        case Entity::kHeroCopy: return createHero(d);
        case Entity::kItem2:
        case Entity::kItem4:
        case Entity::kItem8:
        case Entity::kItem16: return createItem(d);
        // These two kinds set something up but are not entities, so null is returned on success
        // too.
        case Entity::kRebornPoint: createRebornPoint(d.uid, 0, d.position); return nullptr;
        case Entity::kMushroomProducer:
            CMushroomMgr::Instance()->CreateMushroomProducer(d.uid, d.position, ec->Layer);
            return nullptr;
        default: return nullptr;
    }
}

Entity* BattleManager::createHero(Entity::DataForInit& d) {
    // Looked up before a key is taken, so a refused hero uses up no key and later keys are
    // unaffected.
    const auto* hc = levelRow<config::hero::HeroConfig>(d.uid, d.level);
    if (!hc) return nullptr;
    auto* hero = new Hero();
    d.key = takeKey();
    // Registered before init, so code that runs during init can already find the hero by its key.
    addToEntityMap(d.key, hero);
    // Holds proper heroes and not copies. Appending keeps it sorted by key, on which the search in
    // destroyEntity depends.
    if (d.entityType == Entity::kHero) characterMap.push_back({d.key, hero});
    hero->init(hc, d);
    hero->reserveSteadyStorage();
    // With several heroes of this kind, the last one created is the one remembered.
    if (hc->HeroKind == 3) bossKey = d.key;
    return hero;
}

Entity* BattleManager::createItem(Entity::DataForInit& d) {
    const auto* ic = levelRow<config::hero::ItemConfig>(d.uid, d.level);
    if (!ic) return nullptr;
    auto* e = new Entity();
    d.key = takeKey();
    addToEntityMap(d.key, e);
    e->init(ic, d);
    return e;
}

// Kind 0 adds a place shared by everyone and kind 1 a place for one camp; other kinds are ignored.
void BattleManager::createRebornPoint(int id, int, const b2Vec2& position) {
    const auto* r = TableConfigs::get<config::hero::RebornPointConfig>(id);
    if (!r) return;
    if (r->PointKind == 0) {
        birthPlaces.push_back(position);
    } else if (r->PointKind == 1) {
        // Camps count from 1 and records from 0, so camp 3 goes to record 2. A camp of 0 or below
        // also lands in record 0, and camps above 102 are dropped.
        const int index = std::max(0, r->Camp - 1);
        if (index > 101) return;
        if (campRevivePoints.empty()) campRevivePoints.resize(kCampCount);
        campRevivePoints[static_cast<std::size_t>(index)].points.push_back(position);
    }
}

Entity* BattleManager::createHeroForSingleGame(const pto::room::_HeroInit& h, int camp) {
    // A player index that already has a hero gets no second one.
    if (hooks().hasPlayer && hooks().hasPlayer(static_cast<int>(h.playerindex()))) return nullptr;
    Entity::DataForInit d;
    // -1 asks for a shared place, whatever the hero's team.
    d.position = GetRandomBirthPlace(-1);
    d.configId = static_cast<int>(h.heroid());
    // The unsigned level is capped before the cast, which would otherwise turn a large one
    // negative. Level 0 becomes 1, and a capped level then finds no row in levelRow, so no hero is
    // made.
    d.level = std::max(1, static_cast<int>(std::min<uint32_t>(h.herolevel(), INT_MAX)));
    d.angle = 0;
    d.camp = camp;
    d.summoner = -1;
    d.fireCreateEvent = true;
    // Experience, attributes, skills and states of the message are applied by the hero class.
    return createEntity(d);
}

// Takes ownership; the pointers the create functions return are borrowed and die with
// destoryCustomObject. The key comes from the entities' counter, so one number cannot name both an
// entity and an object.
int BattleManager::addCustomObject(std::unique_ptr<CCustomObject> object) {
    const int key = takeKey();
    object->setKey(key);
    customObjectMap.emplace(key, std::move(object));
    return key;
}

CCustomObject* BattleManager::createMist(int configId, int level) {
    const auto* row = levelRow<config::hero::MistConfig>(configId, level);
    if (!row) return nullptr;
    auto mist = std::make_unique<CMist>();
    CMist* m = mist.get();
    // Added before init, so the mist already has its key and can be found while it sets itself up.
    addCustomObject(std::move(mist));
    m->init(row);
    return m;
}

CCustomObject* BattleManager::createMoveEdge(int configId, int level) {
    const auto* row = levelRow<config::hero::MoveEdgeConfig>(configId, level);
    if (!row) return nullptr;
    auto edge = std::make_unique<CMoveEdge>();
    CMoveEdge* m = edge.get();
    addCustomObject(std::move(edge));
    m->init(row);
    return m;
}

// Unlike mist and move edges, the row comes from the caller, so nothing is looked up and a chain
// is created on every call.
CChain* BattleManager::createChain(const config::hero::ChainConfig* config, int keyA, int stateA, int keyB, int stateB,
                                   int, const config::skill::FunctionChain* function) {
    auto chain = std::make_unique<CChain>();
    CChain* c = chain.get();
    const int key = addCustomObject(std::move(chain));
    (void)key;
    c->init(config, keyA, stateA, keyB, stateB, function);
    return c;
}

// Before the match runs the camp is ignored and a point in the waiting area is drawn. After that,
// a camp may have points of its own; otherwise a shared place is picked that was not used lately.
b2Vec2 BattleManager::GetRandomBirthPlace(int camp) {
    RandNum& rn = RandNum::Instance();
    if (matchState != kRunning) {
        int a = 0, b = 0;
        // Two draws, x before y; their order is part of the random sequence.
        rn.__NextInt(rand_mark::kBirthPlace, 250, 1100, &a);
        rn.__NextInt(rand_mark::kBirthPlace, 250, 1100, &b);
        return b2Vec2(birthOrigin.x * 100.0f + static_cast<float>(a), birthOrigin.y * 100.0f + static_cast<float>(b));
    }
    if (camp != -1 && bornFromOnePoint) {
        if (camp < 1 || camp - 1 >= kCampCount) return b2Vec2(0.0f, 0.0f);
        if (campRevivePoints.empty()) campRevivePoints.resize(kCampCount);
        CampRevivePoints& rec = campRevivePoints[static_cast<std::size_t>(camp - 1)];
        const int n = static_cast<int>(rec.points.size());
        int index = 0;
        if (n == 0) {
            // A camp without points adopts one shared place and keeps it, so its later heroes
            // appear there too. The inner call does not touch campRevivePoints, so rec stays
            // valid.
            const b2Vec2 p = GetRandomBirthPlace(-1);
            rec.points.push_back(p);
        } else if (n >= 2) {
            static const std::string kInTurn = "V_I_Value_RevivePointFind";
            // Value 1 hands out the points in turn; other values draw one. A camp with a single
            // point makes no draw.
            if (mapInfo.GetInt(kInTurn) == 1) {
                const int c = rec.nextIndex;
                // Added as unsigned because signed overflow is undefined.
                rec.nextIndex = static_cast<int>(static_cast<uint32_t>(c) + 1u);
                // Counter 4 with 3 points gives point 1. After wrapping to -2147483648 the
                // remainder is -2, which the next line turns into 1.
                index = c % n;
                if (index < 0) index += n;  // a wrapped counter still names a point
            } else {
                rn.__NextInt(rand_mark::kCampRevivePoint, 0, n, &index);
            }
        }
        return rec.points[static_cast<std::size_t>(index)];
    }
    if (birthPlaces.empty()) birthPlaces.push_back(b2Vec2(5000.0f, 5000.0f));
    const int n = static_cast<int>(birthPlaces.size());
    // The recent list never names every place: with one place it is emptied, so a request
    // draws once instead of exhausting the draw limit.
    if (n < 2) recentBirthPlaces.clear();
    int index = 0;
    // The limit bounds the loop when most places are recent; the last draw is then used even
    // though it is on the list.
    for (int draws = 0; draws < kBirthPlaceDrawLimit; ++draws) {
        rn.__NextInt(rand_mark::kBirthPlace, 0, n, &index);
        if (std::find(recentBirthPlaces.begin(), recentBirthPlaces.end(), index) == recentBirthPlaces.end()) break;
    }
    recentBirthPlaces.push_back(index);
    // Keeps up to three quarters of the places blocked: with 8 places the list holds 6, leaving at
    // least 2 free. With 2 places it holds 1, so the two alternate.
    if (n >= 2 && static_cast<float>(recentBirthPlaces.size()) > static_cast<float>(n) * 0.75f) recentBirthPlaces.pop_front();
    if (n < 2) recentBirthPlaces.clear();
    return birthPlaces[static_cast<std::size_t>(index)];
}

// Drops the shared places inside the box, those on its border included. If none is left, the
// centre of the box becomes the one place, so a later request still has a target.
void BattleManager::RemoveInValidRandomBirthPlaceIn(const b2AABB& box) {
    for (std::size_t i = 0; i < birthPlaces.size();) {
        const b2Vec2& p = birthPlaces[i];
        if (box.lowerBound.x <= p.x && p.x <= box.upperBound.x && box.lowerBound.y <= p.y && p.y <= box.upperBound.y) {
            // The last place fills the gap and i is not advanced, so the moved place is tested as
            // well. The order changes, and with it what a later draw picks.
            birthPlaces[i] = birthPlaces.back();
            birthPlaces.pop_back();
        } else {
            ++i;
        }
    }
    if (birthPlaces.empty())
        birthPlaces.push_back(b2Vec2((box.lowerBound.x + box.upperBound.x) * 0.5f, (box.lowerBound.y + box.upperBound.y) * 0.5f));
}

// The counterpart: keeps the places inside the box or on its border. With none left, the centre is
// used, which lies inside.
void BattleManager::RemoveInValidRandomBirthPlaceOut(const b2AABB& box) {
    for (std::size_t i = 0; i < birthPlaces.size();) {
        const b2Vec2& p = birthPlaces[i];
        if (p.x < box.lowerBound.x || p.x > box.upperBound.x || p.y < box.lowerBound.y || p.y > box.upperBound.y) {
            birthPlaces[i] = birthPlaces.back();
            birthPlaces.pop_back();
        } else {
            ++i;
        }
    }
    if (birthPlaces.empty())
        birthPlaces.push_back(b2Vec2((box.lowerBound.x + box.upperBound.x) * 0.5f, (box.lowerBound.y + box.upperBound.y) * 0.5f));
}

void BattleManager::onActionRemoveBornPoint(const EntityFunctionEventArgs& a) {
    Entity* e = findEntityByKey(a.entityKey);
    if (!e) return;
    auto doc = korvo_util::jsonParse(a.param);
    if (!doc) return;
    // The first member is taken whatever its name is; it must be an array of objects.
    const cJSON* first = doc->child;
    if (!cJSON_IsObject(doc.get()) || !first || !cJSON_IsArray(first)) {
        engine::log("battle: born-point removal text of entity %d is not an object whose first member is an array; ignored",
                    a.entityKey);
        return;
    }
    // Stays 0 if no element gives a size, which shrinks the box to the entity's own point. If
    // several elements do, the last one counts.
    int w = 0, h = 0;
    for (const cJSON* el = first->child; el; el = el->next) {
        if (!cJSON_IsObject(el)) {
            engine::log("battle: born-point removal text of entity %d holds a non-object; ignored", a.entityKey);
            return;
        }
        if (auto v = korvo_util::jsonInt(el, "width")) w = *v;
        if (auto v = korvo_util::jsonInt(el, "height")) h = *v;
    }
    b2AABB box;
    // The box is centred on the entity: at (1000, 800) with width 400 and height 200 it covers x
    // 800 to 1200 and y 700 to 900. It is applied only after the whole array has been read.
    box.lowerBound.Set(e->getXPos() - static_cast<float>(w) * 0.5f, e->getYPos() - static_cast<float>(h) * 0.5f);
    box.upperBound.Set(e->getXPos() + static_cast<float>(w) * 0.5f, e->getYPos() + static_cast<float>(h) * 0.5f);
    RemoveInValidRandomBirthPlaceIn(box);
}

// Finds the first entry whose key is not below the given one, or the list's size if there is none.
// Callers must compare the key, since a missing one yields its successor.
std::size_t BattleManager::lowerBound(int key) const {
    return static_cast<std::size_t>(
        std::lower_bound(entityMap.begin(), entityMap.end(), key, [](const KeyEntity& k, int v) { return k.key < v; }) -
        entityMap.begin());
}

// The append keeps the list sorted only because keys are handed out in ascending order; an entity
// added under an older key would break lowerBound.
void BattleManager::addToEntityMap(int key, Entity* e) {
    entityMap.push_back({key, e});
    // The mask picks a slot only if kKeySlots is a power of two. With 8 slots, for example, keys 3
    // and 11 would both fall into slot 3.
    KeyEntity& s = keySlots[static_cast<uint32_t>(key) & (kKeySlots - 1)];
    // The earlier key keeps the slot. The newcomer is counted as displaced and has to be found
    // through the sorted list.
    if (s.entity)
        ++displacedKeys;
    else
        s = {key, e};
}

// The key is compared because the slot may belong to another entity. displacedKeys is left alone,
// which suits the bulk clean-ups that call this.
void BattleManager::clearKeySlot(int key) {
    KeyEntity& s = keySlots[static_cast<uint32_t>(key) & (kKeySlots - 1)];
    if (s.key == key) s = {0, nullptr};
}

// Keeps the count exact: an entry either owns its slot or was counted as displaced when it was
// added. Later entries move down by one, so indexes and pointers into the list go stale.
void BattleManager::eraseFromEntityMap(std::size_t i) {
    const int key = entityMap[i].key;
    KeyEntity& s = keySlots[static_cast<uint32_t>(key) & (kKeySlots - 1)];
    if (s.key == key)
        s = {0, nullptr};
    else
        --displacedKeys;
    entityMap.erase(entityMap.begin() + static_cast<std::ptrdiff_t>(i));
}

// Takes back the mark set by updateSingleFrame; while it stands, the entity is passed over both in
// the update and after physics.
void BattleManager::noteAwake(const Entity* e) {
    const std::size_t i = lowerBound(e->getKey());
    if (i < entityMap.size() && entityMap[i].entity == e) {
        entityMap[i].atRest = false;
        return;
    }
    // Not under its key (never expected): found by its address instead.
    for (KeyEntity& ke : entityMap)
        if (ke.entity == e) ke.atRest = false;
}

// The entity stays findable by key through its deInit and the destroy event, leaves the list after
// them and is freed later from the graveyard. An unknown key is ignored.
void BattleManager::destroyEntity(int key) {
    Entity* e = findEntityByKey(key);
    if (!e) return;
    bool flag = false;
    if (e->getEntityType() == Entity::kHero) {
        // Read before deInit, while the hero still has its state, and handed on with the event.
        flag = static_cast<Hero*>(e)->getAIType() == 1;
        auto it = std::lower_bound(characterMap.begin(), characterMap.end(), key,
                                   [](const KeyEntity& k, int v) { return k.key < v; });
        if (it != characterMap.end() && it->key == key) characterMap.erase(it);
    }
    e->deInit();
    DestroyEntityEventArgs a;
    a.entityKey = key;
    a.flag = flag;
    if (auto* es = events()) es->EntityDestroy.FireEvent(a, true);
    // The event's handlers may have created or removed entities: find the entry again.
    const std::size_t j = lowerBound(key);
    if (j < entityMap.size() && entityMap[j].key == key) eraseFromEntityMap(j);
    if (hooks().removePlayerByKey) hooks().removePlayerByKey(key);
    graveyard.push_back(e);
}

// Taken out of the map before deInit, so the object can no longer be found and its deInit may
// change the map. It is freed on return, with no graveyard.
void BattleManager::destoryCustomObject(int key) {
    auto it = customObjectMap.find(key);
    if (it == customObjectMap.end()) return;
    std::unique_ptr<CCustomObject> obj = std::move(it->second);
    customObjectMap.erase(it);
    obj->deInit();
}

void BattleManager::delayDestoryHerosByCamp(int camp) { pendingCampRemovals.push_back({camp, frameCount}); }

// Handles at most one request a call; others that are due wait for the next frame's call.
void BattleManager::destoryHerosByCamp() {
    for (std::size_t i = 0; i < pendingCampRemovals.size(); ++i) {
        const PendingCampRemoval p = pendingCampRemovals[i];
        if (static_cast<float>(p.frame + kCampRemovalDelay) < static_cast<float>(frameCount)) {
            std::vector<int> keys;
            // Keys are collected first because destroyEntity erases from the list walked here.
            // Hero copies are not in it and so are left standing.
            for (const KeyEntity& ke : characterMap)
                if (ke.entity->getCamp() == p.camp) keys.push_back(ke.key);
            // The request is dropped before the heroes are destroyed, as their events may queue
            // further removals in this same list.
            pendingCampRemovals[i] = pendingCampRemovals.back();
            pendingCampRemovals.pop_back();
            for (int k : keys) destroyEntity(k);
            return;
        }
    }
}

// ---------------------------------------------------------------- lookups

Entity* BattleManager::searchEntityByKey(int key) const {
    // Does not use the slot table, so it also finds keys whose slot is held by another entity.
    const std::size_t i = lowerBound(key);
    return (i < entityMap.size() && entityMap[i].key == key) ? entityMap[i].entity : nullptr;
}

// A hero copy or an item under this key gives null, the same as an unknown key.
Entity* BattleManager::findHeroByKey(int key) {
    Entity* e = findEntityByKey(key);
    return (e && e->getEntityType() == Entity::kHero) ? e : nullptr;
}

const Entity* BattleManager::findHeroByKey(int key) const {
    const Entity* e = findEntityByKey(key);
    return (e && e->getEntityType() == Entity::kHero) ? e : nullptr;
}

CCustomObject* BattleManager::findCustomObjectByKey(int key) {
    auto it = customObjectMap.find(key);
    return it == customObjectMap.end() ? nullptr : it->second.get();
}
