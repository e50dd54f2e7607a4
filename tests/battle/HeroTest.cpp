// The hero: levels, stick movement, buttons, values by type, death and revival.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "FunctionRows.h"
#include "SkillRows.h"
#include "WorldFixture.h"
#include "battle/model/CSkill.h"
#include "battle/model/Hero.h"
#include "config/Role/RewardRecords.h"
#include "config/hero/RandomSkillRecords.h"
#include "config/resource/ResourceRecords.h"

using namespace battletest;

namespace {

// Counts view events by id (a cast of a skill whose only node is an event node).
struct ViewEvents : ILogicEventHandler {
    std::vector<std::pair<int, int>> got;  // (entity key, event id)
    void listen(LogicEventSystem& es) {
        es.EntityFunctionView.RegisterCallback(this, [this](const LogicEventArgs& a) {
            const auto& e = static_cast<const EntityFunctionEventArgs&>(a);
            got.emplace_back(e.entityKey, e.eventId);
            return true;
        });
    }
    int count(int id) const {
        int n = 0;
        for (const auto& g : got) n += g.second == id ? 1 : 0;
        return n;
    }
};

struct Killed : ILogicEventHandler {
    std::vector<KillEventArgs> got;
    int reborn = 0;
    void listen(LogicEventSystem& es) {
        es.HeroKilled.RegisterCallback(this, [this](const LogicEventArgs& a) {
            got.push_back(static_cast<const KillEventArgs&>(a));
            return true;
        });
        es.HeroReborn.RegisterCallback(this, [this](const LogicEventArgs&) {
            ++reborn;
            return true;
        });
    }
};

class HeroTest : public WorldTest {
protected:
    // The skill row's energy cost as a plain number.
    static void costEnergy(int skillId, const char* cost) {
        auto* row = rows::skill(skillId);
        row->EnergyCost = std::make_unique<config::skill::ParseValue>();
        row->EnergyCost->Kind = 1;
        row->EnergyCost->Value = cost;
    }
    void SetUp() override {
        WorldTest::SetUp();
        rows::heroSlots();
        // Hero 100: levels 1..3 with thresholds 40, 50, 0 and growing damage.
        auto* l1 = zeph::xconf::TableConfigs::get<config::hero::HeroConfig>(100);
        auto* l2 = zeph::xconf::TableConfigs::get<config::hero::HeroConfig>(10100);
        const_cast<config::hero::HeroConfig*>(l1)->LevelUpExp = 40;
        const_cast<config::hero::HeroConfig*>(l1)->Damage = 10;
        const_cast<config::hero::HeroConfig*>(l1)->MaxEnergy = 100;
        const_cast<config::hero::HeroConfig*>(l1)->Speed = 300;
        const_cast<config::hero::HeroConfig*>(l2)->LevelUpExp = 50;
        const_cast<config::hero::HeroConfig*>(l2)->Damage = 15;
        const_cast<config::hero::HeroConfig*>(l2)->MaxEnergy = 120;
        const_cast<config::hero::HeroConfig*>(l2)->Speed = 300;
        auto* l3 = addRow<config::hero::HeroConfig>(20100);
        l3->MaxBlood = 2000;
        l3->Damage = 25;
        l3->MaxEnergy = 150;
        l3->Speed = 300;
        l3->LevelUpExp = 0;
        l3->Collision = circle(50);
        l3->Collidable = l3->BodyActive = true;
        views.listen(*events_);
    }
    void TearDown() override {
        Hero::hooks() = HeroHooks{};
        config::Role::RewardModule::maxScoreReward = nullptr;
        WorldTest::TearDown();
    }
    Hero* hero(int camp = 1, b2Vec2 at = {500.0f, 500.0f}) {
        return static_cast<Hero*>(addHero(bm, camp, at));
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) bm->updateSingleFrame();
    }
    BattleManager* bm = nullptr;
    ViewEvents views;
};

