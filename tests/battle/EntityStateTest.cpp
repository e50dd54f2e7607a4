// Entity states, attributes, values, angles and motion, built from synthetic rows.

#include <cmath>
#include <vector>

#include "SkillRows.h"
#include "battle/model/CBuff.h"
#include "battle/model/CSkillValue.h"
#include "battle/model/Entity.h"
#include "config/resource/ResourceRecords.h"
#include "engine/base/DoorKeyRing.h"
#include "events/LogicEventSystem.h"

using namespace battletest;

namespace {

struct FakeSkill {
    int level;
};
int fakeLevel(const CSkill* s) { return reinterpret_cast<const FakeSkill*>(s)->level; }
const CSkill* asSkill(const FakeSkill& f) { return reinterpret_cast<const CSkill*>(&f); }

// Records the events an entity fires through the logic bus.
class Recorder : public ILogicEventHandler {
public:
    std::vector<std::vector<int>> got;
    void listen(LogicEventSet& set, int tag, int n) {
        set.RegisterCallback(engine::doors::key(), this, [this, tag, n](const LogicEventArgs& a) {
            if (n == 2) {
                const auto& v = static_cast<const Int2Args&>(a);
                got.push_back({tag, v.value1, v.value2});
            } else {
                const auto& v = static_cast<const Int3Args&>(a);
                got.push_back({tag, v.value1, v.value2, v.value3});
            }
            return true;
        });
    }
};

class EntityStateTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        rows::heroSlots();
        rows::buff(10000, {1});         // shares slot 1's and slot 2's bits
        rows::buff(20000, {3});         // shares slot 5's bit
        rows::buff(30000);           // no groups: cancels nothing
        rows::buff(40000, {2, 10});     // bit 1 (slot 3) and bit 9 (slot 9's 512)
        rows::fastBuff(10002, {6});      // high frequency, bit 5 (slot 7's 32)
        bm = makeWorld();
        e = addHero(bm, 1, b2Vec2(500.0f, 500.0f));
        ASSERT_NE(e, nullptr);
    }
    void TearDown() override {
        SetSkillLevelReader(nullptr);
        WorldTest::TearDown();
    }
    BattleManager* bm = nullptr;
    Entity* e = nullptr;
};

TEST_F(EntityStateTest, AnglesAreKeptInTheHalfOpenCircle) {
    const int cases[][2] = {{181, -179}, {-180, 180}, {540, 180}, {-181, 179}, {180, 180}, {-179, -179},
                            {0, 0},      {721, 1},    {-539, -179}, {2147483647, 127}, {-2147483647 - 1, -128}};
    for (const auto& c : cases) {
        e->setAngle(c[0], 0);
        EXPECT_EQ(e->getAngle(0), c[1]) << c[0];
        EXPECT_EQ(Entity::NormalizeAngle(c[0]), c[1]) << c[0];
    }
    e->setAngle(10, 1);
    e->setAngle(33, 2);  // ignored
    EXPECT_EQ(e->getAngle(1), 10);
    EXPECT_EQ(e->getAngle(2), e->getAngle(0));
    EXPECT_EQ(e->getAngleByDirectionType(4), 10);
    EXPECT_EQ(e->getAngleByDirectionType(7), -1);
    // A circle body keeps angle 0 whatever its facing.
    EXPECT_EQ(e->getBody()->GetAngle(), 0.0f);
}

TEST_F(EntityStateTest, StateOfNFramesLastsNPlusOneUpdates) {
    for (int n : {1, 2, 5}) {
        e->addState(30000, n);
        int updates = 0;
        while (e->isStateActive(30000) && updates < 100) {
            e->update(BattleManager::kFrameDelta);
            ++updates;
        }
        EXPECT_EQ(updates, n + 1) << n;
        EXPECT_EQ(e->getStateDetails(30000), nullptr);
    }
    // A fixed slot likewise, and a negative value never ends but keeps counting down.
    e->addState(50061, 2);
    for (int i = 0; i < 2; ++i) e->update(BattleManager::kFrameDelta);
    EXPECT_TRUE(e->isStateActive(50061));
    e->update(BattleManager::kFrameDelta);
    EXPECT_FALSE(e->isStateActive(50061));
    e->addState(30000, -1);
    for (int i = 0; i < 60; ++i) e->update(BattleManager::kFrameDelta);
    ASSERT_NE(e->getStateDetails(30000), nullptr);
    EXPECT_EQ(e->getStateDetails(30000)->value, -61);
}

