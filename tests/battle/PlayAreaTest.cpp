// The play area around the heroes: the mist, the moving border and the mushrooms.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "FunctionRows.h"
#include "SkillRows.h"
#include "WorldFixture.h"
#include "battle/model/CMist.h"
#include "battle/model/CMushroom.h"
#include "battle/model/CSkill.h"
#include "battle/model/Hero.h"

using namespace battletest;

namespace {

struct ViewEvents : ILogicEventHandler {
    std::vector<std::pair<int, int>> got;  // (entity key, event id)
    void listen(LogicEventSystem& es) {
        es.EntityFunctionView.RegisterCallback(this, [this](const LogicEventArgs& a) {
            const auto& e = static_cast<const EntityFunctionEventArgs&>(a);
            got.emplace_back(e.entityKey, e.eventId);
            return true;
        });
    }
    int count(int key, int id) const {
        int n = 0;
        for (const auto& g : got) n += g == std::make_pair(key, id) ? 1 : 0;
        return n;
    }
};

class PlayAreaTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        rows::heroSlots();
        // Effect skills 1, 2, 3: each only raises view event 1, 2 or 3 on the entity.
        for (int i = 1; i <= 3; ++i) {
            fn::event(i, 1, i);
            fn::skill(i, CSkill::kSelfSelectId, {fn::fid(i, fn::kEvent)});
        }
        addRow<config::hero::MistConfig>(70);
        addRow<config::hero::MoveEdgeConfig>(71);
        views.listen(*events_);
    }
    Hero* hero(b2Vec2 at) { return static_cast<Hero*>(addHero(bm, 1, at)); }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) bm->updateSingleFrame();
    }
    void command(int key, int id, const std::string& text) {
        EntityFunctionEventArgs a;
        a.entityKey = key;
        a.eventId = id;
        a.param = text;
        events_->EntityFunctionLogic.FireEvent(a, true);
    }
    BattleManager* bm = nullptr;
    ViewEvents views;
};

TEST_F(PlayAreaTest, MistShrinksLinearlyAndHitsEachZoneWithItsOwnSkill) {
    bm = makeWorld();
    auto* mist = static_cast<CMist*>(bm->createMist(70, 1));
    ASSERT_NE(mist, nullptr);
    Hero* centre = hero({1000.0f, 1000.0f});
    Hero* ring = hero({1000.0f, 1500.0f});
    Hero* outside = hero({1000.0f, 1950.0f});
    command(
        centre->getKey(), 1000,
        R"([[{"edgeWidth": 2000, "edgeHeight": 2000, "innerWidth": 1600, "innerHeight": 1600, "autoOut": 1},)"
        R"( {"safeEffect": 10020, "innerEffect": 20020, "outEffect": 30020, "effectFrameGap": 10}]])");
    EXPECT_EQ(mist->outerTarget, (MistRect{1000.0f, 1000.0f, 1600.0f, 1600.0f}));
    // Jump the current rectangles to the targets (a movement of one step), then start a
    // shrink: sent after frame s with 100 frames, it moves in frames s + 1 .. s + 99.
    command(centre->getKey(), 1000, R"([[{"effectFrame": 2}]])");
    step();
    EXPECT_EQ(mist->currentInner, (MistRect{1000.0f, 1000.0f, 1600.0f, 1600.0f}));
    const int start = bm->getFrameCount();
    command(centre->getKey(), 1000, R"([[{"innerWidth": 600, "innerHeight": 600, "effectFrame": 100}]])");
    EXPECT_EQ(mist->startFrame, start);
    for (int f = 1; f <= 100; ++f) {
        step();
        // Linear, exactly the target in the movement's last frame.
        const float want = f >= 99 ? 600.0f : 1600.0f - 1000.0f * static_cast<float>(f) / 99.0f;
        EXPECT_NEAR(mist->currentInner.width, want, 0.05f) << f;
        EXPECT_NEAR(mist->currentOuter.width, 1600.0f, 0.01f) << f;
        EXPECT_EQ(mist->IsInnerAnimate(), f < 99) << f;
    }
    EXPECT_EQ(mist->currentInner.width, 600.0f);
    step(5);
    EXPECT_EQ(mist->currentInner.width, 600.0f);
    // Each entity only in its zone's skill; the ring hero moved from safe to ring as it shrank.
    EXPECT_GT(views.count(centre->getKey(), 1), 5);
    EXPECT_EQ(views.count(centre->getKey(), 2) + views.count(centre->getKey(), 3), 0);
    EXPECT_GT(views.count(ring->getKey(), 1), 0);
    EXPECT_GT(views.count(ring->getKey(), 2), 0);
    EXPECT_EQ(views.count(ring->getKey(), 3), 0);
    EXPECT_GT(views.count(outside->getKey(), 3), 5);
    EXPECT_EQ(views.count(outside->getKey(), 1) + views.count(outside->getKey(), 2), 0);
    // The birth places were pulled inside the safe area.
    for (const b2Vec2& p : bm->getBirthPlaces()) {
        EXPECT_LE(std::fabs(p.x - 1000.0f), 300.5f);
        EXPECT_LE(std::fabs(p.y - 1000.0f), 300.5f);
    }
}

