// Chains, followers and map areas through the world's frame step, and entities created,
// cloned and destroyed inside a frame.

#include <algorithm>
#include <cmath>
#include <vector>

#include "SkillRows.h"
#include "battle/model/CCustomObject.h"
#include "battle/model/CSelectTarget.h"
#include "engine/base/DoorKeyRing.h"
#include "mapeditor/mapeditor.pb.h"

using namespace battletest;

namespace {

constexpr int kChainState = 10000;
constexpr int kOtherState = 20000;

class Recorder : public ILogicEventHandler {
public:
    std::vector<std::vector<int>> got;
    void listen(LogicEventSet& set, int tag) {
        set.RegisterCallback(engine::doors::key(), this, [this, tag](const LogicEventArgs& a) {
            const auto& v = static_cast<const Int2Args&>(a);
            got.push_back({tag, v.value1, v.value2});
            return true;
        });
    }
};

class ChainFollowerAreaTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        rows::heroSlots();
        rows::buff(kChainState);
        rows::buff(kOtherState);
        bm = makeWorld();
    }
    Entity* hero(int camp, float x, float y) { return addHero(bm, camp, b2Vec2(x, y)); }
    CChain* chain(Entity* a, Entity* b, int frames) {
        CChain* c = bm->createChain(nullptr, a->getKey(), kOtherState, b->getKey(), kChainState, b->getKey(), nullptr);
        b->addChain(c->getKey(), kChainState, frames);
        return c;
    }
    BattleManager* bm = nullptr;
};

TEST_F(ChainFollowerAreaTest, ChainEndsWithItsStateAndIsDeletedAfterTheObjectPass) {
    Entity* a = hero(1, 300, 300);
    Entity* b = hero(1, 600, 300);
    CChain* c1 = chain(a, b, 2);
    CChain* c2 = chain(a, b, 2);  // the same state: both go with it
    const int k1 = c1->getKey(), k2 = c2->getKey();
    EXPECT_EQ(b->getChains().at(kChainState), (std::vector<int>{k1, k2}));
    EXPECT_TRUE(b->isStateActive(kChainState));
    bm->updateSingleFrame();
    bm->updateSingleFrame();
    EXPECT_NE(bm->findCustomObjectByKey(k1), nullptr);
    bm->updateSingleFrame();  // the third update ends the state and both chains
    EXPECT_EQ(bm->findCustomObjectByKey(k1), nullptr);
    EXPECT_EQ(bm->findCustomObjectByKey(k2), nullptr);
    EXPECT_TRUE(b->getChains().empty());

    // delChain of a key not in the list changes nothing.
    CChain* c3 = chain(a, b, 50);
    b->delChain(kChainState, 424242);
    EXPECT_EQ(b->getChains().at(kChainState).size(), 1u);
    // End A gone from the world: ending B's state only marks the chain.
    bm->destroyEntity(a->getKey());
    b->delState(kChainState);
    EXPECT_TRUE(c3->isDestroy());
    bm->updateSingleFrame();
    EXPECT_EQ(bm->getCustomObjectMap().size(), 0u);
}

TEST_F(ChainFollowerAreaTest, ChainRecordedAtBothEndsIsWalkedOnce) {
    Entity* a = hero(1, 300, 300);
    Entity* b = hero(1, 600, 300);
    CChain* c = chain(a, b, 50);
    a->addChain(c->getKey(), kOtherState, 50);  // the record the data should never make
    b->delState(kChainState);                    // each end's removal calls the other's
    EXPECT_TRUE(c->isDestroy());
    EXPECT_TRUE(a->getChains().at(kOtherState).empty());
    EXPECT_TRUE(b->getChains().empty());
    // Death clears the other end's records too, without a second walk.
    CChain* d = chain(a, b, 50);
    const int dk = d->getKey();
    a->addChain(dk, kOtherState, 50);
    a->onDied();
    bm->updateSingleFrame();
    EXPECT_TRUE(a->isStateActive(80061));
    EXPECT_TRUE(a->getChains().empty());
    EXPECT_EQ(bm->findCustomObjectByKey(dk), nullptr);
    EXPECT_TRUE(b->getChains().at(kChainState).empty());
}