// Fixed slots running together count down in the entity's pass and each ends after its own
// frames, however it was set; a copy's slots go on counting where the original's were.
TEST_F(EntityStateTest, FixedSlotsTogetherEndOnTheirOwnFramesAlsoInACopy) {
    struct Case {
        int slot, frames;
        bool bySlot;  // addStateSlot rather than addState
    } cases[] = {{1, 3, false}, {3, 0, true}, {5, 5, false}, {6, 1, true}, {9, 2, false}};
    Entity* copy = addHero(bm, 2, b2Vec2(100.0f, 100.0f));
    const int copyKey = copy->getKey();
    for (bool copied : {false, true}) {
        for (const Case& c : cases) {
            if (c.bySlot)
                e->addStateSlot(c.slot, c.frames, 0);  // cancelling nothing
            else
                e->addState(c.slot * 10000 + 61, c.frames);
        }
        Entity* u = e;
        if (copied) {
            e->update(BattleManager::kFrameDelta);  // the copy starts one frame in
            e->Clone(copy);
            u = copy;
        }
        for (int n = copied ? 2 : 1; n <= 8; ++n) {
            u->update(BattleManager::kFrameDelta);
            for (const Case& c : cases)
                EXPECT_EQ(u->isStateActive(c.slot * 10000 + 61), n < c.frames + 1)
                    << "slot " << c.slot << " update " << n << (copied ? " copy" : "");
        }
    }
    copy->setKey(copyKey);
}

TEST_F(EntityStateTest, SlotMasksCancelWhatTheyShare) {
    e->addState(20061, 10);  // mask 1
    e->addState(30061, 10);  // mask 2
    e->addStateSlot(1, 10);  // mask 3: both go
    EXPECT_TRUE(e->isStateActive(10061));
    EXPECT_FALSE(e->isStateActive(20061));
    EXPECT_FALSE(e->isStateActive(30061));
    e->addState(30061, 10);
    e->addStateSlot(2, 10);  // 1 & 3: slot 1 goes, slot 3 stays
    EXPECT_FALSE(e->isStateActive(10061));
    EXPECT_TRUE(e->isStateActive(20061));
    EXPECT_TRUE(e->isStateActive(30061));

    // A plain buff with group 1 cancels slots 1, 2 and 4 (all carry bit 0).
    e->addState(40061, 10);
    e->addState(10000, 10);
    EXPECT_FALSE(e->isStateActive(20061));
    EXPECT_FALSE(e->isStateActive(40061));
    EXPECT_TRUE(e->isStateActive(30061));
    EXPECT_TRUE(e->isStateActive(10000));
}

TEST_F(EntityStateTest, DeadStateIsNeverCancelledAndCancelsItsMask) {
    for (int s : {1, 3, 5, 6, 9}) e->addState(s * 10000 + 61, 50);
    e->addState(40000, 50);  // mask 2 + 512, shares with 982
    e->addState(30000, 50);  // mask 0
    e->addStateSlot(8, -1);
    EXPECT_TRUE(e->isStateActive(80061));
    for (int s : {1, 3, 5, 9}) EXPECT_FALSE(e->isStateActive(s * 10000 + 61)) << s;
    EXPECT_TRUE(e->isStateActive(60061));  // 8 & 982 = 0
    EXPECT_EQ(e->getStateDetails(40000), nullptr);
    EXPECT_TRUE(e->isStateActive(30000));
    // Nothing cancels the dead state, not even a mask that shares all its bits.
    e->addStateSlot(1, 5, 0x7fffffff);
    EXPECT_TRUE(e->isStateActive(80061));
}

