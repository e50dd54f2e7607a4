#include "ControlsFixture.h"
#include "testkit/AppWays.h"
#include "ControlsWorld.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/ui/ImagePoint.h"
#include "battle/ui/SquareMiniMap.h"
#include "battle/view/ViewEntity.h"
#include "engine/media/Sprite.h"
#include "engine/media/SpriteFrame.h"

namespace controlstest {
namespace {

// A 200-pixel minimap over the world rectangle (0, 0)-(2000, 1000); the viewer is a hero of
// camp 1 at the rectangle's centre.
class SquareMiniMapTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        battletest::registerContent();
        world.start();
        auto& cache = engine::SpriteFrameCache::getInstance();
        for (const char* n : {"ziji", "1st2", "demonme", "duiyou", "1st1", "demonalliance", "dijun", "1st", "demon", "murder",
                              "baoxiang"}) {
            for (std::string suffix : {".png", "-arrow.png"})
                cache.addSpriteFrame(engine::SpriteFrame::create("battle_view/Media/zero_1.png", engine::Rect(0, 0, 8, 8)),
                                     std::string("Map/xiaoditu-") + n + suffix);
        }
        for (const char* badge : {"Map/mowang_2.png", "Map/star_2.png"})
            cache.addSpriteFrame(engine::SpriteFrame::create("battle_view/Media/zero_1.png", engine::Rect(0, 0, 8, 8)), badge);
        PlayerInfoManager::Instance().clear();
        me = add(1, 1000.f, 500.f);
        links.mainKey = me->getKey();
        links.bounds = std::array<float, 4>{0.f, 0.f, 2000.f, 1000.f};
        map = SquareMiniMap::create();
        map->retain();
        map->setContentSize(engine::Size(200, 200));
    }
    void TearDown() override {
        map->deInit();
        map->release();
        for (auto* v : owned) v->release();
        PlayerInfoManager::Instance().clear();
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        world.stop();
        zeph::xconf::TableConfigs::releaseAllForTesting();
        ControlsTest::TearDown();
    }
    // A hero with its view; show type 1 (a player) unless given.
    Entity* add(int camp, float x, float y, int showType = 1) {
        Entity* e = world.hero(camp, x, y);
        EXPECT_NE(e, nullptr);
        e->setMinimapShowType(showType);
        ViewEntity* v = ViewEntity::create();
        v->retain();
        v->logicEntity = e;
        v->minimapShowType = showType;
        links.views[e->getKey()] = v;
        owned.push_back(v);
        return e;
    }
    ImagePoint* pointOf(const Entity* e) { return map->findPoint(e->getKey()); }
    ViewEntity* viewOf(const Entity* e) { return links.views.at(e->getKey()); }
    void iconUpdate(int kind, int key) {
        Int2Args a;
        a.value1 = kind;
        a.value2 = key;
        tresk::testsupport::asSceneStep([&] { events_->MiniMapIconUpdate.FireEvent(a, true); });
    }

    ControlsWorld world;
    SquareMiniMap* map = nullptr;
    Entity* me = nullptr;
    std::vector<ViewEntity*> owned;
};

TEST_F(SquareMiniMapTest, PositionsScaleTheLongerSideIntoTheWidget) {
    Entity* centre = add(1, 1000.f, 500.f);
    Entity* right = add(1, 2000.f, 500.f);
    Entity* top = add(1, 1000.f, 1000.f);
    // Made before there was a viewer: the battle's entities get their points with the first.
    links.mainKey = -1;
    SquareMiniMap* early = SquareMiniMap::create();
    early->retain();
    early->setContentSize(engine::Size(200, 200));
    EXPECT_EQ(early->findPoint(centre->getKey()), nullptr);
    links.mainKey = me->getKey();
    early->update(0.f);
    ASSERT_NE(early->findPoint(centre->getKey()), nullptr);
    EXPECT_EQ(early->findPoint(centre->getKey())->getPosition(), engine::Vec2(100, 100));
    early->deInit();
    early->release();
    map->update(0.f);
    EXPECT_EQ(pointOf(centre)->getPosition(), engine::Vec2(100, 100));
    EXPECT_EQ(pointOf(right)->getPosition(), engine::Vec2(200, 100));
    EXPECT_EQ(pointOf(top)->getPosition(), engine::Vec2(100, 150));
    EXPECT_TRUE(pointOf(top)->isVisible());
    EXPECT_FLOAT_EQ(pointOf(top)->getScale(), SquareMiniMap::kPointScale);
    // A flat rectangle stops the updates, as does none.
    links.bounds = std::array<float, 4>{0.f, 0.f, 2000.f, 0.f};
    viewOf(top)->logicEntity = right;
    map->update(0.f);
    EXPECT_EQ(pointOf(top)->getPosition(), engine::Vec2(100, 150));
    links.bounds.reset();
    map->update(0.f);
    EXPECT_EQ(pointOf(top)->getPosition(), engine::Vec2(100, 150));
}

