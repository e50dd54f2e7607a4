// Conditions and target selectors over a world of heroes at chosen places.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "SkillRows.h"
#include "battle/model/CBuff.h"
#include "battle/model/CConditionManager.h"
#include "battle/model/CSelectTarget.h"
#include "battle/model/CSkill.h"
#include "config/common/CommonRecords.h"
#include "config/mapeditor/MapEditorRecords.h"

using namespace battletest;

namespace {

constexpr int kSameCampAccept = 1001;   // rule 1, contain 3
constexpr int kSameCampReject = 2001;   // rule 1, contain 4
constexpr int kCampRule9 = 3001;
constexpr int kCamp101 = 4001;          // rule 8: camp 5
constexpr int kHasBuff = 5001;
constexpr int kLacksBuff = 6001;
constexpr int kNotB = 7001;             // rejects the second hero (by kind of relation: key)
constexpr int kCount2 = 8005;
constexpr int kCount2Random = 9005;
constexpr int kGreater = 20004;
constexpr int kPack = 11009;
constexpr int kSelfPack = 12009;

class ConditionSelectTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        rows::heroSlots();
        rows::buff(10000);
        rows::campCondition(kSameCampAccept, 3, 1);
        rows::campCondition(kSameCampReject, 4, 1);
        rows::campCondition(kCampRule9, 3, 9);
        rows::campCondition(kCamp101, 3, 8);
        rows::buffCondition(kHasBuff, 1, 10000);
        rows::buffCondition(kLacksBuff, 2, 10000);
        rows::relationCondition(kNotB, 4, 1);
        rows::countCondition(kCount2, 2, false);
        rows::countCondition(kCount2Random, 2, true);
        rows::compareCondition(kGreater, 5, rows::side(1, 4, 100), rows::side(1, 0, 100));
        rows::packCondition(kPack, {kSameCampAccept, kLacksBuff});
        rows::packCondition(kSelfPack, {kSelfPack});
        // 40003 and 42001 share index 43.
        rows::kindCondition(40003, 3, 1);
        rows::campCondition(42001, 3, 1);
        bm = makeWorld();
    }
    Entity* hero(int camp, float x, float y) { return addHero(bm, camp, b2Vec2(x, y)); }
    CCondition* cond(int uid, const CSkillEntity* creator, std::vector<CSkillEntity>* targets) {
        CCondition* c = bm->getConditionManager()->GetCondition(uid);
        if (c) c->SetEntitys(creator, targets);
        return c;
    }
    static std::vector<int> keys(const std::vector<CSkillEntity>& l) {
        std::vector<int> k;
        for (const auto& s : l) k.push_back(s.key);
        return k;
    }
    BattleManager* bm = nullptr;
};

TEST_F(ConditionSelectTest, CampAndBuffConditionsAtTheirBoundaries) {
    Entity* a = hero(1, 300, 300);
    Entity* ally = hero(1, 400, 300);
    Entity* foe = hero(2, 500, 300);
    Entity* far = hero(5, 600, 300);
    const CSkillEntity me(a->getKey(), a), sa(ally->getKey(), ally), sf(foe->getKey(), foe), s5(far->getKey(), far);
    struct Case {
        int uid;
        const CSkillEntity* target;
        bool want;
    };
    const Case cases[] = {
        {kSameCampAccept, &sa, true}, {kSameCampAccept, &sf, false}, {kSameCampReject, &sa, false},
        {kSameCampReject, &sf, true}, {kCampRule9, &sa, false},      {kCampRule9, &sf, false},
        {kCamp101, &s5, true},        {kCamp101, &sf, false},
    };
    for (const Case& c : cases) {
        CCondition* k = cond(c.uid, &me, nullptr);
        ASSERT_NE(k, nullptr) << c.uid;
        EXPECT_EQ(k->GetTargetResult(c.target), c.want) << c.uid << " target " << c.target->key;
    }
    // The creator form compares with the first target; without targets it fails.
    std::vector<CSkillEntity> t = {sa, sf};
    EXPECT_TRUE(cond(kSameCampAccept, &me, &t)->GetCreatorResult());
    EXPECT_FALSE(cond(kSameCampAccept, &me, nullptr)->GetCreatorResult());
    // A state never held passes "lacks" and fails "has"; a held one the reverse.
    EXPECT_TRUE(cond(kLacksBuff, &me, nullptr)->GetTargetResult(&sa));
    EXPECT_FALSE(cond(kHasBuff, &me, nullptr)->GetTargetResult(&sa));
    ally->addState(10000, 5);
    EXPECT_FALSE(cond(kLacksBuff, &me, nullptr)->GetTargetResult(&sa));
    EXPECT_TRUE(cond(kHasBuff, &me, nullptr)->GetTargetResult(&sa));
    // A target whose entity is gone fails both.
    const CSkillEntity gone(9999, nullptr);
    EXPECT_FALSE(cond(kHasBuff, &me, nullptr)->GetTargetResult(&gone));
    EXPECT_FALSE(cond(kSameCampAccept, &me, nullptr)->GetTargetResult(&gone));
}