TEST_F(EntityStateTest, AttributesApplyAndReverse) {
    SetSkillLevelReader(&fakeLevel);
    Recorder rec;
    rec.listen(events_->EntityModelAttach, 1, 3);
    rec.listen(events_->EntityModelRemove, 2, 2);
    const std::vector<SSettingAttribute> score = {{10, 25}, {101, 7}, {1001, 900}};
    const std::vector<SSettingAttribute> effect = {{1001, 901}, {13, 0}, {18, 1}};
    e->setScore(100);
    e->addAdditionalAttributes(30000, 30, &score);
    e->addAdditionalAttributes(20000, 30, &effect);
    EXPECT_EQ(e->getScore(), 125);
    EXPECT_EQ(e->getCustomInt(0), 7);
    EXPECT_FALSE(e->isCollidable());
    EXPECT_TRUE(e->bounceOnContact());
    EXPECT_EQ(e->getBody()->GetFixtureList()->GetFilterData().categoryBits, 0);
    e->delState(20000);
    EXPECT_TRUE(e->isCollidable());
    EXPECT_FALSE(e->bounceOnContact());
    e->delState(30000);
    EXPECT_EQ(e->getScore(), 100);
    EXPECT_EQ(e->getCustomInt(0), 0);
    // Serials 0 and 1 are handed out in order and reported back at removal.
    EXPECT_EQ(rec.got, (std::vector<std::vector<int>>{
                           {1, e->getKey(), 900, 0}, {1, e->getKey(), 901, 1}, {2, e->getKey(), 1}, {2, e->getKey(), 0}}));

    // Re-adding a state whose mask meets itself drops and reverses its old list first.
    const std::vector<SSettingAttribute> exp = {{8, 10}};
    e->addAdditionalAttributes(10000, 5, &exp);
    e->addAdditionalAttributes(10000, 5, &exp);
    EXPECT_EQ(e->getExp(), 10);
    e->addState(10000, 5);  // cancels itself: the list is reversed
    EXPECT_EQ(e->getExp(), 0);
    EXPECT_TRUE(e->isStateActive(10000));
    // Expiry removes the attributes in the update that ends the state.
    e->addAdditionalAttributes(30000, 1, &exp);
    e->update(BattleManager::kFrameDelta);
    EXPECT_EQ(e->getExp(), 10);
    e->update(BattleManager::kFrameDelta);
    EXPECT_EQ(e->getExp(), 0);
}

TEST_F(EntityStateTest, SumsAndCountdownsStopAtTheIntLimits) {
    e->setScore(2147483600);
    const std::vector<SSettingAttribute> big = {{10, 1000}, {101, -2147483647 - 1}, {101, -5}};
    e->addAdditionalAttributes(30000, 5, &big);
    EXPECT_EQ(e->getScore(), 2147483647);
    EXPECT_EQ(e->getCustomInt(0), -2147483647 - 1);
    e->delState(30000);
    EXPECT_EQ(e->getCustomInt(0), 5);  // held at the limit on the way in, so not quite undone
    e->addState(20000, -2147483647 - 1);
    e->update(BattleManager::kFrameDelta);
    EXPECT_EQ(e->getStateDetails(20000)->value, -2147483647 - 1);
    e->addForceMove(3, 0, 0, 2147483000, 0);
    e->addForceMove(2, 0, 0, 2147483000, 0);
    EXPECT_EQ(e->getForceMoveSpeed(), 2147483647);
}

TEST_F(EntityStateTest, BuffIndexesAndOutOfRangeLists) {
    EXPECT_EQ(Entity::BuffIDToIndex(30061), 3);
    EXPECT_EQ(Entity::BuffIDToIndex(10002), 10);          // high frequency: + 9
    EXPECT_EQ(Entity::BuffIDToIndex(40000), 4 + 9 + 1);   // plain: + 9 + the largest fast index
    EXPECT_EQ(Entity::BuffIDToIndex(20005), 2);
    // A state past the slot table keeps its state; its list is not stored (and nothing breaks).
    rows::buff(5000000);
    const std::vector<SSettingAttribute> l = {{9, 4}};
    e->addAdditionalAttributes(5000000, 3, &l);
    EXPECT_TRUE(e->isStateActive(5000000));
    EXPECT_EQ(e->getDropExp(), 4);
    e->delState(5000000);
    EXPECT_EQ(e->getDropExp(), 4);
    e->addAdditionalAttributes(30000, 3, nullptr);
    EXPECT_EQ(e->getStateDetails(30000), nullptr);
}