TEST_F(ChainFollowerAreaTest, FollowersOrbitRadialAndExpire) {
    auto* orbit = rows::summonRow(1, true, 0, 10, 0, false);
    auto* still = rows::summonRow(2, false, 0, 10, 0, false);
    auto* bound = rows::summonRow(3, true, kChainState, 0, 0, false);
    auto* radial = rows::summonRow(4, true, 0, 0, 0, true);
    radial->Facing = std::make_unique<config::skill::FunctionSummon::EntityDirection>();
    radial->Facing->Follow = true;
    radial->Facing->AngleOffset = 90;
    Entity* s = hero(1, 1000, 1000);
    Entity* f1 = hero(1, 1100, 1000);
    Entity* f2 = hero(1, 1000, 1200);
    Entity* f3 = hero(1, 900, 1000);
    Entity* f4 = hero(1, 1000, 1050);
    s->addState(kChainState, 1);
    SFollowedEntity r1{f1->getKey(), orbit, 0, 0}, r2{f2->getKey(), still, 0, 0}, r3{f3->getKey(), bound, 0, 0},
        r4{f4->getKey(), radial, 0, 0};
    for (SFollowedEntity* r : {&r1, &r2, &r3, &r4}) s->addFollower(*r);
    EXPECT_FLOAT_EQ(s->getFollowers()[3].dx, 50.0f);  // radial: the distance
    EXPECT_FLOAT_EQ(s->getFollowers()[3].dy, 0.0f);
    s->setAngle(30, 0);
    bm->updateSingleFrame();
    // f1 turned by 10 degrees about the summoner; f2 left where physics put it.
    const float a1 = std::atan2(f1->getYPos() - s->getYPos(), f1->getXPos() - s->getXPos()) * 57.29578f;
    EXPECT_NEAR(a1, 10.0f, 0.2f);
    EXPECT_NEAR(std::hypot(f1->getXPos() - s->getXPos(), f1->getYPos() - s->getYPos()), 100.0f, 0.5f);
    EXPECT_NEAR(f2->getYPos(), 1200.0f, 1.0f);
    // f4 stands at facing + 90 = 120 degrees, 50 away, and faces that way.
    EXPECT_EQ(f4->getAngle(0), 120);
    const float a4 = std::atan2(f4->getYPos() - s->getYPos(), f4->getXPos() - s->getXPos()) * 57.29578f;
    EXPECT_NEAR(a4, 120.0f, 0.5f);
    EXPECT_NEAR(std::hypot(f4->getXPos() - s->getXPos(), f4->getYPos() - s->getYPos()), 50.0f, 0.5f);
    EXPECT_FALSE(f3->isDestroy());
    const int k3 = f3->getKey();
    bm->updateSingleFrame();  // the required state ends in this frame's entity pass
    EXPECT_TRUE(f3->isDestroy());
    EXPECT_EQ(s->getFollowers().size(), 3u);
    bm->updateSingleFrame();
    EXPECT_EQ(bm->findEntityByKey(k3), nullptr);
    // A re-initialised summoner destroys those that die with it and forgets the others.
    orbit->DieWithLeader = true;
    s->initData(nullptr);
    EXPECT_TRUE(f1->isDestroy());
    EXPECT_FALSE(f2->isDestroy());
    EXPECT_TRUE(s->getFollowers().empty());
    // A follower gone from the world is dropped.
    SFollowedEntity r5{f2->getKey(), orbit, 0, 0};
    s->addFollower(r5);
    bm->destroyEntity(f2->getKey());
    bm->updateSingleFrame();
    EXPECT_TRUE(s->getFollowers().empty());
}