// A buff condition reads its state where the entity keeps it: a fixed slot, the sorted states
// (plain and high frequency ids), or nowhere (an id of another kind, a slot out of range).
TEST_F(ConditionSelectTest, BuffConditionsFindTheirStateWhereverItIsKept) {
    rows::fastBuff(30002);
    struct Case {
        int state;
        bool held;  // whether adding it gives the entity the state
    } const cases[] = {
        {10061, true}, {80061, true}, {90061, true}, {100061, false}, {61, false},
        {10000, true}, {30002, true}, {10003, false}, {-10, false},
    };
    int uid = 50001;  // two uids a case, with indexes 51 up
    for (const Case& c : cases) {
        rows::buffCondition(uid, 1, c.state);
        rows::buffCondition(uid + 1000, 2, c.state);
        uid += 2000;
    }
    bm->getConditionManager()->Build();
    CBuff::ClearTables();
    Entity* a = hero(1, 300, 300);
    const CSkillEntity me(a->getKey(), a);
    uid = 50001;
    for (const Case& c : cases) {
        for (bool added : {false, true}) {
            if (added) a->addState(c.state, 50);
            ASSERT_EQ(a->isStateActive(c.state), added && c.held) << c.state;
            const bool has = added && c.held;
            EXPECT_EQ(cond(uid, &me, nullptr)->GetTargetResult(&me), has) << c.state << " added " << added;
            EXPECT_EQ(cond(uid + 1000, &me, nullptr)->GetTargetResult(&me), !has) << c.state << " added " << added;
            EXPECT_EQ(cond(uid, &me, nullptr)->GetCreatorResult(), has) << c.state << " added " << added;
        }
        uid += 2000;
    }
}

// Camp and kind filters keep exactly the targets their per-target test accepts, walking as
// the base filter does (the last target moves into each gap), for every rule; without a
// creator, or with a camp rule that gives false, nothing is kept. The list form passes when
// every target does.
TEST_F(ConditionSelectTest, CampAndKindFiltersKeepWhatTheirTargetTestAccepts) {
    rows::campCondition(25001, 3, 2);  // other camp
    rows::campCondition(26001, 4, 2);  // not another camp
    rows::campCondition(27001, 4, 5);  // not camp 2
    rows::kindCondition(28001, 4, 1);  // not a hero
    bm->getConditionManager()->Build();
    Entity* a = hero(1, 300, 300);
    std::vector<CSkillEntity> all;
    for (int camp : {2, 1, 5, 2, 1, 1, 2}) {
        Entity* e = hero(camp, 400, 300);
        all.push_back(CSkillEntity(e->getKey(), e));
    }
    all.push_back(CSkillEntity(9999, nullptr));  // gone
    const CSkillEntity me(a->getKey(), a);
    for (int uid : {kSameCampAccept, kSameCampReject, kCampRule9, kCamp101, 25001, 26001, 27001, 40003, 28001}) {
        for (const CSkillEntity* creator : {&me, static_cast<const CSkillEntity*>(nullptr)}) {
            std::vector<CSkillEntity> want = all;
            for (std::size_t j = 0; j < want.size();) {
                if (cond(uid, creator, nullptr)->GetTargetResult(&want[j])) {
                    ++j;
                    continue;
                }
                want[j] = want.back();
                want.pop_back();
            }
            std::vector<CSkillEntity> got = all;
            EXPECT_EQ(cond(uid, creator, &got)->FilterTarget(), !want.empty()) << uid;
            EXPECT_EQ(keys(got), keys(want)) << uid << (creator ? "" : " without a creator");
            // The list form over the whole list, the kept ones, one refused and none.
            std::vector<CSkillEntity> none, one(1, all.back());
            EXPECT_EQ(cond(uid, creator, &all)->GetTargetResult(), want.size() == all.size()) << uid;
            EXPECT_TRUE(cond(uid, creator, &want)->GetTargetResult()) << uid;
            EXPECT_FALSE(cond(uid, creator, &one)->GetTargetResult()) << uid;
            EXPECT_TRUE(cond(uid, creator, &none)->GetTargetResult()) << uid;
        }
    }
}

