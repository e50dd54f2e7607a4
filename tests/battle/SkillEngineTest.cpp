// The skill engine over synthetic rows: the function factory and run gate, skills and their
// bindings and pools, repeat/delay/random casting frame by frame, damage, forced moves,
// summons and the view events of a cast.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FunctionRows.h"
#include "battle/model/CBuff.h"
#include "battle/model/CDamageFunction.h"
#include "battle/model/CSelectTarget.h"
#include "battle/model/CSkill.h"
#include "battle/model/MoveSummonFunctions.h"
#include "battle/model/SkillCastFunctions.h"
#include "util/KorvoSort.h"
#include "engine/base/DoorKeyRing.h"

using namespace battletest;
namespace cs = config::skill;

namespace {

constexpr int kStateA = 1000200;  // buffs of the plain table
constexpr int kStateB = 2000200;

// Records the events a cast fires, in order.
struct Recorder : ILogicEventHandler {
    struct Ev {
        std::string name;
        int key;
        int value;
        std::string text;
    };
    std::vector<Ev> got;
    void listen(LogicEventSystem& es) {
        es.EntityFunctionView.RegisterCallback(this, [this](const LogicEventArgs& a) {
            const auto& e = static_cast<const EntityFunctionEventArgs&>(a);
            got.push_back({"view", e.entityKey, e.eventId, e.param});
            return true;
        });
        es.EntityFunctionLogic.RegisterCallback(this, [this](const LogicEventArgs& a) {
            const auto& e = static_cast<const EntityFunctionEventArgs&>(a);
            got.push_back({"logic", e.entityKey, e.eventId, e.param});
            return true;
        });
        es.HeroHurtTransform.RegisterCallback(this, [this](const LogicEventArgs& a) {
            const auto& e = static_cast<const Int2PointEventArgs&>(a);
            got.push_back({"hurt", e.value1, e.value2, ""});
            return true;
        });
        es.HeroXYTransform.RegisterCallback(this, [this](const LogicEventArgs& a) {
            const auto& e = static_cast<const IntPointEventArgs&>(a);
            got.push_back({"xy", e.value, e.pointer != nullptr ? 1 : 0, ""});
            return true;
        });
    }
    int count(const std::string& name, int value) const {
        int n = 0;
        for (const Ev& e : got) n += e.name == name && e.value == value ? 1 : 0;
        return n;
    }
};

class SkillTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        rows::buff(kStateA);
        rows::buff(kStateB);
        recorder.listen(*events_);
    }
    BattleManager* world(const SMapInfo& map = SMapInfo()) {
        bm = makeWorld(false, map);
        return bm;
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) bm->updateSingleFrame();
    }
    // Casts a skill row index with the given targets, as a frame operation would.
    bool cast(Entity* by, int index, const std::vector<CSkillEntity>* targets = nullptr, int level = 100) {
        CSkill* s = CSkill::CreateSkillBySkillConfigId(by, fn::sid(index), targets, -1);
        if (!s) return false;
        s->SetLevel(level);
        return by->addSkill(s, false);
    }
    static std::vector<CSkillEntity> of(std::initializer_list<Entity*> es) {
        std::vector<CSkillEntity> v;
        for (Entity* e : es) v.emplace_back(e->getKey(), e);
        return v;
    }
    BattleManager* bm = nullptr;
    Recorder recorder;
};

TEST_F(SkillTest, FunctionIdsSelectKindsAndUnknownIdsGiveNoNode) {
    struct Case {
        int id;
        int kind;
    } cases[] = {{12340031, 2}, {12349031, 2}, {12340270, 21}, {12340272, 23}, {12340079, 20},
                 {10030, 1},    {10039, 10},   {12340099, 0},  {12340280, 0},  {10000, 1}};
    for (const Case& c : cases) EXPECT_EQ(CFunction::KindOfFunctionId(c.id), c.kind) << c.id;

    fn::event(3, 1, 5);
    world();
    std::unique_ptr<CFunction> f(CFunction::CreateFunctionByFunctionId(fn::fid(3, fn::kEvent)));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetFunctionType(), FUNCTION_EVENT);
    EXPECT_EQ(f->GetFunctionId(), fn::fid(3, fn::kEvent));
    EXPECT_EQ(f->GetEntityType(), 1);
    // An unknown code, an index past the list, a band without a row, a negative id.
    for (int id : {fn::fid(3, 99), fn::fid(40, fn::kEvent), fn::fid(2, fn::kEvent), -77})
        EXPECT_EQ(CFunction::CreateFunctionByFunctionId(id), nullptr) << id;
}

TEST_F(SkillTest, RunGateActsOnceAndFinishesOnTheNextFrame) {
    fn::event(1, 1, 7);
    world();
    Entity* h = addHero(bm, 1, {100, 100});
    std::unique_ptr<CFunction> f(CFunction::CreateFunctionByFunctionId(fn::fid(1, fn::kEvent)));
    ASSERT_NE(f, nullptr);
    f->Init();
    CSkillEntity e(h->getKey(), h);
    f->SetEntity(&e);
    EXPECT_TRUE(f->Run());
    EXPECT_TRUE(f->Run());  // the same frame passes without counting (another binding)
    EXPECT_EQ(recorder.count("view", 7), 2);
    step();
    EXPECT_FALSE(f->Run());
    EXPECT_FALSE(f->IsAlive());
    EXPECT_EQ(recorder.count("view", 7), 2);
}

TEST_F(SkillTest, DirectionTypesSeenFromTheCreator) {
    fn::event(1, 1, 1);
    world();
    Entity* h = addHero(bm, 1, {100, 100});
    Entity* other = addHero(bm, 2, {100, 300});
    Entity::DataForInit d;
    d.configId = kBlockEntity;
    d.position = b2Vec2(500, 500);
    Entity* block = bm->createEntity(d);
    ASSERT_NE(block, nullptr);
    h->setAngle(45, 0);
    std::unique_ptr<CFunction> f(CFunction::CreateFunctionByFunctionId(fn::fid(1, fn::kEvent)));
    ASSERT_NE(f, nullptr);
    std::vector<CSkillEntity> targets = of({other});
    CSkillEntity hc(h->getKey(), h), bc(block->getKey(), block);
    f->SetTargetEntitys(&targets);
    struct Case {
        CSkillEntity* creator;
        int type;
        int angle;
    } cases[] = {
        {&hc, 1, 45}, {&hc, 5, 90}, {&hc, 7, 0}, {&hc, 12, Entity::kNoAngle},
        {&hc, 2, Entity::kNoAngle},  // no lock entity
        {&hc, 3, 0},  // the stick reads 0 until set
        {&hc, 8, 0}, {&hc, 11, 0},  // button sticks 4 and 7, unset
        // A non-hero has no stick directions: no angle rather than a hero field read.
        {&bc, 3, Entity::kNoAngle}, {&bc, 8, Entity::kNoAngle}, {&bc, 11, Entity::kNoAngle}, {&bc, 7, 0},
    };
    for (const Case& c : cases) {
        f->SetCreatorEntity(c.creator);
        EXPECT_EQ(f->GetAngleByDirectionType(c.type), c.angle) << c.creator->key << " type " << c.type;
    }
    static_cast<Hero*>(h)->setStickDir(-30);
    static_cast<Hero*>(h)->onButtonClickedStickDir(5, 120);
    f->SetCreatorEntity(&hc);
    EXPECT_EQ(f->GetAngleByDirectionType(3), -30);
    EXPECT_EQ(f->GetAngleByDirectionType(9), 120);
}

TEST_F(SkillTest, InstantSkillRunsOnceAndLastingSkillWaitsForTheNextFrame) {
    fn::buff(1, 1, kStateA, 5);
    fn::skill(1, CSkill::kSelfSelectId, {fn::fid(1, fn::kBuff)});  // instant
    fn::event(2, 2, 9);
    fn::skill(2, 0, {fn::fid(2, fn::kEvent)});
    fn::repeat(3, 1, 2, 1, 3, true);  // every frame, three times
    fn::skill(3, CSkill::kSelfSelectId, {fn::fid(3, fn::kRepeat)});
    world();
    Entity* h = addHero(bm, 1, {100, 100});
    EXPECT_TRUE(cast(h, 1));
    EXPECT_TRUE(h->isStateActive(kStateA));
    EXPECT_TRUE(h->getSkillList().empty());

    EXPECT_TRUE(cast(h, 3));
    ASSERT_EQ(h->getSkillList().size(), 1u);
    EXPECT_EQ(recorder.count("view", 9), 1);  // fired when accepted
    // Accepted before the entity pass of the next frame... and skipped by the pass of the
    // frame it was added in: a cast between frames counts for the current frame.
    step();
    EXPECT_EQ(recorder.count("view", 9), 2);
    step();
    EXPECT_EQ(recorder.count("view", 9), 3);
    step(2);  // count spent: the node finishes, then the skill is released
    EXPECT_EQ(recorder.count("view", 9), 3);
    EXPECT_TRUE(h->getSkillList().empty());
}

// A buff's value read as an entity value (type 0) or as a skill value (type 1001, read once
// when the world builds the node) gives the state the same frames; a zero value removes it.
TEST_F(SkillTest, BuffValuesOfEitherTypeGiveTheStateTheSameFrames) {
    struct Case {
        int type, hundredths, frames;  // frames 0: the state is removed
    };
    const Case cases[] = {{0, 500, 5}, {1001, 500, 5}, {0, 250, 2}, {1001, 250, 2}, {0, 0, 0}, {1001, 0, 0}};
    int index = 1;
    for (const Case& c : cases) {
        fn::buff(index, 1, kStateA, 1);
        auto* row = const_cast<cs::FunctionBuff*>(zeph::xconf::TableConfigs::get<cs::FunctionBuff>(fn::fid(index, fn::kBuff)));
        row->Value->Type = c.type;
        row->Value->Value->Value = std::to_string(c.hundredths);
        fn::skill(index, CSkill::kSelfSelectId, {fn::fid(index, fn::kBuff)});
        ++index;
    }
    world();
    Entity* h = addHero(bm, 1, {100, 100});
    index = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", " << c.hundredths << " hundredths");
        h->addState(kStateA, 9);
        ASSERT_TRUE(cast(h, index++));
        const STATE_DETAILS* d = h->getStateDetails(kStateA);
        if (c.frames == 0) {
            EXPECT_EQ(d, nullptr);
        } else {
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->value, c.frames);
        }
    }
}

