// The smaller function kinds through cast skills: Setting's rounding, Chain with and without a
// duration, and the view kinds that also speak for followers (ChangeColor, InitZSpeed) or stay
// silent when nothing is enabled (ChangeColor2).

#include <memory>
#include <string>
#include <vector>

#include "FunctionRows.h"
#include "battle/model/CDamageFunction.h"
#include "battle/model/CSkill.h"
#include "battle/model/MoveSummonFunctions.h"
#include "battle/model/SingleEffectFunctions.h"
#include "battle/model/SkillCastFunctions.h"
#include "battle/model/ViewEventFunctions.h"
#include "engine/base/DoorKeyRing.h"

using namespace battletest;
namespace cs = config::skill;

namespace {

constexpr int kSetting = 35, kChain = 270, kZSpeed = 75, kColor = 76, kColor2 = 79;
constexpr int kStateA = 1000200;
constexpr int kChainState = 2000200;

std::unique_ptr<cs::ParseValue> literal(const std::string& v) {
    auto p = std::make_unique<cs::ParseValue>();
    p->Kind = 1;
    p->Value = v;
    return p;
}

struct ViewRecorder : ILogicEventHandler {
    struct Color {
        int key, camp, summoner, creator;
        bool follower;
    };
    std::vector<Color> colors;
    std::vector<int> jumps, color2;
    void listen(LogicEventSystem& es) {
        es.HeroChangeColor.RegisterCallback(this, [this](const LogicEventArgs& a) {
            const auto& e = static_cast<const HeroChangeColorEventArgs&>(a);
            colors.push_back({e.entityKey, e.colorValue, e.key1, e.key2, e.flag});
            return true;
        });
        es.HeroInitSpeedZ.RegisterCallback(this, [this](const LogicEventArgs& a) {
            jumps.push_back(static_cast<const IntPointEventArgs&>(a).value);
            return true;
        });
        es.ArmatureGrayAndOutline.RegisterCallback(this, [this](const LogicEventArgs& a) {
            color2.push_back(static_cast<const IntPointEventArgs&>(a).value);
            return true;
        });
    }
};

class FunctionKindsTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        rows::buff(kStateA);
        rows::buff(kChainState);
        views.listen(*events_);
    }
    void world() { bm = makeWorld(false); }
    bool cast(Entity* by, int index, std::initializer_list<Entity*> on = {}) {
        std::vector<CSkillEntity> targets;
        for (Entity* e : on) targets.emplace_back(e->getKey(), e);
        CSkill* s = CSkill::CreateSkillBySkillConfigId(by, fn::sid(index), on.size() ? &targets : nullptr, -1);
        if (!s) return false;
        s->SetLevel(100);
        return by->addSkill(s, false);
    }
    // Followers of leader: one whose summoning row asks for colour and jump, one that does not.
    std::pair<Entity*, Entity*> twoFollowers(Entity* leader) {
        auto* with = rows::summonRow(901, true, 0, 0, 0, false);
        with->FollowColor = with->FollowJump = true;
        auto* without = rows::summonRow(902, true, 0, 0, 0, false);
        Entity* a = addHero(bm, leader->getCamp(), {leader->getXPos() + 100, leader->getYPos()});
        Entity* b = addHero(bm, leader->getCamp(), {leader->getXPos() - 100, leader->getYPos()});
        SFollowedEntity fb(b->getKey(), without, 0, 0);
        SFollowedEntity fa(a->getKey(), with, 0, 0);
        leader->addFollower(fb);
        leader->addFollower(fa);
        return {a, b};
    }
    BattleManager* bm = nullptr;
    ViewRecorder views;
};