TEST_F(EntityStateTest, ValueTypesAndNeutralDivisions) {
    SetSkillLevelReader(&fakeLevel);
    const FakeSkill lv0{0}, lv4{4};
    config::skill::Operation div0;
    div0.Symbol = 3;
    div0.Operand = 0;  // 0 reads the skill level
    config::skill::Operation add;
    add.Symbol = 0;
    add.Operand = 150;
    struct Case {
        int type;
        float base;
        const FakeSkill* skill;
        const config::skill::Operation* op;
        float want;
    };
    e->setExp(40);
    const Case cases[] = {
        {8, 50.0f, &lv4, nullptr, 20.0f},    // x * exp
        {8, 50.0f, &lv4, &add, 21.5f},       // then + 1.5
        {4, 100.0f, &lv4, nullptr, -1.0f},   // no lock entity
        {4, 100.0f, &lv4, &add, 0.5f},       // -1 then the operation
        {1003, 200.0f, &lv4, nullptr, 50.0f},
        {1003, 200.0f, &lv0, nullptr, 2.0f},  // level 0: no division by zero
        {1002, 200.0f, &lv4, nullptr, 0.08f},
        {1000, 300.0f, &lv0, &div0, 3.0f},    // divide by the level 0: skipped
        {8, 300.0f, &lv0, &div0, 120.0f},     // the entity's own, with the level as operand: skipped
    };
    for (const Case& c : cases) {
        const float v = Entity::getValueByType(c.type, c.base, c.type <= 999 ? e : nullptr, asSkill(*c.skill), c.op);
        EXPECT_TRUE(std::isfinite(v)) << c.type;
        EXPECT_FLOAT_EQ(v, c.want) << c.type << " base " << c.base;
    }
    EXPECT_EQ(Entity::Operate(5.0f, 3, 0.0f), 5.0f);
    EXPECT_EQ(Entity::Operate(5.0f, 9, 2.0f), 5.0f);
    Entity* other = addHero(bm, 2, b2Vec2(800.0f, 900.0f));
    e->setValueByType(1, other->getKey());
    EXPECT_FLOAT_EQ(e->getValueByType(4, 100.0f, nullptr), 500.0f);
}

TEST_F(EntityStateTest, ForcedMotionAndItsCombination) {
    // An entity's own forced motion (a hero moves by its own rule): a dynamic item.
    addEntity(1006, 2, 204, 1);
    auto* row = addRow<config::hero::ItemConfig>(204);
    row->Collision = circle(20);
    row->Collidable = row->BodyActive = row->Persistent = true;
    Entity::DataForInit d;
    d.configId = 1006;
    d.position = b2Vec2(300.0f, 300.0f);
    Entity* e = bm->createEntity(d);
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->getBody(), nullptr);
    // Kind 4 with only the forced state active keeps direction and speed.
    e->addForceMove(1, 70061, 30, 300, 0);
    e->addForceMove(4, 70061, 30, 999, 90);
    EXPECT_EQ(e->getForceMoveDirection(), 0);
    EXPECT_EQ(e->getForceMoveSpeed(), 300);
    // With the moving state too, 0 and 90 combine to 45 at 100 * sqrt(18).
    e->addState(30061, 30);
    e->addForceMove(4, 70061, 30, 0, 90);
    EXPECT_EQ(e->getForceMoveDirection(), 45);
    EXPECT_EQ(e->getForceMoveSpeed(), 424);
    e->update(BattleManager::kFrameDelta);
    const b2Vec2 v = e->getBody()->GetLinearVelocity();
    EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y), 4.24f, 0.01f);
    // A summed velocity that vanishes stops the body.
    e->setSummonSpeed(424);
    e->setSummonStickDir(225);
    e->update(BattleManager::kFrameDelta);
    EXPECT_EQ(e->getBody()->GetLinearVelocity().x, 0.0f);
    EXPECT_EQ(e->getBody()->GetLinearVelocity().y, 0.0f);
}