// Each drawing pass places the marks where the battle has them then, with no update from a holder:
// a map opened beside one its holder updates draws the same.
TEST_F(SquareMiniMapTest, EachDrawPlacesTheMarksWhereTheBattleHasThemNow) {
    Entity* mate = add(1, 1000.f, 500.f);
    Entity* right = add(1, 2000.f, 500.f);
    map->update(0.f);
    ASSERT_NE(pointOf(mate), nullptr);
    EXPECT_EQ(pointOf(mate)->getPosition(), engine::Vec2(100, 100));
    viewOf(mate)->logicEntity = right;
    Entity* late = add(1, 1000.f, 1000.f);
    auto drawPass = [&] { map->visit(engine::Director::getInstance().getRenderer(), engine::AffineTransform()); };
    drawPass();
    EXPECT_EQ(pointOf(mate)->getPosition(), engine::Vec2(200, 100));
    ASSERT_NE(pointOf(late), nullptr);
    EXPECT_EQ(pointOf(late)->getPosition(), engine::Vec2(100, 150));
    // A hidden map draws nothing: its holder's update keeps it current.
    map->setVisible(false);
    viewOf(mate)->logicEntity = mate;
    drawPass();
    EXPECT_EQ(pointOf(mate)->getPosition(), engine::Vec2(200, 100));
    map->update(0.f);
    EXPECT_EQ(pointOf(mate)->getPosition(), engine::Vec2(100, 100));
}

TEST_F(SquareMiniMapTest, TypesFollowTheViewerAndOtherCampsLeave) {
    Entity* mate = add(1, 100.f, 100.f);
    Entity* foe = add(2, 200.f, 100.f);
    Entity* chest = add(1, 300.f, 100.f, 2);
    Entity* nothing = add(2, 300.f, 100.f, 0);
    map->update(0.f);
    EXPECT_EQ(pointOf(nothing), nullptr);  // no minimap show type
    EXPECT_TRUE(map->m_isCheckMain);
    EXPECT_EQ(map->m_mainCamp, 1);
    EXPECT_EQ(pointOf(me)->m_type, 0);
    EXPECT_NE(pointOf(me)->m_pSelfArrowImg, nullptr);
    EXPECT_EQ(pointOf(mate)->m_type, 3);
    EXPECT_EQ(pointOf(mate)->m_pSelfArrowImg, nullptr);
    EXPECT_EQ(pointOf(foe), nullptr);  // heroes of another camp leave a played battle's minimap
    EXPECT_EQ(pointOf(chest)->m_type, 10);
    map->update(0.f);
    EXPECT_FALSE(pointOf(chest)->isVisible());  // chests carry the hidden flag
    // A later enemy hero does not stay; watching, it does, as a hidden enemy.
    Entity* late = add(2, 400.f, 100.f);
    map->update(0.f);
    EXPECT_EQ(pointOf(late), nullptr);
    links.watching = true;
    map->update(0.f);
    ASSERT_NE(pointOf(late), nullptr);
    EXPECT_EQ(pointOf(late)->m_type, 6);
    EXPECT_TRUE(pointOf(late)->m_isHidden);
    viewOf(late)->killerFlag = true;
    map->m_showKiller = true;
    EXPECT_TRUE(map->setPointType(viewOf(me), viewOf(late), pointOf(late)));
    EXPECT_EQ(pointOf(late)->m_type, 9);
    EXPECT_FALSE(map->setPointType(nullptr, viewOf(late), pointOf(late)));
    // A destroyed entity's point goes.
    DestroyEntityEventArgs d;
    d.entityKey = mate->getKey();
    tresk::testsupport::asSceneStep([&] { events_->EntityDestroy.FireEvent(d, true); });
    EXPECT_EQ(pointOf(mate), nullptr);
    // So does one whose view the world layer took away, at the next draw.
    links.views.erase(chest->getKey());
    map->update(0.f);
    EXPECT_EQ(pointOf(chest), nullptr);
}