// A buff node leaves every state as adding its state straight to the entity does: a slot
// buff with no group, one whose group ends a state of that group, one without a slot, one
// with a slot out of range, a plain buff, and a zero value that ends an active slot.
TEST_F(SkillTest, BuffNodeLeavesTheStatesOfAddState) {
    struct Case {
        const char* name;
        int stateId, value, prior;  // prior: a state both entities hold first (0: none)
    };
    constexpr int kGrouped = 4000200;
    const Case cases[] = {{"slot", 30061, 4, 0},     {"slot, group", 40061, 4, kGrouped}, {"no slot", 60061, 4, 0},
                          {"slot past", 70061, 4, 0}, {"plain", kStateA, 4, 0},            {"zero", 30061, 0, 30061}};
    rows::insideBuff(30061, 3);
    rows::insideBuff(40061, 4, {2});
    rows::buff(kGrouped, {2});
    rows::insideBuff(60061, CBuff::kNoSlot);
    rows::insideBuff(70061, Entity::kFixedSlots + 2);
    const int watched[] = {30061, 40061, 60061, 70061, kStateA, kGrouped};
    int index = 1;
    for (const Case& c : cases) {
        fn::buff(index, 1, c.stateId, c.value);
        fn::skill(index, CSkill::kSelfSelectId, {fn::fid(index, fn::kBuff)});
        ++index;
    }
    world();
    index = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Entity* byNode = addHero(bm, 1, {100, 100});
        Entity* direct = addHero(bm, 1, {300, 100});
        if (c.prior != 0)
            for (Entity* e : {byNode, direct}) e->addState(c.prior, 50);
        ASSERT_TRUE(cast(byNode, index++));
        direct->addState(c.stateId, c.value);
        for (int id : watched) {
            SCOPED_TRACE(id);
            const STATE_DETAILS* a = byNode->getStateDetails(id);
            const STATE_DETAILS* b = direct->getStateDetails(id);
            ASSERT_EQ(a == nullptr, b == nullptr);
            if (a == nullptr) continue;
            EXPECT_EQ(a->active, b->active);
            EXPECT_EQ(a->value, b->value);
            EXPECT_EQ(byNode->isStateActive(id), direct->isStateActive(id));
        }
    }
}

// A pooled instance keeps its buff node, and the node the buff it found: rows read again
// (the tables dropped) must reach the next cast through it.
TEST_F(SkillTest, PooledBuffNodeFollowsTheBuffTables) {
    constexpr int kLater = 3000200;  // no row until the middle of the battle
    fn::buff(1, 1, kStateA, 5);
    fn::skill(1, CSkill::kSelfSelectId, {fn::fid(1, fn::kBuff)});
    fn::buff(2, 1, kLater, 5);
    fn::skill(2, CSkill::kSelfSelectId, {fn::fid(2, fn::kBuff)});
    world();
    Entity* h = addHero(bm, 1, {100, 100});
    h->addState(kStateB, 50);
    ASSERT_TRUE(cast(h, 1));
    ASSERT_TRUE(cast(h, 2));
    EXPECT_TRUE(h->isStateActive(kStateA));
    EXPECT_TRUE(h->isStateActive(kStateB));  // no shared group yet
    EXPECT_FALSE(h->isStateActive(kLater));

    rows::buff(kStateA, {3});
    rows::buff(kStateB, {3});
    rows::buff(kLater);
    CBuff::ClearTables();
    h->delState(kStateA);
    h->delState(kStateB);  // an entry keeps the mask it was added with
    h->addState(kStateB, 50);
    ASSERT_TRUE(cast(h, 1));
    ASSERT_TRUE(cast(h, 2));
    EXPECT_TRUE(h->isStateActive(kStateA));
    EXPECT_FALSE(h->isStateActive(kStateB));
    EXPECT_TRUE(h->isStateActive(kLater));
}

// A buff node whose state is a fixed slot of no group sets the slot itself; rows read again
// that give the state a group must reach it: then it cancels what shares the group.
TEST_F(SkillTest, BuffNodeOfABareSlotFollowsTheBuffTables) {
    constexpr int kSlot3 = 30061;
    rows::insideBuff(kSlot3, 3);
    fn::buff(1, 1, kSlot3, 5);
    fn::skill(1, CSkill::kSelfSelectId, {fn::fid(1, fn::kBuff)});
    world();
    Entity* h = addHero(bm, 1, {100, 100});
    h->addState(kStateB, 50);
    for (int i = 0; i < 2; ++i) {  // the first cast finds the slot, the second keeps it
        ASSERT_TRUE(cast(h, 1));
        EXPECT_TRUE(h->isStateActive(kSlot3)) << i;
        EXPECT_TRUE(h->isStateActive(kStateB)) << i;
        h->delState(kSlot3);
    }

    rows::insideBuff(kSlot3, 3, {3});
    rows::buff(kStateB, {3});
    CBuff::ClearTables();
    h->delState(kStateB);
    h->addState(kStateB, 50);  // with the mask of its new row
    ASSERT_TRUE(cast(h, 1));
    EXPECT_TRUE(h->isStateActive(kSlot3));
    EXPECT_FALSE(h->isStateActive(kStateB));
}

TEST_F(SkillTest, RepeatFiresOnItsIntervalAndFinishes) {
    fn::event(2, 2, 11);
    fn::skill(2, 0, {fn::fid(2, fn::kEvent)});
    fn::repeat(3, 1, 2, 3, 2, true);
    fn::skill(3, CSkill::kSelfSelectId, {fn::fid(3, fn::kRepeat)});
    fn::repeat(4, 1, 2, 3, 0, true);  // count 0
    fn::skill(4, CSkill::kSelfSelectId, {fn::fid(4, fn::kRepeat)});
    fn::repeat(5, 1, 2, -1, 2, true);  // no interval: never casts, never ends
    fn::skill(5, CSkill::kSelfSelectId, {fn::fid(5, fn::kRepeat)});
    world();
    Entity* h = addHero(bm, 1, {100, 100});
    step(99);
    const int start = bm->getFrameCount();
    ASSERT_TRUE(cast(h, 3));
    std::vector<int> castFrames{recorder.count("view", 11) ? start : -1};
    int finished = -1, released = -1;
    for (int i = 0; i < 8; ++i) {
        const int before = recorder.count("view", 11);
        step();
        if (recorder.count("view", 11) > before) castFrames.push_back(bm->getFrameCount());
        const bool empty = h->getSkillList().empty();
        if (finished < 0 && (empty || !h->getSkillList().front()->HasFunctions())) finished = bm->getFrameCount();
        if (released < 0 && empty) released = bm->getFrameCount();
    }
    EXPECT_EQ(castFrames, (std::vector<int>{start, start + 3}));
    // The node ends on the first multiple after its last firing; its skill goes back to the
    // pool on the entity's next pass.
    EXPECT_EQ(finished, start + 6);
    EXPECT_EQ(released, start + 7);

    ASSERT_TRUE(cast(h, 4));
    EXPECT_EQ(recorder.count("view", 11), 2);
    step();
    EXPECT_TRUE(h->getSkillList().empty());

    ASSERT_TRUE(cast(h, 5));
    step(10);
    EXPECT_EQ(recorder.count("view", 11), 2);
    EXPECT_EQ(h->getSkillList().size(), 1u);
}

// Intervals of every value type, with and without a step: a repeat fires exactly on the
// multiples of its interval from its start, follows a level change when its interval reads
// the level, and a pooled instance cast again counts from its new start.
TEST_F(SkillTest, RepeatFiresOnTheMultiplesOfEveryKindOfInterval) {
    struct Case {
        int type, hundredths, symbol, operand;  // symbol -1: no step
        int before, level, after;               // the interval at level 100, the new level, its interval
    } cases[] = {{1001, 300, -1, 0, 3, 200, 3},  {1001, -400, -1, 0, -4, 200, -4}, {1001, 0, -1, 0, 0, 200, 0},
                 {1002, 300, -1, 0, 3, 50, 1},   {1003, 600, -1, 0, 6, 200, 3},    {1001, 300, 2, 200, 6, 200, 6},
                 {1001, 300, 2, 0, 3, 50, 1},    {1001, 150, -1, 0, 1, 200, 1},    {0, 200, -1, 0, 2, 200, 2}};
    auto repeatRow = [](int index, int type, int hundredths, int symbol, int operand, int count) {
        fn::repeat(index, 1, 2, 1, count, true);
        auto* r = const_cast<cs::FunctionRepeat*>(
            zeph::xconf::TableConfigs::get<cs::FunctionRepeat>(fn::fid(index, fn::kRepeat)));
        r->Interval = fn::num(hundredths);
        r->Interval->Type = type;
        if (symbol >= 0) {
            r->Interval->Operation = std::make_unique<cs::Operation>();
            r->Interval->Operation->Symbol = symbol;
            r->Interval->Operation->Operand = operand;
        }
        fn::skill(index, CSkill::kSelfSelectId, {fn::fid(index, fn::kRepeat)});
    };
    fn::event(2, 2, 13);
    fn::skill(2, 0, {fn::fid(2, fn::kEvent)});
    int index = 3;
    for (const Case& c : cases) repeatRow(index++, c.type, c.hundredths, c.symbol, c.operand, 100);
    repeatRow(index, 1001, 400, -1, 0, 2);  // fires twice, then its instance goes back to the pool
    world();
    Entity* h = addHero(bm, 1, {100, 100});
    auto due = [](int from, int frame, int iv) { return iv != 0 && (frame - from) % iv == 0; };
    index = 3;
    for (const Case& c : cases) {
        step(7);
        const int start = bm->getFrameCount();
        int seen = recorder.count("view", 13);
        ASSERT_TRUE(cast(h, index++));
        std::vector<int> got, want;
        if (recorder.count("view", 13) > seen) got.push_back(start);
        if (due(start, start, c.before)) want.push_back(start);
        for (int i = 1; i <= 24; ++i) {
            // Between two multiples of the old interval.
            if (i == 13) h->getSkillList().front()->SetLevel(c.level);
            seen = recorder.count("view", 13);
            step();
            const int f = bm->getFrameCount();
            if (recorder.count("view", 13) > seen) got.push_back(f);
            if (due(start, f, i < 13 ? c.before : c.after)) want.push_back(f);
        }
        EXPECT_EQ(got, want) << c.type << " " << c.hundredths << " " << c.symbol << " " << c.operand;
        h->getSkillList().front()->m_bAlive = false;
        step(2);
        ASSERT_TRUE(h->getSkillList().empty());
    }
    // The first cast fires at s and s + 4 and ends at s + 8; the pooled instance cast at s + 10
    // fires there and four frames on, not on the first cast's multiples.
    const int before = recorder.count("view", 13);
    ASSERT_TRUE(cast(h, index));
    step(10);
    ASSERT_TRUE(h->getSkillList().empty());
    ASSERT_TRUE(cast(h, index));
    EXPECT_EQ(recorder.count("view", 13), before + 3);
    step(3);
    EXPECT_EQ(recorder.count("view", 13), before + 3);
    step();
    EXPECT_EQ(recorder.count("view", 13), before + 4);
}