TEST_F(ConditionSelectTest, FilterCountAndPack) {
    Entity* a = hero(1, 300, 300);
    std::vector<Entity*> h;
    for (int i = 0; i < 4; ++i) h.push_back(hero(1, 400 + 100 * static_cast<float>(i), 300));
    const CSkillEntity me(a->getKey(), a);
    auto list = [&h] {
        std::vector<CSkillEntity> l;
        for (Entity* e : h) l.push_back(CSkillEntity(e->getKey(), e));
        return l;
    };
    // [A, B, C, D] with B failing gives [A, D, C].
    h[1]->addState(10000, 9);
    std::vector<CSkillEntity> t = list();
    EXPECT_TRUE(cond(kLacksBuff, &me, &t)->FilterTarget());
    EXPECT_EQ(keys(t), (std::vector<int>{h[0]->getKey(), h[3]->getKey(), h[2]->getKey()}));
    // All failing leaves nothing.
    for (Entity* e : h) e->addState(10000, 9);
    t = list();
    EXPECT_FALSE(cond(kLacksBuff, &me, &t)->FilterTarget());
    EXPECT_TRUE(t.empty());

    t = list();
    t.pop_back();
    EXPECT_TRUE(cond(kCount2, &me, &t)->FilterTarget());
    EXPECT_EQ(keys(t), (std::vector<int>{h[0]->getKey(), h[1]->getKey()}));
    // The random cut draws twice with its own mark before cutting.
    t = list();
    t.pop_back();
    const int draws = RandNum::Instance().drawCount();
    EXPECT_TRUE(cond(kCount2Random, &me, &t)->FilterTarget());
    EXPECT_EQ(RandNum::Instance().drawCount(), draws + 2);
    EXPECT_EQ(RandNum::Instance().lastCallMark(), CTargetsCountCondition::kDrawMark);
    EXPECT_EQ(t.size(), 2u);

    // A pack: same camp and lacking the buff.
    h[2]->delState(10000);
    Entity* foe = hero(2, 900, 300);
    t = list();
    t.push_back(CSkillEntity(foe->getKey(), foe));
    EXPECT_TRUE(cond(kPack, &me, &t)->FilterTarget());
    EXPECT_EQ(keys(t), (std::vector<int>{h[2]->getKey()}));
    const CSkillEntity sf(foe->getKey(), foe), s2(h[2]->getKey(), h[2]);
    EXPECT_FALSE(cond(kPack, &me, nullptr)->GetTargetResult(&sf));
    EXPECT_TRUE(cond(kPack, &me, nullptr)->GetTargetResult(&s2));
    // A pack that names itself answers false instead of recursing.
    EXPECT_FALSE(cond(kSelfPack, &me, &t)->GetCreatorResult());
}

TEST_F(ConditionSelectTest, CompareWithAnUnavailableSideFails) {
    Entity* a = hero(1, 300, 300);
    Entity* b = hero(2, 600, 700);
    const CSkillEntity me(a->getKey(), a);
    // Left: distance to the lock entity (none: -1), right: 1. "Greater" still fails.
    EXPECT_FALSE(cond(kGreater, &me, nullptr)->GetCreatorResult());
    a->setLockEntity(b->getKey());  // 500 > 1
    EXPECT_TRUE(cond(kGreater, &me, nullptr)->GetCreatorResult());
}

TEST_F(ConditionSelectTest, IndexCollisionsAreLoggedAndTheEarlierKept) {
    CConditionManager* cm = bm->getConditionManager();
    EXPECT_EQ(CConditionManager::GetConditionIndexByUid(20005), 25);
    // 40003 is the earlier uid of the two that share index 43 and stays; 42001 is left out.
    EXPECT_EQ(cm->collisionCount(), 1u);
    ASSERT_NE(cm->GetCondition(40003), nullptr);
    EXPECT_EQ(cm->GetCondition(40003)->conditionType, kConditionEntityType);
    EXPECT_EQ(cm->GetCondition(42001), nullptr);
    EXPECT_EQ(cm->GetCondition(99999), nullptr);
    EXPECT_EQ(cm->GetCondition(-5), nullptr);
}

// ---------------------------------------------------------------- selectors

class SelectorTest : public ConditionSelectTest {
protected:
    std::vector<int> select(int id, Entity* creator, const CSkill* skill = nullptr) {
        CSelectTarget* s = CSelectTarget::GetSelectById(id);
        EXPECT_NE(s, nullptr) << id;
        if (!s) return {};
        const CSkillEntity c(creator ? creator->getKey() : -1, creator);
        std::vector<CSkillEntity> out;
        s->Bind(skill, creator ? &c : nullptr, &out);
        s->GetSelectTargets();
        return keys(out);
    }

    // Circle 300005 of reach 500, and circle filteredCircle(i) of the same reach filtered by
    // lists[i], in a table built anew.
    void campCircles(const std::vector<std::vector<int>>& lists) {
        rows::selectCircle(300005, 500);
        for (std::size_t i = 0; i < lists.size(); ++i) rows::selectCircle(filteredCircle(i), 500)->Filters = lists[i];
        bm->getConditionManager()->Build();
        CSelectTarget::ClearTable();
    }
    static int filteredCircle(std::size_t i) { return (400 + static_cast<int>(i)) * 1000 + 5; }
    std::vector<CSkillEntity> selectAs(int id, const CSkillEntity& me) {
        std::vector<CSkillEntity> out;
        CSelectTarget* s = CSelectTarget::GetSelectById(id);
        EXPECT_NE(s, nullptr) << id;
        if (!s) return out;
        s->Bind(nullptr, &me, &out);
        s->GetSelectTargets();
        return out;
    }
    // What a filtered circle must answer: the plain one's hits through its rules, by hand.
    std::vector<CSkillEntity> filteredByHand(std::vector<CSkillEntity> hits, const std::vector<int>& list,
                                             const CSkillEntity& me) {
        for (int uid : list) {
            if (CCondition* k = bm->getConditionManager()->GetCondition(uid)) {
                k->SetEntitys(&me, &hits);
                k->FilterTarget();
            }
            if (hits.empty()) break;
        }
        return hits;
    }
};