TEST_F(HeroTest, ExperienceCrossesLevelBoundaries) {
    bm = makeWorld();
    Hero* h = hero();
    ASSERT_EQ(h->getMaxExp(), 40);
    // One boundary: 45 against 40 leaves 5 towards the next 50.
    h->setExp(45);
    step();
    EXPECT_EQ(h->getLevel(), 2);
    EXPECT_EQ(h->getExp(), 5);
    EXPECT_EQ(h->getMaxExp(), 50);
    EXPECT_EQ(h->getDamage(), 15);
    EXPECT_EQ(h->getMaxBlood(), 1500);
    EXPECT_EQ(h->getMaxEnergy(), 120);

    // Two at once: 100 - 40 = 60 >= 50, then 10 against the last level's 0, which ends it.
    Hero* g = hero(2, {900.0f, 900.0f});
    g->setExp(100);
    step();
    EXPECT_EQ(g->getLevel(), 3);
    EXPECT_EQ(g->getExp(), 10);
    EXPECT_EQ(g->getMaxExp(), 0);
    EXPECT_EQ(g->getDamage(), 25);
    EXPECT_EQ(g->getMaxBlood(), 2000);
    EXPECT_EQ(g->getBlood(), 2000);
    EXPECT_EQ(g->getPhysicalRadius(), 50);
    // At the top level a threshold of 0 stops levelling.
    g->setExp(500);
    step();
    EXPECT_EQ(g->getLevel(), 3);
    EXPECT_EQ(g->getExp(), 500);
}

TEST_F(HeroTest, StickDirectionDrivesTheMove) {
    bm = makeWorld();
    Hero* h = hero();
    h->addStateSlot(Entity::kMovingSlot, -1, -1);
    struct Case {
        int dir;
        float vx, vy;
    } cases[] = {
        {0, 3.0f, 0.0f}, {90, 0.0f, 3.0f}, {180, -3.0f, 0.0f}, {270, 0.0f, -3.0f}, {-90, 0.0f, -3.0f}};
    for (const Case& c : cases) {
        h->setStickDir(c.dir);
        h->update(BattleManager::kFrameDelta);
        const b2Vec2 v = h->getBody()->GetLinearVelocity();
        EXPECT_NEAR(v.x, c.vx, 1e-5f) << c.dir;
        EXPECT_NEAR(v.y, c.vy, 1e-5f) << c.dir;
        EXPECT_EQ(h->getAngleByDirectionType(3), c.dir);
    }
    // Without the moving state the hero stands.
    h->delStateSlot(Entity::kMovingSlot);
    h->update(BattleManager::kFrameDelta);
    EXPECT_EQ(h->getBody()->GetLinearVelocity().x, 0.0f);
    // The move direction can follow the body instead of the stick.
    h->addStateSlot(Entity::kMovingSlot, -1, -1);
    h->setMoveDirectionType(1);
    h->setAngle(90, 0);
    h->update(BattleManager::kFrameDelta);
    EXPECT_NEAR(h->getBody()->GetLinearVelocity().y, 3.0f, 1e-5f);
}

TEST_F(HeroTest, AWalkFollowsEveryChangeOfSpeedOrDirection) {
    // Frame after frame: one of the two changed alone, a return to earlier values, a stop and
    // a start again each show in that frame's velocity.
    bm = makeWorld();
    Hero* h = hero();
    h->addStateSlot(Entity::kMovingSlot, -1, -1);
    struct Case {
        int speed, dir;
        float vx, vy;
    } cases[] = {
        {300, 0, 3.0f, 0.0f},   {300, 0, 3.0f, 0.0f},  {600, 0, 6.0f, 0.0f},   {600, 90, 0.0f, 6.0f},
        {300, 90, 0.0f, 3.0f},  {300, 0, 3.0f, 0.0f},  {0, 0, 0.0f, 0.0f},     {150, 180, -1.5f, 0.0f},
        {150, -90, 0.0f, -1.5f}, {300, 0, 3.0f, 0.0f},
    };
    for (const Case& c : cases) {
        h->setSpeed(c.speed);
        h->setStickDir(c.dir);
        h->update(BattleManager::kFrameDelta);
        const b2Vec2 v = h->getBody()->GetLinearVelocity();
        EXPECT_NEAR(v.x, c.vx, 1e-5f) << c.speed << " " << c.dir;
        EXPECT_NEAR(v.y, c.vy, 1e-5f) << c.speed << " " << c.dir;
    }
    // A new hero's first walk at speed 0 straight ahead, against a push the other way: zeros
    // of both signs sum to +0.
    Hero* g = hero(1, {800.0f, 800.0f});
    g->setSpeed(0);
    g->setStickDir(0);
    g->addStateSlot(Entity::kMovingSlot, -1, -1);
    g->addForceMove(1, 1, 1, 0, 180);
    g->update(BattleManager::kFrameDelta);
    const b2Vec2 v = g->getBody()->GetLinearVelocity();
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_FALSE(std::signbit(v.x));
    EXPECT_FALSE(std::signbit(v.y));
}