TEST_F(FunctionKindsTest, SettingRoundsHalvesAwayFromZeroAndTypeOneTakesTheFirstTarget) {
    auto* r = addRow<cs::FunctionSetting>(fn::fid(1, kSetting));
    r->Targets = 1;
    r->StateId = kStateA;
    r->Value = literal("500");
    struct Prop {
        int setting;
        const char* raw;  // hundredths
    };
    const Prop props[] = {{101, "-250"}, {102, "250"}, {103, "0"}, {104, "149"}, {1, "777"}};
    for (const Prop& p : props) {
        auto s = std::make_unique<cs::FunctionSetting::SettingProperty>();
        s->Setting = p.setting;
        s->Source = 1;
        s->Type = 0;
        s->Value = literal(p.raw);
        r->Properties.push_back(std::move(s));
    }
    fn::skill(1, CSkill::kSelfSelectId, {fn::fid(1, kSetting)});  // the creator is the target
    fn::skill(2, 0, {fn::fid(1, kSetting)});
    world();
    Entity* h = addHero(bm, 1, {200, 200});
    Entity* t = addHero(bm, 2, {400, 200});

    auto stored = [&]() -> std::vector<SSettingAttribute> {
        const auto& slots = h->getAttriArray();
        auto it = slots.find(Entity::BuffIDToIndex(kStateA));
        return it == slots.end() ? std::vector<SSettingAttribute>{} : it->second;
    };
    ASSERT_TRUE(cast(h, 1));
    std::vector<SSettingAttribute> got = stored();
    const std::vector<std::pair<int, int>> want = {{101, -3}, {102, 3}, {103, 0}, {104, 1}, {1, h->getKey()}};
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].type, want[i].first) << i;
        EXPECT_EQ(got[i].value, want[i].second) << i;
    }

    // On another target: type 1 names it.
    ASSERT_TRUE(cast(h, 2, {t}));
    got = stored();
    ASSERT_EQ(got.size(), want.size());
    EXPECT_EQ(got.back().value, t->getKey());

    // A node without a target list: type 1 reads -1.
    std::unique_ptr<CFunction> f(CFunction::CreateFunctionByFunctionId(fn::fid(1, kSetting)));
    ASSERT_NE(f, nullptr);
    f->Init();
    CSkillEntity e(h->getKey(), h);
    f->SetEntity(&e);
    EXPECT_TRUE(f->Run());
    const auto& node = static_cast<const CSettingFunction&>(*f);
    ASSERT_EQ(node.m_vAttributes.size(), want.size());
    EXPECT_EQ(node.m_vAttributes.back().type, 1);
    EXPECT_EQ(node.m_vAttributes.back().value, -1);
    EXPECT_EQ(node.m_nRawValues[0], -250);
    EXPECT_EQ(stored().back().value, -1);
}

TEST_F(FunctionKindsTest, ChainWithoutADurationRemovesTheChainStateAndMakesNoChain) {
    for (auto [index, duration] : {std::pair{1, "0"}, std::pair{2, ""}, std::pair{3, "300"}}) {
        auto* r = addRow<cs::FunctionChain>(fn::fid(index, kChain));
        r->Targets = 2;   // acts on the target
        r->AttachTo = 1;  // the other end is the caster
        r->StateId = kChainState;
        if (*duration) r->Value = literal(duration);
        fn::skill(index, 0, {fn::fid(index, kChain)});
    }
    world();
    Entity* c = addHero(bm, 1, {200, 200});
    Entity* t = addHero(bm, 2, {400, 200});
    for (int index : {1, 2}) {
        t->addState(kChainState, 50);
        ASSERT_TRUE(t->isStateActive(kChainState));
        ASSERT_TRUE(cast(c, index, {t}));
        EXPECT_FALSE(t->isStateActive(kChainState)) << index;
        EXPECT_TRUE(t->getChains().empty()) << index;
        EXPECT_TRUE(c->getChains().empty()) << index;
    }
    ASSERT_TRUE(cast(c, 3, {t}));
    EXPECT_TRUE(t->isStateActive(kChainState));
    ASSERT_EQ(t->getChains().size(), 1u);
    EXPECT_TRUE(c->getChains().empty());  // only the end that ran the node records it
}

