/*
 * Drives a battle world frame by frame and checks what each step does to match states, entities,
 * keys, birth places and cached config values. A test adds the config rows it needs, makes its
 * world, changes something and calls updateSingleFrame, then reads the world or the events caught
 * by a listener. Small custom objects act from inside the step, where the manager is walking its
 * own lists. The manager, the random numbers and some config pointers are shared by the whole
 * process, so a test that builds several worlds calls deInit and destroyInstance between them and
 * resets the static values it has set.
 */
#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "FunctionRows.h"
#include "SkillRows.h"
#include "WorldFixture.h"
#include "battle/model/CBuff.h"
#include "battle/model/CSkill.h"
#include "config/Role/RewardRecords.h"
#include "config/common/CommonRecords.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "config/skill/FunctionRecords.h"
#include "config/skill/SkillRecords.h"
#include "config/ai/AIRecords.h"
#include "engine/base/DoorKeyRing.h"
#include "mapeditor/mapeditor.pb.h"
#include "room/room.pb.h"

using namespace battletest;

namespace {

// Counts the fires of one event set while it lives.
class Counter : public ILogicEventHandler {
public:
    explicit Counter(LogicEventSet& set) {
        // The callback holds this, so a counter must stay where it was built. The casts give null
        // for other argument types: such an event raises count and leaves both lists as they are.
        set.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs& a) {
            ++count;
            if (auto* m = dynamic_cast<const MatchStateArgs*>(&a)) states.push_back(m->state);
            if (auto* i = dynamic_cast<const IntArgs*>(&a)) ints.push_back(i->value);
            return true;
        });
    }
    int count = 0;
    std::vector<int> states;
    std::vector<int> ints;
};

// A custom object that creates a moving hero the first time it is updated.
class Spawner : public CCustomObject {
public:
    // Runs inside the manager's step. The key it stores doubles as the guard: once it is 0 or
    // more, later updates create nothing, and the test uses it to find the hero.
    void update(float) override {
        if (spawned >= 0) return;
        Entity::DataForInit d;
        d.configId = kHeroEntity;
        d.position.Set(1500.0f, 1500.0f);
        d.camp = 1;
        Entity* e = BattleManager::Instance()->createEntity(d);
        e->setMove(0, 300.0f);
        spawned = e->getKey();
    }
    int spawned = -1;
};

// Looks for a neighbouring pair that does not rise, so equal keys fail as well. An empty list and
// a list of one entry pass.
bool sortedByKey(const std::vector<BattleManager::KeyEntity>& v) {
    return std::adjacent_find(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.key >= b.key; }) == v.end();
}

}  // namespace

TEST_F(WorldTest, LifecycleFromCreateToDestroy) {
    // Registered before the world is made, because the change to the running state happens while
    // it is being made.
    Counter states(events_->MatchStateChange);
    BattleManager* bm = makeWorld(false);
    EXPECT_EQ(bm->getMatchState(), BattleManager::kRunning);
    EXPECT_EQ(states.states, (std::vector<int>{2}));
    EXPECT_EQ(bm->getFrameCount(), 0);
    EXPECT_EQ(bm->getPrepareEntityKey(), -1);  // no prepare: no box, no prepare entity
    EXPECT_GE(bm->getRandomVariant(), 0);
    EXPECT_LE(bm->getRandomVariant(), 4);
    EXPECT_EQ(bm->getCountDownBreaks(), -1);
    EXPECT_EQ(bm->getRankingFlags(), 0x10001u);  // end type 0, ranking type 0
    EXPECT_GT(bm->getEntityMap().size(), 0u);   // the placed blocks
    EXPECT_TRUE(sortedByKey(bm->getEntityMap()));

    for (int i = 0; i < 3; ++i) bm->updateSingleFrame();
    EXPECT_EQ(bm->getFrameCount(), 3);
    // A frame is 1/30 s of logic time.
    EXPECT_FLOAT_EQ(bm->getLogicTime(), 3.0f / 30.0f);

    // deInit empties the world, deletes the physics world and sets the key counter back to 0, but
    // the manager itself remains until destroyInstance.
    bm->deInit();
    EXPECT_TRUE(bm->getEntityMap().empty());
    EXPECT_EQ(bm->getNextKey(), 0);
    EXPECT_EQ(bm->getB2World(), nullptr);
    BattleManager::destroyInstance();
    EXPECT_EQ(BattleManager::Instance(), nullptr);
    BattleManager::destroyInstance();  // without a world: only the scene layout goes
}

TEST_F(WorldTest, PrepareCountInAcrossItsBoundaries) {
    Counter states(events_->MatchStateChange);
    Counter started(events_->MatchStateEnter);
    BattleManager* bm = makeWorld(true);
    ASSERT_EQ(bm->getMatchState(), BattleManager::kWaitPrepare);
    Entity* box = bm->findEntityByKey(bm->getPrepareEntityKey());
    ASSERT_NE(box, nullptr);
    EXPECT_FLOAT_EQ(box->getXPos(), 11.25f);

    for (int i = 0; i < 5; ++i) bm->updateSingleFrame();  // waiting: nothing moves on
    EXPECT_EQ(bm->getMatchState(), BattleManager::kWaitPrepare);

    // 2 s are 60 frames, the length of the loop below.
    bm->SetReadyForBattleTime(2);
    bm->EnterMatchState(BattleManager::kPrepare);
    for (int step = 1; step <= 60; ++step) {
        bm->updateSingleFrame();
        // Exactly one grant: the skill comes at step 30, when one second is left, and must not be
        // granted again in the steps after it.
        const bool marked = std::count(box->grantedSkills().begin(), box->grantedSkills().end(), 400100020) == 1;
        EXPECT_EQ(marked, step >= 30) << step;
        EXPECT_EQ(bm->getMatchState(), step < 60 ? BattleManager::kPrepare : BattleManager::kRunning) << step;
    }
    // The second skill comes with the change to the running state at step 60.
    EXPECT_EQ(box->grantedSkills(), (std::vector<int>{400100020, 400110020}));
    EXPECT_EQ(started.count, 1);
    // Waiting, prepare and running, each announced once and in this order.
    EXPECT_EQ(states.states, (std::vector<int>{0, 1, 2}));
    bm->EnterNextMatchState();
    bm->EnterNextMatchState();
    EXPECT_EQ(bm->getMatchState(), BattleManager::kLast);
}