TEST_F(HeroTest, AStandingWalkKeepsTheSignOfItsZeroVelocity) {
    // A walk at speed 0 moves nothing, yet its velocity's zeros carry the sign of the walk's
    // terms summed with those of the idle push, whose direction outlives the push.
    bm = makeWorld();
    Hero* h = hero();
    h->setSpeed(0);
    h->addStateSlot(Entity::kMovingSlot, -1, -1);
    struct Case {
        int walk, push;
        bool negX, negY;
    } cases[] = {
        {180, 180, true, false},  // -0 + -0 stays negative
        {180, 0, false, false},   // +0 + -0 is +0
        {270, 270, false, true},
        {270, 90, false, false},
        {0, 180, false, false},
        {135, 225, true, false},
        {225, 225, true, true},
    };
    for (const Case& c : cases) {
        h->addForceMove(1, 1, 1, 0, c.push);  // no such state: only the direction is kept
        ASSERT_FALSE(h->fixedState(Entity::kForceMoveSlot).active);
        h->setStickDir(c.walk);
        h->update(BattleManager::kFrameDelta);
        const b2Vec2 v = h->getBody()->GetLinearVelocity();
        EXPECT_EQ(v.x, 0.0f);
        EXPECT_EQ(v.y, 0.0f);
        EXPECT_EQ(std::signbit(v.x), c.negX) << c.walk << " " << c.push;
        EXPECT_EQ(std::signbit(v.y), c.negY) << c.walk << " " << c.push;
    }
}

TEST_F(HeroTest, AButtonCastsSixteenTimesThenLetsGo) {
    fn::event(1, 1, 7);
    fn::skill(1, CSkill::kSelfSelectId, {fn::fid(1, fn::kEvent)});
    bm = makeWorld();
    Hero* h = hero();
    h->bindSkill(4, fn::sid(1));
    h->onButtonClicked(4);
    EXPECT_EQ(views.count(7), 1);
    EXPECT_EQ(h->getCurrentButton(), 4);
    for (int i = 1; i <= 15; ++i) {
        h->update(BattleManager::kFrameDelta);
        EXPECT_EQ(views.count(7), 1 + i) << i;
    }
    h->update(BattleManager::kFrameDelta);  // the 16th update releases
    EXPECT_EQ(views.count(7), 16);
    EXPECT_EQ(h->getCurrentButton(), Hero::kNoButton);
    h->update(BattleManager::kFrameDelta);
    EXPECT_EQ(views.count(7), 16);

    // A release or a rebind stops the repeat; buttons outside 0..17 are no button.
    h->onButtonClicked(4);
    h->releaseButtonOperation(4);
    h->update(BattleManager::kFrameDelta);
    EXPECT_EQ(views.count(7), 17);
    h->onButtonClicked(18);
    h->onButtonClicked(-1);
    h->bindSkill(18, fn::sid(1));
    EXPECT_EQ(h->getButtonBinding(18), 0);
    EXPECT_EQ(views.count(7), 17);
}