TEST_F(PlayAreaTest, BadCommandsAreIgnored) {
    bm = makeWorld();
    auto* mist = static_cast<CMist*>(bm->createMist(70, 1));
    auto* edge = static_cast<CMoveEdge*>(bm->createMoveEdge(71, 1));
    ASSERT_NE(edge, nullptr);
    Hero* h = hero({1000.0f, 1000.0f});
    const MistRect before = mist->innerTarget;
    for (const char* bad : {"", "not json", "{}", R"({"a": 1})", R"([{"innerWidth": 5}])",
                            R"([[5, {"innerWidth": 5}]])", R"([[{"innerWidth": 5}], 1])"}) {
        command(h->getKey(), 1000, bad);
        command(h->getKey(), 1010, bad);
    }
    // The last one is well formed up to its first child: it applies.
    EXPECT_EQ(mist->innerTarget.width, 5.0f);
    mist->innerTarget = before;
    // A sender that is gone keeps the old centre.
    command(9999, 1000, R"([[{"innerWidth": 300}]])");
    EXPECT_EQ(mist->innerTarget.x, before.x);
    EXPECT_EQ(mist->innerTarget.width, 300.0f);
    // Another event id is not a mist command.
    command(h->getKey(), 1010, R"([[{"innerWidth": 111}]])");
    EXPECT_EQ(mist->innerTarget.width, 300.0f);
    EXPECT_EQ(edge->innerTarget.width, 111.0f);
}

TEST_F(PlayAreaTest, BorderWallsGlideToTheTargetAndHitTheBand) {
    bm = makeWorld();
    auto* edge = static_cast<CMoveEdge*>(bm->createMoveEdge(71, 1));
    ASSERT_NE(edge, nullptr);
    Hero* anchor = hero({1200.0f, 1200.0f});
    Hero* onBand = hero({1200.0f + 395.0f, 1200.0f});
    Hero* inside = hero({1200.0f + 300.0f, 1200.0f});
    // These two let the walls pass (a collidable hero is pushed along by them).
    onBand->setCollidable(false);
    inside->setCollidable(false);
    // Snap the walls around 800 x 800 at the anchor, then shrink to 400 x 400 over 60 frames.
    command(
        anchor->getKey(), 1010,
        R"([[{"edgeWidth": 800, "innerWidth": 800, "innerHeight": 800, "effectSkill": 20020, "effectWidth": 10.0,)"
        R"( "effectFrameGap": -1}]])");
    step();
    EXPECT_NEAR(edge->wall(0)->GetPosition().x * 100.0f, 800.0f, 0.01f);
    EXPECT_NEAR(edge->wall(1)->GetPosition().x * 100.0f, 1600.0f, 0.01f);
    EXPECT_NEAR(edge->wall(3)->GetPosition().y * 100.0f, 1600.0f, 0.01f);
    command(anchor->getKey(), 1010, R"([[{"innerWidth": 400, "innerHeight": 400, "effectFrame": 60}]])");
    step(61);
    EXPECT_NEAR(edge->current.width, 400.0f, 8.0f);
    EXPECT_NEAR(edge->wall(0)->GetPosition().x * 100.0f, 1000.0f, 4.0f);
    EXPECT_NEAR(edge->wall(1)->GetPosition().x * 100.0f, 1400.0f, 4.0f);
    EXPECT_NEAR(edge->wall(2)->GetPosition().y * 100.0f, 1000.0f, 4.0f);
    step(3);
    EXPECT_EQ(edge->wall(0)->GetLinearVelocity().x, 0.0f);  // stopped after the movement
    // The band along the moving edge swept over both heroes in its way, for a frame or a few,
    // and never reached the centre.
    EXPECT_GE(views.count(onBand->getKey(), 2), 1);
    EXPECT_LE(views.count(onBand->getKey(), 2), 4);
    EXPECT_GE(views.count(inside->getKey(), 2), 1);
    EXPECT_LE(views.count(inside->getKey(), 2), 4);
    EXPECT_EQ(views.count(anchor->getKey(), 2), 0);
}