TEST_F(EntityStateTest, BounceAndDirectionBetweenEntities) {
    struct Case {
        int dir;
        b2Vec2 normal;
        int want;
    };
    const Case cases[] = {{0, {-1, 0}, 180}, {45, {0, -1}, -45}, {90, {0, 1}, 90}, {30, {0, 0}, 30}};
    e->setValueByType(19, 1);  // the facing follows the bounce
    for (const Case& c : cases) {
        e->addForceMove(1, 70061, 10, 100, c.dir);
        e->ProcessContact(c.normal);
        EXPECT_EQ(e->getForceMoveDirection(), c.want) << c.dir;
    }
    EXPECT_EQ(e->getAngle(0), 90);
    EXPECT_EQ(e->getAngle(1), 90);
    Entity* up = addHero(bm, 2, b2Vec2(500.0f, 900.0f));
    Entity* left = addHero(bm, 2, b2Vec2(100.0f, 500.0f));
    Entity* right = addHero(bm, 2, b2Vec2(900.0f, 900.0f));
    EXPECT_FLOAT_EQ(Entity::GetEntityPositonAngle(e, up), 90.0f);
    EXPECT_FLOAT_EQ(Entity::GetEntityPositonAngle(up, e), -90.0f);
    EXPECT_FLOAT_EQ(Entity::GetEntityPositonAngle(e, left), 180.0f);
    EXPECT_NEAR(Entity::GetEntityPositonAngle(e, right), 45.0f, 1.0f);
    EXPECT_EQ(Entity::GetEntityPositonAngle(nullptr, e), 0.0f);
    // A look change takes the row's paths; a missing row changes nothing.
    auto* look = addRow<config::resource::HeroResourceConfig>(120080);
    look->BodyPath = "a.c3b";
    look->SecondBodyPath = "b.c3b";
    e->setValueByType(50, 120080);
    e->setValueByType(50, 130080);
    EXPECT_EQ(e->getBodyPath(0), "a.c3b");
    EXPECT_EQ(e->getBodyPath(1), "b.c3b");
    EXPECT_EQ(e->getResource(), look);
}

TEST_F(EntityStateTest, CreationAndAngleEventsOfItems) {
    class Created : public ILogicEventHandler {
    public:
        std::vector<const Entity*> got;
    } created;
    events_->EntityCreate.RegisterCallback(&created, [&created](const LogicEventArgs& a) {
        created.got.push_back(static_cast<const CreateEntityEventArgs&>(a).entity);
        return true;
    });
    Recorder angles;
    angles.listen(events_->EntityAngleChange, 1, 3);
    auto* item = addRow<config::hero::ItemConfig>(210);
    item->ReportAngle = true;
    item->Collision = circle(30);
    item->Skills = "100020&200020";
    addEntity(1010, 16, 210, 3);
    Entity::DataForInit d;
    d.configId = 1010;
    d.angle = 200;
    d.fireCreateEvent = true;
    Entity* it = bm->createEntity(d);
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(created.got, (std::vector<const Entity*>{it}));
    // Both facings announced, normalised.
    EXPECT_EQ(angles.got, (std::vector<std::vector<int>>{{1, it->getKey(), 0, -160}, {1, it->getKey(), 1, -160}}));
    d.fireCreateEvent = false;
    bm->createEntity(d);
    EXPECT_EQ(created.got.size(), 1u);
    // The row is not persistent and not active: the item leaves in the next frame's pass, and
    // its body takes no part in the physics meanwhile.
    EXPECT_TRUE(it->isDestroy());
    EXPECT_FALSE(it->isActive());
    EXPECT_FALSE(it->getBody()->IsEnabled());
    EXPECT_FALSE(it->isCollidable());
    const int key = it->getKey();
    bm->updateSingleFrame();
    EXPECT_EQ(bm->findEntityByKey(key), nullptr);
}

TEST_F(EntityStateTest, DeathKeepsTheBodyAndItsFixture) {
    e->onDied();
    e->update(BattleManager::kFrameDelta);
    EXPECT_TRUE(e->isStateActive(80061));
    EXPECT_FALSE(e->isCollidable());
    const auto bigger = circle(70);
    e->InitCollision(bigger.get());
    int fixtures = 0;
    for (const b2Fixture* f = e->getBody()->GetFixtureList(); f; f = f->GetNext()) ++fixtures;
    EXPECT_EQ(fixtures, 1);
    EXPECT_FLOAT_EQ(e->getBody()->GetFixtureList()->GetShape()->m_radius, 0.7f);
    EXPECT_EQ(e->getPhysicalRadius(), 70);
}