// Between its firings a repeat's skill is left alone; what shares the skill with it still runs on
// its own frames, and a stop or a loss of its nodes from outside still ends it on the next pass.
TEST_F(SkillTest, SkillsOfWaitingRepeatsRunTheirOtherNodesAndStopOnTime) {
    fn::event(2, 2, 21);
    fn::skill(2, 0, {fn::fid(2, fn::kEvent)});
    fn::event(4, 2, 22);
    fn::skill(4, 0, {fn::fid(4, fn::kEvent)});
    // Intervals of a type that reads no entity: the frames between firings are known.
    auto repeat = [](int index, int skillIndex, int interval, int count) {
        fn::repeat(index, 1, skillIndex, interval, count, true);
        const_cast<cs::FunctionRepeat*>(zeph::xconf::TableConfigs::get<cs::FunctionRepeat>(fn::fid(index, fn::kRepeat)))
            ->Interval->Type = 1001;
    };
    repeat(10, 2, 4, 3);     // 21 every fourth frame, three times
    repeat(11, 4, 6, 2);     // 22 every sixth frame, twice
    fn::delay(12, 1, 4, 3);  // 22 three frames on
    repeat(13, 4, 1, 20);    // 22 every frame
    fn::skill(20, CSkill::kSelfSelectId, {fn::fid(10, fn::kRepeat), fn::fid(11, fn::kRepeat)});
    fn::skill(21, CSkill::kSelfSelectId, {fn::fid(10, fn::kRepeat), fn::fid(12, fn::kDelay)});
    fn::skill(22, CSkill::kSelfSelectId, {fn::fid(10, fn::kRepeat), fn::fid(13, fn::kRepeat)});
    fn::skill(23, CSkill::kSelfSelectId, {fn::fid(10, fn::kRepeat)});  // one node alone
    enum Outside { kNothing, kStop, kLoseNodes };
    struct Case {
        int skill;
        Outside outside;  // done after the first frame
        std::vector<int> at21, at22;  // frames after the cast
        int released;
    } cases[] = {
        {20, kNothing, {0, 4, 8}, {0, 6}, 13},
        {21, kNothing, {0, 4, 8}, {3}, 13},
        {22, kNothing, {0, 4, 8}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}, 21},
        {20, kStop, {0}, {0}, 3},
        {20, kLoseNodes, {0}, {0}, 2},
        {23, kNothing, {0, 4, 8}, {}, 13},
        {23, kStop, {0}, {}, 3},
        {23, kLoseNodes, {0}, {}, 2},
    };
    world();
    Entity* h = addHero(bm, 1, {100, 100});
    for (const Case& c : cases) {
        step(5);
        const int start = bm->getFrameCount();
        std::vector<int> at21, at22;
        auto note = [&](int before21, int before22) {
            if (recorder.count("view", 21) > before21) at21.push_back(bm->getFrameCount() - start);
            if (recorder.count("view", 22) > before22) at22.push_back(bm->getFrameCount() - start);
        };
        int before21 = recorder.count("view", 21), before22 = recorder.count("view", 22);
        ASSERT_TRUE(cast(h, c.skill));
        note(before21, before22);
        int released = -1;
        for (int i = 1; i <= 24 && released < 0; ++i) {
            before21 = recorder.count("view", 21);
            before22 = recorder.count("view", 22);
            step();
            note(before21, before22);
            if (h->getSkillList().empty()) released = i;
            if (i == 1 && c.outside == kStop) h->getSkillList().front()->m_bAlive = false;
            if (i == 1 && c.outside == kLoseNodes) h->getSkillList().front()->RemoveTargetEntity(CSkillEntity(h->getKey(), h));
        }
        EXPECT_EQ(at21, c.at21) << c.skill << " " << c.outside;
        EXPECT_EQ(at22, c.at22) << c.skill << " " << c.outside;
        EXPECT_EQ(released, c.released) << c.skill << " " << c.outside;
        h->releaseSkills();
    }
}

// A repeat bound to another entity casts as that entity: what it adds there during an earlier
// pass of the frame waits for the frame after, as a cast between frames does.
TEST_F(SkillTest, ASkillAddedBeforeItsCastersPassWaitsForTheNextFrame) {
    fn::event(2, 2, 23);
    fn::skill(2, 0, {fn::fid(2, fn::kEvent)});
    fn::repeat(3, 1, 2, 1, 2, true);  // on its caster, this frame and the next
    fn::skill(3, CSkill::kSelfSelectId, {fn::fid(3, fn::kRepeat)});
    fn::repeat(4, 2, 3, 1, 2, true);  // casts 3 as each target, this frame and the next
    fn::skill(4, 0, {fn::fid(4, fn::kRepeat)});
    world();
    Entity* a = addHero(bm, 1, {100, 100});
    Entity* b = addHero(bm, 2, {300, 100});
    ASSERT_LT(a->getKey(), b->getKey());  // a's pass comes first
    const auto targets = of({b});
    ASSERT_TRUE(cast(a, 4, &targets));
    std::vector<int> perFrame{recorder.count("view", 23)};
    for (int i = 0; i < 3; ++i) {
        const int before = recorder.count("view", 23);
        step();
        perFrame.push_back(recorder.count("view", 23) - before);
    }
    // The second cast on b fires when a's pass adds it and not again in b's pass that frame.
    EXPECT_EQ(perFrame, (std::vector<int>{1, 2, 1, 0}));
}

TEST_F(SkillTest, RepeatWithoutRepeatedHitsSkipsTargetsAlreadyHit) {
    fn::event(2, 2, 12);
    fn::skill(2, 0, {fn::fid(2, fn::kEvent)});
    fn::repeat(3, 2, 2, 1, 3, false);  // bound to the targets, once per target
    fn::skill(3, 0, {fn::fid(3, fn::kRepeat)});
    world();
    Entity* a = addHero(bm, 1, {100, 100});
    Entity* b = addHero(bm, 2, {300, 100});
    const auto targets = of({b});
    ASSERT_TRUE(cast(a, 3, &targets));
    step(4);
    // The first firing hits b; later ones find it in the hit map and cast on nobody.
    EXPECT_EQ(recorder.count("view", 12), 1);
}

// The hit keys of a once-only repeat, added out of order, found, marked, and taken out.
TEST(RepeatHitKeys, KeysAddedInAnyOrderAreFoundMarkedAndErased) {
    CHitKeys k;
    for (int key : {30, 10, 20, 10, -5, 40}) k.add(key);  // 10 twice: kept once, unmarked
    for (int key : {-5, 10, 20, 30, 40}) {
        ASSERT_NE(k.find(key), nullptr) << key;
        EXPECT_FALSE(*k.find(key)) << key;
    }
    EXPECT_EQ(k.find(15), nullptr);
    EXPECT_EQ(k.find(41), nullptr);
    *k.find(20) = true;
    k.add(20);  // already there: the mark stays
    EXPECT_TRUE(*k.find(20));
    k.erase(10);
    k.erase(11);  // absent: nothing
    EXPECT_EQ(k.find(10), nullptr);
    for (int key : {-5, 20, 30, 40}) EXPECT_NE(k.find(key), nullptr) << key;
    k.clear();
    EXPECT_EQ(k.find(30), nullptr);
}

TEST_F(SkillTest, DelayCastsOnceAfterItsDelayAndZeroDelayIsInstant) {
    fn::event(2, 2, 13);
    fn::skill(2, 0, {fn::fid(2, fn::kEvent)});
    fn::delay(3, 1, 2, 2);
    fn::skill(3, CSkill::kSelfSelectId, {fn::fid(3, fn::kDelay)});
    fn::delay(4, 1, 2, 0);
    fn::skill(4, CSkill::kSelfSelectId, {fn::fid(4, fn::kDelay)});
    world();
    Entity* h = addHero(bm, 1, {100, 100});
    const int start = bm->getFrameCount();
    ASSERT_TRUE(cast(h, 3));
    std::vector<int> at;
    for (int i = 0; i < 5; ++i) {
        const int before = recorder.count("view", 13);
        step();
        if (recorder.count("view", 13) > before) at.push_back(bm->getFrameCount());
    }
    EXPECT_EQ(at, std::vector<int>{start + 2});
    EXPECT_TRUE(h->getSkillList().empty());

    ASSERT_TRUE(cast(h, 4));
    EXPECT_EQ(recorder.count("view", 13), 2);
    EXPECT_TRUE(h->getSkillList().empty());
}