TEST_F(SelectorTest, CircleEdgesAndWholeMap) {
    rows::selectCircle(1005, 100);
    rows::selectCircle(2005, 10000);
    rows::selectCircle(3005, 10000)->Kinds = rows::kinds({0});
    rows::selectCircle(4005, 10000)->Kinds = rows::kinds({1});  // entity type 128 only
    Entity* c = hero(1, 1000, 1000);
    // Radius 100 + hero radius 40: centres closer than 140 are in.
    Entity* in = hero(2, 1139, 1000);
    Entity* out = hero(2, 1000, 1140.5f);
    Entity* diag = hero(2, 1098, 1098);  // 138.6 away
    (void)out;
    std::vector<int> got = select(1005, c);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<int>{c->getKey(), in->getKey(), diag->getKey()}));
    // The whole map: key order, no distance test; with the hero mask only heroes.
    const std::vector<int> all = select(2005, c);
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
    EXPECT_EQ(all.size(), 4u);
    EXPECT_EQ(select(3005, c), all);
    EXPECT_TRUE(select(4005, c).empty());
    // No creator, no selection: the output is left as it was (empty here).
    EXPECT_TRUE(select(1005, nullptr).empty());
}

// A circle's centre moves by its distance along its direction, and its radius reads the skill
// level only through the types and steps that name it.
TEST_F(SelectorTest, CircleCentreAndRadiusOfEveryKind) {
    Entity* c = hero(1, 1000, 1000);
    c->setAngle(0, 0);
    Entity* ahead = hero(2, 1250, 1000);
    Entity* behind = hero(2, 750, 1000);
    Entity* side = hero(2, 1000, 1250);
    c->setLockEntity(behind->getKey());
    struct Case {
        int type, base, symbol, operand;  // the radius in hundredths; symbol -1: no step
        int direction, distance, level;
        std::vector<Entity*> want;
    } cases[] = {
        {1001, 10000, -1, 0, 1, 0, 100, {c}},
        {1001, 10000, -1, 0, 1, 250, 100, {ahead}},
        {1001, 10000, -1, 0, 2, 250, 100, {behind}},
        {1001, 10000, -1, 0, 2, 0, 100, {c}},
        {1002, 10000, -1, 0, 1, 0, 100, {c}},
        {1002, 10000, -1, 0, 1, 0, 300, {c, ahead, behind, side}},
        {1003, 30000, -1, 0, 1, 0, 300, {c}},
        {1001, 10000, 0, 15000, 1, 0, 100, {c, ahead, behind, side}},
        {1001, 10000, 2, 0, 1, 0, 300, {c, ahead, behind, side}},
        {1001, 10000, 2, 0, 1, 0, 100, {c}},
    };
    int id = 10005;
    for (const Case& k : cases) {
        auto* r = rows::selectCircle(id, 0);
        r->Radius->Type = k.type;
        r->Radius->Base = k.base;
        if (k.symbol >= 0) {
            r->Radius->Operation = std::make_unique<config::skill::Operation>();
            r->Radius->Operation->Symbol = k.symbol;
            r->Radius->Operation->Operand = k.operand;
        }
        r->Direction = k.direction;
        r->Distance = k.distance;
        id += 10000;
    }
    CSelectTarget::ClearTable();
    CSkill skill(nullptr);
    id = 10005;
    for (const Case& k : cases) {
        skill.SetLevel(k.level);
        std::vector<int> got = select(id, c, &skill);
        std::vector<int> want;
        for (Entity* e : k.want) want.push_back(e->getKey());
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want) << id;
        id += 10000;
    }
    // Towards a lock entity that is gone there is no selection, at any distance.
    c->setLockEntity(99999);
    EXPECT_TRUE(select(30005, c, &skill).empty());
    EXPECT_TRUE(select(40005, c, &skill).empty());
}

TEST_F(SelectorTest, SectorAcceptsWithinHalfTheOpening) {
    rows::selectSector(1004, 300, 90);
    Entity* c = hero(1, 1000, 1000);
    c->setAngle(0, 0);
    Entity* ahead = hero(2, 1100, 1050);   // 26.6 degrees off the axis
    Entity* side = hero(2, 1000, 1100);    // 90 degrees off
    Entity* edge = hero(2, 1100, 1110);    // 47.7 degrees off
    // The creator stands exactly at the centre: never in the sector.
    EXPECT_EQ(select(1004, c), (std::vector<int>{ahead->getKey()}));
    c->setAngle(90, 0);
    std::vector<int> up = select(1004, c);
    EXPECT_EQ(std::count(up.begin(), up.end(), side->getKey()), 1);
    EXPECT_EQ(std::count(up.begin(), up.end(), ahead->getKey()), 0);
    // Direction 3 follows the hero's move direction (its stick), 9 the stick of button 5.
    auto* sector = const_cast<config::skill::SelectSector*>(
        zeph::xconf::TableConfigs::get<config::skill::SelectSector>(1004));
    auto* h = static_cast<Hero*>(c);
    h->setAngle(180, 0);
    h->setStickDir(90);
    sector->Direction = 3;
    CSelectTarget::ClearTable();
    EXPECT_EQ(select(1004, c), (std::vector<int>{side->getKey(), edge->getKey()}));
    h->setMoveDirectionType(1);  // now the body's facing: nobody behind it
    EXPECT_TRUE(select(1004, c).empty());
    sector->Direction = 9;
    CSelectTarget::ClearTable();
    h->onButtonClickedStickDir(5, 0);
    EXPECT_EQ(select(1004, c), (std::vector<int>{ahead->getKey()}));
}