TEST_F(WorldTest, EndCountDownRunsItsFullLengthThenEndsTheBattle) {
    addMapRow(77, 6,
              R"({"V_I_CountDown_Time": 2, "V_I_CountDown_Decrement": 1, "V_I_CountDown_MinTime": 1,)"
              R"( "V_I_CountDown_Frequency": -1, "V_I_CountDown_Conditon": 10})");
    std::vector<std::pair<int, int>> camps{{1, 20}};
    // The hook refers to the local list, so assigning to camps later changes what the next step
    // sees. Each pair is a camp and its score, and the scores used here lie above the 10 in the
    // map text.
    BattleManager::hooks().availableCamps = [&] { return camps; };
    Counter end(events_->RoomEnd);
    Counter leader(*events_->ReadyToCountDown);
    BattleManager* bm = makeWorld(false, SMapInfo(77));
    ASSERT_TRUE(bm->isCountDownMode());

    // 2 s x 30 + 55 = 115 frames; the 55th counts a break.
    for (int step = 1; step <= 115; ++step) {
        bm->updateSingleFrame();
        EXPECT_EQ(bm->getCountDownBreaks(), step >= 55 ? 0 : -1) << step;
        EXPECT_EQ(end.count, step == 115 ? 1 : 0) << step;
    }
    EXPECT_EQ(leader.ints, (std::vector<int>{1}));
    // -1 means that no count-down is running.
    EXPECT_EQ(bm->getCountDownRemaining(), -1);

    // A new leader restarts it from a length one decrement shorter; losing the lead stops it.
    camps = {{2, 30}};
    bm->updateSingleFrame();
    // The length falls from 2 s to 1 s, which is also the least allowed. 30 + 55 are 85 frames,
    // and the starting step has already used one of them.
    EXPECT_EQ(bm->getCountDownRemaining(), 1 * 30 + 55 - 1);
    camps.clear();
    bm->updateSingleFrame();
    EXPECT_EQ(bm->getCountDownRemaining(), -1);
    // A count-down that stops because the lead is lost does not end the battle a second time.
    EXPECT_EQ(end.count, 1);
}

TEST_F(WorldTest, DemonKingFollowsTheTopScore) {
    Counter demon(events_->DemonChange);
    BattleManager* bm = makeWorld();
    Entity* a = addHero(bm, 1, b2Vec2(1000, 1000));
    Entity* b = addHero(bm, 2, b2Vec2(1400, 1000));
    a->setScore(50);
    b->setScore(50);
    bm->updateSingleFrame();
    EXPECT_EQ(bm->getTopScorerKey(), a->getKey());  // equal scores: the smaller key
    // A score of 50 makes a top scorer but no demon king; the 320 below is enough for both.
    EXPECT_EQ(bm->getDemonKingKey(), -1);
    b->setScore(320);
    bm->updateSingleFrame();
    EXPECT_EQ(bm->getDemonKingKey(), b->getKey());
    EXPECT_EQ(b->grantedSkills(), (std::vector<int>{6700020}));
    // Revived the frame before: the rule runs again for the same king.
    b->setReviveFrame(bm->getFrameCount());
    bm->updateSingleFrame();
    // The second run grants 424060020 first and then the king's skill 6700020 again, and the event
    // is fired once more with the same key.
    EXPECT_EQ(b->grantedSkills(), (std::vector<int>{6700020, 424060020, 6700020}));
    EXPECT_EQ(demon.ints, (std::vector<int>{b->getKey(), b->getKey()}));
}

TEST_F(WorldTest, EntitiesCreatedDuringAStepAreUpdatedFromTheNext) {
    BattleManager* bm = makeWorld();
    auto spawner = std::make_unique<Spawner>();
    // The manager takes over the object in the next line, so the plain pointer is kept for reading
    // the key that the spawner stores.
    Spawner* s = spawner.get();
    bm->addCustomObject(std::move(spawner));
    bm->updateSingleFrame();
    Entity* e = bm->findEntityByKey(s->spawned);
    ASSERT_NE(e, nullptr);
    // The hero was given its move when it was created, so a speed here would mean that the same
    // step had already updated it.
    EXPECT_EQ(e->getBody()->GetLinearVelocity().x, 0.0f);  // its update has not run yet
    bm->updateSingleFrame();
    // A move speed of 300 is a velocity of 3 in the physics world, a hundredth of it.
    EXPECT_EQ(e->getBody()->GetLinearVelocity().x, 3.0f);
    EXPECT_GT(e->getXPos(), 1500.0f);
}

TEST_F(WorldTest, DestroyedEntitiesLeaveAtOnceAndAreDeletedInTheNextStep) {
    Counter destroyed(events_->EntityDestroy);
    BattleManager* bm = makeWorld();
    Entity* a = addHero(bm, 1, b2Vec2(1000, 1000));
    Entity* b = addHero(bm, 1, b2Vec2(1400, 1000));
    const int ka = a->getKey(), kb = b->getKey();
    bm->destroyEntity(ka);
    EXPECT_EQ(bm->findEntityByKey(ka), nullptr);
    // The entity leaves the list at once, but its object waits in the graveyard until the next
    // step. That is why a can still be read in the line below.
    EXPECT_EQ(bm->graveyardSize(), 1u);
    EXPECT_EQ(a->getBody(), nullptr);  // de-initialised, not yet deleted
    bm->destroyEntity(ka);             // already gone: no second event
    EXPECT_EQ(destroyed.count, 1);
    // Unlike destroyEntity this only sets a mark. The next step removes the hero and fires its
    // event, and that same step leaves the graveyard empty.
    b->setDestroy(true);
    bm->updateSingleFrame();
    EXPECT_EQ(bm->findEntityByKey(kb), nullptr);
    EXPECT_EQ(bm->graveyardSize(), 0u);
    EXPECT_EQ(destroyed.count, 2);
    EXPECT_TRUE(bm->getCharacterMap().empty());
}