TEST_F(SquareMiniMapTest, SpecialPointsTakeOverTheirEntity) {
    Entity* mate = add(1, 500.f, 500.f);
    map->update(0.f);
    // Map flags off: the icon updates change nothing.
    iconUpdate(1, mate->getKey());
    EXPECT_EQ(map->m_pDemonPoint->m_key, -1);
    map->m_showNum1 = map->m_showKiller = true;
    viewOf(mate)->demonFlag = true;
    iconUpdate(1, mate->getKey());
    EXPECT_EQ(map->m_pDemonPoint->m_key, mate->getKey());
    EXPECT_EQ(map->m_pDemonPoint->m_type, 5);  // allied demon king
    map->update(0.f);
    EXPECT_TRUE(map->m_pDemonPoint->isVisible());
    EXPECT_FALSE(pointOf(mate)->isVisible());  // its own point gives way
    EXPECT_EQ(map->m_pDemonPoint->getPosition(), engine::Vec2(50, 100));
    EXPECT_FALSE(map->m_pKillerPoint->isVisible());
    iconUpdate(2, mate->getKey());
    EXPECT_EQ(map->m_pKillerPoint->m_key, mate->getKey());
    EXPECT_EQ(map->m_pKillerPoint->m_type, 9);
    // The viewer as score leader carries its arrow on the demon-king point.
    viewOf(me)->demonFlag = false;
    iconUpdate(1, me->getKey());
    EXPECT_EQ(map->m_pDemonPoint->m_type, 1);
    EXPECT_NE(map->m_pDemonPoint->m_pSelfArrowImg, nullptr);
    // A dead player's point hides.
    Entity* other = add(1, 600.f, 500.f);
    map->update(0.f);
    PlayInfo::DataForInit pd;
    pd.common.key = other->getKey();
    pd.common.heroLevel = 12;
    PlayerInfoManager::Instance().addPlayer(pd);
    SetPlayerNameEventArgs named;  // the player record arrived: the hero's badges
    named.entityKey = other->getKey();
    tresk::testsupport::asSceneStep([&] { events_->SetPlayerName.FireEvent(named, true); });
    ASSERT_NE(pointOf(other)->m_pUpgradeImg, nullptr);
    EXPECT_EQ(pointOf(other)->m_pUpgradeImg->getSpriteFrameName(), "Map/mowang_2.png");
    map->update(0.f);
    EXPECT_TRUE(pointOf(other)->isVisible());
    PlayerInfoManager::Instance().getPlayInfoByKey(other->getKey())->live = false;
    map->update(0.f);
    EXPECT_FALSE(pointOf(other)->isVisible());
}

TEST_F(SquareMiniMapTest, PointsDrawByRankAndOtherChildrenNot) {
    struct Case {
        int a, b;
        bool before;
    } cases[] = {
        {11, 2, true}, {2, 11, false}, {2, 9, true}, {9, 3, true}, {3, 0, true}, {0, 10, false},
        {10, 0, false}, {6, 6, false}, {5, 8, true}, {8, 5, true}, {12, -1, false},
    };
    for (const auto& c : cases) {
        ImagePoint* a = ImagePoint::create();
        ImagePoint* b = ImagePoint::create();
        a->m_isMiniMap = b->m_isMiniMap = true;
        a->changeType(c.a);
        b->changeType(c.b);
        EXPECT_EQ(SquareMiniMap::nodeComparisonByType(a, b), c.before) << c.a << " " << c.b;
    }
    EXPECT_FALSE(SquareMiniMap::nodeComparisonByType(nullptr, nullptr));
    // Only the points made here: the viewer's view gone, no drawing pass gives it one.
    links.views.erase(me->getKey());
    map->removeHeroPoint(me->getKey());
    for (int type : {0, 3, 11, 9, 10}) {
        ImagePoint* p = ImagePoint::create();
        p->m_isMiniMap = true;
        p->changeType(type);
        p->m_isHidden = false;
        map->addChild(p);
    }
    map->addChild(engine::Sprite::create());
    map->visit(engine::Director::getInstance().getRenderer(), engine::AffineTransform());
    std::vector<int> order;
    for (ImagePoint* p : map->drawnPoints()) order.push_back(p->m_type);
    EXPECT_EQ(order, (std::vector<int>{11, 9, 3, 0, 10}));  // the two special points are hidden
}

}  // namespace
}  // namespace controlstest
