/*
 * Drives MapIndicatorHUD over a small battle and checks which entities get an indicator, where it
 * sits and what type it has. add() creates a logic entity together with a hand-made view and
 * publishes the view in links.views under the entity's key. start() is the first frame, and
 * further update(0.f) calls are the frames after it. Between frames the tests change the shared
 * minimap row, the player records or the watching flag, or fire battle events, and the next update
 * has to pick the change up.
 */
#include "ControlsFixture.h"
#include "testkit/AppWays.h"
#include "ControlsWorld.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/ui/ImagePoint.h"
#include "battle/ui/MapIndicatorHUD.h"
#include "battle/ui/SquareMiniMap.h"
#include "battle/view/ModelLook.h"
#include "battle/view/ViewEntity.h"
#include "config/Role/RewardRecords.h"
#include "config/common/CommonRecords.h"
#include "config/hero/EntityRecords.h"
#include "config/skill/FunctionRecords.h"
#include "engine/Director.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/media/Label.h"
#include "engine/media/Sprite.h"
#include "engine/media/SpriteFrame.h"
#include "ui/neighbours/WindowOpening.h"

namespace controlstest {
namespace {

constexpr int kRowHero = 8002;    // a hero kind with a minimap row
constexpr int kTreasure = 8001;   // a treasure chest item

// A 1000 x 600 screen; the viewer is a hero of camp 1 whose view stands at (0, 0).
class MapIndicatorTest : public ControlsTest {
protected:
    // The order matters: config rows, sprite frames and the viewer have to exist before the HUD
    // opens, and the viewer's key goes into links.mainKey so that the HUD knows whose side it
    // shows.
    void SetUp() override {
        ControlsTest::SetUp();
        auto& fu = engine::FileUtils::getInstance();
        auto paths = fu.getSearchPaths();
        paths.insert(paths.begin(), std::string(TRESK_SOURCE_DIR) + "/tests/fixtures/battle_ui");  // the distance font
        fu.setSearchPaths(paths);
        battletest::registerContent();
        auto* hero = battletest::addRow<config::hero::EntityConfig>(kRowHero);
        hero->EntityType = 1;
        hero->ConfigId = 100;
        hero->Layer = 3;
        hero->MiniMap = std::make_unique<config::hero::MiniMapConfig>();
        row = hero->MiniMap.get();
        // -1 leaves the camp rule out of play. With 0 the viewer's own camp no longer sees the
        // entity, as the distance test shows at its end.
        row->CampFilter = -1;
        battletest::addEntity(kTreasure, 2, 350003, 0);
        battletest::addRow<config::hero::ItemConfig>(350003)->Persistent = true;
        auto* tip = battletest::addRow<config::common::TipsModule>(62 * 10000 + 180);
        tip->Text = "revenge";
        world.start();
        auto& cache = engine::SpriteFrameCache::getInstance();
        // Five names with two suffixes give ten frames, all cut from one picture: the tests need
        // the names to resolve, not the images to differ.
        for (const char* n : {"ziji", "duiyou", "dijun", "murder", "baoxiang"})
            for (std::string suffix : {".png", "-arrow.png"})
                cache.addSpriteFrame(engine::SpriteFrame::create("battle_view/Media/zero_1.png", engine::Rect(0, 0, 40, 40)),
                                     std::string("Map/xiaoditu-") + n + suffix);
        PlayerInfoManager::Instance().clear();
        me = add(1, 0.f, 0.f);
        links.mainKey = me->getKey();
        // Opened as the battle's HUD opens it, in the HUD's building.
        hud = tresk::testsupport::asOpeningOf("UILayer", [] {
            return ui::neighbours::openWindow<MapIndicatorHUD>(nullptr, [] { return MapIndicatorHUD::create(); });
        });
        ASSERT_NE(hud, nullptr);
        // This reference keeps the HUD valid until TearDown, also when a test adds it to a scene
        // of its own.
        hud->retain();
        // The expected positions come from this size: the centre is (500, 300), and an inset of 20
        // leaves a rectangle from (20, 20) to (980, 580).
        hud->m_rootNode->setContentSize(engine::Size(1000, 600));
    }
    void TearDown() override {
        if (hud != nullptr) {
            hud->deInit();
            hud->release();
        }
        for (auto* v : owned) v->release();
        PlayerInfoManager::Instance().clear();
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        world.stop();
        zeph::xconf::TableConfigs::releaseAllForTesting();
        ControlsTest::TearDown();
    }
    // Creates an entity in the battle and a view that refers to it. The show type is written to
    // both, since no world layer copies it here. The view's extra reference is given back in
    // TearDown through owned, and its name is "P" and the key, which the name label is later
    // compared with.
    Entity* add(int camp, float x, float y, int showType = 1, int kind = battletest::kHeroEntity) {
        Entity::DataForInit d;
        d.configId = kind;
        d.position = b2Vec2(x, y);
        d.level = 1;
        d.camp = camp;
        Entity* e = world.bm->createEntity(d);
        EXPECT_NE(e, nullptr);
        e->setMinimapShowType(showType);
        ViewEntity* v = ViewEntity::create();
        v->retain();
        v->logicEntity = e;
        v->minimapShowType = showType;
        v->playerName = "P" + std::to_string(e->getKey());
        links.views[e->getKey()] = v;
        owned.push_back(v);
        return e;
    }
    ImagePoint* pointOf(const Entity* e) { return hud->findPoint(e->getKey()); }
    ViewEntity* viewOf(const Entity* e) { return links.views.at(e->getKey()); }
    // The indicators' first draw over the battle's entities, the viewer followed.
    void start() { hud->update(0.f); }