TEST_F(SelectorTest, RectangleIsAxisAlignedAndNearestTakesTheFirstOfEqualDistances) {
    rows::selectRect(1008, 400, 100);
    Entity* c = hero(1, 1000, 1000);
    c->setAngle(90, 0);  // the facing only moves the centre (distance 0 here)
    Entity* wide = hero(2, 1220, 1000);   // inside the width along x
    Entity* tall = hero(2, 1000, 1200);   // outside the height
    (void)tall;
    std::vector<int> got = select(1008, c);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<int>{c->getKey(), wide->getKey()}));

    rows::selectNearest(1003, 500);
    CSelectTarget::ClearTable();
    Entity* n1 = hero(2, 1300, 1300);
    Entity* n2 = hero(2, 700, 700);
    std::vector<int> near = select(1003, n1);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0], n1->getKey());  // the creator itself, at distance 0
    (void)n2;
}

TEST_F(SelectorTest, RelationsAndDestroyedEntities) {
    Entity* c = hero(1, 1000, 1000);
    Entity* s = hero(1, 1100, 1000);
    s->setSummoner(c->getKey());
    Entity* s2 = hero(1, 1200, 1000);
    s2->setSummoner(c->getKey());
    EXPECT_EQ(select(10050, c), (std::vector<int>{c->getKey()}));
    EXPECT_EQ(select(20050, s), (std::vector<int>{c->getKey()}));
    EXPECT_TRUE(select(20050, c).empty());
    EXPECT_EQ(select(40050, c), (std::vector<int>{s->getKey(), s2->getKey()}));
    EXPECT_TRUE(select(30050, c).empty());
    static_cast<Hero*>(s)->setKillerKey(c->getKey());
    EXPECT_EQ(select(30050, s), (std::vector<int>{c->getKey()}));
    // An entity destroyed earlier in the frame is never a target, though its body remains.
    rows::selectCircle(1005, 500);
    CSelectTarget::ClearTable();
    s2->destory();
    EXPECT_EQ(select(40050, c), (std::vector<int>{s->getKey()}));
    std::vector<int> got = select(1005, c);
    EXPECT_EQ(std::count(got.begin(), got.end(), s2->getKey()), 0);
    EXPECT_EQ(std::count(got.begin(), got.end(), s->getKey()), 1);
    // A non-hero creator has no summoned entities.
    Entity::DataForInit d;
    d.configId = kBlockEntity;
    d.position = b2Vec2(2000, 2000);
    Entity* block = bm->createEntity(d);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(select(40050, block).empty());
}

TEST_F(SelectorTest, FiltersTrimAndIdsCollide) {
    rows::selectCircle(1005, 10000, {kSameCampReject});
    rows::selectCircle(5006, 10000);   // index 5 + 6 = 11
    rows::selectCircle(8003, 10000);   // index 8 + 3 = 11: logged, 5006 kept
    Entity* c = hero(1, 1000, 1000);
    Entity* foe = hero(2, 1500, 1000);
    hero(1, 1200, 1000);
    EXPECT_EQ(select(1005, c), (std::vector<int>{foe->getKey()}));
    EXPECT_EQ(CSelectTarget::collisionCount(), 1u);
    EXPECT_NE(CSelectTarget::GetSelectById(5006), nullptr);
    EXPECT_EQ(CSelectTarget::GetSelectById(8003), nullptr);
    EXPECT_EQ(CSelectTarget::GetSelectById(-1), nullptr);
    EXPECT_TRUE(inSkillID(24060020));
    EXPECT_FALSE(inSkillID(24060021));
}