// Keeps a plain list of the keys that should be alive and compares the manager with it after each
// random action. The fixed seed makes every run take the same path.
TEST_F(WorldTest, KeyOrderHoldsUnderRandomCreationAndDestruction) {
    BattleManager* bm = makeWorld();
    std::mt19937 gen(99);
    std::vector<int> live;
    // The placed blocks already have keys, so they belong to the expected list from the start.
    for (const auto& ke : bm->getEntityMap()) live.push_back(ke.key);
    int missing = 0;
    for (int i = 0; i < 400; ++i) {
        // 0 to 4 create an entity, 5 to 8 destroy a random live one, and the rest destroy a key
        // that was never given out and then take a step. With nothing alive, 5 to 8 fall into the
        // last branch too.
        const unsigned r = gen() % 10;
        if (r < 5) {
            Entity::DataForInit d;
            d.configId = r == 0 ? kCopyEntity : kHeroEntity;
            d.position.Set(static_cast<float>(500 + gen() % 1000), static_cast<float>(500 + gen() % 1000));
            d.camp = 1;
            if (Entity* e = bm->createEntity(d)) live.push_back(e->getKey());
            d.configId = 999;  // no such row: no key is used
            const int before = bm->getNextKey();
            EXPECT_EQ(bm->createEntity(d), nullptr);
            // A refused creation must leave the key counter alone, or later keys would depend on
            // how many creations have failed.
            EXPECT_EQ(bm->getNextKey(), before);
        } else if (r < 9 && !live.empty()) {
            const std::size_t at = gen() % live.size();
            bm->destroyEntity(live[at]);
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
        } else {
            // 400 rounds cannot reach keys this high, so the call names no entity and must change
            // nothing.
            bm->destroyEntity(100000 + missing++);
            bm->updateSingleFrame();
        }
        ASSERT_TRUE(sortedByKey(bm->getEntityMap()));
        ASSERT_TRUE(sortedByKey(bm->getCharacterMap()));
        ASSERT_EQ(bm->getEntityMap().size(), live.size());
    }
    std::sort(live.begin(), live.end());
    for (std::size_t i = 0; i < live.size(); ++i) EXPECT_EQ(bm->getEntityMap()[i].key, live[i]);
    // Copies are created as well and count in the entity map, but the character map holds heroes
    // only, so its size cannot be compared with the list.
    for (const auto& ke : bm->getCharacterMap()) EXPECT_EQ(ke.entity->getEntityType(), Entity::kHero);
}

TEST_F(WorldTest, CampRemovalWaitsSeventySixFrames) {
    BattleManager* bm = makeWorld();
    Entity* a = addHero(bm, 3, b2Vec2(1000, 1000));
    Entity* b = addHero(bm, 4, b2Vec2(1400, 1000));
    const int ka = a->getKey(), kb = b->getKey();
    bm->delayDestoryHerosByCamp(3);
    // Both calls are made in the same frame, so both removals fall due together; the second camp
    // then has to wait one more frame for its turn.
    bm->delayDestoryHerosByCamp(4);
    for (int i = 1; i <= 75; ++i) bm->updateSingleFrame();
    EXPECT_NE(bm->findEntityByKey(ka), nullptr);
    bm->updateSingleFrame();  // 76 frames after the call
    EXPECT_EQ(bm->findEntityByKey(ka), nullptr);
    EXPECT_NE(bm->findEntityByKey(kb), nullptr);  // one camp per frame
    bm->updateSingleFrame();
    EXPECT_EQ(bm->findEntityByKey(kb), nullptr);
}

TEST_F(WorldTest, BirthPlaces) {
    // The world is made without map data, so it starts with no birth place at all.
    BattleManager::InitData d;
    BattleManager* bm = BattleManager::create(d);
    bm->init();
    ASSERT_TRUE(bm->getBirthPlaces().empty());
    // No places: (5000, 5000) is added and used; with one place every request draws once.
    RandNum& rn = RandNum::Instance();
    for (int i = 0; i < 5; ++i) {
        const int before = rn.drawCount();
        const b2Vec2 p = bm->GetRandomBirthPlace(-1);
        EXPECT_EQ(p.x, 5000.0f);
        EXPECT_EQ(p.y, 5000.0f);
        // The draw is spent even when there is only one place to choose, so each request moves the
        // random sequence on by one.
        EXPECT_EQ(rn.drawCount() - before, 1);
        EXPECT_EQ(rn.lastCallMark(), 1192227u);
        // With a single place nothing is remembered as recent, as that would rule out the only
        // choice.
        EXPECT_TRUE(bm->getRecentBirthPlaces().empty());
    }
    // Four places: the recent list holds at most three, so every request ends.
    bm->createRebornPoint(300, 0, b2Vec2(100, 100));
    bm->createRebornPoint(300, 0, b2Vec2(200, 100));
    bm->createRebornPoint(300, 0, b2Vec2(300, 100));
    for (int i = 0; i < 50; ++i) {
        const b2Vec2 p = bm->GetRandomBirthPlace(-1);
        EXPECT_LE(bm->getRecentBirthPlaces().size(), 3u);
        // The list stores indices, so the returned point is looked up by its coordinates. This
        // works because no two of the four places are equal.
        EXPECT_EQ(bm->getRecentBirthPlaces().back(),
                  static_cast<int>(std::find_if(bm->getBirthPlaces().begin(), bm->getBirthPlaces().end(),
                                                [&](const b2Vec2& q) { return q.x == p.x && q.y == p.y; }) -
                                   bm->getBirthPlaces().begin()));
    }
    b2AABB all;
    all.lowerBound.Set(0, 0);
    all.upperBound.Set(6000, 6000);
    // The box covers all four places, so the list becomes empty and the middle of the box is
    // added: (0 + 6000) / 2 = 3000.
    bm->RemoveInValidRandomBirthPlaceIn(all);
    ASSERT_EQ(bm->getBirthPlaces().size(), 1u);
    EXPECT_EQ(bm->getBirthPlaces()[0].x, 3000.0f);
    b2AABB left;
    left.lowerBound.Set(0, 0);
    left.upperBound.Set(100, 100);
    // This time places outside the box go. 3000 lies outside 0 to 100, so again none is left and
    // the middle, 50, takes over.
    bm->RemoveInValidRandomBirthPlaceOut(left);
    EXPECT_EQ(bm->getBirthPlaces()[0].x, 50.0f);
}