TEST_F(HeroTest, ButtonStatesChangeOnePerFrame) {
    costEnergy(fn::sid(2), "30");
    bm = makeWorld();
    Hero* h = hero();
    h->bindSkill(1, fn::sid(2));
    h->bindSkill(2, fn::sid(2));
    EXPECT_EQ(h->getButtonLimit(1), 30);
    EXPECT_TRUE(h->getButtonState(1));  // the row's energy is 100
    h->setEnergy(10);
    h->bindSkill_update(0.0f);
    EXPECT_FALSE(h->getButtonState(1));
    EXPECT_TRUE(h->getButtonState(2));
    h->bindSkill_update(0.0f);
    EXPECT_FALSE(h->getButtonState(2));
}

// A pass that finds every state matching the energy is not repeated while nothing changes;
// a change of energy, and states copied in by a clone, are still followed.
TEST_F(HeroTest, SettledButtonStatesFollowEnergyAndClones) {
    costEnergy(fn::sid(2), "30");
    bm = makeWorld();
    Hero* h = hero();
    Hero* g = hero(2, {800.0f, 500.0f});
    for (Hero* x : {h, g}) {
        x->bindSkill(1, fn::sid(2));
        x->bindSkill(2, fn::sid(2));
    }
    g->setEnergy(10);
    for (int i = 0; i < 3; ++i) g->bindSkill_update(0.0f);  // both off, then a pass that finds nothing
    EXPECT_FALSE(g->getButtonState(1));
    EXPECT_FALSE(g->getButtonState(2));
    g->setEnergy(40);
    g->bindSkill_update(0.0f);
    EXPECT_TRUE(g->getButtonState(1));
    EXPECT_FALSE(g->getButtonState(2));
    g->bindSkill_update(0.0f);
    EXPECT_TRUE(g->getButtonState(2));
    g->setEnergy(10);
    for (int i = 0; i < 3; ++i) g->bindSkill_update(0.0f);
    EXPECT_FALSE(g->getButtonState(2));
    // h has the same energy but has not looked yet: its states are still on. Its clone
    // brings them to g at g's own energy, and g's next passes turn them off.
    h->setEnergy(10);
    h->clone(g);
    EXPECT_TRUE(g->getButtonState(1));
    g->bindSkill_update(0.0f);
    EXPECT_FALSE(g->getButtonState(1));
    g->bindSkill_update(0.0f);
    EXPECT_FALSE(g->getButtonState(2));
}

TEST_F(HeroTest, ClampedValuesAndValuesByType) {
    bm = makeWorld();
    Hero* h = hero();
    h->setBlood(0);
    EXPECT_EQ(h->getBlood(), 1);
    h->setBlood(h->getMaxBlood() + 5);
    EXPECT_EQ(h->getBlood(), 1000);
    h->setEnergy(-3);
    EXPECT_EQ(h->getEnergy(), 0);
    h->setEnergy(500);
    EXPECT_EQ(h->getEnergy(), 100);

    // Angle type 14: body against stick, folded into [0, 180].
    h->setAngle(350, 0);
    h->setStickDir(10);
    EXPECT_EQ(h->getValueByType(14, 100.0f, nullptr), 20.0f);
    h->setAngle(10, 0);
    h->setStickDir(200);
    EXPECT_EQ(h->getValueByType(14, 100.0f, nullptr), 170.0f);

    // Types 26..33 are the eight PvE attributes in field order, both ways.
    for (int t = 26; t <= 33; ++t) h->setValueByType(t, t * 10);
    for (int t = 26; t <= 33; ++t) {
        EXPECT_EQ(h->getPveAttribute(t - 21), t * 10) << t;
        EXPECT_EQ(h->getValueByType(t, 50.0f, nullptr), static_cast<float>(t * 5)) << t;
    }
    h->setValueByType(2, 70);
    EXPECT_EQ(h->getEnergy(), 70);
    h->setValueByType(2, 700);
    EXPECT_EQ(h->getEnergy(), 100);
    // Attribute sets add to the hero's fields and take it back when removed.
    const std::vector<SSettingAttribute> set{{14, 5}, {3, 100}};
    h->addAdditionalAttributes(10000, -1, &set);
    EXPECT_EQ(h->getDamage(), 15);
    EXPECT_EQ(h->getSpeed(), 400);
    h->delAdditionalAttributes(10000);
    EXPECT_EQ(h->getDamage(), 10);
    EXPECT_EQ(h->getSpeed(), 300);
}