TEST_F(ChainFollowerAreaTest, AreaEventsEnterBeforeLeaveAndStayOnWholeIntervals) {
    CBattleSceneManager* scene = CBattleSceneManager::Instance();
    auto area = [scene](uint32_t id, uint32_t x1, uint32_t y1, uint32_t x2, uint32_t y2) {
        auto a = std::make_unique<pto::mapeditor::MapEditor_AreaInfo>();
        a->set_areaid(id);
        a->set_startx(x1);
        a->set_starty(y1);
        a->set_endx(x2);
        a->set_endy(y2);
        scene->areas.push_back(std::move(a));
    };
    area(1, 0, 0, 3, 3);
    area(2, 6, 0, 9, 3);
    area(3000, 0, 8, 2, 9);  // an index past the area count: still tracked
    bool stayWholeMap = true;
    BattleManager::hooks().findAreaEvent = [&stayWholeMap](const Entity*, int a, int t) {
        if (a == -1 && t == BattleWorldHooks::kAreaStay) return stayWholeMap;
        return true;
    };
    Recorder rec;
    rec.listen(events_->AreaEnter, 1);
    rec.listen(events_->AreaLeave, 2);
    rec.listen(events_->AreaStay, 3);
    const auto [ox, oy] = scene->UnitToWorldPosition(0, 0);
    auto unit = [ox = ox, oy = oy](int x, int y) { return b2Vec2(ox + 64.0f * static_cast<float>(x), oy + 64.0f * static_cast<float>(y)); };
    Entity* e = hero(1, unit(1, 1).x, unit(1, 1).y);
    const int k = e->getKey();
    EXPECT_EQ(rec.got, (std::vector<std::vector<int>>{{1, -1, k}}));  // entering the whole map
    rec.got.clear();
    while (bm->getFrameCount() < 31) bm->updateSingleFrame();
    EXPECT_EQ(e->getCurrentArea(), 1);
    EXPECT_EQ(std::count(rec.got.begin(), rec.got.end(), std::vector<int>{1, 1, k}), 1);
    rec.got.clear();
    // Across to area 2: enter(2) before leave(1).
    e->flash(unit(7, 1).x, unit(7, 1).y);
    bm->updateSingleFrame();
    ASSERT_GE(rec.got.size(), 2u);
    EXPECT_EQ(rec.got[0], (std::vector<int>{1, 2, k}));
    EXPECT_EQ(rec.got[1], (std::vector<int>{2, 1, k}));
    const float entered = e->getAreaEnterTimes().at(2);
    rec.got.clear();
    // Stay events at whole seconds after entering, whatever frame they fall in.
    std::vector<float> stays;
    for (int i = 0; i < 95; ++i) {
        e->flash(unit(7, 1).x, unit(7, 1).y);
        bm->updateSingleFrame();
        for (const auto& g : rec.got)
            if (g == std::vector<int>{3, 2, k}) stays.push_back(e->getAreaEnterTimes().at(2) - entered);
        rec.got.clear();
    }
    ASSERT_EQ(stays.size(), 3u);
    EXPECT_NEAR(stays[0], 1.0f, 1e-4f);
    EXPECT_NEAR(stays[2], 3.0f, 1e-4f);
    // Out of every area: leave(2); into the far-indexed one.
    e->flash(unit(5, 5).x, unit(5, 5).y);
    bm->updateSingleFrame();
    EXPECT_EQ(e->getCurrentArea(), -1);
    e->flash(unit(1, 8).x, unit(1, 8).y);
    bm->updateSingleFrame();
    EXPECT_EQ(e->getCurrentArea(), 3000);
    // A whole-map stay answered false once is never asked again.
    stayWholeMap = false;
    for (int i = 0; i < 40; ++i) bm->updateSingleFrame();
    EXPECT_FALSE(e->isMapStayArmed());
    stayWholeMap = true;
    rec.got.clear();
    for (int i = 0; i < 40; ++i) bm->updateSingleFrame();
    EXPECT_EQ(std::count(rec.got.begin(), rec.got.end(), std::vector<int>{3, -1, k}), 0);
    // Death leaves the area and the whole map.
    rec.got.clear();
    e->onDied();
    bm->updateSingleFrame();
    EXPECT_EQ(rec.got, (std::vector<std::vector<int>>{{2, 3000, k}, {2, -1, k}}));
}