// An area selection calls its camp and kind filters directly: over a world of heroes, items
// and hero copies of several camps (one holding a state, one destroyed), every area's filtered
// output is, element for element, the plain walk of its unfiltered twin through each
// condition's vtable, in the list's order, until the list is empty; the conditions the walk
// reached are bound to the output, the later ones keep the binding they had.
TEST_F(SelectorTest, FiltersGiveThePlainWalkThroughTheirConditions) {
    rows::campCondition(25001, 3, 2);  // another camp
    rows::campCondition(26001, 4, 2);  // not another camp
    rows::campCondition(27001, 3, 9);  // a rule that gives false
    rows::kindCondition(28001, 3, 1);  // a hero
    rows::kindCondition(29001, 4, 1);  // not a hero
    constexpr int kNone = 77771;       // no condition
    const std::vector<std::vector<int>> lists = {
        {25001},         {25001, 28001},           {28001, 25001},    {26001, 29001},
        {27001, 28001},  {29001, 25001},           {kLacksBuff, 25001, 28001},
        {kCount2, 25001}, {25001, kNone, 28001},   {28001, kPack},    {kSameCampReject, 29001, 26001},
    };
    auto all = [] { return rows::kinds({0, 1, 2}); };  // heroes, items, copies
    rows::selectCircle(300005, 10000)->Kinds = all();
    rows::selectCircle(500005, 600)->Kinds = all();
    rows::selectSector(700004, 600, 180)->Kinds = all();
    rows::selectRect(900008, 1200, 800)->Kinds = all();
    for (std::size_t i = 0; i < lists.size(); ++i) {
        const int n = static_cast<int>(i);
        auto* whole = rows::selectCircle((200 + n) * 1000 + 5, 10000);
        auto* near = rows::selectCircle((400 + n) * 1000 + 5, 600);
        auto* sector = rows::selectSector((600 + n) * 1000 + 4, 600, 180);
        auto* rect = rows::selectRect((800 + n) * 1000 + 8, 1200, 800);
        whole->Kinds = all();
        near->Kinds = all();
        sector->Kinds = all();
        rect->Kinds = all();
        whole->Filters = near->Filters = sector->Filters = rect->Filters = lists[i];
    }
    bm->getConditionManager()->Build();
    CSelectTarget::ClearTable();
    Entity* c = hero(1, 1000, 1000);
    c->setAngle(0, 0);
    const int camps[] = {2, 1, 2, 5, 1, 2, 2, 1, 2};
    std::vector<Entity*> heroes;
    for (int i = 0; i < 9; ++i)
        heroes.push_back(hero(camps[i], 1000.0f + 110.0f * static_cast<float>(i - 4),
                              1000.0f + 70.0f * static_cast<float>((i * 3) % 5 - 2)));
    heroes[2]->addState(10000, 9);
    heroes[6]->destory();
    for (int i = 0; i < 4; ++i) {
        Entity::DataForInit d;
        d.configId = i % 2 ? kCopyEntity : kBlockEntity;
        d.camp = i < 2 ? 2 : 1;
        d.position = b2Vec2(1000.0f + 150.0f * static_cast<float>(i - 2), 1150.0f - 100.0f * static_cast<float>(i));
        ASSERT_NE(bm->createEntity(d), nullptr);
    }
    CConditionManager* cm = bm->getConditionManager();
    const CSkillEntity me(c->getKey(), c);
    auto run = [&](int id, std::vector<CSkillEntity>& out) {
        CSelectTarget* s = CSelectTarget::GetSelectById(id);
        ASSERT_NE(s, nullptr) << id;
        out.clear();
        s->Bind(nullptr, &me, &out);
        s->GetSelectTargets();
    };
    auto same = [](const std::vector<CSkillEntity>& a, const std::vector<CSkillEntity>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].key != b[i].key || a[i].entity != b[i].entity) return false;
        return true;
    };
    const int areas[][2] = {{200, 300005}, {400, 500005}, {600, 700004}, {800, 900008}};
    std::size_t emptied = 0, trimmed = 0;
    for (const auto& [base, plainId] : areas) {
        for (std::size_t i = 0; i < lists.size(); ++i) {
            const int id = (base + static_cast<int>(i)) * 1000 + plainId % 10;
            std::vector<CSkillEntity> want;
            run(plainId, want);
            const std::size_t before = want.size();
            std::size_t reached = 0;
            for (int uid : lists[i]) {
                ++reached;
                if (CCondition* k = cm->GetCondition(uid)) {
                    k->SetEntitys(&me, &want);
                    k->FilterTarget();
                }
                if (want.empty()) break;
            }
            emptied += want.empty();
            trimmed += want.size() < before;
            // Every condition of the list bound to a list of its own first.
            std::vector<CSkillEntity> marker(1, CSkillEntity(4242, nullptr));
            for (int uid : lists[i])
                if (CCondition* k = cm->GetCondition(uid)) k->SetEntitys(&me, &marker);
            std::vector<CSkillEntity> got;
            run(id, got);
            EXPECT_TRUE(same(got, want)) << "select " << id << ": " << keys(got).size() << " against "
                                         << keys(want).size();
            for (std::size_t j = 0; j < lists[i].size(); ++j) {
                CCondition* k = cm->Find(lists[i][j]);
                if (!k) continue;
                std::vector<CSkillEntity> bound;
                k->GetEntitys(2, &bound);
                EXPECT_EQ(keys(bound), j < reached ? keys(got) : keys(marker))
                    << "select " << id << ", condition " << lists[i][j];
            }
        }
    }
    // The world gives every kind of outcome: lists emptied, and lists trimmed but not emptied.
    EXPECT_GT(emptied, 4u);
    EXPECT_GT(trimmed, emptied + 4u);
}