TEST_F(HeroTest, DeathCreditsTheKillerAndCostsScore) {
    bm = makeWorld();
    Killed killed;
    killed.listen(*events_);
    struct Hurt {
        int key, credited;
        bool dealt;
        int amount;
        bool operator==(const Hurt&) const = default;
    };
    std::vector<Hurt> stats;
    Hero::hooks().addHurt = [&](int key, int credited, bool dealt, int n) {
        stats.push_back({key, dealt ? credited : -1, dealt, n});
    };
    Hero::hooks().oldScore = [](int) { return 60; };
    Hero* h = hero();
    Hero* a = hero(2, {900.0f, 900.0f});
    h->setBlood(30);
    h->setScore(100);
    h->addHurtFromEnemy(50, a->getKey(), false);
    EXPECT_EQ(h->getBlood(), 0);
    EXPECT_EQ(h->getKillerKey(), a->getKey());
    EXPECT_TRUE(h->isDiePending());
    // Already dying: blood stays, the killer is kept, the damage counts in full. An attacker
    // no longer in the world is credited with nothing.
    h->addHurtFromEnemy(50, 999, false);
    EXPECT_EQ(h->getKillerKey(), a->getKey());
    // A summon's damage is credited to its summoner.
    Hero* summon = hero(2, {900.0f, 100.0f});
    summon->setSummoner(a->getKey());
    h->addHurtFromEnemy(20, summon->getKey(), false);
    EXPECT_EQ(stats, (std::vector<Hurt>{{h->getKey(), a->getKey(), true, 30},
                                        {h->getKey(), -1, false, 50},
                                        {h->getKey(), a->getKey(), true, 20}}));
    h->update(BattleManager::kFrameDelta);
    ASSERT_EQ(killed.got.size(), 1u);
    EXPECT_EQ(killed.got[0].killerKey, a->getKey());
    EXPECT_EQ(killed.got[0].score, 30);  // (100 - 60) * 0.75
    EXPECT_EQ(h->getScore(), 70);
    EXPECT_TRUE(h->fixedState(Entity::kDeadSlot).active);
}

TEST_F(HeroTest, RevivalAfterTheDelayAndByTheRestartRule) {
    BattleManager* w = makeWorld(false, [] {
        addMapRow(81, 2, R"({"V_I_Bool_ReviveAuto": 1, "V_I_Value_ReviveCount": -1})");
        return SMapInfo(81);
    }());
    bm = w;
    ASSERT_TRUE(bm->isAutoRevive());
    Killed killed;
    killed.listen(*events_);
    Hero* h = hero();
    h->addHurtFromEnemy(5000, -1, false);
    step();
    ASSERT_TRUE(h->fixedState(Entity::kDeadSlot).active);
    // The dead state counts down from -1; at -61 the revive countdown starts.
    int started = -1;
    for (int i = 0; i < 80 && started < 0; ++i) {
        step();
        started = h->getReviveStartFrame();
    }
    ASSERT_GE(started, 0);
    EXPECT_EQ(killed.reborn, 1);
    // 1050 frames later the hero comes back at a birth place, alive and whole.
    while (bm->getFrameCount() - started < Hero::kAutoReviveFrames - 1) step();
    EXPECT_TRUE(h->fixedState(Entity::kDeadSlot).active);
    step();
    EXPECT_FALSE(h->fixedState(Entity::kDeadSlot).active);
    EXPECT_EQ(h->getReviveStartFrame(), -1);
    EXPECT_EQ(h->getBlood(), 1000);
    EXPECT_EQ(h->getKillerKey(), -1);
    EXPECT_TRUE(h->isCollidable());
}