// A delay fires on the first frame at or past its due one whatever its value reads; one whose
// value reads nothing that changes and that checks no condition leaves its skill idle while
// it waits, and the others are asked on every frame.
TEST_F(SkillTest, DelayFiresOnItsFrameAndWaitsIdleOnlyWhenNothingCanMoveIt) {
    rows::buffCondition(1003, 1, kStateA);  // the creator has buff A
    enum Change { kNone, kLevel, kScore, kBuffEnds };  // the buff A of each cast lasts three frames
    struct Case {
        int type, hundredths, symbol, operand;  // symbol -1: no step
        bool checked;
        Change change;  // made after the first frame
        int fires;      // frames after the cast, -1: never
        bool idle;      // its skill idle on the frames before
    } cases[] = {
        {1001, 300, -1, 0, false, kNone, 3, true},    {1001, 250, -1, 0, false, kNone, 3, true},
        {1001, 100, -1, 0, false, kNone, 1, false},   {1001, 400, 2, 200, false, kLevel, 8, true},
        {1003, 300, -1, 0, false, kLevel, 2, false},  {1001, 300, 0, 0, false, kLevel, 5, false},
        {10, 100, -1, 0, false, kScore, 2, false},    {0, 300, -1, 0, false, kNone, 3, false},
        {1001, 500, -1, 0, true, kBuffEnds, -1, false},
    };
    fn::event(2, 2, 15);
    fn::skill(2, 0, {fn::fid(2, fn::kEvent)});
    int index = 3;
    for (const Case& c : cases) {
        cs::FunctionDelaySkill* r = fn::delay(index, 1, 2, 0);
        r->Delay = fn::num(c.hundredths);
        r->Delay->Type = c.type;
        r->CheckConditions = c.checked;
        if (c.symbol >= 0) {
            r->Delay->Operation = std::make_unique<cs::Operation>();
            r->Delay->Operation->Symbol = c.symbol;
            r->Delay->Operation->Operand = c.operand;
        }
        cs::HeroSkillConfig* s = fn::skill(index, CSkill::kSelfSelectId, {fn::fid(index, fn::kDelay)});
        if (c.checked) s->CreatorConditions = {1003};
        ++index;
    }
    world();
    Entity* h = addHero(bm, 1, {100, 100});
    index = 3;
    for (const Case& c : cases) {
        step(5);
        h->addState(kStateA, 3);
        h->setScore(4);
        const int start = bm->getFrameCount();
        ASSERT_TRUE(cast(h, index++));
        ASSERT_FALSE(h->getSkillList().empty()) << c.type << " " << c.hundredths;
        CSkill* s = h->getSkillList().front();
        int fired = -1;
        bool idle = true;
        for (int i = 1; i <= 12 && fired < 0; ++i) {
            if (i == 2 && c.change == kLevel) s->SetLevel(200);
            if (i == 2 && c.change == kScore) h->setScore(2);
            if (c.fires < 0 || i < c.fires) idle = idle && s->IdleAt(start + i);
            const int before = recorder.count("view", 15);
            step();
            if (recorder.count("view", 15) > before) fired = i;
        }
        EXPECT_EQ(fired, c.fires) << c.type << " " << c.hundredths << " " << c.symbol << " " << c.change;
        if (c.fires != 1) {
            EXPECT_EQ(idle, c.idle) << c.type << " " << c.hundredths << " " << c.symbol << " " << c.change;
        }
        step(2);
        EXPECT_TRUE(h->getSkillList().empty()) << c.type << " " << c.hundredths;
        h->releaseSkills();
    }
}

TEST_F(SkillTest, ACastIsKeptOnlyWhenEveryListedConditionHolds) {
    constexpr int kHas = 1101, kLacks = 1102, kNoRow = 1109, kMore = 1103, kLess = 1104;
    rows::buffCondition(kHas, 1, kStateA);
    rows::buffCondition(kLacks, 2, kStateA);
    // Kinds with an Init of their own: 3 > 2 and 3 < 2, read off the targets (a self skill's
    // is its creator).
    rows::compareCondition(kMore, 5, rows::side(2, 1001, 300), rows::side(2, 1001, 200));
    rows::compareCondition(kLess, 7, rows::side(2, 1001, 300), rows::side(2, 1001, 200));
    fn::event(1, 2, 51);
    const std::vector<std::vector<int>> lists = {{kHas},         {kLacks},        {kHas, kHas},
                                                 {kHas, kLacks}, {kLacks, kHas},  {kNoRow, kHas},
                                                 {kHas, kNoRow}, {kHas, kHas, kHas}, {kHas, kHas, kLacks},
                                                 {kNoRow},       {kMore},         {kLess},
                                                 {kMore, kHas},  {kHas, kLess}};
    // The same lists as the creator's conditions of a self skill and the targets' of a
    // multi-target one.
    int index = 2;
    for (const auto& l : lists) {
        fn::skill(index++, CSkill::kSelfSelectId, {fn::fid(1, fn::kEvent)})->CreatorConditions = l;
        fn::skill(index++, 0, {fn::fid(1, fn::kEvent)})->TargetConditions = l;
    }
    world();
    Entity* c = addHero(bm, 1, {100, 100});
    Entity* t = addHero(bm, 2, {200, 100});
    c->addState(kStateA, 100);
    t->addState(kStateA, 100);
    const auto targets = of({t});
    // Twice: a pooled instance tests the second time the conditions it found the first.
    for (int round = 0; round < 2; ++round) {
        index = 2;
        for (const auto& l : lists) {
            const bool holds = std::all_of(l.begin(), l.end(), [&](int id) { return id == kHas || id == kMore; });
            for (const char* kind : {"creator", "targets"}) {
                SCOPED_TRACE(testing::Message() << kind << " list of " << l.size() << " from " << l.front() << ", round "
                                                << round);
                const int before = recorder.count("view", 51);
                EXPECT_EQ(cast(c, index++, &targets), holds);
                EXPECT_EQ(recorder.count("view", 51), before + (holds ? 1 : 0));
            }
        }
    }
}

// A cast's target conditions that its selector's filters already applied pass without a
// second walk; any other, or a selection an entity was freed after, is tested as ever.
TEST_F(SkillTest, TargetConditionsOfACastAreTheFiltersOfItsSelectionOrAreTested) {
    constexpr int kEnemy = 51001, kFriend = 52001, kHero = 53001, kNotHero = 54001, kHasA = 55001, kLacksA = 56001;
    rows::campCondition(kEnemy, 3, 2);
    rows::campCondition(kFriend, 3, 1);
    rows::kindCondition(kHero, 3, 1);
    rows::kindCondition(kNotHero, 4, 1);
    rows::buffCondition(kHasA, 1, kStateA);
    rows::buffCondition(kLacksA, 2, kStateA);
    constexpr int kByEnemy = 610005, kByEnemyHero = 620005, kByNothing = 630005, kByBuff = 640005;
    rows::selectCircle(kByEnemy, 500, {kEnemy});
    rows::selectCircle(kByEnemyHero, 500, {kEnemy, kHero});
    rows::selectCircle(kByNothing, 500);
    rows::selectCircle(kByBuff, 500, {kHasA});
    fn::event(1, 2, 61);
    struct Case {
        int select;
        std::vector<int> conditions;
        bool kept;
    };
    const Case cases[] = {
        {kByEnemy, {kEnemy}, true},          {kByEnemy, {kFriend}, false},       {kByEnemy, {kEnemy, kFriend}, false},
        {kByEnemy, {kLacksA}, false},        {kByEnemyHero, {kHero}, true},      {kByEnemyHero, {kNotHero}, false},
        {kByEnemyHero, {kHero, kEnemy}, true}, {kByNothing, {kEnemy}, false},    {kByBuff, {kHasA}, true},
        {kByBuff, {kEnemy}, true},           {kByBuff, {kFriend}, false},
    };
    int index = 2;
    for (const Case& k : cases) fn::skill(index++, k.select, {fn::fid(1, fn::kEvent)})->TargetConditions = k.conditions;
    world();
    Entity* c = addHero(bm, 1, {100, 100});
    Entity* enemy = addHero(bm, 2, {200, 100});
    addHero(bm, 1, {100, 200});
    enemy->addState(kStateA, 100);
    // Twice: the second time a pooled instance has its answer for the selector already.
    for (int round = 0; round < 2; ++round) {
        index = 2;
        for (const Case& k : cases) {
            SCOPED_TRACE(testing::Message() << "select " << k.select << " first condition " << k.conditions.front()
                                            << ", round " << round);
            const int before = recorder.count("view", 61);
            EXPECT_EQ(cast(c, index++), k.kept);
            EXPECT_EQ(recorder.count("view", 61), before + (k.kept ? 1 : 0));  // the enemy only
        }
    }
    // The enemy leaves the world between the selection and the test: the test looks it up
    // again and finds nothing.
    CSkill* s = CSkill::CreateSkillBySkillConfigId(c, fn::sid(2), nullptr, -1);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->m_pTargetEntitys);
    ASSERT_EQ(s->m_pTargetEntitys->size(), 1u);
    bm->destroyEntity(enemy->getKey());
    NoteEntitiesFreed();
    EXPECT_FALSE(c->addSkill(s, false));
}

TEST_F(SkillTest, CheckedDelayEndsWhenItsConditionsFailWhileWaiting) {
    rows::buffCondition(1002, 1, kStateA);  // the creator has buff A
    fn::event(2, 2, 14);
    fn::skill(2, 0, {fn::fid(2, fn::kEvent)});
    fn::delay(3, 1, 2, 5)->CheckConditions = true;
    fn::skill(3, CSkill::kSelfSelectId, {fn::fid(3, fn::kDelay)})->CreatorConditions = {1002};
    world();
    Entity* h = addHero(bm, 1, {100, 100});
    EXPECT_FALSE(cast(h, 3));  // refused at once without the buff
    h->addState(kStateA, 2);
    ASSERT_TRUE(cast(h, 3));
    CSkill* s = h->getSkillList().front();
    step(8);
    EXPECT_EQ(recorder.count("view", 14), 0);
    EXPECT_TRUE(s->m_bInterrupted);
    EXPECT_TRUE(h->getSkillList().empty());
}

TEST_F(SkillTest, RandomSkillPicksByWeightAndAllZeroDrawsNothing) {
    for (int i = 0; i < 3; ++i) {
        fn::event(10 + i, 1, 100 + i);
        fn::skill(10 + i, CSkill::kSelfSelectId, {fn::fid(10 + i, fn::kEvent)});
    }
    fn::random(1, 1, {{10, 0}, {11, 5}, {12, 5}});
    fn::skill(1, CSkill::kSelfSelectId, {fn::fid(1, fn::kRandom)});
    fn::random(2, 1, {{10, 0}, {11, 0}});
    fn::skill(2, CSkill::kSelfSelectId, {fn::fid(2, fn::kRandom)});
    world();
    Entity* h = addHero(bm, 1, {100, 100});
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(cast(h, 1));
    EXPECT_EQ(recorder.count("view", 100), 0);
    EXPECT_EQ(recorder.count("view", 101) + recorder.count("view", 102), 40);
    EXPECT_GT(recorder.count("view", 101), 0);
    EXPECT_GT(recorder.count("view", 102), 0);

    const int draws = RandNum::Instance().drawCount();
    const std::size_t events = recorder.got.size();
    ASSERT_TRUE(cast(h, 2));
    EXPECT_EQ(RandNum::Instance().drawCount(), draws);
    EXPECT_EQ(recorder.got.size(), events);
}