TEST_F(PlayAreaTest, ProducersSpawnOnTheirIntervalUpToTheirMaximum) {
    addRow<config::hero::MushroomConfig>(10000);
    auto* pc = addRow<config::hero::MushroomProducerConfig>(60);
    pc->MaxCount = 4;
    pc->Radius = 100;
    pc->Interval = 300;
    bm = makeWorld();
    CBattleSceneManager::Instance()->mushroomPlans = {10000};
    CMushroomMgr* mm = CMushroomMgr::Instance();
    mm->CreateMushroomProducer(60, b2Vec2(1000.0f, 1000.0f), 2);
    mm->CreateMushroomProducer(12345, b2Vec2(0.0f, 0.0f), 2);  // no row: none
    ASSERT_EQ(mm->producers.size(), 1u);
    CMushroomProducer* p = mm->producers[0];
    ASSERT_GE(p->offset, 0);
    ASSERT_LT(p->offset, 300);
    std::vector<int> produced;
    for (int f = 0; f < 700; ++f) {
        const std::size_t before = p->mushrooms.size();
        p->Update(f);
        if (p->mushrooms.size() > before) produced.push_back(f);
        EXPECT_LE(p->mushrooms.size(), 4u) << f;
        if (f == 100) {
            // Two picked up: the producer fills up again on its long interval.
            for (int i = 0; i < 2; ++i) {
                CMushroom* m = p->mushrooms.back();
                m->RemoveFromProducer();
                delete m;
            }
        }
    }
    ASSERT_EQ(produced.size(), 6u);
    EXPECT_LT(produced[3], 60);
    EXPECT_GE(produced[4], 100);
    for (int f : produced) {
        if (f < 60)
            EXPECT_EQ((f + p->offset) % 6, 0) << f;
        else
            EXPECT_EQ((f + p->offset) % 300, 0) << f;
    }
    EXPECT_LE(p->mushrooms.size(), 4u);
    for (const CMushroom* m : p->mushrooms) {
        const float dx = m->x - 1000.0f, dy = m->y - 1000.0f;
        EXPECT_LE(std::sqrt(dx * dx + dy * dy), 100.5f);
        EXPECT_EQ(m->layer, 2);
    }
}

TEST_F(PlayAreaTest, HeroesEatMushroomsWithinTheirScope) {
    rows::skill(Hero::kMushroomSkill);
    bm = makeWorld();
    CMushroomMgr* mm = CMushroomMgr::Instance();
    auto* p = new CMushroomProducer(b2Vec2(1000.0f, 1000.0f), 200, 10, 300, 0);
    mm->producers.push_back(p);
    Hero* h = hero({1000.0f, 1000.0f});
    ASSERT_EQ(h->getMushroomScope(), 50);
    // One exactly at the scope, one a little beyond, one well inside.
    const float hx = h->getXPos(), hy = h->getYPos();
    p->mushrooms.push_back(new CMushroom(p, nullptr, 0, 1, b2Vec2(hx + 50.0f, hy), 0));
    p->mushrooms.push_back(new CMushroom(p, nullptr, 1, 1, b2Vec2(hx, hy + 50.05f), 0));
    p->mushrooms.push_back(new CMushroom(p, nullptr, 2, 1, b2Vec2(hx - 10.0f, hy - 10.0f), 0));
    const int beyond = p->mushrooms[1]->serialId;
    // Each hero looks once every ten frames, in the phase of its key.
    while ((bm->getFrameCount() + 1) % 10 != h->getKey() % 10) step();
    step();
    EXPECT_EQ(h->getMushroomsEatenThisFrame(), 2);
    EXPECT_EQ(h->getScore(), 2);
    EXPECT_EQ(h->getMushroomScoreTotal(), 2);
    ASSERT_EQ(p->mushrooms.size(), 1u);
    EXPECT_EQ(p->mushrooms[0]->serialId, beyond);
    EXPECT_EQ(p->mushrooms[0]->index, 0);
    ASSERT_EQ(h->getMushroomMoves().size(), 2u);
    // Ten flying steps: at its own place first, then closer to the hero; gone in the eleventh.
    const CMushroom* m = h->getMushroomMoves()[0].mushroom;
    EXPECT_EQ(m->x, hx + 50.0f);
    step();
    EXPECT_NEAR(m->x, hx + 45.0f, 0.05f);
    step(8);
    EXPECT_EQ(h->getMushroomMoves().size(), 2u);
    step();
    EXPECT_TRUE(h->getMushroomMoves().empty());
    EXPECT_EQ(h->getMushroomsEatenThisFrame(), 0);
}