TEST_F(EntityStateTest, LevelUpOnlyOneStepAtATime) {
    const std::size_t before = e->grantedSkills().size();
    e->setLevel(1);
    e->setLevel(3);
    EXPECT_EQ(e->grantedSkills().size(), before);
    e->setLevel(4);
    e->setLevel(5);
    EXPECT_EQ(e->grantedSkills().size(), before + 2);
    EXPECT_EQ(e->grantedSkills().back(), Entity::kLevelUpSkill);
}

TEST_F(EntityStateTest, CloneCopiesStatesAndListsButNotChainsOrEvents) {
    const std::vector<SSettingAttribute> l = {{9, 4}};
    e->addAdditionalAttributes(30000, 7, &l);
    e->addState(20061, 3);
    e->setAngle(77, 0);
    e->setCustomIntValue(5, 19);
    e->setStringAttribute(7, "seven");
    auto* row = rows::skill(100020);
    auto* reg = rows::eventRegister(50000, false, {});
    e->registerSkillEvent(reg, 1, row);
    Entity* copy = addHero(bm, 2, b2Vec2(100.0f, 100.0f));
    const int copyKey = copy->getKey();
    e->Clone(copy);
    EXPECT_EQ(copy->getKey(), e->getKey());
    EXPECT_EQ(copy->getStateDetails(30000)->value, 7);
    EXPECT_TRUE(copy->isStateActive(20061));
    EXPECT_EQ(copy->getAngle(0), 77);
    EXPECT_EQ(copy->getCustomInt(19), 5);
    EXPECT_EQ(copy->getStringAttribute(7), "seven");
    EXPECT_EQ(copy->getStringAttribute(8), "");
    EXPECT_TRUE(copy->skillEvents().empty());
    ASSERT_NE(copy->getBody(), nullptr);
    EXPECT_EQ(copy->getBody()->GetFixtureList(), nullptr);  // a body without fixtures
    // The copy's list is its own.
    copy->delState(30000);
    EXPECT_EQ(e->getAttriArray().count(Entity::BuffIDToIndex(30000)), 1u);
    EXPECT_EQ(copy->getAttriArray().count(Entity::BuffIDToIndex(30000)), 0u);
    copy->setKey(copyKey);
}

TEST_F(EntityStateTest, SkillEventsRunInRegistrationOrder) {
    auto* s1 = rows::skill(100020);
    auto* s2 = rows::skill(200020);
    auto* extra = rows::skill(300020);
    auto* reg = rows::eventRegister(50000, true, {extra});
    auto* off = rows::eventRegister(60000, false, {extra});
    off->Disabled = true;
    e->registerSkillEvent(reg, 3, s1);
    e->registerSkillEvent(reg, 4, s2);
    e->registerSkillEvent(reg, 9, s1);  // ignored: s1 is there
    e->registerSkillEvent(off, 1, s1);
    ASSERT_EQ(e->skillEvents().at(5).params.size(), 2u);
    EXPECT_EQ(e->skillEvents().count(6), 0u);
    const std::size_t base = e->grantedSkills().size();
    e->runSkillEvent(reg, nullptr);
    std::vector<int> got(e->grantedSkills().begin() + static_cast<std::ptrdiff_t>(base), e->grantedSkills().end());
    EXPECT_EQ(got, (std::vector<int>{300020, 100020, 300020, 200020}));
    e->runSkillEvent(off, nullptr);
    e->unRegisterSkillEvent(reg);
    e->runSkillEvent(reg, nullptr);
    EXPECT_EQ(e->grantedSkills().size(), base + 4);

    // The handler table itself: same row twice keeps the first, a new list after removal.
    ISkillEventHandler h;
    std::vector<int> calls;
    auto add = [&](int tag) {
        return [&calls, tag](const SkillEventArgs&, int, int p1, const config::skill::HeroSkillConfig*) {
            calls.push_back(tag * 100 + p1);
            return true;
        };
    };
    h.RegisterEvent(5, add(1), s1, 1, 0);
    h.RegisterEvent(5, add(2), s2, 2, 0);
    h.RegisterEvent(5, add(3), s1, 3, 0);
    h.FireEvent(5, RunSkillEventArgs(nullptr, nullptr));
    h.FireEvent(7, RunSkillEventArgs(nullptr, nullptr));
    EXPECT_EQ(calls, (std::vector<int>{101, 202}));
    h.UnRegisterEvent(5);
    h.FireEvent(5, RunSkillEventArgs(nullptr, nullptr));
    h.RegisterEvent(5, add(3), s1, 3, 0);
    h.FireEvent(5, RunSkillEventArgs(nullptr, nullptr));
    EXPECT_EQ(calls, (std::vector<int>{101, 202, 303}));
}