TEST_F(SkillTest, DamageFormulaCriticalHitsAndCampMultipliers) {
    struct Case {
        fn::DamageCase k;
        const char* map;
        int targetCamp;
        int loss;
        int doubledLoss;  // with an attack of 200
    } cases[] = {
        {{100, 20, 0, -1, 50, 10}, "{}", 2, 81, 171},  // no critical hit possible
        {{100, 20, 100, 150, 50, 10}, "{}", 2, 121, 256},  // always critical: 121.5, 256.5
        {{100, 20, 100, -1, 50, 10}, "{}", 2, 81, 171},  // critical without its row: the plain damage
        {{100, 20, 0, -1, 50, 10}, R"({"A_I_Value_attackteam3": [100, 150, 80]})", 3, 121, 256},  // x1.5
        {{100, 20, 0, -1, 50, 10}, R"({"A_I_Value_attackteam3": [100, 150, 80]})", 2, 81, 171},  // other camp's row missing
    };
    // Every case with its parameters read as entity values (type 0) and as skill values (type
    // 1001, worked out once when the world builds the node), plain and with the attack doubled.
    struct Reading {
        int type;
        bool doubled;
    };
    const Reading readings[] = {{0, false}, {1001, false}, {0, true}, {1001, true}};
    int mapId = 900;
    for (const Reading& rd : readings) {
    for (const Case& c : cases) {
        cs::FunctionDamage* row = fn::damage(1, 2, c.k);
        for (auto* p : {&row->Attack, &row->Defence, &row->CritChance, &row->CritDamage, &row->DefenceIgnore,
                        &row->DamageReduction})
            if (*p) (*p)->Value->Type = rd.type;
        if (rd.doubled) {
            row->Attack->Value->Operation = std::make_unique<cs::Operation>();
            row->Attack->Value->Operation->Symbol = 2;
            row->Attack->Value->Operation->Operand = 200;
        }
        const int loss = rd.doubled ? c.doubledLoss : c.loss;
        fn::skill(1, 0, {fn::fid(1, fn::kDamage)});
        addMapRow(mapId, 2, c.map);
        world(SMapInfo(mapId));
        Entity* a = addHero(bm, 2, {100, 100});
        Entity* t = addHero(bm, c.targetCamp, {200, 100});
        const int before = t->getBlood();
        const auto targets = of({t});
        EXPECT_TRUE(cast(a, 1, &targets));
        EXPECT_EQ(before - t->getBlood(), loss) << c.map << " camp " << c.targetCamp << " type " << rd.type;
        EXPECT_EQ(static_cast<Hero*>(t)->getLastAttacker(), a->getKey());
        bm->deInit();
        BattleManager::destroyInstance();
        zeph::xconf::TableConfigs::releaseAllForTesting();
        registerContent();
        rows::buff(kStateA);
        rows::buff(kStateB);
        ++mapId;
    }
    }
}

// Each formula parameter reads the entity its own source names: the creator, the cast's
// target, or none (the creator's summoner when it has none, a source number past the list),
// when the parameter reads its fallback; a parameter without a value row reads 0.
TEST_F(SkillTest, DamageParametersReadTheEntityOfTheirOwnSource) {
    // A tenth of the entity's blood (value type 5 reads a percentage of it).
    auto tenthOfBlood = [](int source) {
        auto p = std::make_unique<cs::FunctionDamage::DamageFormulaParam>();
        p->Source = source;
        p->Value = fn::num(10);
        p->Value->Type = 5;
        return p;
    };
    auto noValue = [](int source) {
        auto p = std::make_unique<cs::FunctionDamage::DamageFormulaParam>();
        p->Source = source;
        return p;
    };
    using ParamPtr = std::unique_ptr<cs::FunctionDamage::DamageFormulaParam>;
    struct Case {
        const char* what;
        bool critical;  // the critical chance is 100, else the parameter is absent
        ParamPtr defence;
        ParamPtr critDamage;
        int loss;
    };
    // Attack 100 from the creator, whose blood is 800; the target's blood is 400.
    Case cases[] = {
        {"defence of the target", false, tenthOfBlood(2), nullptr, 60},
        {"defence of the creator", false, tenthOfBlood(1), nullptr, 20},
        {"defence of a missing summoner", false, tenthOfBlood(3), nullptr, 100},
        {"defence of an unknown source", false, tenthOfBlood(9), nullptr, 100},
        {"critical damage of the target", true, nullptr, tenthOfBlood(2), 40},
        {"critical damage of a missing summoner", true, nullptr, tenthOfBlood(3), 100},
        {"critical damage without a value", true, nullptr, noValue(1), 0},
    };
    const int n = static_cast<int>(std::size(cases));
    for (int i = 0; i < n; ++i) {
        cs::FunctionDamage* r = fn::damage(i + 1, 2, {100, -1, cases[i].critical ? 100 : -1, -1, -1, -1});
        r->Defence = std::move(cases[i].defence);
        r->CritDamage = std::move(cases[i].critDamage);
        fn::skill(i + 1, 0, {fn::fid(i + 1, fn::kDamage)});
    }
    world();
    auto* a = static_cast<Hero*>(addHero(bm, 1, {100, 100}));
    a->setBlood(800);
    for (int i = 0; i < n; ++i) {
        auto* t = static_cast<Hero*>(addHero(bm, 2, {200.0f + 100.0f * static_cast<float>(i), 100}));
        t->setBlood(400);
        const auto targets = of({t});
        ASSERT_TRUE(cast(a, i + 1, &targets)) << cases[i].what;
        EXPECT_EQ(400 - t->getBlood(), cases[i].loss) << cases[i].what;
        EXPECT_EQ(a->getBlood(), 800) << cases[i].what;
    }
}

TEST_F(SkillTest, OneDamageRollForEveryTargetOfACast) {
    fn::damage(1, 2, {100, 0, 50, 200, 0, 0});
    fn::skill(1, 0, {fn::fid(1, fn::kDamage)});
    world();
    Entity* a = addHero(bm, 1, {100, 100});
    Entity* t1 = addHero(bm, 2, {200, 100});
    Entity* t2 = addHero(bm, 2, {300, 100});
    const int draws = RandNum::Instance().drawCount();
    const auto targets = of({t1, t2});
    ASSERT_TRUE(cast(a, 1, &targets));
    EXPECT_EQ(RandNum::Instance().drawCount(), draws + 1);
    EXPECT_EQ(t1->getBlood(), t2->getBlood());
    EXPECT_LT(t1->getBlood(), 1000);
}

TEST_F(SkillTest, BindingsRunByEntityKeyThenFunctionOrder) {
    fn::event(1, 2, 21);
    fn::event(2, 2, 22);
    fn::skill(1, 0, {fn::fid(1, fn::kEvent), fn::fid(2, fn::kEvent)});
    world();
    Entity* c = addHero(bm, 1, {100, 100});
    Entity* lo = addHero(bm, 2, {200, 100});
    Entity* hi = addHero(bm, 2, {300, 100});
    const auto targets = of({hi, lo});
    ASSERT_TRUE(cast(c, 1, &targets));
    ASSERT_EQ(recorder.got.size(), 4u);
    const int keys[] = {lo->getKey(), lo->getKey(), hi->getKey(), hi->getKey()};
    const int ids[] = {21, 22, 21, 22};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(recorder.got[i].key, keys[i]) << i;
        EXPECT_EQ(recorder.got[i].value, ids[i]) << i;
    }
}

TEST(SkillPoolTest, LastInFirstOutOverSlotsItKeepsAndSlotsItGrows) {
    // Only the addresses are used: four distinct instance addresses, never read.
    alignas(CSkill) static unsigned char storage[4][sizeof(CSkill)];
    CSkill* s[4];
    for (int i = 0; i < 4; ++i) s[i] = reinterpret_cast<CSkill*>(storage[i]);
    SkillPool p;
    EXPECT_TRUE(p.empty());
    p.reserve(1);
    EXPECT_TRUE(p.empty());
    p.push_back(s[0]);
    p.push_back(s[1]);  // past the reserved slot
    EXPECT_EQ(p.back(), s[1]);
    p.pop_back();
    p.push_back(s[2]);  // into the slot s[1] left
    p.push_back(s[3]);  // a new one
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(std::vector<CSkill*>(p.begin(), p.end()), (std::vector<CSkill*>{s[0], s[2], s[3]}));
    // Slots moved by a reserve still hold the same, and the next ones follow them.
    p.reserve(64);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(std::vector<CSkill*>(p.begin(), p.end()), (std::vector<CSkill*>{s[0], s[2], s[3]}));
    p.push_back(s[1]);
    EXPECT_EQ(p.back(), s[1]);
    p.pop_back();
    std::vector<CSkill*> out;
    while (!p.empty()) {
        out.push_back(p.back());
        p.pop_back();
    }
    EXPECT_EQ(out, (std::vector<CSkill*>{s[3], s[2], s[0]}));
    EXPECT_EQ(p.begin(), p.end());
}

TEST(SkillBindings, SortGivesTheInsertionSortOrderAlsoWithRepeatedEntities) {
    // Node by node over target lists that repeat keys (a target listed twice binds twice).
    for (int seed = 1; seed <= 20; ++seed) {
        std::vector<SEntityFunctionBinding> v;
        unsigned x = static_cast<unsigned>(seed);
        for (int node = 0; node < 6; ++node) {
            const int order = static_cast<int>(v.size());
            for (int i = 0; i < 30; ++i) {
                x = x * 1103515245u + 12345u;
                v.push_back({CSkillEntity(static_cast<int>((x >> 16) % 12), nullptr), nullptr, order});
                v.back().function = reinterpret_cast<CFunction*>(static_cast<std::uintptr_t>(v.size()));  // a tag
            }
        }
        std::vector<SEntityFunctionBinding> a = v, b = v;
        korvo_util::sort(a.begin(), a.end(), &CMultiTargetSkill::FunctionComparisonByEntityKey);
        CMultiTargetSkill::SortBindings(b);
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i].function, b[i].function) << seed << " " << i;
    }
}