TEST_F(HeroTest, ARebornHeroGetsItsPlayersSkillsBack) {
    bm = makeWorld();
    HeroPlayerRecord record;
    record.keptSkills = {{fn::sid(70), 3}, {fn::sid(71), 0}};
    record.petEnhance[1] = fn::sid(72);
    record.vipLevel = 7;
    std::vector<std::pair<int, bool>> live;
    Hero::hooks().playerRecord = [&](int) { return &record; };
    Hero::hooks().setPlayerLive = [&](int key, bool on) { live.emplace_back(key, on); };
    Hero* h = hero();
    h->setTrusteeship(true);
    h->addHurtFromEnemy(5000, -1, false);
    step();
    h->reborn(true);
    EXPECT_FALSE(h->fixedState(Entity::kDeadSlot).active);
    EXPECT_EQ(h->grantedSkills(),
              (std::vector<int>{fn::sid(70), fn::sid(71), fn::sid(72), 462590020, Hero::kTrusteeshipSkill}));
    EXPECT_EQ(live, (std::vector<std::pair<int, bool>>{{h->getKey(), true}}));
}

TEST_F(HeroTest, TrusteeshipRestartsAPlayersHero) {
    BattleManager* w = makeWorld(false, [] {
        addMapRow(82, 2, R"({"V_I_Value_ReviveCount": -1})");
        return SMapInfo(82);
    }());
    bm = w;
    Hero* manual = hero();
    Hero* trusted = hero(2, {900.0f, 900.0f});
    trusted->setTrusteeship(true);
    for (Hero* h : {manual, trusted}) h->addHurtFromEnemy(5000, -1, false);
    // The restart check comes at -301: 300 frames after death.
    step(305);
    EXPECT_TRUE(manual->fixedState(Entity::kDeadSlot).active);
    EXPECT_FALSE(trusted->fixedState(Entity::kDeadSlot).active);
    EXPECT_EQ(trusted->getBlood(), 1000);
    // An AI hero in a crowded camp is removed instead.
    Hero::hooks().playerCount = [] { return 8; };
    Hero::hooks().playerNumByCamp = [](int) { return 4; };
    Hero* ai = hero(1, {300.0f, 300.0f});
    ai->setAIType(1);
    const int key = ai->getKey();
    ai->addHurtFromEnemy(5000, -1, false);
    step(305);
    EXPECT_EQ(bm->findEntityByKey(key), nullptr);
}

TEST_F(HeroTest, ScoreLevelsOfferSkillsAndAnAIHeroTakesTheFirst) {
    // Score levels 100 and 200; plans of three skills of weight 5.
    auto* top = addRow<config::Role::ScoreRewardConfig>(1);
    config::Role::RewardModule::maxScoreReward = top;
    addRow<config::Role::ScoreRewardConfig>(10001)->Score = 100;
    addRow<config::Role::ScoreRewardConfig>(20001)->Score = 200;
    for (int i = 0; i < 3; ++i) {
        rows::skill(fn::sid(60 + i));
        auto* p = addRow<config::hero::EntityRandomSkillPlans>(910 + i * 10000);
        p->Skill = zeph::xconf::TableConfigs::get<config::skill::HeroSkillConfig>(fn::sid(60 + i));
        p->Weight = std::make_unique<config::skill::ParseValue>();
        p->Weight->Kind = 1;
        p->Weight->Value = "5";
    }
    auto* r = addRow<config::hero::EntityRandomSkill>(900);
    r->FirstPlan = zeph::xconf::TableConfigs::get<config::hero::EntityRandomSkillPlans>(910);
    r->PlanCount = 3;
    bm = makeWorld();
    ASSERT_EQ(bm->getScoreLevels(), (std::vector<int32_t>{0, 100, 200}));
    Hero* player = hero();
    Hero* ai = hero(2, {900.0f, 900.0f});
    ai->setAIType(1);
    for (Hero* h : {player, ai}) {
        h->getSkillRandom().Init(r);
        h->getSkillRandom().SetAttachEntity(h);
        h->setScore(120);
    }
    step();
    // Both levelled with the score; the AI hero confirmed the first offered skill at once.
    EXPECT_EQ(player->getScoreLevel(), 1);
    EXPECT_EQ(player->getLevel(), 2);
    EXPECT_EQ(player->getSkillRandom().GetCanSelectSkills().size(), 3u);
    EXPECT_TRUE(player->getSkillRandom().GetSelectedSkills().empty());
    ASSERT_EQ(ai->getSkillRandom().GetSelectedSkills(), std::vector<int>{0});
    const int taken = ai->getSkillRandom().GetCanSelectSkills()[0].skillId();
    const auto& granted = ai->grantedSkills();
    EXPECT_NE(std::find(granted.begin(), granted.end(), taken), granted.end());
    // A second level-up while the player's offer pends waits for it.
    player->setScore(250);
    step();
    EXPECT_EQ(player->getScoreLevel(), 2);
    EXPECT_EQ(player->getSkillRandom().GetUnfinishedCount(), 1);
}

}  // namespace