TEST_F(WorldTest, BirthPlacesBeforeTheMatchAndPerCamp) {
    addMapRow(78, 2, R"({"V_I_Bool_BornFromOnePoint": 1, "V_I_Value_RevivePointFind": 1})");
    auto* revive = addRow<config::hero::RebornPointConfig>(301);
    revive->PointKind = 1;
    revive->Camp = 2;
    {
        BattleManager* bm = makeWorld(true);
        // Seeded after the world is made, because making it draws numbers too. From seed 1 the
        // first two draws are 16807 and 282475249.
        RandNum::Instance().Initialize(1, false);
        const b2Vec2 p = bm->GetRandomBirthPlace(1);  // not running: two draws around the origin
        // 16807 % 850 is 657, which gives x = 882; 282475249 % 850 is 699, which gives y = 924.
        // Each coordinate therefore lies between 225 and 1074.
        EXPECT_EQ(p.x, -25.0f + static_cast<float>(250 + 16807 % 850));
        EXPECT_EQ(p.y, -25.0f + static_cast<float>(250 + 282475249 % 850));
        bm->deInit();
        BattleManager::destroyInstance();
    }
    BattleManager* bm = makeWorld(false, SMapInfo(78));
    for (float x : {10.0f, 20.0f, 30.0f}) bm->createRebornPoint(301, 0, b2Vec2(x, 0));
    // A camp with revive points of its own gets them in turn and starts again after the last, with
    // no random choice.
    for (float want : {10.0f, 20.0f, 30.0f, 10.0f}) EXPECT_EQ(bm->GetRandomBirthPlace(2).x, want);
    // Camp 0 and camp 103 have no points of their own and get the zero position.
    EXPECT_EQ(bm->GetRandomBirthPlace(0).x, 0.0f);
    EXPECT_EQ(bm->GetRandomBirthPlace(103).x, 0.0f);
    const b2Vec2 first = bm->GetRandomBirthPlace(5);  // no points yet: a global one is kept
    EXPECT_EQ(bm->GetRandomBirthPlace(5).x, first.x);
}

TEST_F(WorldTest, BornPointRemovalEventAndHostileTexts) {
    BattleManager* bm = makeWorld();
    Entity* h = addHero(bm, 1, b2Vec2(1000, 1000));
    bm->createRebornPoint(300, 0, b2Vec2(1000, 1000));
    bm->createRebornPoint(300, 0, b2Vec2(3000, 3000));
    const std::size_t before = bm->getBirthPlaces().size();
    // Broken JSON, an array at the top, members that are not objects, and an object that is not
    // inside an array. None of them may remove a place or stop the event.
    const char* bad[] = {"", "{", "[1,2]", R"({"a": 5})", R"({"a": [1, 2]})", R"({"a": {"width": 10}})"};
    for (const char* t : bad) {
        EntityFunctionEventArgs a;
        a.entityKey = h->getKey();
        a.eventId = 1030;
        a.param = t;
        events_->EntityFunctionLogic.FireEvent(a, true);
        EXPECT_EQ(bm->getBirthPlaces().size(), before) << t;
    }
    EntityFunctionEventArgs a;
    a.entityKey = h->getKey();
    a.eventId = 1030;
    // The entries are incomplete, one with a text as height and one without a width, but they are
    // objects in an array and so are still used. The place where the hero stands goes, and the one
    // at (3000, 3000) stays.
    a.param = R"({"boxes": [{"width": 10, "height": "x"}, {"height": 20}]})";
    events_->EntityFunctionLogic.FireEvent(a, true);
    ASSERT_EQ(bm->getBirthPlaces().size(), before - 1);
    for (const b2Vec2& p : bm->getBirthPlaces()) EXPECT_FALSE(p.x == 1000.0f && p.y == 1000.0f);
}

TEST_F(WorldTest, PlacedHeroesOfCampsOneAndTwoBecomeNamedAI) {
    for (int id : {10190, 20190}) addRow<config::common::NickNameConfig>(id)->Name = "nick" + std::to_string(id);
    // The level names its objects by map editor id, and this row leads from 7001 to the hero
    // entity.
    addRow<config::mapeditor::MapEditorEntityConfig>(7001)->EntityId = kHeroEntity;
    Counter names(events_->SetPlayerName);
    Counter created(events_->EntityCreate);
    pto::mapeditor::MapEditorLevelData level;
    level.set_blocksize(2);
    level.set_blocknumx(2);
    level.set_blocknumy(1);
    // One hero of camp 1 in the first block and one of camp 5 in the second: only the first is to
    // become an AI.
    for (int camp : {1, 5}) {
        auto* s = level.add_specifiedobjectlist();
        s->set_blockposx(camp == 1 ? 0 : 1);
        auto* e = s->add_entitylist();
        e->set_id(7001);
        auto* p = e->mutable_attrilist()->add_paramlist();
        p->set_id(CBattleSceneManager::kCampParamId);
        p->set_type(1);
        p->set_value(camp);
    }
    // The layout must be in place before init, which creates the placed entities from it.
    ASSERT_TRUE(CBattleSceneManager::Instance()->InitBattleScene(level));
    // InitData holds only a pointer to this, so it is a local that lives as long as the test.
    const SMapInfo custom(std::string(), false);
    BattleManager::InitData d;
    d.mapInfo = &custom;
    BattleManager* bm = BattleManager::create(d);
    // Read after create and before init, so that only the draws of init are counted.
    const int before = RandNum::Instance().drawCount();
    bm->init();
    EXPECT_EQ(RandNum::Instance().drawCount() - before, 2);  // the variant and one nickname
    int ai = 0;
    // Adds up the AI types, so a sum of 1 means that one hero has type 1 and the camp 5 hero has
    // stayed at 0.
    for (const auto& ke : bm->getCharacterMap()) ai += static_cast<Hero*>(ke.entity)->getAIType();
    EXPECT_EQ(ai, 1);
    EXPECT_EQ(names.count, 1);
    EXPECT_EQ(created.count, 3);  // both heroes and the flow controller of a custom map
    bool flow = false;
    for (const auto& ke : bm->getEntityMap()) flow |= ke.entity->getConfigId() == config::hero::kFlowControllerEntityId;
    EXPECT_TRUE(flow);
    EXPECT_EQ(bm->getRankingFlags(), 0x80009u);
}