TEST_F(SkillTest, ACastBindsItsNodesEntityByEntityInListOrder) {
    fn::event(1, 2, 31);  // on the targets
    fn::event(2, 1, 32);  // on the creator
    fn::event(3, 2, 33);
    fn::skill(1, 0, {fn::fid(1, fn::kEvent), fn::fid(2, fn::kEvent), fn::fid(3, fn::kEvent)});
    world();
    Entity* c = addHero(bm, 1, {100, 100});
    Entity* t1 = addHero(bm, 2, {200, 100});
    Entity* t2 = addHero(bm, 2, {300, 100});
    ASSERT_LT(c->getKey(), t1->getKey());
    ASSERT_LT(t1->getKey(), t2->getKey());
    struct Want {
        int key;
        int node;   // index in the skill's list
        int order;  // bindings made before the node's
    };
    struct Case {
        const char* name;
        std::vector<CSkillEntity> targets;
        std::vector<Want> want;
    };
    const int k0 = c->getKey(), k1 = t1->getKey(), k2 = t2->getKey();
    const Case cases[] = {
        {"one target", of({t1}), {{k0, 1, 1}, {k1, 0, 0}, {k1, 2, 2}}},
        {"out of key order, one twice",
         of({t2, t1, t2}),
         {{k0, 1, 3}, {k1, 0, 0}, {k1, 2, 4}, {k2, 0, 0}, {k2, 0, 0}, {k2, 2, 4}, {k2, 2, 4}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CSkill* s = CSkill::CreateSkillBySkillConfigId(c, fn::sid(1), &k.targets, -1);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->m_eSkillType, SKILL_MULTI_TARGET);
        const auto& got = static_cast<CMultiTargetSkill*>(s)->m_vBindings;
        ASSERT_EQ(got.size(), k.want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].entity.key, k.want[i].key) << i;
            EXPECT_EQ(got[i].function, s->m_pFunctions[k.want[i].node].get()) << i;
            EXPECT_EQ(got[i].order, k.want[i].order) << i;
        }
        s->Release();
    }
}

TEST(SkillBindings, SortGivesTheInsertionSortOrderAtEveryLength) {
    // Every length up to past the longest list sorted in place, node by node as casts make
    // them, with keys repeated, negative keys and orders that do not fit a packed word.
    struct Case {
        const char* name;
        int keys;     // distinct keys, from -keys / 2
        int perNode;  // bindings a node makes
        int orderBase;
    };
    const Case cases[] = {
        {"few keys, one node", 5, 200, 0},
        {"many keys, one node", 1000, 200, 0},
        {"few keys, nodes of three", 4, 3, 0},
        {"orders past a word", 6, 4, 70000},
        {"negative orders", 6, 4, -9},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        unsigned x = 7;
        for (std::size_t n = 0; n <= CMultiTargetSkill::kInsertionSortMax + 6; ++n) {
            std::vector<SEntityFunctionBinding> v;
            while (v.size() < n) {
                const int order = k.orderBase + static_cast<int>(v.size());
                for (int i = 0; i < k.perNode && v.size() < n; ++i) {
                    x = x * 1103515245u + 12345u;
                    const int key = static_cast<int>((x >> 16) % static_cast<unsigned>(k.keys)) - k.keys / 2;
                    v.push_back({CSkillEntity(key, nullptr), nullptr, order});
                    v.back().function = reinterpret_cast<CFunction*>(static_cast<std::uintptr_t>(v.size()));
                }
            }
            std::vector<SEntityFunctionBinding> a = v, b = v;
            std::stable_sort(a.begin(), a.end(), &CMultiTargetSkill::FunctionComparisonByEntityKey);
            CMultiTargetSkill::SortBindings(b);
            ASSERT_EQ(a.size(), b.size());
            for (std::size_t i = 0; i < a.size(); ++i) {
                ASSERT_EQ(a[i].function, b[i].function) << n << " " << i;
                ASSERT_EQ(a[i].entity.key, b[i].entity.key) << n << " " << i;
                ASSERT_EQ(a[i].order, b[i].order) << n << " " << i;
            }
        }
    }
}

TEST_F(SkillTest, PooledSkillIsReusedWithANewKeyAndNoOldTargets) {
    fn::event(1, 2, 31);
    fn::skill(1, 0, {fn::fid(1, fn::kEvent)});
    fn::skill(2, 0, {});  // no row for any id of its list: refused and pooled
    world();
    Entity* c = addHero(bm, 1, {100, 100});
    Entity* t = addHero(bm, 2, {200, 100});
    const auto targets = of({t});
    CSkill* s = CSkill::CreateSkillBySkillConfigId(c, fn::sid(1), &targets, -1);
    ASSERT_NE(s, nullptr);
    const int key = s->m_nKey;
    s->Release();
    CSkill* again = CSkill::CreateSkillBySkillConfigId(c, fn::sid(1), nullptr, -1);
    EXPECT_EQ(again, s);
    EXPECT_NE(again->m_nKey, key);
    ASSERT_NE(again->m_pTargetEntitys, nullptr);
    EXPECT_TRUE(again->m_pTargetEntitys->empty());
    EXPECT_FALSE(again->HasFunctions());
    EXPECT_FALSE(c->addSkill(again, false));  // no targets: refused, interrupted, pooled
    EXPECT_TRUE(again->m_bInterrupted);
    EXPECT_EQ(CSkill::CreateSkillBySkillConfigId(c, fn::sid(9), nullptr, -1), nullptr);
}

TEST_F(SkillTest, CallersKeptTemplateFollowsItsIdAndItsWorld) {
    // A caller's kept template stands for one id of one world: another id, or a new world
    // (whose manager and templates may sit where the freed ones were), takes the template
    // the plain lookup finds, and its pool gives the instance.
    fn::event(1, 2, 31);
    fn::skill(1, 0, {fn::fid(1, fn::kEvent)});
    fn::skill(2, 0, {fn::fid(1, fn::kEvent)});
    const struct {
        bool newWorld;
        int index;
    } casts[] = {{true, 1}, {false, 1}, {false, 2}, {true, 2}, {true, 2}, {false, 1}, {true, 1}};
    SkillTemplateRef ref;
    Entity* c = nullptr;
    Entity* t = nullptr;
    int n = 0;
    for (const auto& k : casts) {
        SCOPED_TRACE(n++);
        if (k.newWorld) {
            world();
            c = addHero(bm, 1, {100, 100});
            t = addHero(bm, 2, {200, 100});
        }
        CSkill* tmpl = bm->getSkillTemplate(k.index);
        ASSERT_NE(tmpl, nullptr);
        CSkill* next = tmpl->m_pPool->empty() ? nullptr : tmpl->m_pPool->back();
        const auto targets = of({t});
        CSkill* s = CSkill::CreateSkillBySkillConfigId(ref, c, fn::sid(k.index), &targets, -1);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->m_pPool, tmpl->m_pPool);
        if (next) {
            EXPECT_EQ(s, next);
        }
        EXPECT_EQ(s->m_nSkillId, fn::sid(k.index));
        EXPECT_EQ(s->BindingCount(), 1u);
        s->Release();
    }
    EXPECT_EQ(CSkill::CreateSkillBySkillConfigId(ref, c, fn::sid(9), nullptr, -1), nullptr);
    CSkill* last = CSkill::CreateSkillBySkillConfigId(ref, c, fn::sid(1), nullptr, -1);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->m_pPool, bm->getSkillTemplate(1)->m_pPool);
    last->Release();
}

TEST_F(SkillTest, KeptInstancesAreKeptOnceACasterAndCastAsFreshOnes) {
    // A caster's count is kept once however often it asks (it asks at each bind). A kept
    // instance casts as a fresh one: with the targets it is given, and without any list when
    // its selector has no row (no list is not an empty list to the functions that read it).
    fn::event(1, 2, 31);
    fn::skill(1, 0, {fn::fid(1, fn::kEvent)});
    fn::skill(2, 777, {fn::fid(1, fn::kEvent)});
    world();
    Entity* c = addHero(bm, 1, {100, 100});
    Entity* t = addHero(bm, 2, {200, 100});
    CSkill* tmpl = bm->getSkillTemplate(1);
    ASSERT_NE(tmpl, nullptr);
    const std::size_t pooled = tmpl->m_pPool->size();
    CSkill::KeepInstances(fn::sid(1), c->getKey(), 2);
    CSkill::KeepInstances(fn::sid(1), c->getKey(), 2);
    EXPECT_EQ(tmpl->m_pPool->size(), pooled + 2);
    CSkill::KeepInstances(fn::sid(1), t->getKey(), 2);
    EXPECT_EQ(tmpl->m_pPool->size(), pooled + 4);
    CSkill::KeepInstances(fn::sid(2), c->getKey(), 2);

    const auto targets = of({t});
    CSkill* s = CSkill::CreateSkillBySkillConfigId(c, fn::sid(1), &targets, -1);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->m_pTargetEntitys, nullptr);
    ASSERT_EQ(s->m_pTargetEntitys->size(), 1u);
    EXPECT_EQ(s->m_pTargetEntitys->front().key, t->getKey());
    EXPECT_EQ(s->BindingCount(), 1u);
    s->Release();
    CSkill* unselected = CSkill::CreateSkillBySkillConfigId(c, fn::sid(2), nullptr, -1);
    ASSERT_NE(unselected, nullptr);
    EXPECT_EQ(unselected->m_pTargetEntitys, nullptr);
    EXPECT_FALSE(c->addSkill(unselected, false));
}