// Entities made, cloned and removed in the middle of frames, with chains and followers
// between them: nothing may touch a freed entity (the sanitizer build checks).
TEST_F(ChainFollowerAreaTest, ChurnInsideFramesTouchesNothingFreed) {
    auto* orbit = rows::summonRow(1, true, 0, 5, 1, false);
    orbit->DieWithLeader = true;
    std::vector<int> keys;
    for (int i = 0; i < 8; ++i) keys.push_back(hero(1 + i % 2, 300.0f + 90.0f * static_cast<float>(i), 500)->getKey());
    for (int f = 0; f < 120; ++f) {
        Entity* a = bm->findEntityByKey(keys[static_cast<std::size_t>(f) % keys.size()]);
        Entity* b = bm->findEntityByKey(keys[static_cast<std::size_t>(f + 3) % keys.size()]);
        if (a && b && a != b) {
            chain(a, b, 1 + f % 4);
            SFollowedEntity r{b->getKey(), orbit, 0, 0};
            a->addFollower(r);
            a->addState(kOtherState, f % 3);
        }
        if (f % 7 == 3 && a) a->destory();
        if (f % 11 == 5 && b) {
            Entity* c = hero(1, 700, 700);
            const int ck = c->getKey();
            b->Clone(c);
            c->setKey(ck);  // a clone carries its source's key; this one stays in the world
            c->destory();
        }
        if (f % 5 == 0) {
            Entity* n = hero(2, 800, 400);
            keys.push_back(n->getKey());
            if (b && b != n) bm->destroyEntity(b->getKey());
        }
        bm->updateSingleFrame();
    }
    SUCCEED();
}

// The same inside the frame step: a custom object's update (between the entity pass and the
// physics step) creates, clones, selects and removes entities that chains and followers name.
class Meddler : public CCustomObject {
public:
    Meddler(BattleManager* w, std::vector<int>* k, const config::skill::FunctionSummon* r) : bm(w), keys(k), row(r) {}
    void update(float) override {
        ++n;
        Entity::DataForInit d;
        d.configId = kHeroEntity;
        d.position = b2Vec2(400.0f + 10.0f * static_cast<float>(n % 50), 600.0f);
        d.camp = 1 + n % 2;
        Entity* fresh = bm->createEntity(d);
        if (!fresh) return;
        keys->push_back(fresh->getKey());
        Entity* old = bm->findEntityByKey((*keys)[static_cast<std::size_t>(n * 7) % keys->size()]);
        if (old && old != fresh) {
            SFollowedEntity r(fresh->getKey(), row, 0, 0);
            old->addFollower(r);
            Entity* copy = bm->createEntity(d);
            const int ck = copy->getKey();
            old->Clone(copy);
            copy->setKey(ck);  // a clone carries its source's key; this one stays in the world
            copy->destory();
            if (n % 3 == 0) bm->destroyEntity(old->getKey());
        }
        CSelectTarget* sel = CSelectTarget::GetSelectById(1005);
        const CSkillEntity me(fresh->getKey(), fresh);
        std::vector<CSkillEntity> out;
        sel->Bind(nullptr, &me, &out);
        sel->GetSelectTargets();
        for (const CSkillEntity& t : out)
            if (Entity* e = t.GetEntity(true)) e->addState(kOtherState, 2);
    }
    BattleManager* bm;
    std::vector<int>* keys;
    const config::skill::FunctionSummon* row;
    int n = 0;
};

TEST_F(ChainFollowerAreaTest, ChurnDuringTheFrameStep) {
    rows::selectCircle(1005, 10000);
    CSelectTarget::ClearTable();
    auto* orbit = rows::summonRow(1, true, kOtherState, 3, 0, false);
    std::vector<int> keys;
    for (int i = 0; i < 4; ++i) keys.push_back(hero(1, 300.0f + 50.0f * static_cast<float>(i), 300)->getKey());
    bm->addCustomObject(std::make_unique<Meddler>(bm, &keys, orbit));
    for (int f = 0; f < 90; ++f) bm->updateSingleFrame();
    std::size_t live = 0;
    for (int k : keys) live += bm->findEntityByKey(k) ? 1 : 0;
    EXPECT_GT(live, 4u);
}

}  // namespace