TEST_F(FunctionKindsTest, ChangeColorSpeaksForColouredFollowersFirst) {
    auto* r = addRow<cs::FunctionChangeColor>(fn::fid(1, kColor));
    r->Targets = 2;
    r->CampOf = 1;  // the caster's camp
    fn::skill(1, 0, {fn::fid(1, kColor)});
    world();
    Entity* c = addHero(bm, 4, {200, 200});
    Entity* h = addHero(bm, 2, {600, 600});
    auto [coloured, plain] = twoFollowers(h);
    Entity::DataForInit d;
    d.configId = kBlockEntity;
    d.position = b2Vec2(900, 900);
    Entity* item = bm->createEntity(d);
    SFollowedEntity f(coloured->getKey(), zeph::xconf::TableConfigs::get<cs::FunctionSummon>(901), 0, 0);
    item->addFollower(f);

    ASSERT_TRUE(cast(c, 1, {h}));
    ASSERT_EQ(views.colors.size(), 2u);
    EXPECT_EQ(views.colors[0].key, coloured->getKey());
    EXPECT_EQ(views.colors[0].camp, 4);
    EXPECT_EQ(views.colors[0].summoner, -1);
    EXPECT_EQ(views.colors[0].creator, -1);
    EXPECT_TRUE(views.colors[0].follower);
    EXPECT_EQ(views.colors[1].key, h->getKey());
    EXPECT_EQ(views.colors[1].camp, 4);
    EXPECT_EQ(views.colors[1].summoner, h->getSummoner());
    EXPECT_EQ(views.colors[1].creator, c->getKey());
    EXPECT_FALSE(views.colors[1].follower);
    (void)plain;

    // Followers of a non-hero are not recoloured.
    views.colors.clear();
    ASSERT_TRUE(cast(c, 1, {item}));
    ASSERT_EQ(views.colors.size(), 1u);
    EXPECT_EQ(views.colors[0].key, item->getKey());
}

TEST_F(FunctionKindsTest, InitZSpeedJumpsFollowersThatFollowJumpsThenTheEntity) {
    addRow<cs::FunctionZInitSpeedForHeight>(fn::fid(1, kZSpeed))->Targets = 2;
    fn::skill(1, 0, {fn::fid(1, kZSpeed)});
    world();
    Entity* c = addHero(bm, 1, {200, 200});
    Entity* h = addHero(bm, 2, {600, 600});
    auto [jumper, plain] = twoFollowers(h);
    ASSERT_TRUE(cast(c, 1, {h}));
    EXPECT_EQ(views.jumps, (std::vector<int>{jumper->getKey(), h->getKey()}));
    (void)plain;
}

TEST_F(FunctionKindsTest, ChangeColor2FiresOnlyWhenSomePartIsEnabled) {
    struct Case {
        bool outline, grey, visible;  // present, enabled as given
        bool fires;
    } cases[] = {{false, false, false, false}, {true, false, false, true}, {false, true, false, true},
                 {false, false, true, true}};
    int index = 1;
    for (const Case& k : cases) {
        auto* r = addRow<cs::FunctionChangeColor2>(fn::fid(index, kColor2));
        r->Targets = 1;
        r->Outline = std::make_unique<cs::FunctionChangeColor2::OutlineConfig>();
        r->Outline->Enabled = k.outline;
        r->Grey = std::make_unique<cs::FunctionChangeColor2::ToGreyConfig>();
        r->Grey->Enabled = k.grey;
        r->Grey->Grey = true;
        r->Visibility = std::make_unique<cs::FunctionChangeColor2::VisibleConfig>();
        r->Visibility->Enabled = k.visible;
        r->Visibility->Visible = true;
        fn::skill(index, CSkill::kSelfSelectId, {fn::fid(index, kColor2)});
        ++index;
    }
    addRow<cs::FunctionChangeColor2>(fn::fid(index, kColor2))->Targets = 1;  // no parts at all
    fn::skill(index, CSkill::kSelfSelectId, {fn::fid(index, kColor2)});
    world();
    Entity* h = addHero(bm, 1, {200, 200});
    for (int i = 1; i <= index; ++i) {
        views.color2.clear();
        ASSERT_TRUE(cast(h, i));
        const bool fires = i <= 4 && cases[i - 1].fires;
        EXPECT_EQ(views.color2, fires ? std::vector<int>{h->getKey()} : std::vector<int>{}) << i;
    }
}

}  // namespace