TEST_F(WorldTest, RankingFlagsScoreLevelsAndCaches) {
    // The low half of the flags comes from the end type and the high half from the ranking type: 1
    // and 1 give 0x2 and 0x4, together 0x40002. End types 4 and -1 and ranking type 9 set no bit.
    const struct {
        int end, ranking;
        uint32_t flags;
    } cases[] = {{0, 0, 0x10001}, {1, 1, 0x40002}, {2, 2, 0x20004}, {3, 3, 0x80008}, {4, 0, 0x10000}, {-1, 9, 0}};
    int id = 80;
    for (const auto& c : cases) {
        addMapRow(id, 2,
                  "{\"V_I_Enum_EndType\": " + std::to_string(c.end) + ", \"V_I_Enum_RankingType\": " + std::to_string(c.ranking) +
                      ", \"V_I_Bool_ReviveAuto\": -1}");
        // Uses the row just added and moves id on afterwards, so each case has a map row of its
        // own.
        BattleManager* bm = makeWorld(false, SMapInfo(id++));
        EXPECT_EQ(bm->getRankingFlags(), c.flags) << c.end << " " << c.ranking;
        // The map text says -1, which is not zero and still does not switch auto revive on.
        EXPECT_FALSE(bm->isAutoRevive());
        bm->deInit();
        BattleManager::destroyInstance();
    }

    auto* top = addRow<config::Role::ScoreRewardConfig>(30001);
    for (int level = 1; level <= 5; ++level) addRow<config::Role::ScoreRewardConfig>(1 + level * 10000)->Score = level * 100;
    config::Role::RewardModule::maxScoreReward = top;
    for (int sid : {20, 10020, 50020}) addRow<config::skill::HeroSkillConfig>(sid);
    addRow<config::skill::FunctionDamage>(30008);
    BattleManager* bm = makeWorld();
    // Starts at 0 and takes one score for each skill slot, so the 500 of the fifth row is left
    // out.
    EXPECT_EQ(bm->getScoreLevels(), (std::vector<int32_t>{0, 100, 200, 300, 400}));  // four skill slots
    // The band is the id divided by 10000: the rows are in bands 0, 1 and 5, and the bands between
    // them are counted too.
    EXPECT_EQ(bm->skillCacheSize(), 6u);  // bands 0 to 5
    EXPECT_EQ(bm->functionKindCount(), 23u);
    // Row 30008 is kind 8 in band 3, which needs slots 0 to 3. Kind 1 keeps a single slot.
    EXPECT_EQ(bm->functionSlots(8), 4u);  // damage functions: bands 0 to 3
    EXPECT_EQ(bm->functionSlots(1), 1u);
    // The pointer is static and would otherwise carry over into the worlds of later tests.
    config::Role::RewardModule::maxScoreReward = nullptr;
}

namespace {
// Destroys every other entity from inside its own update pass, and itself at the end.
class Reaper : public CCustomObject {
public:
    void update(float) override {
        BattleManager* bm = BattleManager::Instance();
        if (!victims.empty()) {
            // The manager is walking its objects while this runs, so both the removals and the new
            // object change its lists in the middle of a pass. Emptying victims keeps a second
            // update from doing the work again.
            for (int k : victims) bm->destroyEntity(k);
            victims.clear();
            bm->addCustomObject(std::make_unique<CCustomObject>());  // added while walking
        }
        setDestroy(true);
    }
    std::vector<int> victims;
};
}  // namespace

TEST_F(WorldTest, PassesSurviveRemovalsFromInside) {
    BattleManager* bm = makeWorld();
    auto reaper = std::make_unique<Reaper>();
    // The heroes stand at 900, 1050, 1200 and 1350. Their keys are collected first, as the reaper
    // is handed over to the manager below.
    for (int i = 0; i < 4; ++i) reaper->victims.push_back(addHero(bm, 1, b2Vec2(900.0f + 150.0f * i, 900.0f))->getKey());
    bm->addCustomObject(std::move(reaper));
    const std::size_t before = bm->getEntityMap().size();
    bm->updateSingleFrame();
    // The first step destroys the heroes, and the second deletes the objects left in the
    // graveyard.
    bm->updateSingleFrame();
    EXPECT_EQ(bm->getEntityMap().size(), before - 4);
    EXPECT_EQ(bm->getCustomObjectMap().size(), 1u);  // the reaper removed itself, its child stays
    EXPECT_EQ(bm->graveyardSize(), 0u);
}

TEST_F(WorldTest, EnterBattleTakesThreeHeroesOfEachTeamAndTheAIList) {
    BattleManager* bm = makeWorld();
    pto::room::SEnterBattle msg;
    // One hero more than a team may bring, so the last of the four must be left out.
    for (int i = 0; i < 4; ++i) {
        auto* h = msg.add_team1();
        h->set_heroid(kHeroEntity);
        h->set_playerindex(static_cast<uint32_t>(i));
        h->set_herolevel(i == 0 ? 0 : 2);  // level 0 is taken as 1
    }
    msg.add_team2()->set_heroid(kHeroEntity);
    // Passed to enterBattle below, which moves the entries into the manager and leaves this list
    // empty.
    std::vector<pto::room::AIInfo> ai(2);
    const std::size_t before = bm->getCharacterMap().size();
    bm->enterBattle(&msg, ai, 2, 3, 1);
    EXPECT_TRUE(ai.empty());  // taken over
    EXPECT_EQ(bm->getAIInfoList().size(), 2u);
    EXPECT_EQ(bm->getRoomType(), 3);
    // Three from the first team and one from the second.
    ASSERT_EQ(bm->getCharacterMap().size(), before + 4);
    int camp1 = 0, camp2 = 0, level2 = 0;
    for (const auto& ke : bm->getCharacterMap()) {
        camp1 += ke.entity->getCamp() == 1;
        camp2 += ke.entity->getCamp() == 2;
        level2 += ke.entity->getLevel() == 2;
    }
    EXPECT_EQ(camp1, 3);
    EXPECT_EQ(camp2, 1);
    // Heroes 1 and 2 of the first team. Hero 0 was raised to level 1, hero 3 was not taken, and
    // the hero of the second team has no level set.
    EXPECT_EQ(level2, 2);
}