// A circle whose first filter is a camp rule tests it on each hit as it is found, marking the
// dropped ones by their place among the first 64 hits (past them it walks again). Over a crowd
// growing around the creator (up to some 70 of its camp before any other, entities out of reach
// but in the query's box, destroyed ones, then others in reach: none kept, some, more than 64
// hits), every rule's output is the plain circle walked through the filter, element for element.
TEST_F(SelectorTest, CampRuleGivesThePlainWalkInACrowd) {
    rows::campCondition(25001, 3, 2);  // another camp
    rows::campCondition(26001, 4, 2);  // not another camp
    rows::kindCondition(28001, 3, 1);  // a hero
    const std::vector<std::vector<int>> lists = {{25001}, {26001}, {kSameCampAccept}, {kSameCampReject, 28001}};
    campCircles(lists);
    Entity* c = hero(1, 1000, 1000);
    const CSkillEntity me(c->getKey(), c);
    std::size_t kept = 0, emptied = 0, crowded = 0;
    auto check = [&](const char* when) {
        for (std::size_t i = 0; i < lists.size(); ++i) {
            const std::vector<CSkillEntity> hits = selectAs(300005, me);
            crowded += hits.size() > 64;
            const std::vector<CSkillEntity> want = filteredByHand(hits, lists[i], me);
            const std::vector<CSkillEntity> got = selectAs(filteredCircle(i), me);
            ASSERT_EQ(keys(got), keys(want)) << when << ", list " << i << ", " << bm->getEntityMap().size()
                                             << " entities";
            kept += !got.empty();
            emptied += got.empty();
        }
    };
    // Reach is 500 + 40 (a hero's radius). Near the left corners of the query's box: out of reach.
    auto corner = [](int n) {
        const float d = 440.0f + 3.0f * static_cast<float>(n % 10);
        return b2Vec2(1000.0f - d, 1000.0f + (n % 2 ? d : -d));
    };
    auto far = [](int n) {
        const float a = 0.37f * static_cast<float>(n);
        return b2Vec2(1000.0f + 900.0f * std::cos(a), 1000.0f + 900.0f * std::sin(a));
    };
    check("the creator alone");
    for (int n = 0; n < 72; ++n) {
        const float x = 1000.0f - 7.0f * static_cast<float>(n), y = 1000.0f + 3.0f * static_cast<float>(n % 7);
        const b2Vec2 p = n % 3 == 1 ? corner(n) : b2Vec2(x, y);
        Entity* e = hero(1, p.x, p.y);
        if (n % 17 == 5) e->destory();
        check("its own camp only");
    }
    for (int n = 0; n < 24; ++n) {
        const float x = 1040.0f + 18.0f * static_cast<float>(n), y = 1000.0f + 9.0f * static_cast<float>(n % 5);
        const b2Vec2 p = n % 8 == 3 ? far(n) : b2Vec2(x, y);
        hero(n % 3 ? 2 : 3, p.x, p.y);
        check("with others");
    }
    // Every outcome came up: lists emptied, kept, and circles of more than 64 hits.
    EXPECT_GT(kept, 100u);
    EXPECT_GT(emptied, 100u);
    EXPECT_GT(crowded, 10u);
}

// Two camps of 70 in opposite corners of a circle's box, out of its reach, and a few of each in
// reach: whichever comes first in the query's order, more than 64 the rule drops come before
// the first it keeps, and every rule's output is still the plain circle walked through it.
TEST_F(SelectorTest, CampRuleCountsWhatItDropsBeforeItsFirstTarget) {
    rows::campCondition(25001, 3, 2);  // another camp
    const std::vector<std::vector<int>> lists = {{25001}, {kSameCampAccept}, {kSameCampReject}};
    campCircles(lists);
    Entity* c = hero(1, 1000, 1000);
    for (int camp : {1, 2}) {
        const float side = camp == 1 ? -1.0f : 1.0f;
        for (int n = 0; n < 70; ++n) {
            const float d = 440.0f + 0.5f * static_cast<float>(n);
            hero(camp, 1000.0f + side * d, 1000.0f + side * (d - 10.0f));
        }
        for (int n = 0; n < 8; ++n)
            hero(camp, 1000.0f + side * (60.0f + 30.0f * static_cast<float>(n)), 1000.0f + 20.0f * static_cast<float>(n % 3));
    }
    const CSkillEntity me(c->getKey(), c);
    for (std::size_t i = 0; i < lists.size(); ++i) {
        const std::vector<CSkillEntity> hits = selectAs(300005, me);
        ASSERT_EQ(hits.size(), 17u);
        ASSERT_NE(bm->getConditionManager()->GetCondition(lists[i][0]), nullptr);
        EXPECT_EQ(keys(selectAs(filteredCircle(i), me)), keys(filteredByHand(hits, lists[i], me))) << "list " << i;
    }
}

// Selectors and skills find their conditions again once the manager is built anew: a uid
// without a condition, then given one, filters from the next build on.
TEST_F(SelectorTest, ConditionsAreFoundAgainAfterTheManagerIsRebuilt) {
    constexpr int kLater = 77002;
    rows::selectCircle(1005, 10000, {kLater});
    auto* row = addRow<config::skill::HeroSkillConfig>(130020);
    row->TargetConditions = {kLater};
    CSkill skill(row);
    Entity* c = hero(1, 1000, 1000);
    Entity* foe = hero(2, 1500, 1000);
    Entity* mate = hero(1, 1200, 1000);
    skill.Init(CSkillEntity(c->getKey(), c), nullptr);
    const CSkillEntity f(foe->getKey(), foe), m(mate->getKey(), mate);
    std::vector<int> all = select(1005, c);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<int>{c->getKey(), foe->getKey(), mate->getKey()}));
    EXPECT_FALSE(skill.GetTargetConditionsResult(f));  // a uid without its condition fails
    rows::campCondition(kLater, 4, 1);
    bm->getConditionManager()->Build();
    EXPECT_EQ(select(1005, c), (std::vector<int>{foe->getKey()}));
    EXPECT_TRUE(skill.GetTargetConditionsResult(f));
    EXPECT_FALSE(skill.GetTargetConditionsResult(m));
    bm->getConditionManager()->Clear();
    EXPECT_EQ(select(1005, c).size(), 3u);
    EXPECT_FALSE(skill.GetTargetConditionsResult(f));
}

}  // namespace