    ControlsWorld world;
    MapIndicatorHUD* hud = nullptr;
    // Belongs to the config row of kRowHero and dangles once TearDown releases the tables. Tests
    // write through it, and the next update sees the new rule.
    config::hero::MiniMapConfig* row = nullptr;
    Entity* me = nullptr;
    // Holds one reference for each view, whether from add() or made by a test itself; TearDown
    // releases them after the HUD.
    std::vector<ViewEntity*> owned;
};

TEST_F(MapIndicatorTest, EdgePlacementOnTheInsetRectangle) {
    using V = engine::Vec2;
    // The edge numbers go anticlockwise from the right: 1 right, 2 top, 3 left, 4 bottom, with 0
    // for a point that is on screen and needs no edge.
    struct Case {
        V p;
        V pos;
        int edge;
    } cases[] = {
        {{0, -1000}, {500, 20}, 4},     // straight below
        {{0, 1000}, {500, 580}, 2},     // straight above
        {{100, 50}, {600, 350}, 0},     // on screen: screen coordinates
        {{2000, 0}, {980, 300}, 1},
        {{-2000, 0}, {20, 300}, 3},
        {{2000, 500}, {980, 420}, 1},   // slope 0.25 meets the right side
        {{1000, 1000}, {780, 580}, 2},  // slope 1 is steeper than 560 / 960
        {{1000, -1000}, {780, 20}, 4},
        {{-1000, -1000}, {220, 20}, 4},
    };
    for (const auto& c : cases) {
        // The line from the centre to the point is cut at the inset rectangle, whose half sizes
        // are 480 and 280. For (2000, 500) the slope is 0.25, so the right side is met 480 * 0.25
        // = 120 above the centre, at (980, 420). For (1000, 1000) the top is met first, 280 to the
        // right of the centre, at (780, 580).
        auto at = hud->getPosInMap(V(0, 0), c.p, 20);
        EXPECT_FLOAT_EQ(at.pos.x, c.pos.x) << c.p.x << "," << c.p.y;
        EXPECT_FLOAT_EQ(at.pos.y, c.pos.y) << c.p.x << "," << c.p.y;
        EXPECT_EQ(at.edge, c.edge) << c.p.x << "," << c.p.y;
    }
}

TEST_F(MapIndicatorTest, TeammatesOffScreenShowNameOnTheEdge) {
    Entity* near = add(1, 100.f, 100.f);
    Entity* far = add(1, 2000.f, 0.f);
    Entity* foe = add(2, 2000.f, 0.f);
    start();
    EXPECT_EQ(pointOf(foe), nullptr);  // enemy heroes get no indicator in a played battle
    EXPECT_EQ(pointOf(me)->m_type, -1);  // the viewer's own view is not typed here
    hud->update(0.f);
    EXPECT_FALSE(pointOf(near)->isVisible());  // on screen
    ImagePoint* p = pointOf(far);
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->m_type, 3);
    ASSERT_NE(p->m_pNameLabel, nullptr);
    EXPECT_EQ(p->m_pNameLabel->getString(), "P" + std::to_string(far->getKey()));
    EXPECT_TRUE(p->m_pNameLabel->isVisible());
    EXPECT_FALSE(p->m_pBackImg->isVisible());
    EXPECT_EQ(p->getPosition(), engine::Vec2(980, 300));
    // A full turn points the same way as 0, but the comparison is numeric, so a change that
    // normalises the angle to 0 would fail here.
    EXPECT_FLOAT_EQ(p->m_pArrowImg->getRotation(), 360.f);
    // A dead player has none.
    PlayInfo::DataForInit d;
    d.common.key = far->getKey();
    PlayerInfoManager::Instance().addPlayer(d);
    // The flag is switched on the record the manager holds; d only served to create it.
    PlayerInfoManager::Instance().getPlayInfoByKey(far->getKey())->live = false;
    hud->update(0.f);
    EXPECT_FALSE(p->isVisible());
    // Watching, an enemy hero keeps its (hidden) point.
    links.watching = true;
    hud->update(0.f);
    ASSERT_NE(pointOf(foe), nullptr);
    EXPECT_EQ(pointOf(foe)->m_type, 6);
    EXPECT_TRUE(pointOf(foe)->m_isHidden);
}

TEST_F(MapIndicatorTest, MinimapRowLimitsDistanceAndTheNearestOfAKind) {
    // 64 world units make one metre, so 640 units are 10 m and 704 are 11 m. The limit is
    // inclusive: an entity at exactly MaxDistance is still shown.
    row->MaxDistance = 10;
    row->ShowDistance = true;
    Entity* atLimit = add(1, 640.f, 0.f, 1, kRowHero);  // exactly 10 m
    Entity* beyond = add(1, -704.f, 0.f, 1, kRowHero);  // 11 m
    start();
    hud->update(0.f);
    EXPECT_TRUE(pointOf(atLimit)->isVisible());
    ASSERT_NE(pointOf(atLimit)->m_pDistanceText, nullptr);
    EXPECT_EQ(pointOf(atLimit)->m_pDistanceText->getString(), "10M");
    EXPECT_FALSE(pointOf(beyond)->isVisible());
    row->MaxDistance = 0;  // no limit
    hud->update(0.f);
    EXPECT_TRUE(pointOf(beyond)->isVisible());
    // The camp rule: 0 shows only to other camps.
    row->CampFilter = 0;
    hud->update(0.f);
    EXPECT_FALSE(pointOf(beyond)->isVisible());
}

TEST_F(MapIndicatorTest, NearestOnlyKindShowsTheFirstOfEqualDistances) {
    // Both a and b stand 1000 units from the viewer and c stands 1500 away. Of the equal pair the
    // one added first wins, so the result does not flicker between them from frame to frame.
    row->ClosestOnly = 1;
    auto* mini = SquareMiniMap::create();
    mini->retain();
    hud->setSquareMiniMap(mini);
    Entity* a = add(1, 1000.f, 0.f, 1, kRowHero);
    Entity* b = add(1, -1000.f, 0.f, 1, kRowHero);
    Entity* c = add(1, 0.f, 1500.f, 1, kRowHero);
    // The minimap takes its points first, so that they exist when the HUD's frame marks one of
    // them as the closest.
    mini->update(0.f);
    start();
    hud->update(0.f);
    EXPECT_TRUE(pointOf(a)->isVisible());
    EXPECT_FALSE(pointOf(b)->isVisible());
    EXPECT_FALSE(pointOf(c)->isVisible());
    EXPECT_TRUE(mini->findPoint(a->getKey())->m_isClosest);
    EXPECT_FALSE(mini->findPoint(b->getKey())->m_isClosest);
    // The nearest goes: the next one takes over.
    DestroyEntityEventArgs d;
    d.entityKey = a->getKey();
    // Only the event is fired. The entity and its view both stay, so the point can leave only
    // because the HUD handles the event.
    tresk::testsupport::asSceneStep([&] { events_->EntityDestroy.FireEvent(d, true); });
    EXPECT_EQ(pointOf(a), nullptr);
    hud->update(0.f);
    EXPECT_TRUE(pointOf(b)->isVisible());
    mini->deInit();
    mini->release();
}

TEST_F(MapIndicatorTest, EntityFunctionHidesIndicatorsTeammatesOnlyWhenAsked) {
    Entity* mate = add(1, 2000.f, 0.f);
    Entity* chest = add(1, -2000.f, 0.f, 2);
    start();
    // An entity of show type 2 starts with a hidden indicator, until an entity function shows it.
    EXPECT_TRUE(pointOf(chest)->m_isHidden);
    fireEntityFunc(chest->getKey(), 2, R"({"opt":[{"path":"minimap","ishide":false}]})");
    EXPECT_FALSE(pointOf(chest)->m_isHidden);
    // Without activetofriend the option leaves a teammate's point as it was; the same option with
    // the flag takes effect in the next call.
    fireEntityFunc(mate->getKey(), 2, R"({"opt":[{"path":"minimap","ishide":true}]})");
    EXPECT_FALSE(pointOf(mate)->m_isHidden);
    fireEntityFunc(mate->getKey(), 2, R"({"opt":[{"path":"minimap","ishide":true,"activetofriend":true}]})");
    EXPECT_TRUE(pointOf(mate)->m_isHidden);
    // Payloads of the wrong shape must change nothing: a list at the top level, an opt that is an
    // object, and an ishide that is text instead of a boolean.
    for (const char* bad : {"", "[1]", R"({"opt":{}})", R"({"opt":[{"path":"minimap","ishide":"no"}]})"})
        fireEntityFunc(mate->getKey(), 2, bad);
    EXPECT_TRUE(pointOf(mate)->m_isHidden);
    // These options would show the point again if the id were accepted, so a point that stays
    // hidden shows that the id counts.
    fireEntityFunc(mate->getKey(), 3, R"({"opt":[{"path":"minimap","ishide":false,"activetofriend":true}]})");
    EXPECT_TRUE(pointOf(mate)->m_isHidden);  // another function id
}

TEST_F(MapIndicatorTest, TheScoreLeaderIsMarkedAsDemonKingWhenItsScoreIsHighEnough) {
    battletest::addRow<config::Role::ScoreRewardConfig>(40140)->Score = 500;  // 4 skills: a demon from 500
    // Serves as the owner of the registration and collects the events. The callback refers to this
    // local, so it has to be unregistered before the test ends.
    struct Icons : ILogicEventHandler {
        std::vector<std::pair<int, int>> seen;
    } icons;
    events_->MiniMapIconUpdate.RegisterCallback(engine::doors::key(), &icons, [&icons](const LogicEventArgs& a) {
        const auto& i = static_cast<const Int2Args&>(a);
        icons.seen.emplace_back(i.value1, i.value2);
        return true;
    });
    Entity* foe = add(2, 2000.f, 0.f);
    Entity* mate = add(1, -2000.f, 0.f);
    // The key doubles as the seat index, which gives each record a seat of its own.
    auto record = [](const Entity* e, int score) {
        PlayInfo::DataForInit d;
        d.common.key = e->getKey();
        d.common.seatIndex = e->getKey();
        d.common.heroLevel = 3;
        d.score = score;
        PlayerInfoManager::Instance().addPlayer(d);
    };
    record(me, 100);
    record(foe, 600);
    record(mate, 200);
    EXPECT_EQ(MapIndicatorHUD::scoreLeaderKey(), foe->getKey());
    hud->m_showNum1 = true;
    start();
    hud->update(0.f);
    // A demon of another camp: the demon-king point follows it in red.
    EXPECT_EQ(hud->m_pDemonPoint->m_key, foe->getKey());
    // The types seen in this test: 5 is a demon on the viewer's side, 8 a demon of another camp, 7
    // a leader of another camp below the demon score, and 6 an ordinary enemy as a watcher sees
    // it.
    EXPECT_EQ(hud->m_pDemonPoint->m_type, 8);
    EXPECT_TRUE(viewOf(foe)->demonFlag);
    ASSERT_FALSE(icons.seen.empty());
    // The first value names the kind of mark, 1 for the score leader and 2 for the killer; the
    // second is the key of the entity that carries it.
    EXPECT_EQ(icons.seen.back(), std::make_pair(1, foe->getKey()));
    // The own hero overtakes it: the mark moves, the old holder loses its flag.
    PlayerInfoManager::Instance().setPlayScoreByKey(me->getKey(), 700);
    hud->update(0.f);
    EXPECT_EQ(hud->m_pDemonPoint->m_key, me->getKey());
    EXPECT_EQ(hud->m_pDemonPoint->m_type, 5);
    EXPECT_FALSE(viewOf(foe)->demonFlag);
    EXPECT_TRUE(viewOf(me)->demonFlag);
    // A leader below the demon score is only the leader.
    PlayerInfoManager::Instance().setPlayScoreByKey(me->getKey(), 100);
    PlayerInfoManager::Instance().setPlayScoreByKey(foe->getKey(), 300);
    hud->update(0.f);
    EXPECT_EQ(hud->m_pDemonPoint->m_key, foe->getKey());
    EXPECT_EQ(hud->m_pDemonPoint->m_type, 7);
    EXPECT_FALSE(viewOf(foe)->demonFlag);
    EXPECT_FALSE(viewOf(me)->demonFlag);
    // Watching: the players' own points carry the marks.
    links.watching = true;
    hud->update(0.f);  // a watcher has points for every camp
    PlayerInfoManager::Instance().setPlayScoreByKey(mate->getKey(), 900);
    hud->update(0.f);
    // The mark replaces the point's own type here, while the former leader falls back to the
    // ordinary enemy type 6.
    EXPECT_EQ(pointOf(mate)->m_type, 5);
    EXPECT_TRUE(viewOf(mate)->demonFlag);
    ASSERT_NE(pointOf(foe), nullptr);
    EXPECT_EQ(pointOf(foe)->m_type, 6);
    EXPECT_FALSE(viewOf(foe)->demonFlag);
    EXPECT_EQ(icons.seen.back(), std::make_pair(1, mate->getKey()));
    events_->MiniMapIconUpdate.UnRegisterCallback(engine::doors::key(), &icons);
}

TEST_F(MapIndicatorTest, ColourChangesHideCustomObjectsPerCampOrCreator) {
    row->UsePointFilter = true;
    // Show type 5 gives a point of type 12, the kind whose visibility follows colour changes. The
    // entity in plain has show type 1 and serves as the counterexample.
    Entity* object = add(1, 2000.f, 0.f, 5, kRowHero);
    Entity* plain = add(1, -2000.f, 0.f, 1);
    start();
    ASSERT_NE(pointOf(object), nullptr);
    ASSERT_NE(pointOf(plain), nullptr);
    ASSERT_EQ(pointOf(object)->m_type, 12);
    config::skill::FunctionChangeColor colour;
    colour.Tint = std::make_unique<config::skill::FunctionChangeColor::Color>();
    // The camp travels in colorValue and the creator in key1. All calls share one config object
    // and overwrite its alpha, while ShowToCamp and ShowToOwner keep what the test set last, so
    // the order of the calls matters.
    auto fire = [&](const Entity* target, int camp, int creator, int alpha) {
        colour.Tint->Alpha = alpha;
        HeroChangeColorEventArgs a;
        a.entityKey = target->getKey();
        a.colorValue = camp;
        a.key1 = creator;
        a.config = &colour;
        tresk::testsupport::asSceneStep([&] { events_->HeroChangeColor.FireEvent(a, true); });
    };
    hud->update(0.f);
    EXPECT_TRUE(pointOf(object)->isVisible());
    // Per camp: transparent for camp 1 (twice: listed once), then visible again.
    colour.ShowToCamp = true;
    // Alpha 0 and alpha -1 both count as transparent. The second call would list camp 1 again if
    // duplicates were not refused, and the single 255 further down could then leave one entry
    // behind.
    fire(object, 1, -1, 0);
    fire(object, 1, -1, -1);
    // m_hideMode says which list applies: 2 for camps, 1 for creators, 0 when no colour change has
    // touched the point.
    EXPECT_EQ(pointOf(object)->m_hideMode, 2);
    EXPECT_EQ(pointOf(object)->m_hideCamps, std::vector<int32_t>{1});
    hud->update(0.f);
    EXPECT_FALSE(pointOf(object)->isVisible());
    fire(object, 1, -1, 255);
    EXPECT_TRUE(pointOf(object)->m_hideCamps.empty());
    hud->update(0.f);
    EXPECT_TRUE(pointOf(object)->isVisible());
    // Per creator: the own hero made it transparent, so the own hero no longer sees it.
    colour.ShowToCamp = false;
    colour.ShowToOwner = true;
    fire(object, 1, me->getKey(), 0);
    EXPECT_EQ(pointOf(object)->m_hideMode, 1);
    EXPECT_EQ(pointOf(object)->m_hideKeys, std::vector<int32_t>{me->getKey()});
    hud->update(0.f);
    EXPECT_FALSE(pointOf(object)->isVisible());
    // Points of other kinds, unknown keys and a missing row are left alone.
    fire(plain, 1, me->getKey(), 0);
    EXPECT_EQ(pointOf(plain)->m_hideMode, 0);
    // The two events fail for one reason each: first a known entity without a config row, then a
    // valid row with a key that has no point.
    HeroChangeColorEventArgs none;
    none.entityKey = object->getKey();
    tresk::testsupport::asSceneStep([&] { events_->HeroChangeColor.FireEvent(none, true); });
    none.entityKey = 9999;
    none.config = &colour;
    tresk::testsupport::asSceneStep([&] { events_->HeroChangeColor.FireEvent(none, true); });
    EXPECT_EQ(pointOf(object)->m_hideKeys, std::vector<int32_t>{me->getKey()});
}

TEST_F(MapIndicatorTest, KillerMarkedAndClearedByRevenge) {
    hud->m_showKiller = true;
    Entity* foe = add(2, 2000.f, 0.f);
    start();
    std::vector<std::pair<int, int>> icons;
    struct Listener : ILogicEventHandler {} listener;
    events_->MiniMapIconUpdate.RegisterCallback(engine::doors::key(), &listener, [&](const LogicEventArgs& a) {
        const auto& i = static_cast<const Int2Args&>(a);
        icons.push_back({i.value1, i.value2});
        return true;
    });
    // The arguments are who killed, who was killed, and whether the kill was a revenge.
    auto foeChange = [&](int killer, int killed, int revenge) {
        Int3Args a;
        a.value1 = killer;
        a.value2 = killed;
        a.value3 = revenge;
        tresk::testsupport::asSceneStep([&] { events_->FoeChange.FireEvent(a, true); });
    };
    // The foe kills the viewer's hero, so the foe becomes the killer to be marked.
    foeChange(foe->getKey(), me->getKey(), 0);
    EXPECT_EQ(hud->m_pKillerPoint->m_key, foe->getKey());
    EXPECT_TRUE(viewOf(foe)->killerFlag);
    hud->update(0.f);
    EXPECT_TRUE(hud->m_pKillerPoint->isVisible());
    EXPECT_EQ(hud->m_pKillerPoint->getPosition(), engine::Vec2(980 - 0, 300));
    // The viewer's hero kills the marked foe with the revenge flag set, which clears the mark; key
    // -1 means that nobody holds it.
    foeChange(me->getKey(), foe->getKey(), 1);
    EXPECT_EQ(hud->m_pKillerPoint->m_key, -1);
    EXPECT_FALSE(viewOf(foe)->killerFlag);
    // The revenge reports the cleared mark twice, so two kills leave three entries. A listener has
    // to accept a repeated -1.
    EXPECT_EQ(icons, (std::vector<std::pair<int, int>>{{2, foe->getKey()}, {2, -1}, {2, -1}}));
    foeChange(me->getKey(), me->getKey(), 0);  // a hero killing itself changes nothing
    EXPECT_EQ(icons.size(), 3u);
    events_->MiniMapIconUpdate.UnRegisterCallback(engine::doors::key(), &listener);
}

TEST_F(MapIndicatorTest, TreasureIsAnnouncedThenHandsOverToItsIndicator) {
    // Replaces the fixture's links so that the treasure animation can be counted. It is a separate
    // object with its own copies of mainKey and views, not a view onto the fixture's.
    struct Links : LinksDouble {
        int anims = 0;
        void playTreasureAnim() override { ++anims; }
    } withHud;
    withHud.mainKey = links.mainKey;
    withHud.views = links.views;
    Controls::swap(&withHud);
    start();
    Entity* chest = add(1, 0.f, 2000.f, 3, kTreasure);
    // add() publishes the chest's view in the fixture's links only, so the map is copied again
    // before the HUD is told of the chest.
    withHud.views = links.views;
    ASSERT_TRUE(hud->onCreateEntity(chest));
    EXPECT_EQ(withHud.anims, 1);
    ASSERT_NE(hud->m_pTreasurePoint, nullptr);
    EXPECT_EQ(hud->m_pTreasurePoint->m_type, 11);
    EXPECT_EQ(hud->m_pTreasurePoint->getPosition(), engine::Vec2(500, 300));
    // The announcement stands in the middle of the screen, and the chest's own indicator waits
    // hidden so that the treasure is not shown twice.
    EXPECT_TRUE(pointOf(chest)->m_isHidden);
    auto* scene = engine::Scene::create();  // actions run on running nodes
    tresk::testsupport::asLaunchOf(scene, [&] { engine::Director::getInstance().runWithScene(scene); });
    engine::Director::getInstance().mainLoop(0.f);
    scene->addChild(hud);
    tresk::testsupport::asSceneStep([&] { hud->showTreasurePoint(); });
    EXPECT_TRUE(hud->m_pTreasurePoint->isVisible());
    auto& actions = engine::Director::getInstance().getActionManager();
    // 40 steps of 1/30 s run about 1.33 s of actions, long enough for the announcement to finish,
    // drop its point and show the chest's indicator.
    for (int i = 0; i < 40; ++i) actions.update(1.f / 30.f);
    EXPECT_EQ(hud->m_pTreasurePoint, nullptr);
    EXPECT_FALSE(pointOf(chest)->m_isHidden);
    // While catching up on missed frames there is no announcement.
    struct Catching : Links {
        bool isCatchingUp() const override { return true; }
    } catching;
    catching.mainKey = links.mainKey;
    Controls::swap(&catching);
    Entity* second = add(1, 0.f, 2000.f, 3, kTreasure);
    hud->onCreateEntity(second);
    EXPECT_EQ(hud->m_pTreasurePoint, nullptr);
    // Controls still points at the local catching, so the fixture's links have to be back in place
    // before the locals are destroyed and TearDown runs.
    Controls::swap(&links);
}

TEST_F(MapIndicatorTest, APointWhoseEntityIsGoneLeavesWithItsNearestEntry) {
    row->ClosestOnly = 1;
    Entity* a = add(1, 1000.f, 0.f, 1, kRowHero);
    Entity* b = add(1, -1500.f, 0.f, 1, kRowHero);
    start();
    hud->update(0.f);
    ASSERT_TRUE(pointOf(a)->isVisible());
    EXPECT_FALSE(pointOf(b)->isVisible());
    // The battle lets the entity go before the indicators hear of it.
    const int key = a->getKey();
    // With its handler gone the HUD does not hear of the destruction, so removeHeroPoint has to
    // find the kind's group with neither entity nor view to ask.
    events_->EntityDestroy.UnRegisterCallback(engine::doors::key(), hud);
    world.bm->destroyEntity(key);
    ASSERT_EQ(world.bm->findEntityByKey(key), nullptr);
    links.views.erase(key);
    hud->removeHeroPoint(key);
    EXPECT_EQ(hud->findPoint(key), nullptr);
    // The next frame walks the kind's group without the freed point: the other takes over.
    hud->update(0.f);
    EXPECT_TRUE(pointOf(b)->isVisible());
    // A second frame goes over the group once more, after the nearest has changed hands.
    hud->update(0.f);
}

TEST_F(MapIndicatorTest, ATreasuresViewTakesItsShowTypeFromTheModel) {
    ModelEntityLook model;
    ViewEntityLook::swap(&model);
    // add() writes the show type into its own view by hand, which would prove nothing here. That
    // view is replaced in links.views by one that createItemWithLogicHero fills from the entity.
    Entity* chest = add(1, 0.f, 2000.f, 3, kTreasure);
    // A view built as the world layer builds it, reading the model's look.
    ViewEntity* v = ViewEntity::create();
    v->retain();
    owned.push_back(v);
    v->createItemWithLogicHero(chest, true, nullptr);
    EXPECT_EQ(v->minimapShowType, 3);
    links.views[chest->getKey()] = v;
    start();
    ASSERT_NE(pointOf(chest), nullptr);
    EXPECT_EQ(pointOf(chest)->m_type, 11);
    // The look is a local object, so the global hook must let go of it before the test returns.
    ViewEntityLook::install(nullptr);
}

}  // namespace
}  // namespace controlstest