// A query walks each producer's list as it was before the first callback: a mushroom eaten
// in a callback moves the last one into its slot, and that one is still met in its old place.
TEST_F(PlayAreaTest, AMushroomQueryWalksEachListAsItWasBeforeItsCallbacks) {
    bm = makeWorld();
    struct Case {
        const char* name;
        std::vector<float> xs;         // the mushrooms' x, in list order (all at y 1000)
        float x0, x1;                  // the query box's x range (y 990..1010)
        bool eat;                      // each one found is taken off the list
        std::vector<int> found;        // by list place at the start
        std::vector<int> left;         // the list after the query, likewise
    };
    const std::vector<Case> cases = {
        {"none in the box", {900, 920, 940}, 1000, 1010, true, {}, {0, 1, 2}},
        {"the first one", {1000, 900, 920}, 995, 1005, true, {0}, {2, 1}},
        {"after misses", {900, 920, 1000, 1002}, 995, 1005, true, {2, 3}, {0, 1}},
        {"the last one moved into an eaten slot", {900, 1000, 920, 940, 1001}, 995, 1005, true, {1, 4},
         {0, 3, 2}},
        {"only the last one", {900, 920, 1000}, 995, 1005, true, {2}, {0, 1}},
        {"found, not eaten", {900, 1000, 920, 1001}, 995, 1005, false, {1, 3}, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMushroomMgr* mm = CMushroomMgr::Instance();
        mm->Deinit();
        auto* p = new CMushroomProducer(b2Vec2(1000.0f, 1000.0f), 200, 10, 300, 0);
        mm->producers.push_back(p);
        std::vector<const CMushroom*> made;
        for (std::size_t i = 0; i < c.xs.size(); ++i) {
            p->mushrooms.push_back(
                new CMushroom(p, nullptr, static_cast<int>(i), 1, b2Vec2(c.xs[i], 1000.0f), 0));
            made.push_back(p->mushrooms.back());
        }
        auto place = [&made](const CMushroom* m) {
            return static_cast<int>(std::find(made.begin(), made.end(), m) - made.begin());
        };
        std::vector<int> found;
        std::vector<CMushroom*> eaten;
        std::function<void(CMushroom*)> report = [&](CMushroom* m) {
            found.push_back(place(m));
            if (!c.eat) return;
            m->RemoveFromProducer();
            eaten.push_back(m);
        };
        b2AABB box;
        box.lowerBound.Set(c.x0, 990.0f);
        box.upperBound.Set(c.x1, 1010.0f);
        mm->QueryAABB(&report, box);
        EXPECT_EQ(found, c.found);
        std::vector<int> left;
        for (const CMushroom* m : p->mushrooms) left.push_back(place(m));
        EXPECT_EQ(left, c.left);
        for (CMushroom* m : eaten) delete m;
    }
}

// An ended mushroom's storage is used again for the next one, which starts afresh: a new
// serial, no view listener, its own place, producer and value.
TEST_F(PlayAreaTest, AMushroomMadeWhereAnEndedOneWasStartsAfresh) {
    bm = makeWorld();
    auto* p = new CMushroomProducer(b2Vec2(1000.0f, 1000.0f), 200, 10, 300, 0);
    CMushroomMgr::Instance()->producers.push_back(p);
    struct Listener : IMushroomListener {
        void onMushroomMoved(float, float) override { ++moved; }
        int moved = 0;
    } view;
    CMushroom* a = CMushroom::Make(p, nullptr, 0, 3, b2Vec2(10.0f, 20.0f), 1);
    a->viewListener = &view;
    a->SetPos(b2Vec2(11.0f, 21.0f));
    ASSERT_EQ(view.moved, 1);
    const int first = a->serialId;
    const void* storage = a;
    CMushroom::End(a);
    CMushroom* b = CMushroom::Make(nullptr, nullptr, 5, 1, b2Vec2(30.0f, 40.0f), 2);
    EXPECT_EQ(static_cast<const void*>(b), storage);
    EXPECT_GT(b->serialId, first);
    EXPECT_EQ(b->viewListener, nullptr);
    EXPECT_EQ(b->producer, nullptr);
    EXPECT_EQ(b->x, 30.0f);
    EXPECT_EQ(b->y, 40.0f);
    EXPECT_EQ(b->index, 5);
    EXPECT_EQ(b->value, 1);
    EXPECT_EQ(b->layer, 2);
    b->SetPos(b2Vec2(31.0f, 41.0f));
    EXPECT_EQ(view.moved, 1);
    CMushroom::End(b);
}

}  // namespace