namespace {

struct EventCount : ILogicEventHandler {
    int n = 0;
};

TEST_F(FunctionKindsTest, ASkillThatCastsItselfAtOnceStopsAtTheCastDepth) {
    fn::skill(1, CSkill::kSelfSelectId, {});
    fn::event(1, 1, 5);
    fn::delay(2, 1, 1, 0);  // no delay: the cast happens inside the casting skill's first update
    const_cast<cs::HeroSkillConfig*>(zeph::xconf::TableConfigs::get<cs::HeroSkillConfig>(fn::sid(1)))->Functions = {
        fn::fid(1, fn::kEvent), fn::fid(2, fn::kDelay)};
    world();
    EventCount count;
    events_->EntityFunctionView.RegisterCallback(&count, [&](const LogicEventArgs&) {
        ++count.n;
        return true;
    });
    Entity* h = addHero(bm, 1, {200, 200});
    ASSERT_TRUE(cast(h, 1));
    EXPECT_EQ(count.n, Entity::kMaxCastDepth);
    // The depth is given back: a later cast runs again to the same depth.
    count.n = 0;
    bm->updateSingleFrame();
    ASSERT_TRUE(cast(h, 1));
    EXPECT_EQ(count.n, Entity::kMaxCastDepth);
    events_->EntityFunctionView.UnRegisterCallback(engine::doors::key(), &count);
}

// Two delay nodes without delay, each casting the skill again: a cast doubles at every level,
// far past what the cast depth limits refuse, each refused cast built first. count is the
// casts that ran.
class DelayFanTest : public FunctionKindsTest {
protected:
    void SetUp() override {
        FunctionKindsTest::SetUp();
        fn::skill(1, CSkill::kSelfSelectId, {});
        fn::event(1, 1, 5);
        fn::delay(2, 1, 1, 0);
        fn::delay(3, 1, 1, 0);
        const_cast<cs::HeroSkillConfig*>(zeph::xconf::TableConfigs::get<cs::HeroSkillConfig>(fn::sid(1)))->Functions = {
            fn::fid(1, fn::kEvent), fn::fid(2, fn::kDelay), fn::fid(3, fn::kDelay)};
        world();
        events_->EntityFunctionView.RegisterCallback(&count, [this](const LogicEventArgs&) {
            ++count.n;
            return true;
        });
    }
    void TearDown() override {
        events_->EntityFunctionView.UnRegisterCallback(engine::doors::key(), &count);
        FunctionKindsTest::TearDown();
    }
    // The casts one cast of the fan by `by` ran.
    int fan(Entity* by) {
        count.n = 0;
        EXPECT_TRUE(cast(by, 1));
        return count.n;
    }
    EventCount count;
};

TEST_F(DelayFanTest, DelayedCastsThatFanOutAtOnceStopAtTheBoundOfTheFrame) {
    Entity* h = addHero(bm, 1, {200, 200});
    Entity* other = addHero(bm, 1, {600, 200});
    // The cast, then of the bound's delayed casts those within the cast depth.
    const int first = fan(h);
    EXPECT_GT(first, Entity::kMaxCastDepth);
    EXPECT_LE(first, 1 + Entity::kMaxDelayedCastsPerFrame);
    // The bound is the caster's: another entity casts its own in the same frame.
    EXPECT_EQ(fan(other), first);
    // The next frame gives it back.
    bm->updateSingleFrame();
    EXPECT_EQ(fan(h), first);
}

TEST_F(DelayFanTest, DelayedCastsOfAllEntitiesTogetherStopAtTheWorldsBoundOfTheFrame) {
    // More entities cast it than the world's bound leaves room for at their own bound (summons
    // that cast it would multiply them without end).
    constexpr int kFull = BattleManager::kMaxDelayedCastsPerFrame / Entity::kMaxDelayedCastsPerFrame;
    std::vector<Entity*> casters;
    for (int i = 0; i <= kFull; ++i) casters.push_back(addHero(bm, 1, {100.f + 60.f * static_cast<float>(i), 200}));
    const int first = fan(casters[0]);
    EXPECT_GT(first, 1);
    for (int i = 1; i < kFull; ++i) EXPECT_EQ(fan(casters[static_cast<std::size_t>(i)]), first) << "caster " << i;
    // The world's bound is spent: the last caster's cast runs, its delayed casts do not.
    EXPECT_EQ(fan(casters.back()), 1);
    // The next frame gives it back.
    bm->updateSingleFrame();
    EXPECT_EQ(fan(casters.back()), first);
}

TEST_F(FunctionKindsTest, ADelayedCastOnEachTargetKeepsItsTargetWhenTheCastItStartsDelaysCastsOfItsOwn) {
    // Skill 1 casts skill 2 on each of its targets; skill 2, at once, casts the self skill 3,
    // whose own delayed cast (skill 4) lands on the caster: the delayed casts nest, each
    // naming another target than the one above it.
    auto* s1 = fn::skill(1, 0, {});
    auto* s2 = fn::skill(2, 0, {});
    auto* s3 = fn::skill(3, CSkill::kSelfSelectId, {});
    fn::skill(4, 0, {fn::fid(7, fn::kEvent)});
    fn::delay(1, 1, 2, 0);
    fn::event(2, 2, 5);
    fn::delay(3, 1, 3, 0);
    fn::delay(4, 1, 4, 0);
    fn::event(7, 2, 7);
    s1->Functions = {fn::fid(1, fn::kDelay)};
    s2->Functions = {fn::fid(2, fn::kEvent), fn::fid(3, fn::kDelay)};
    s3->Functions = {fn::fid(4, fn::kDelay)};
    world();
    std::vector<std::pair<int, int>> got;  // (event, entity)
    EventCount seen;
    events_->EntityFunctionView.RegisterCallback(&seen, [&](const LogicEventArgs& a) {
        const auto& e = static_cast<const EntityFunctionEventArgs&>(a);
        got.emplace_back(e.eventId, e.entityKey);
        return true;
    });
    Entity* h = addHero(bm, 1, {200, 200});
    Entity* a = addHero(bm, 2, {400, 200});
    Entity* b = addHero(bm, 2, {500, 200});
    Entity* c = addHero(bm, 2, {600, 200});
    ASSERT_TRUE(cast(h, 1, {a, b, c}));
    const int hk = h->getKey();
    // Each target's cast binds its delay before its event: the nested cast on the caster runs
    // between the casts of the outer loop.
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{
                       {7, hk}, {5, a->getKey()}, {7, hk}, {5, b->getKey()}, {7, hk}, {5, c->getKey()}}));
    events_->EntityFunctionView.UnRegisterCallback(engine::doors::key(), &seen);
}

}  // namespace

// A set-up skips the Init call only for kinds whose Init is the base one: a kind with its own
// must keep it, or a reused node would keep the state its Init clears.
TEST(FunctionKinds, OnlyKindsWithoutAnInitOfTheirOwnHaveAPlainInit) {
    const struct {
        std::unique_ptr<CFunction> node;
        bool plain;
    } cases[] = {
        {std::make_unique<CInstructionFunction>(nullptr), true},
        {std::make_unique<CSettingFunction>(nullptr), true},
        {std::make_unique<CSummonFunction>(nullptr), true},
        {std::make_unique<CEventFunction>(nullptr), true},
        {std::make_unique<CDamageFunction>(nullptr), false},
        {std::make_unique<CChainFunction>(nullptr), false},
        {std::make_unique<CRepeatFunction>(nullptr), false},
        {std::make_unique<CDelaySkillFunction>(nullptr), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.node->m_bPlainInit, c.plain) << "kind " << c.node->GetFunctionType();
}