TEST_F(HeroTest, RowIdsLayerMinimapAndShadeFollowTheRows) {
    using config::hero::HeroConfig;
    auto* look = addRow<config::resource::HeroResourceConfig>(700080);
    look->OwnerId = 7;
    auto* l1 = const_cast<HeroConfig*>(zeph::xconf::TableConfigs::get<HeroConfig>(100));
    auto* l2 = const_cast<HeroConfig*>(zeph::xconf::TableConfigs::get<HeroConfig>(10100));
    l1->Resource = look;
    l1->Shade = std::make_unique<config::hero::ShadeConfig>();
    l1->Shade->Enabled = true;
    l1->Shade->BodyOffset = 10;
    l1->Shade->Scale = 20;
    l2->Shade = std::make_unique<config::hero::ShadeConfig>();
    l2->Shade->Enabled = true;
    l2->Shade->BodyOffset = 14;
    l2->Shade->Scale = 25;
    auto* heroEntity = const_cast<config::hero::EntityConfig*>(
        zeph::xconf::TableConfigs::get<config::hero::EntityConfig>(kHeroEntity));
    heroEntity->MiniMapShowType = 2;
    heroEntity->MiniMap = std::make_unique<config::hero::MiniMapConfig>();
    auto* item = const_cast<config::hero::ItemConfig*>(zeph::xconf::TableConfigs::get<config::hero::ItemConfig>(200));
    item->Resource = look;  // an item wearing a hero's look is still no hero
    item->Shade = std::make_unique<config::hero::ShadeConfig>();
    item->Shade->Enabled = false;
    item->Shade->BodyOffset = 3;
    bm = makeWorld();

    Hero* h = hero();
    EXPECT_EQ(h->getUid(), 100);
    EXPECT_EQ(h->getRealHeroUid(), 7);
    EXPECT_EQ(h->getLayer(), 3);
    EXPECT_EQ(h->getMinimapShowType(), 2);
    EXPECT_EQ(h->getMinimapConfig(), heroEntity->MiniMap.get());
    EXPECT_TRUE(h->hasShade());
    EXPECT_EQ(h->getShadeA(), 10);
    EXPECT_EQ(h->getShadeB(), 20);
    // A level up moves the shade by the rows' differences.
    h->setExp(45);
    step();
    ASSERT_EQ(h->getLevel(), 2);
    EXPECT_EQ(h->getShadeA(), 14);
    EXPECT_EQ(h->getShadeB(), 25);

    Entity::DataForInit d;
    d.configId = kBlockEntity;
    d.position = b2Vec2(900, 900);
    Entity* block = bm->createEntity(d);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->getRealHeroUid(), 0);
    EXPECT_EQ(block->getLayer(), 1);
    EXPECT_FALSE(block->hasShade());

    // A hero row without a look, or no row at all, names no hero.
    h->SetEntityUid(12345);
    EXPECT_EQ(h->getUid(), 12345);
    EXPECT_EQ(h->getRealHeroUid(), 0);
    h->SetEntityUid(100);
    EXPECT_EQ(h->getRealHeroUid(), 7);

    Hero* copy = hero(2, {200.0f, 200.0f});
    const int key = copy->getKey();
    h->Clone(copy);
    copy->setKey(key);
    EXPECT_EQ(copy->getRealHeroUid(), 7);
    EXPECT_EQ(copy->getMinimapShowType(), 2);
    EXPECT_EQ(copy->getShadeB(), 25);
}