TEST_F(SkillTest, InstancesKeptTogetherEachHoldTheirOwnNodesAsOneMadeAlone) {
    // Nodes of three sizes and an id without a row (no node, no room) between them; the
    // fourth cast finds the pool empty and makes its instance alone.
    fn::event(1, 2, 31);
    fn::buff(2, 1, kStateA, 100);
    fn::repeat(3, 1, 0, 5, 2, false);
    fn::delay(4, 1, 0, 3);
    const std::vector<int> ids = {fn::fid(1, fn::kEvent), fn::fid(2, fn::kBuff), fn::fid(8, fn::kEvent),
                                  fn::fid(3, fn::kRepeat), fn::fid(4, fn::kDelay)};
    const std::vector<int> kinds = {FUNCTION_EVENT, FUNCTION_BUFF, 0, FUNCTION_REPEAT, FUNCTION_DELAY_SKILL};
    for (int select : {CSkill::kSelfSelectId, 0}) {
        SCOPED_TRACE(select);
        fn::skill(1, select, ids);
        world();
        Entity* c = addHero(bm, 1, {100, 100});
        const std::size_t pooled = bm->getSkillTemplate(1)->m_pPool->size();
        CSkill::KeepInstances(fn::sid(1), c->getKey() + 1000, 3);
        const auto targets = of({c});
        std::vector<CSkill*> cast;
        for (std::size_t i = 0; i < pooled + 4; ++i) cast.push_back(CSkill::CreateSkillBySkillConfigId(c, fn::sid(1), &targets, -1));
        int mark = 0;
        for (CSkill* s : cast) {
            ASSERT_NE(s, nullptr);
            EXPECT_FALSE(s->m_bInstant);  // a repeat among its nodes
            for (std::size_t i = 0; i < ids.size(); ++i) {
                CFunction* f = s->m_pFunctions[i].get();
                if (kinds[i] == 0) {
                    EXPECT_EQ(f, nullptr);
                    continue;
                }
                ASSERT_NE(f, nullptr);
                EXPECT_EQ(f->GetFunctionType(), kinds[i]);
                EXPECT_EQ(f->GetFunctionId(), ids[i]);
                EXPECT_EQ(reinterpret_cast<std::uintptr_t>(f) % alignof(CFunction), 0u);
                f->m_nRunCount = ++mark;
            }
        }
        mark = 0;
        for (CSkill* s : cast)
            for (std::size_t i = 0; i < ids.size(); ++i)
                if (CFunction* f = s->m_pFunctions[i].get()) {
                    EXPECT_EQ(f->m_nRunCount, ++mark);
                }
        for (CSkill* s : cast) s->Release();
    }
}

TEST_F(SkillTest, PooledSkillSelectsWithTheSelectorOfTheCurrentTable) {
    fn::event(1, 2, 31);
    fn::skill(1, 1005, {fn::fid(1, fn::kEvent)});
    auto* circle = rows::selectCircle(1005, 100);
    world();
    Entity* c = addHero(bm, 1, {1000, 1000});
    Entity* far = addHero(bm, 2, {1300, 1000});
    auto selected = [&](CSkill*& made) {
        made = CSkill::CreateSkillBySkillConfigId(c, fn::sid(1), nullptr, -1);
        std::vector<int> keys;
        if (made && made->m_pTargetEntitys)
            for (const CSkillEntity& t : *made->m_pTargetEntitys) keys.push_back(t.key);
        if (made) made->Release();
        return std::count(keys.begin(), keys.end(), far->getKey());
    };
    CSkill* first = nullptr;
    EXPECT_EQ(selected(first), 0);
    // A reloaded row comes with a new table: the pooled instance must not keep the old selector.
    circle->Radius = rows::literal<config::skill::CircleParameters>(1000);
    CSelectTarget::ClearTable();
    CSkill* again = nullptr;
    EXPECT_EQ(selected(again), 1);
    EXPECT_EQ(again, first);
}

TEST_F(SkillTest, KeptSkillsStopAtTheLiveLimitsOfTheirCaster) {
    fn::event(2, 2, 41);
    fn::skill(2, 0, {fn::fid(2, fn::kEvent)});
    std::vector<int> forty;
    for (int i = 10; i < 50; ++i) {
        fn::delay(i, 2, 2, 100000);  // waits far longer than the test runs
        forty.push_back(fn::fid(i, fn::kDelay));
    }
    fn::skill(3, 0, {forty.front()});
    fn::skill(4, 0, forty);
    fn::skill(5, 0, {fn::fid(2, fn::kEvent)});  // instant
    world();
    Entity* t1 = addHero(bm, 2, {200, 100});
    Entity* t2 = addHero(bm, 2, {300, 100});
    const auto one = of({t1});
    const auto two = of({t1, t2});
    struct Case {
        const char* name;
        int skill;
        const std::vector<CSkillEntity>* targets;
        int kept;  // casts accepted before the first refusal
    };
    const Case cases[] = {
        {"one binding each: the skill count", 3, &one, Entity::kMaxLiveSkills},
        {"80 bindings each: the bindings sum", 4, &two, Entity::kMaxLiveBindings / 80},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Entity* c = addHero(bm, 1, {100, 100});
        int kept = 0;
        while (kept <= Entity::kMaxLiveSkills && cast(c, k.skill, k.targets)) ++kept;
        EXPECT_EQ(kept, k.kept);
        EXPECT_EQ(c->getSkillList().size(), static_cast<std::size_t>(k.kept));
        EXPECT_LE(c->liveBindings(), static_cast<std::size_t>(Entity::kMaxLiveBindings));
        // Instant skills are not kept, so the limits leave them alone.
        const int before = recorder.count("view", 41);
        EXPECT_TRUE(cast(c, 5, &one));
        EXPECT_EQ(recorder.count("view", 41), before + 1);
    }
}

TEST_F(SkillTest, TheBindingsLimitCountsWhatTheKeptSkillsHoldNow) {
    std::vector<int> forty;
    for (int i = 10; i < 50; ++i) {
        fn::delay(i, 2, 2, 100000);  // waits far longer than the test runs
        forty.push_back(fn::fid(i, fn::kDelay));
    }
    fn::skill(4, 0, forty);
    world();
    Entity* t1 = addHero(bm, 2, {200, 100});
    Entity* t2 = addHero(bm, 2, {300, 100});
    const auto two = of({t1, t2});
    constexpr int kFull = Entity::kMaxLiveBindings / 80;  // 80 bindings a cast
    auto fill = [&](Entity* c) {
        int kept = 0;
        while (kept <= Entity::kMaxLiveSkills && cast(c, 4, &two)) ++kept;
        return kept;
    };
    // Kept skills that lose a target hold 40 bindings fewer each: the room they leave is
    // given again, no more and no less, after the limit was reached once and before.
    struct Case {
        const char* name;
        bool fullFirst;  // the limit is reached before the targets go
        int shrunk;      // kept skills that lose their second target
    };
    const Case cases[] = {{"after a refusal", true, 20}, {"before any refusal", false, 21}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Entity* c = addHero(bm, 1, {100, 100});
        int kept = 0;
        if (k.fullFirst) {
            kept = fill(c);
            ASSERT_EQ(kept, kFull);
        } else {
            for (; kept < kFull - 2; ++kept) ASSERT_TRUE(cast(c, 4, &two));
        }
        int n = 0;
        for (CSkill* s : c->getSkillList())
            if (n++ < k.shrunk) s->RemoveTargetEntity(CSkillEntity(t2->getKey(), t2));
        const std::size_t held = static_cast<std::size_t>(kept) * 80 - static_cast<std::size_t>(k.shrunk) * 40;
        ASSERT_EQ(c->liveBindings(), held);
        const int more = fill(c);
        EXPECT_EQ(more, static_cast<int>((Entity::kMaxLiveBindings - held) / 80));
        EXPECT_LE(c->liveBindings(), static_cast<std::size_t>(Entity::kMaxLiveBindings));
        EXPECT_GT(c->liveBindings() + 80, static_cast<std::size_t>(Entity::kMaxLiveBindings));
        // With every kept skill gone the whole room is there again.
        c->releaseSkills();
        EXPECT_EQ(fill(c), kFull);
    }
}

TEST_F(SkillTest, ARemovedEntityKeepsNoSkill) {
    fn::event(2, 2, 42);
    fn::skill(2, 0, {fn::fid(2, fn::kEvent)});
    fn::delay(10, 2, 2, 100000);
    fn::skill(3, 0, {fn::fid(10, fn::kDelay)});
    world();
    Entity* c = addHero(bm, 1, {100, 100});
    Entity* t = addHero(bm, 2, {200, 100});
    const auto targets = of({t});
    bm->destroyEntity(c->getKey());  // removed, freed with the next frame
    // Nothing would ever run or release a skill kept on it, instant or not.
    EXPECT_FALSE(cast(c, 3, &targets));
    EXPECT_FALSE(cast(c, 2, &targets));
    EXPECT_TRUE(c->getSkillList().empty());
    EXPECT_EQ(recorder.count("view", 42), 0);
    step();
}

TEST_F(SkillTest, SummonsStopAtTheLiveLimitOfTheWorld) {
    fn::summon(4, kBlockEntity, -1);
    fn::skill(5, CSkill::kSelfSelectId, {fn::fid(4, fn::kSummon)});
    world();
    Entity* a = addHero(bm, 1, {100, 100});
    Entity* b = addHero(bm, 2, {300, 100});
    auto summoned = [this] {
        int n = 0;
        for (const auto& ke : bm->getEntityMap()) n += ke.entity->getSummoner() != -1 ? 1 : 0;
        return n;
    };
    for (int i = 0; i < CSummonFunction::kMaxLiveSummons / 2 + 10; ++i) {
        cast(a, 5);
        cast(b, 5);  // the limit is the world's, whoever summons
    }
    EXPECT_EQ(summoned(), CSummonFunction::kMaxLiveSummons);
    // One gone makes room for one more.
    for (const auto& ke : bm->getEntityMap())
        if (ke.entity->getSummoner() != -1) {
            bm->destroyEntity(ke.key);
            break;
        }
    cast(a, 5);
    cast(a, 5);
    EXPECT_EQ(summoned(), CSummonFunction::kMaxLiveSummons);
}