TEST_F(EntityStateTest, AreaTimerStartsAfterOneSecond) {
    int asked = 0;
    BattleManager::hooks().findAreaEvent = [&asked](const Entity*, int, int t) {
        if (t == BattleWorldHooks::kAreaStay) ++asked;
        return true;
    };
    int updates = 0;
    while (asked == 0 && updates < 100) {
        bm->updateSingleFrame();
        ++updates;
    }
    EXPECT_EQ(updates, 31);  // 30 additions of 1/30 reach 1.0000004: the 31st update asks
    EXPECT_GT(e->getAreaTimer(), 1.0f);
}

}  // namespace

TEST(BuffTest, TablesAndMasks) {
    LogicEventSystem bus;
    rows::insideBuff(10061, 1, {1, 2});
    rows::buff(20000, {2, 2});
    rows::buff(30000);
    rows::buff(40000, {64, 1});
    rows::fastBuff(50002, {0, -3, 5});
    CBuff::ClearTables();
    CBuff* b = CBuff::GetBuffById(10061);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getSlot(), 1);
    EXPECT_EQ(b->GetTeam(), 3);
    EXPECT_EQ(CBuff::GetBuffById(20000)->GetTeam(), 4);
    EXPECT_EQ(CBuff::GetBuffById(30000)->GetTeam(), 0);
    EXPECT_EQ(CBuff::GetBuffById(30000)->getSlot(), CBuff::kNoSlot);
    // Group 64 would shift past an int64: held at the top bit a mask can carry.
    EXPECT_EQ(CBuff::GetBuffById(40000)->GetTeam(), (int64_t{1} << 62) + 1);
    EXPECT_EQ(CBuff::GetBuffById(50002)->GetTeam(), 16);
    EXPECT_EQ(CBuff::GetBuffById(10063), nullptr);
    EXPECT_EQ(CBuff::GetBuffById(-10061), nullptr);
    EXPECT_EQ(CBuff::GetBuffById(-20000), nullptr);
    EXPECT_EQ(CBuff::GetBuffById(10000), nullptr);  // an empty entry of the plain table
    EXPECT_EQ(CBuff::GetBuffById(990061), nullptr);  // past the table
    EXPECT_EQ(CBuff::GetBuffById(61), nullptr);      // an empty entry
    CBuff::ClearTables();
    zeph::xconf::TableConfigs::releaseAllForTesting();
}

TEST_F(EntityStateTest, SkillValuesResolveTheirParameterOnce) {
    config::skill::CommonValueType3 row;
    row.Type = 8;
    row.Value = std::make_unique<config::skill::ParseValue>();
    row.Value->Kind = 1;
    row.Value->Value = "250";
    const CSkillValue v(&row, nullptr);
    ASSERT_NE(v.param, nullptr);
    EXPECT_EQ(v.param->GetValue(e), 250);
    const SParseValueInfo given = SParseValueInfo::makeInt(7);
    EXPECT_EQ(CSkillValue(&row, &given).param, &given);
    config::skill::CommonValueType3 bare;
    EXPECT_EQ(CSkillValue(&bare, nullptr).param, nullptr);
    const CSkillValue copy = v;
    EXPECT_EQ(copy.param, v.param);
}