TEST_F(WorldTest, RankAISetIsTheLastRowHoldingTheFightLevel) {
    auto* a = addRow<config::ai::AIRandomConfig>(1);
    auto* b = addRow<config::ai::AIRandomConfig>(2);
    const struct {
        int id, lo, hi;
        const config::ai::AIRandomConfig* set;
    } rows[] = {{10, 0, 100, a}, {20, 50, 60, b}, {30, 200, 300, a}};
    for (const auto& r : rows) {
        auto* m = addRow<config::ai::RankAIMatchConfig>(r.id);
        m->MinFightLevel = r.lo;
        m->MaxFightLevel = r.hi;
        m->Random = r.set;
    }
    BattleManager::InitData d;
    d.roomFightLevel = 55;
    BattleManager* bm = BattleManager::create(d);
    // 55 lies in the ranges of rows 10 and 20, and the later row wins. 70 lies only in row 10, so
    // setting the level chooses the set again without a new world.
    EXPECT_EQ(bm->getRankAIConfig(), b);
    bm->setRoomFightLevel(70);
    EXPECT_EQ(bm->getRankAIConfig(), a);
}

namespace {
// Runs a check from inside every entity's destruction event, while it is still listed.
class DestroyWatch : public ILogicEventHandler {
public:
    // Takes any check as a function and passes it the key from the event. Arguments of another
    // type are ignored.
    DestroyWatch(LogicEventSet& set, std::function<void(int)> onDestroy) : onDestroy_(std::move(onDestroy)) {
        set.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs& a) {
            if (auto* d = dynamic_cast<const DestroyEntityEventArgs*>(&a)) onDestroy_(d->entityKey);
            return true;
        });
    }

private:
    std::function<void(int)> onDestroy_;
};

// What the key lookup must answer: the binary search of the sorted entity list.
const Entity* searchSorted(const BattleManager* bm, int key) {
    const auto& m = bm->getEntityMap();
    // Relies on the list being sorted by key. The search stops at the first key that is not
    // smaller, so the key has to be compared again before the entry counts as a hit.
    auto it = std::lower_bound(m.begin(), m.end(), key, [](const auto& k, int v) { return k.key < v; });
    return it != m.end() && it->key == key ? it->entity : nullptr;
}

// Every key taken so far and its neighbours, the far ends of int, and each live key's slot mates.
::testing::AssertionResult lookupsAgree(const BattleManager* bm) {
    std::vector<int> probes = {INT_MIN, -1, 0, INT_MAX};
    for (int k = 1; k <= bm->getNextKey() + 2; ++k) probes.push_back(k);
    // A slot mate is one table length above or below a live key. The sum is made in 64 bits so
    // that it cannot overflow before the range check.
    for (const auto& ke : bm->getEntityMap())
        for (int64_t d : {-int64_t{BattleManager::kKeySlots}, int64_t{BattleManager::kKeySlots}})
            if (ke.key + d > INT_MIN && ke.key + d < INT_MAX) probes.push_back(static_cast<int>(ke.key + d));
    // Stops at the first key on which the lookup and the search differ and names it in the
    // failure.
    for (int k : probes)
        if (bm->findEntityByKey(k) != searchSorted(bm, k))
            return ::testing::AssertionFailure() << "key " << k << " at next key " << bm->getNextKey();
    return ::testing::AssertionSuccess();
}

// Takes keys without leaving anything behind after the next step.
void burnKeysUpTo(BattleManager* bm, int lastKey) {
    // Each custom object takes one key. getNextKey gives the last key taken, so the next entity
    // gets lastKey + 1. If the counter is already that far, nothing happens.
    while (bm->getNextKey() < lastKey) {
        auto o = std::make_unique<CCustomObject>();
        o->setDestroy(true);
        bm->addCustomObject(std::move(o));
    }
}
}  // namespace