TEST_F(SkillTest, ForcedMoveTeleportsAndComputesTheSpeedToAPoint) {
    auto pointMove = [](int index, int frames) {
        auto* r = addRow<cs::FunctionForceMove>(fn::fid(index, fn::kForceMove));
        r->Targets = 1;
        r->MoveMode = 1;
        r->StateId = 70061;  // the forced-move slot
        r->Target = std::make_unique<cs::FunctionForceMove::TimeMove>();
        r->Target->Enabled = true;
        r->Target->Anchor = 1;
        r->Target->Direction = 7;  // 0 degrees
        r->Target->Distance = 30000;
        if (frames) r->Time = fn::num(frames * 100);
        fn::skill(index, CSkill::kSelfSelectId, {fn::fid(index, fn::kForceMove)});
    };
    pointMove(1, 0);
    pointMove(2, 9);
    auto* none = addRow<cs::FunctionForceMove>(fn::fid(3, fn::kForceMove));
    none->Targets = 1;
    none->StateId = 70061;
    none->MoveMode = 1;
    none->Speed = std::make_unique<cs::FunctionForceMove::SpeedMove>();
    none->Speed->Enabled = true;
    none->Speed->Direction = 2;  // no lock entity: no angle
    none->Speed->Speed = fn::num(50000);
    fn::skill(3, CSkill::kSelfSelectId, {fn::fid(3, fn::kForceMove)});
    world();
    Entity* h = addHero(bm, 1, {400, 400});
    ASSERT_TRUE(cast(h, 1));
    EXPECT_FLOAT_EQ(h->getXPos(), 700.0f);
    EXPECT_FLOAT_EQ(h->getYPos(), 400.0f);
    ASSERT_TRUE(cast(h, 2));
    EXPECT_EQ(h->getForceMoveSpeed(), 900);  // (int)(300 / 10 * 30)
    EXPECT_EQ(h->getForceMoveDirection(), 0);
    Entity* g = addHero(bm, 1, {100, 100});
    ASSERT_TRUE(cast(g, 3));
    EXPECT_EQ(g->getForceMoveSpeed(), 0);
    EXPECT_FALSE(g->fixedState(7).active);
}

TEST_F(SkillTest, SummonCreatesAFollowerAndSkipsUnknownIdsAndDeepNesting) {
    auto* s = fn::summon(1, kHeroEntity, -1);
    s->Follow = std::make_unique<cs::FunctionSummon::FollowConfig>();
    s->Follow->Enabled = true;
    s->Forward = std::make_unique<cs::CommonValueType2>();
    s->Forward->Type = 0;
    s->Forward->Base = 5000;  // 50 units ahead
    fn::skill(1, CSkill::kSelfSelectId, {fn::fid(1, fn::kSummon)});
    fn::summon(2, 987654, -1);  // no such entity row
    fn::skill(2, CSkill::kSelfSelectId, {fn::fid(2, fn::kSummon)});
    world();
    Entity* h = addHero(bm, 3, {200, 200});
    const std::size_t before = bm->getEntityMap().size();
    ASSERT_TRUE(cast(h, 1));
    ASSERT_EQ(bm->getEntityMap().size(), before + 1);
    Entity* n = bm->getEntityMap().back().entity;
    EXPECT_EQ(n->getSummoner(), h->getKey());
    EXPECT_EQ(n->getCamp(), 3);
    EXPECT_FLOAT_EQ(n->getXPos(), 250.0f);
    ASSERT_EQ(h->getFollowers().size(), 1u);
    EXPECT_EQ(h->getFollowers()[0].key, n->getKey());

    ASSERT_TRUE(cast(h, 2));
    EXPECT_EQ(bm->getEntityMap().size(), before + 1);
    EXPECT_EQ(CSummonFunction::CurrentDepth(), 0);
}

TEST_F(SkillTest, SummonForTheCasterTakesItsCampAndStateWithoutFollowing) {
    auto* s = fn::summon(1, kHeroEntity, -1);
    s->Targets = 2;  // acts on the target
    s->SummonerIsCaster = true;
    s->Follow = std::make_unique<cs::FunctionSummon::FollowConfig>();
    s->Follow->Enabled = false;
    s->Follow->StateId = kStateA;
    s->Follow->StateValue = 30;
    fn::skill(1, 0, {fn::fid(1, fn::kSummon)});
    world();
    Entity* caster = addHero(bm, 4, {100, 100});
    Entity* target = addHero(bm, 5, {400, 100});
    const auto targets = of({target});
    ASSERT_TRUE(cast(caster, 1, &targets));
    Entity* n = bm->getEntityMap().back().entity;
    ASSERT_NE(n, target);
    EXPECT_EQ(n->getSummoner(), caster->getKey());
    EXPECT_EQ(n->getCamp(), 4);
    EXPECT_FLOAT_EQ(n->getXPos(), 100.0f);  // placed at the caster, the row's reference
    EXPECT_TRUE(target->getFollowers().empty());
    EXPECT_TRUE(target->isStateActive(kStateA));
}

TEST_F(SkillTest, ASummonStandsAtTheFirstEntityOfItsPlace) {
    auto* s = fn::summon(1, kHeroEntity, -1);
    fn::skill(1, 0, {fn::fid(1, fn::kSummon)});
    world();
    Entity* caster = addHero(bm, 1, {100, 100});
    const auto targets = of({addHero(bm, 2, {300, 100}), addHero(bm, 2, {500, 100})});
    caster->setSummoner(addHero(bm, 1, {700, 100})->getKey());
    static_cast<Hero*>(caster)->setKillerKey(addHero(bm, 2, {900, 100})->getKey());
    const struct {
        int place;
        float x;  // 0: nothing summoned
    } cases[] = {{1, 100}, {2, 300}, {3, 700}, {4, 900}, {0, 0}, {5, 0}};
    for (const auto& c : cases) {
        s->Place = c.place;
        const std::size_t before = bm->getEntityMap().size();
        ASSERT_TRUE(cast(caster, 1, &targets)) << c.place;
        if (c.x == 0) {
            EXPECT_EQ(bm->getEntityMap().size(), before) << c.place;
            continue;
        }
        ASSERT_EQ(bm->getEntityMap().size(), before + 1) << c.place;
        EXPECT_FLOAT_EQ(bm->getEntityMap().back().entity->getXPos(), c.x) << c.place;
    }
}

TEST_F(SkillTest, SummonsThatSummonStopAtTheDepthCap) {
    // Every created entity summons another at once, from inside its own creation.
    fn::summon(1, kHeroEntity, -1);
    fn::skill(1, CSkill::kSelfSelectId, {fn::fid(1, fn::kSummon)});
    world();
    struct Chain : ILogicEventHandler {
    } chain;
    bool armed = false;
    events_->EntityCreate.RegisterCallback(&chain, [&](const LogicEventArgs& a) {
        Entity* e = static_cast<const CreateEntityEventArgs&>(a).entity;
        if (armed && e) {
            CSkill* s = CSkill::CreateSkillBySkillConfigId(e, fn::sid(1), nullptr, -1);
            if (s) e->addSkill(s, false);
        }
        return true;
    });
    Entity* h = addHero(bm, 1, {200, 200});
    const std::size_t before = bm->getEntityMap().size();
    armed = true;
    ASSERT_TRUE(cast(h, 1));
    armed = false;
    EXPECT_EQ(bm->getEntityMap().size(), before + CSummonFunction::kMaxSummonDepth);
    EXPECT_EQ(CSummonFunction::CurrentDepth(), 0);
    events_->EntityCreate.UnRegisterCallback(engine::doors::key(), &chain);
}

TEST_F(SkillTest, ViewEventsOfACastOnTwoTargets) {
    auto* hurt = addRow<cs::FunctionHurtTransform>(fn::fid(1, fn::kHurt));
    hurt->Targets = 2;
    hurt->Direction = 7;
    hurt->AngleOffset = 30;
    auto* xy = addRow<cs::FunctionXYTransform>(fn::fid(2, fn::kXY));
    xy->Targets = 2;
    fn::event(3, 2, 999, std::string(40, 'v'));
    fn::event(4, 1, 1000, "logic");
    fn::skill(1, 0, {fn::fid(1, fn::kHurt), fn::fid(2, fn::kXY), fn::fid(3, fn::kEvent), fn::fid(4, fn::kEvent)});
    world();
    Entity* c = addHero(bm, 1, {100, 100});
    Entity* t1 = addHero(bm, 2, {200, 100});
    Entity* t2 = addHero(bm, 2, {300, 100});
    const auto targets = of({t2, t1});
    ASSERT_TRUE(cast(c, 1, &targets));
    const std::string text(40, 'v');
    const std::vector<std::tuple<std::string, int, int, std::string>> want = {
        {"logic", c->getKey(), 1000, "logic"},  // the creator has the lowest key
        {"hurt", t1->getKey(), 30, ""},
        {"xy", t1->getKey(), 1, ""},
        {"view", t1->getKey(), 999, text},
        {"hurt", t2->getKey(), 30, ""},
        {"xy", t2->getKey(), 1, ""},
        {"view", t2->getKey(), 999, text},
    };
    ASSERT_EQ(recorder.got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        const auto& [name, key, value, param] = want[i];
        EXPECT_EQ(recorder.got[i].name, name) << i;
        EXPECT_EQ(recorder.got[i].key, key) << i;
        EXPECT_EQ(recorder.got[i].value, value) << i;
        EXPECT_EQ(recorder.got[i].text, param) << i;
    }
}

// The skill lists' nodes go back to one free list and the next lists take them from it, in
// any order of splices and drops.
TEST(RecycledNodes, DroppedNodesAreTheNextListsAndSplicesKeepTheirElements) {
    using List = Entity::SkillList;
    auto* const p = reinterpret_cast<CSkill*>(std::uintptr_t{0x1000});
    std::vector<CSkill* const*> first;
    {
        List a;
        for (int i = 0; i < 4; ++i) a.push_back(p + i);
        for (CSkill* const& s : a) first.push_back(&s);
    }
    List b, spare;
    for (int i = 0; i < 4; ++i) b.push_front(p + i);
    std::vector<CSkill* const*> second;
    for (CSkill* const& s : b) second.push_back(&s);
    std::sort(first.begin(), first.end());
    std::sort(second.begin(), second.end());
    EXPECT_EQ(second, first);

    spare.splice(spare.end(), b, std::next(b.begin()));  // p + 2
    spare.splice(spare.begin(), b);                      // p + 3, p + 1, p, then p + 2
    EXPECT_TRUE(b.empty());
    EXPECT_EQ(std::vector<CSkill*>(spare.begin(), spare.end()), (std::vector<CSkill*>{p + 3, p + 1, p, p + 2}));
    b.splice(b.begin(), spare, spare.begin());
    b.front() = p + 9;
    spare.clear();
    List c(5, nullptr);  // four recycled nodes and one from the heap
    EXPECT_EQ(c.size(), 5u);
    EXPECT_EQ(std::vector<CSkill*>(b.begin(), b.end()), std::vector<CSkill*>{p + 9});
}

}  // namespace