namespace {

// A custom-shaped item (type 16): reported once per fixture the query box meets, with no
// distance test, and its body turns with its facing.
TEST_F(SelectorTest, CustomShapesAreReportedPerFixtureAndTurn) {
    addEntity(1010, 16, 210, 3);
    auto* item = addRow<config::hero::ItemConfig>(210);
    item->Persistent = item->BodyActive = item->Collidable = true;
    item->Collision = std::make_unique<config::hero::CollisionConfig>();
    item->Collision->Shape = 3;
    item->Collision->Custom = std::make_unique<config::hero::CustomCollision>();
    item->Collision->Custom->ShapeText = "x0,0,0,-2";  // two cells apart: two fixtures
    rows::selectCircle(1005, 60);
    CSelectTarget::ClearTable();
    Entity* c = hero(1, 1000, 1000);
    Entity::DataForInit d;
    d.configId = 1010;
    d.position = b2Vec2(1000, 1060);
    Entity* shape = bm->createEntity(d);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->getCollisionType(), 3);
    int fixtures = 0;
    for (const b2Fixture* f = shape->getBody()->GetFixtureList(); f; f = f->GetNext()) ++fixtures;
    EXPECT_EQ(fixtures, 2);
    const std::vector<int> got = select(1005, c);
    EXPECT_EQ(std::count(got.begin(), got.end(), shape->getKey()), 2);
    shape->setAngle(90, 0);
    EXPECT_FLOAT_EQ(shape->getBody()->GetAngle(), 90 * 0.017453292f);
    c->setAngle(90, 0);
    EXPECT_EQ(c->getBody()->GetAngle(), 0.0f);
    // Only the fixture created last changes its filter.
    shape->setCollidable(false);
    EXPECT_EQ(shape->getBody()->GetFixtureList()->GetFilterData().categoryBits, 0);
    EXPECT_EQ(shape->getBody()->GetFixtureList()->GetNext()->GetFilterData().categoryBits, 1);
}

TEST_F(SelectorTest, TextAttributesFallBackToTheParameterDefault) {
    addRow<config::mapeditor::TextTypeParamConfig>(200000384)->DefaultText = "default";
    addRow<config::common::WorkshopStringConfig>(55)->Text = "from the workshop";
    Entity* e = hero(1, 1000, 1000);
    EXPECT_EQ(e->getStringAttribute(200000384), "default");
    EXPECT_EQ(e->getStringAttribute(7), "");
    e->setStringAttribute(200000384, "55");  // an official map keeps the text as given
    EXPECT_EQ(e->getStringAttribute(200000384), "55");
}

// The camp filter's order made again from the kept targets and the dropped places is the one
// its walk leaves (each gap takes the last target, tested again), for every pattern of drops
// over up to 12 targets and a few over 64.
TEST(CampOrder, IsTheOrderOfTheFilterWalk) {
    auto walk = [](std::vector<int> list, std::uint64_t dropped) {
        std::size_t p = 0, end = list.size();
        while (p != end) {
            if (!(dropped >> list[p] & 1)) {
                ++p;
                continue;
            }
            if (p != --end) list[p] = list[end];
        }
        list.resize(end);
        return list;
    };
    auto made = [](std::size_t n, std::uint64_t dropped) {
        std::vector<int> kept;
        for (std::size_t i = 0; i < n; ++i)
            if (!(dropped >> i & 1)) kept.push_back(static_cast<int>(i));
        select_detail::campOrder(kept, dropped);
        return kept;
    };
    for (std::size_t n = 0; n <= 12; ++n)
        for (std::uint64_t d = 0; d < (std::uint64_t{1} << n); ++d) {
            std::vector<int> list(n);
            for (std::size_t i = 0; i < n; ++i) list[i] = static_cast<int>(i);
            ASSERT_EQ(made(n, d), walk(list, d)) << n << " targets, dropped " << d;
        }
    const std::uint64_t wide[] = {0, ~std::uint64_t{0}, 1, std::uint64_t{1} << 63, 0x5555555555555555u,
                                  0xF0F0F0F00000FFFFu, 0x8000000000000001u};
    for (std::uint64_t d : wide) {
        std::vector<int> list(64);
        for (int i = 0; i < 64; ++i) list[static_cast<std::size_t>(i)] = i;
        EXPECT_EQ(made(64, d), walk(list, d)) << "64 targets, dropped " << d;
    }
}

}  // namespace