TEST_F(WorldTest, KeyLookupAnswersTheSortedSearchThroughSharedSlotsAndDeferredRemovals) {
    BattleManager* bm = makeWorld();
    int checkedInside = 0;
    // The lookup is checked from inside each destruction too, when an entity is on its way out but
    // still has to be found.
    DestroyWatch watch(events_->EntityDestroy, [&](int key) {
        EXPECT_NE(bm->findEntityByKey(key), nullptr);  // still listed while its event runs
        EXPECT_TRUE(lookupsAgree(bm));
        ++checkedInside;
    });
    const int slots = static_cast<int>(BattleManager::kKeySlots);
    Entity* old = addHero(bm, 1, b2Vec2(900, 900));
    Entity* other = addHero(bm, 2, b2Vec2(1300, 900));
    const int ko = old->getKey(), kt = other->getKey();
    EXPECT_TRUE(lookupsAgree(bm));
    EXPECT_EQ(bm->displacedEntityCount(), 0);

    // A hero whose key shares the old hero's slot is found by the search.
    burnKeysUpTo(bm, ko + slots - 1);
    bm->updateSingleFrame();
    Entity* mate = addHero(bm, 1, b2Vec2(1100, 1300));
    ASSERT_EQ(mate->getKey(), ko + slots);
    // A key counts as displaced when its slot already belongs to another live entity; it is then
    // found by the search and not through the table.
    EXPECT_EQ(bm->displacedEntityCount(), 1);
    EXPECT_EQ(bm->findEntityByKey(ko + slots), mate);
    EXPECT_EQ(bm->findEntityByKey(ko), old);
    EXPECT_TRUE(lookupsAgree(bm));

    // The old hero leaves in a frame's removal pass: its slot frees while its mate stays displaced.
    old->setDestroy(true);
    bm->updateSingleFrame();
    EXPECT_EQ(bm->findEntityByKey(ko), nullptr);
    EXPECT_EQ(bm->findEntityByKey(ko + slots), mate);
    // The mate is not moved into the freed slot, so its count stays and it is still found by the
    // search.
    EXPECT_EQ(bm->displacedEntityCount(), 1);
    EXPECT_TRUE(lookupsAgree(bm));

    // Two turns of the table later a key lands in the freed slot, and one on the other hero's.
    burnKeysUpTo(bm, ko + 2 * slots - 1);
    Entity* third = addHero(bm, 2, b2Vec2(1500, 1500));
    ASSERT_EQ(third->getKey(), ko + 2 * slots);
    burnKeysUpTo(bm, kt + 2 * slots - 1);
    Entity* fourth = addHero(bm, 2, b2Vec2(700, 1500));
    ASSERT_EQ(fourth->getKey(), kt + 2 * slots);
    bm->updateSingleFrame();
    // The third hero took the free slot and is not displaced. The fourth shares the slot of the
    // second hero, who is still there, so it counts together with the mate.
    EXPECT_EQ(bm->displacedEntityCount(), 2);
    EXPECT_TRUE(lookupsAgree(bm));

    // Random creations and removals, direct and deferred, until only the slot owners are left.
    std::mt19937 gen(7);
    for (int i = 0; i < 300; ++i) {
        // 0 to 3 create, 4 and 5 destroy at once, 6 and 7 mark an entity and let a step remove it,
        // and the rest use up keys so that the next entity lands in some other slot.
        const unsigned r = gen() % 10;
        const auto& m = bm->getEntityMap();
        if (r < 4) {
            Entity::DataForInit d;
            d.configId = r == 0 ? kCopyEntity : kHeroEntity;
            d.position.Set(static_cast<float>(500 + gen() % 1000), static_cast<float>(500 + gen() % 1000));
            d.camp = 1;
            bm->createEntity(d);
        } else if (r < 6 && !m.empty()) {
            bm->destroyEntity(m[gen() % m.size()].key);
        } else if (r < 8 && !m.empty()) {
            m[gen() % m.size()].entity->setDestroy(true);
            bm->updateSingleFrame();
        } else {
            burnKeysUpTo(bm, bm->getNextKey() + static_cast<int>(gen() % (2 * BattleManager::kKeySlots)));
            bm->updateSingleFrame();
        }
        ASSERT_TRUE(lookupsAgree(bm)) << "step " << i;
    }
    while (!bm->getEntityMap().empty()) bm->destroyEntity(bm->getEntityMap().back().key);
    // With no entity left none can be displaced, so each removal must have taken its own share off
    // the count.
    EXPECT_EQ(bm->displacedEntityCount(), 0);
    EXPECT_TRUE(lookupsAgree(bm));
    // Makes sure that the checks inside the destruction event really ran, since a watch that is
    // never called would pass unnoticed.
    EXPECT_GT(checkedInside, 100);

    // A new world takes its keys from the start again and finds none of the old ones.
    const int last = addHero(bm, 1, b2Vec2(900, 900))->getKey();
    bm->deInit();
    // The same manager is started again without being destroyed, so the key table has to be
    // emptied along with the key counter. The old key is far above the first ones and would
    // otherwise point to a deleted hero.
    bm->init();
    Entity* first = addHero(bm, 1, b2Vec2(900, 900));
    EXPECT_LT(first->getKey(), slots);
    EXPECT_EQ(bm->findEntityByKey(last), nullptr);
    EXPECT_EQ(bm->displacedEntityCount(), 0);
    EXPECT_TRUE(lookupsAgree(bm));
}

TEST_F(WorldTest, AStillItemStillTakesEveryStepThatIsDue) {
    // A standing item with nothing to run takes a short pass: each case gives it one thing
    // that pass must not lose.
    auto* top = addRow<config::Role::ScoreRewardConfig>(30001);
    for (int level = 1; level <= 3; ++level) addRow<config::Role::ScoreRewardConfig>(1 + level * 10000)->Score = level * 100;
    config::Role::RewardModule::maxScoreReward = top;
    rows::buff(30000);  // a state of no group: a dynamic one
    // The tables are static and outlive a world, so they are cleared once the row is there and
    // again at the end.
    CBuff::ClearTables();
    enum Kind { kNothing, kScore, kState, kDynamicBody, kWalk };
    // Each kind gets a world of its own, so nothing is carried over from the case before.
    for (const Kind kind : {kNothing, kScore, kState, kDynamicBody, kWalk}) {
        BattleManager* bm = makeWorld();
        Entity::DataForInit d;
        d.configId = kBlockEntity;
        d.position = b2Vec2(900.0f, 900.0f);
        Entity* block = bm->createEntity(d);
        ASSERT_NE(block, nullptr);
        const b2Body* body = block->getBody();
        ASSERT_NE(body, nullptr);
        ASSERT_EQ(body->GetType(), b2_staticBody);
        switch (kind) {
            case kNothing: break;
            case kScore: block->setScore(250); break;
            case kState:
                block->addState(30000, 2);
                ASSERT_NE(block->getStateDetails(30000), nullptr);
                break;
            case kDynamicBody:
                block->setBodyType(b2_dynamicBody);
                // The velocity is expected to be 0 again at the end: a body that can move but has
                // no walk must still have its speed reset by the steps.
                block->move(3.0f, -4.0f);
                break;
            case kWalk:
                block->setBodyType(b2_dynamicBody);
                block->setMove(0, 150.0f);
                break;
        }
        const float timer = block->getAreaTimer();
        for (int i = 0; i < 3; ++i) bm->updateSingleFrame();
        // Added one delta at a time, as the steps do, because the comparison is exact and a
        // product could round differently.
        EXPECT_EQ(block->getAreaTimer(), timer + bm->getFrameDelta() + bm->getFrameDelta() + bm->getFrameDelta())
            << kind;
        // 250 passes the scores 100 and 200 but not 300, so the level is 2.
        EXPECT_EQ(block->getScoreLevel(), kind == kScore ? 2 : 0) << kind;
        EXPECT_EQ(block->getStateDetails(30000), nullptr) << kind;  // counted 2, 1, 0, then ended
        const b2Vec2 v = body->GetLinearVelocity();
        // The walk speed of 150 is a velocity of 1.5, and it must still reach the body.
        EXPECT_EQ(v.x, kind == kWalk ? 1.5f : 0.0f) << kind;
        EXPECT_EQ(v.y, 0.0f) << kind;
        bm->deInit();
        BattleManager::destroyInstance();
    }
    config::Role::RewardModule::maxScoreReward = nullptr;
    CBuff::ClearTables();
}

TEST_F(WorldTest, AnItemAtRestTakesTheStepsAChangeMakesDue) {
    // A standing item past its area timer, with nothing to run, rests and is passed by; each
    // case changes it from outside, through each member that may give its passes work, and
    // looks for the wake and the steps that change makes due.
    auto* top = addRow<config::Role::ScoreRewardConfig>(30001);
    for (int level = 1; level <= 3; ++level) addRow<config::Role::ScoreRewardConfig>(1 + level * 10000)->Score = level * 100;
    config::Role::RewardModule::maxScoreReward = top;
    rows::buff(30000);
    CBuff::ClearTables();
    namespace fn = battletest::fn;
    fn::buff(1, 1, 30000, 1);
    fn::skill(1, CSkill::kSelfSelectId, {fn::fid(1, fn::kBuff)});
    fn::repeat(2, 1, 1, 1, 2, true);  // kept: casts the buff now and on the next frame
    fn::skill(2, CSkill::kSelfSelectId, {fn::fid(2, fn::kRepeat)});
    auto* spin = rows::summonRow(901, true, 0, 90, 0, false);  // a follower turned a quarter a frame
    enum Kind {
        kNothing, kScore, kState, kDeath, kRemoval, kMove, kBody, kBodyType, kFollower, kKeptSkill, kRevival,
        kCollidable, kCollision
    };
    for (const Kind kind : {kNothing, kScore, kState, kDeath, kRemoval, kMove, kBody, kBodyType, kFollower, kKeptSkill,
                            kRevival, kCollidable, kCollision}) {
        BattleManager* bm = makeWorld();
        Entity::DataForInit d;
        d.configId = kBlockEntity;
        d.position = b2Vec2(900.0f, 900.0f);
        Entity* block = bm->createEntity(d);
        ASSERT_NE(block, nullptr);
        d.position = b2Vec2(1000.0f, 900.0f);
        Entity* other = bm->createEntity(d);
        ASSERT_NE(other, nullptr);
        const int key = block->getKey();
        // Enough frames for the area timer to run out and the block to come to rest, which the
        // assertion below confirms.
        for (int i = 0; i < 40; ++i) bm->updateSingleFrame();
        ASSERT_TRUE(block->atRest()) << kind;
        // The timer no longer moves once the block rests, so the same value is expected after
        // three more steps, except after a revival.
        const float timer = block->getAreaTimer();
        switch (kind) {
            case kNothing: break;
            case kScore: block->setScore(250); break;
            case kState: block->addState(30000, 2); break;
            case kDeath: block->onDied(); break;
            case kRemoval: block->destory(); break;
            case kMove: block->setMove(90, 150.0f); break;
            case kBody: block->InitB2Body(b2Vec2(900.0f, 900.0f), true); break;
            case kBodyType: block->setBodyType(b2_dynamicBody); break;
            case kFollower: {
                SFollowedEntity r(other->getKey(), spin, 0, 0);
                block->addFollower(r);
                break;
            }
            case kKeptSkill: {
                CSkill* s = CSkill::CreateSkillBySkillConfigId(block, fn::sid(2), nullptr, -1);
                ASSERT_NE(s, nullptr);
                // The skill is handed over to the block here and must not be used through s
                // afterwards.
                ASSERT_TRUE(block->addSkill(s, false));
                break;
            }
            case kRevival: block->initData(nullptr); break;
            case kCollidable: block->setCollidable(false); break;
            case kCollision: block->InitCollision(circle(20).get()); break;
        }
        // Checked before any step runs, so it is the changing member itself that has to wake the
        // block. After a removal the object can still be read here, as it is only marked so far.
        EXPECT_EQ(block->atRest(), kind == kNothing) << kind;
        for (int i = 0; i < 3; ++i) bm->updateSingleFrame();
        // The steps have deleted the block in this case, so only its key may be used.
        if (kind == kRemoval) {
            EXPECT_EQ(bm->findEntityByKey(key), nullptr);
        } else {
            EXPECT_EQ(bm->findEntityByKey(key), block) << kind;
            EXPECT_EQ(block->getScoreLevel(), kind == kScore ? 2 : 0) << kind;
            EXPECT_EQ(block->getStateDetails(30000), nullptr) << kind;  // counted down, then ended
            EXPECT_EQ(block->fixedState(Entity::kDeadSlot).active, kind == kDeath) << kind;
            EXPECT_FALSE(block->isDiePending()) << kind;
            // A walk, a body that steps or a follower keeps it awake.
            if (kind == kMove || kind == kBodyType || kind == kFollower) {
                EXPECT_FALSE(block->atRest()) << kind;
            }
            EXPECT_TRUE(block->getSkillList().empty()) << kind;  // the kept skill ran to its end
            // A new life counts its area timer from nothing again.
            EXPECT_EQ(block->getAreaTimer(), kind == kRevival ? 3 * bm->getFrameDelta() : timer) << kind;
            // The follower is turned about its leader, three quarters by now.
            EXPECT_NEAR(other->getYPos(), kind == kFollower ? 800.0f : 900.0f, 0.01f) << kind;
            EXPECT_EQ(block->getBody()->GetType(), kind == kBodyType ? b2_dynamicBody : b2_staticBody) << kind;
        }
        bm->deInit();
        BattleManager::destroyInstance();
    }
    config::Role::RewardModule::maxScoreReward = nullptr;
    CBuff::ClearTables();
}
