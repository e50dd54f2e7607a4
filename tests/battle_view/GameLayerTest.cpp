/*
 * Drives the battle's view layer with the events the model fires and with direct calls, then
 * checks its views, nodes and camera. The main fixture builds a layer with a ground map, gives it
 * doubles for its links and for the entity look, and fires events inside the scene's step. A
 * create event makes a view; a destroy event pools it, leaves it in place or drops it. The
 * settings tests work on process-wide globals and shared file paths, so their fixture restores
 * both, while the beach pattern tests call a plain function.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <fstream>
#include <unistd.h>

#include "mapinfo/GroundMapHeader.h"
#include "testkit/AppWays.h"
#include "battle/model/CBattleSceneManager.h"
#include "battle/model/CCustomObject.h"
#include "battle/model/CMist.h"
#include "battle/model/CMushroom.h"
#include "battle/ui/BloodBar.h"
#include "battle/ui/UILayer.h"
#include "battle/view/GameLayer.h"
#include "battle/view/ViewMist.h"
#include "battle/view/ViewSources.h"
#include "config/Role/RewardRecords.h"
#include "config/skill/FunctionRecords.h"
#include "battle/view/HeroShadow.h"
#include "battle/view/LayerNode.h"
#include "engine/media/Sprite.h"
#include "engine/media/TiledMap.h"
#include "engine/Actions.h"
#include "engine/media/Armature.h"
#include "engine/media/DrawNode.h"
#include "tests/battle_view/ViewFixture.h"

namespace {

using namespace viewtest;

// Answers the layer's questions from plain fields and records its requests. A test sets who is
// owned, watched or in the camp before it fires an event, then reads switched and resets.
struct LinksDouble : GameLayerLinks {
    int own = -1;
    std::vector<int> camp;
    std::vector<int> switched;
    int resets = 0;
    void resetInitSelf() override { ++resets; }
    void changePlayerView(int key) override { switched.push_back(key); }
    int ownHeroKey() const override { return own; }
    std::vector<int> ownCampHeroKeys() const override { return camp; }
    bool watching = false, spectating = false;
    int spectated = -1;
    bool isWatching() const override { return watching; }
    bool isSpectating() const override { return spectating; }
    int spectatedHeroKey() const override { return spectated; }
    int maxSkills = 0;
    int maxSkillNum() const override { return maxSkills; }
};

// A destroyed entity's view is removed unless its key is in keepKeys, so with the set empty every
// view goes.
struct KeepLook : viewtest::LookDouble {
    std::set<int> keepKeys;
    bool removesView(const Entity& e) const override { return keepKeys.count(e.getKey()) == 0; }
};

// Notes each minimap point as text, "point 12" for key 12, so that a test can compare what was
// added last.
struct HudDouble : UILayer {
    std::vector<std::string> calls;
    void addMiniMapPoint(const Entity* e) override { calls.push_back("point " + std::to_string(e->getKey())); }
};

class GameLayerTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        // From here on the layer asks keep for looks. The table is copied once, so a test has to
        // change keep.byKey; a later change to look.byKey would not reach the layer.
        ViewEntityLook::swap(&keep);
        keep.byKey = look.byKey;
        layer = GameLayer::create();
        ASSERT_NE(layer, nullptr);
        layer->setLinks(&links);
        world->addChild(layer);
        ASSERT_TRUE(layer->initBackground("../battle/ground.tmx", engine::Size(2560, 2560)));
        // The common nodes become children of the tiled map, so the background has to be loaded
        // first.
        layer->initMap_Common();
    }
    void TearDown() override {
        // Comes before the base fixture is torn down, since the layer is still subscribed to that
        // fixture's events. Some tests have already called deInit themselves, so a second call has
        // to do no harm.
        layer->deInit();
        layer->removeFromParent();
        ViewTest::TearDown();
    }
    // The model's entity events come in the battle scene's step, as its frames run them.
    void create(Entity* e) {
        CreateEntityEventArgs a;
        a.entity = e;
        // The handlers have run when this returns, which is why tests look up the view on the next
        // line.
        tresk::testsupport::asSceneStep([&] { events_->EntityCreate.FireEvent(a, true); });
    }
    // Takes a key and no entity: the layer has to find the view through its own registry.
    void destroy(int key) {
        DestroyEntityEventArgs a;
        a.entityKey = key;
        tresk::testsupport::asSceneStep([&] { events_->EntityDestroy.FireEvent(a, true); });
    }
    // The scene names its own hero in its step too (the preload, the seat's report).
    void setMainHero(int key) {
        tresk::testsupport::asSceneStep([&] { layer->setMainHeroKey(key); });
    }
    // Leaves the registry's iteration order as it is, because a test checks that very order.
    std::vector<int> keys() const {
        std::vector<int> out;
        for (auto& [k, v] : layer->registry()) out.push_back(k);
        return out;
    }

    KeepLook keep;
    LinksDouble links;
    GameLayer* layer = nullptr;
};

// ---- settings ----

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder per test and process: ctest runs the cases of this suite side by side.
        dir = std::filesystem::path(::testing::TempDir()) /
              ("gamelayer_settings_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
               "_" + std::to_string(::getpid()));
        // A former run with the same process id may have left its folder, and an old file there
        // would count as a present setting.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "temp");
        auto& fu = engine::FileUtils::getInstance();
        // The file utilities are shared by the process, so the old root and paths are saved before
        // they are pointed at the test folder.
        savedRoot = fu.getResourceRoot();
        savedPaths = fu.getSearchPaths();
        fu.setResourceRoot(dir.string());
        fu.setSearchPaths({dir.string()});
        // The sink captures this fixture, so TearDown has to put the former one back before the
        // fixture is destroyed.
        prev = engine::setLogSink([this](const std::string& l) { lines.push_back(l); });
        resetSettings();
    }
    // The settings are the process's: the next test in it (a view's hurt skew) reads them.
    static void resetSettings() {
        // MissingKeysAndFilesKeepInitialValues expects these same numbers, so a change here has to
        // be made there as well.
        g_fHitEffectTime1 = 0.f;
        g_fHitEffectTime2 = 0.15f;
        g_stHitEffectColor = engine::Color4B(255, 255, 255, 255);
        g_fHitEffectSkew = 20.f;
        g_fHitEffectScale = 0.4f;
        g_fJumpGravity = -2000.f;
        g_bIsShadowEntity = false;
        g_fPosFixDis = 200.f;
    }
    void TearDown() override {
        resetSettings();
        engine::setLogSink(prev);
        auto& fu = engine::FileUtils::getInstance();
        fu.setResourceRoot(savedRoot);
        fu.setSearchPaths(savedPaths);
        // The folder goes last, once the search paths no longer lead to it.
        std::filesystem::remove_all(dir);
    }
    // Binary mode keeps a line break exactly as given, which the "true\n" case depends on. The
    // temporary stream closes at the end of the statement, so the file is complete before the
    // settings are loaded. The folder in name must already exist.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name, std::ios::binary) << text; }

    std::filesystem::path dir;
    std::string savedRoot;
    std::vector<std::string> savedPaths;
    engine::LogSink prev;
    std::vector<std::string> lines;
};

TEST_F(SettingsTest, CompleteFileSetsEveryValue) {
    write("temp/HitEffect.xml",
          "<plist><dict><key>Time1</key><real>0.1</real><key>Time2</key><real>0.3</real>"
          "<key>Color</key><dict><key>R</key><integer>200</integer><key>G</key><integer>10</integer>"
          "<key>B</key><integer>20</integer><key>A</key><integer>128</integer></dict>"
          "<key>Transform</key><dict><key>X</key><real>12</real><key>Y</key><real>0.5</real></dict>"
          "<key>Gravity</key><integer>-1500</integer></dict></plist>");
    write("temp/ShadowIsEntity.txt", "true");
    // The leading number counts and the rest is dropped, so this reads as 350.
    write("temp/PosFixDis.txt", "350abc");
    GameLayer::loadSettings();
    EXPECT_FLOAT_EQ(g_fHitEffectTime1, 0.1f);
    EXPECT_FLOAT_EQ(g_fHitEffectTime2, 0.3f);
    EXPECT_EQ(g_stHitEffectColor, engine::Color4B(200, 10, 20, 128));
    // X of the Transform entry sets the skew and Y the scale.
    EXPECT_FLOAT_EQ(g_fHitEffectSkew, 12.f);
    EXPECT_FLOAT_EQ(g_fHitEffectScale, 0.5f);
    EXPECT_FLOAT_EQ(g_fJumpGravity, -1500.f);
    EXPECT_TRUE(g_bIsShadowEntity);
    EXPECT_FLOAT_EQ(g_fPosFixDis, 350.f);
}

TEST_F(SettingsTest, MissingKeysAndFilesKeepInitialValues) {
    write("temp/HitEffect.xml", "<plist><dict><key>Time1</key><real>0.2</real>"
                                "<key>Color</key><dict><key>R</key><integer>9</integer></dict></dict></plist>");
    write("temp/ShadowIsEntity.txt", "true\n");
    GameLayer::loadSettings();
    EXPECT_FLOAT_EQ(g_fHitEffectTime1, 0.2f);
    EXPECT_FLOAT_EQ(g_fHitEffectTime2, 0.15f);
    // Colour channels are taken one at a time: the file gives R alone, so 9 joins the three
    // initial 255s.
    EXPECT_EQ(g_stHitEffectColor, engine::Color4B(9, 255, 255, 255));
    EXPECT_FLOAT_EQ(g_fHitEffectSkew, 20.f);
    EXPECT_FLOAT_EQ(g_fHitEffectScale, 0.4f);
    EXPECT_FLOAT_EQ(g_fJumpGravity, -2000.f);
    EXPECT_FALSE(g_bIsShadowEntity);  // a trailing line break is not "true"
    EXPECT_FLOAT_EQ(g_fPosFixDis, 200.f);
    bool noted = false;
    for (auto& l : lines) noted |= l.find("PosFixDis.txt missing") != std::string::npos;
    EXPECT_TRUE(noted);

    // Loading does not reset anything first: with the file gone, Time1 keeps the 0.2 of the load
    // before and does not return to 0.
    std::filesystem::remove(dir / "temp/HitEffect.xml");
    GameLayer::loadSettings();
    EXPECT_FLOAT_EQ(g_fHitEffectTime1, 0.2f);
}

// ---- beach ----

TEST(BeachPatternTest, ExampleRectangleGolden) {
    // The box from 10 to 30 with a margin of 6 gives a margin line from 4 to 36. Outer pieces sit
    // 6 tiles beyond it, at -2 and 42, and inner ones 2 tiles beyond it, at 2 and 38.
    const auto p = beachPattern(10, 10, 30, 30, 6);
    // Corners, left then right (mirrored).
    const std::vector<BeachPiece> corners = {
        {1, -2, 42}, {4, 2, 38}, {8, 2, 2}, {10, -2, -2},
        {1, 42, 42, -2.02f}, {4, 38, 38, -2.02f}, {8, 38, 2, -2.02f}, {10, 42, -2, -2.02f}};
    // The range below takes eight pieces, so a shorter list has to end the test here.
    ASSERT_GE(p.size(), 8u);
    EXPECT_EQ(std::vector<BeachPiece>(p.begin(), p.begin() + 8), corners);
    // Top and bottom: j 0..9, outer at x = 2, 6, ..., 38, inner for j 1..8 at 6..34.
    std::vector<BeachPiece> top;
    for (int j = 0; j <= 9; ++j) {
        // Pieces are 4 tiles apart: j = 0 gives 4 - 2 = 2 and j = 9 gives 4 + 34 = 38. The order
        // of the pushes matters, since the lists are compared piece by piece.
        const float x = 4.f + (j - 0.5f) * 4.f;
        top.push_back({2, x, 42});
        top.push_back({11, x, -2});
        if (j >= 1 && j <= 8) {
            top.push_back({5, x, 38});
            top.push_back({9, x, 2});
        }
    }
    EXPECT_EQ(std::vector<BeachPiece>(p.begin() + 8, p.begin() + 8 + static_cast<long>(top.size())), top);
    EXPECT_FLOAT_EQ(top.front().x, 2.f);
    EXPECT_FLOAT_EQ(top[top.size() - 2].x, 38.f);
    // Left and right mirror the same count.
    const size_t sides = p.size() - 8 - top.size();
    // Ten outer and eight inner pieces on each of two edges make 36; the box is square, so the
    // sides add 36 more and the whole pattern has 80.
    EXPECT_EQ(sides, top.size());
    const BeachPiece& firstSide = p[8 + top.size()];
    // Side pieces come in pairs at one height, the left one first and then its mirror image on the
    // right.
    EXPECT_EQ(firstSide, (BeachPiece{3, -2, 2}));
    EXPECT_EQ(p[8 + top.size() + 1], (BeachPiece{3, 42, 2, -2.02f}));
}

TEST(BeachPatternTest, ShortAndDegenerateSides) {
    struct Case {
        float r;  // with l = 0, m = 0: n = r
        size_t topPieces;
    };
    // n from -7 to -4 has q = -1: one outer piece per edge (j = 0), no inner piece.
    for (Case c : {Case{-7, 2}, Case{-4, 2}, Case{-8, 0}, Case{-20, 0}, Case{0, 4}}) {
        // The counts fit j running from 0 to q + 1, with q = n / 4 cut toward zero. For n = 0, q
        // is 0 and each edge has two outer pieces, 4 in all; for n = -8, q is -2 and there are
        // none.
        const auto p = beachPattern(0, 0, c.r, 100, 0);
        size_t n = 0;
        // These frame numbers belong to the top and bottom edges. The sides are 100 tiles long
        // here, so a number shared with them would push the count far past the expected one.
        for (const auto& b : p) n += (b.frame == 2 || b.frame == 11 || b.frame == 5 || b.frame == 9);
        EXPECT_EQ(n, c.topPieces) << "r " << c.r;
    }
}

TEST_F(GameLayerTest, BeachMarginsIslandAndMinimapRectangle) {
    EXPECT_FALSE(layer->squareMapBounds().has_value());  // no map laid out yet
    struct Case {
        int kind, type, prepare;
        int margin;
        bool island;
    };
    // A margin of 6 needs kind 0 together with type 1; kinds 2 and 3 and type 7 get none. A
    // prepare value above 0 adds the island, whatever the margin.
    for (Case c : {Case{0, 1, 0, 6, false}, Case{2, 1, 0, 0, false}, Case{3, 1, 5, 0, true}, Case{0, 7, 0, 0, false},
                   Case{0, 1, 30, 6, true}}) {
        // Every case starts without pieces or an island, so the counts below come from this one
        // call.
        layer->beachSprites.clear();
        layer->readyIslandBatch = nullptr;
        BeachInputs in{"Media/sheet.plist", "beach_", 10, 10, 30, 30, c.prepare, c.kind, c.type};
        layer->GenerateBeach(in);
        EXPECT_EQ(layer->readyIslandBatch != nullptr, c.island);
        const int m = c.margin;
        // Bounds are in map units of 64 to a tile: with a margin of 6 they run from 4 * 64 = 256
        // to 36 * 64 = 2304.
        const float low = (10.f - m) * 64.f, high = (30.f + m) * 64.f;
        EXPECT_EQ(layer->squareMapBounds(), (std::array<float, 4>{low, low, high, high}));
        // The last pieces are the main border: its first corner sits 6 tiles out from the margin line.
        const auto pattern = beachPattern(10, 10, 30, 30, m);
        // Pieces of an island, when there is one, stand before the border in the list, so the
        // index is counted back from the end.
        const size_t first = layer->beachSprites.size() - pattern.size();
        EXPECT_FLOAT_EQ(layer->beachSprites[first]->getPosition().x, (10.f - m - 6) * 64.f);
        EXPECT_FLOAT_EQ(layer->beachSprites[first]->getScaleX(), 2.02f);
        // Runs in the cases without an island too, where it has to leave the border's pieces
        // alone.
        layer->removeReadyIsland();
        EXPECT_EQ(layer->readyIslandBatch, nullptr);
        EXPECT_EQ(layer->beachSprites.size(), pattern.size());
    }
}

// ---- map ----

TEST_F(GameLayerTest, MapSizeMatchesHeaderAndCommonNodesInOrder) {
    const auto header = ReadGroundMapSize("../battle/ground.tmx");
    ASSERT_TRUE(header);
    const engine::Size s = layer->tiledMap->getContentSize();
    EXPECT_EQ(int(s.width), header->width);
    EXPECT_EQ(int(s.height), header->height);
    // The note appears when the size passed in differs from the map's; SetUp passed 2560x2560,
    // which matches.
    EXPECT_FALSE(logged("the battle uses"));

    GameLayer* other = GameLayer::create();
    other->initBackground("../battle/ground.tmx", engine::Size(100, 100));
    EXPECT_TRUE(logged("the battle uses 100x100"));
    // TearDown knows nothing of this second layer, so it has to be shut down here.
    other->deInit();

    // Siblings are drawn in this order, so the shadows lie under the entity layers and the bars
    // above them.
    std::vector<engine::Node*> expect = {layer->shadowBatch, layer->heroShadow, layer->mushroomBatch};
    for (auto* l : layer->layerNodes) expect.push_back(l);
    expect.push_back(layer->mushroomLayer);
    expect.push_back(layer->maskSprite);
    expect.push_back(layer->barBatchNode);
    expect.push_back(layer->barLineLayer);
    expect.push_back(layer->battleBatch);
    const auto& kids = layer->tiledMap->getChildren();
    // The map brings children of its own, which stand first, so the comparison takes a tail as
    // long as the expected list.
    std::vector<engine::Node*> common(kids.end() - static_cast<long>(expect.size()), kids.end());
    EXPECT_EQ(common, expect);
    EXPECT_FALSE(layer->mushroomLayer->isDrawEnabled());
    EXPECT_FALSE(layer->maskSprite->isVisible());
}

// ---- registry, pool and leftovers ----

TEST_F(GameLayerTest, RegistryInsertionOrderAndLookup) {
    Entity* a = item(kRockRes);
    Entity* b = item(kRockRes);
    Entity* c = item(kRockRes);
    create(c);
    create(a);
    create(b);
    // The events came as c, a, b, yet the registry lists a, b, c: the order is that in which the
    // entities were made, not that of their events.
    EXPECT_EQ(keys(), (std::vector<int>{a->getKey(), b->getKey(), c->getKey()}));
    for (Entity* e : {a, b, c}) EXPECT_EQ(layer->getViewEntityByKey(e->getKey())->logicEntity, e);
    EXPECT_EQ(layer->getViewEntityByKey(-5), nullptr);
    EXPECT_EQ(layer->getViewEntityByKey(c->getKey() + 100), nullptr);
}

TEST_F(GameLayerTest, PooledViewIsReusedAndOutOfTheTree) {
    Entity* a = item(kRockRes);
    create(a);
    ViewEntity* v = layer->getViewEntityByKey(a->getKey());
    ASSERT_NE(v, nullptr);
    destroy(a->getKey());
    EXPECT_EQ(layer->getViewEntityByKey(a->getKey()), nullptr);
    EXPECT_EQ(v->getParent(), nullptr);
    // The pool is filed by config id. Both rocks share one, which is why b takes over the very
    // view that a left.
    ASSERT_EQ(layer->viewPool[a->getConfigId()].size(), 1u);
    Entity* b = item(kRockRes);
    create(b);
    EXPECT_EQ(layer->getViewEntityByKey(b->getKey()), v);
    EXPECT_NE(v->getParent(), nullptr);
    // A reused view has to leave the pool, or a third rock would be given the view that b is
    // using.
    EXPECT_TRUE(layer->viewPool[a->getConfigId()].empty());
}

TEST_F(GameLayerTest, LeftoverViewStaysInPlace) {
    Entity* a = item(kRockRes, 500, 600);
    // The look is asked when the entity is destroyed, so the key has to be in the set before that.
    keep.keepKeys.insert(a->getKey());
    create(a);
    ViewEntity* v = layer->getViewEntityByKey(a->getKey());
    const engine::Vec2 before = v->getPosition();
    destroy(a->getKey());
    EXPECT_EQ(layer->getViewEntityByKey(a->getKey()), nullptr);
    ASSERT_EQ(layer->leftoverViews.size(), 1u);
    EXPECT_EQ(layer->leftoverViews[0], v);
    EXPECT_NE(v->getParent(), nullptr);
    EXPECT_TRUE(v->isVisible());
    // The view outlives its entity, so the link is cleared and the update below has nothing stale
    // to read.
    EXPECT_EQ(v->logicEntity, nullptr);
    layer->update(1.f / 30.f);
    EXPECT_EQ(v->getPosition(), before);
}

// ---- reactions ----

// The hero's score ring fills between its level's score row and the next; a level whose row id
// lies past an int has no rows and shows full.
TEST_F(GameLayerTest, ScoreRingFindsItsLevelRowsWideAndIsFullWithoutThem) {
    links.maxSkills = 5;
    // Level 1 finds its row at 1 * 10000 + 140 and the next level's at 20140. A score of 200 lies
    // halfway between 100 and 300, so the ring shows 50.
    battletest::addRow<config::Role::ScoreRewardConfig>(10140)->Score = 100;
    battletest::addRow<config::Role::ScoreRewardConfig>(20140)->Score = 300;
    Entity* h = hero(kKnightRes);
    create(h);
    ViewEntity* v = layer->getViewEntityByKey(h->getKey());
    ASSERT_NE(v, nullptr);
    ASSERT_NE(v->bloodBar, nullptr);
    ASSERT_NE(v->bloodBar->getExpRing(), nullptr);
    struct Case {
        int level;
        float percent;
    };
    // 1 - 2^28: times 10,000 it wraps in 32 bits onto level 1's row.
    for (const Case c : {Case{1, 50.f}, Case{1 - (1 << 28), 100.f}, Case{INT32_MAX, 100.f}}) {
        // 10,000 * 2^28 equals 625 * 2^32, so an id held in 32 bits would come out as 10140 and
        // the ring would show 50 in place of 100.
        HeroScoreChangeEventArgs a;
        a.entityKey = h->getKey();
        a.level = c.level;
        a.score = 200;
        a.change = 0;
        tresk::testsupport::asSceneStep([&] { events_->HeroScoreChange.FireEvent(a, true); });
        EXPECT_FLOAT_EQ(v->bloodBar->getExpRing()->getPercentage(), c.percent) << c.level;
    }
}

TEST_F(GameLayerTest, HeroCreationWiresBarShadowAndMinimap) {
    HudDouble hud;
    layer->setUILayer(&hud);
    Entity* h = hero(kKnightRes);
    // The flag has to be set before the create event, because the shadow is made along with the
    // view.
    keep.byKey[h->getKey()].shadow = true;
    create(h);
    ViewEntity* v = layer->getViewEntityByKey(h->getKey());
    ASSERT_NE(v, nullptr);
    ASSERT_NE(v->bloodBar, nullptr);
    EXPECT_EQ(v->bloodBar->getParent(), layer->barBatchNode);
    ASSERT_NE(v->getShadow(), nullptr);
    EXPECT_EQ(v->getShadow()->getParent(), layer->shadowBatch);
    EXPECT_EQ(hud.calls.back(), "point " + std::to_string(h->getKey()));
    destroy(h->getKey());
    EXPECT_EQ(v->bloodBar, nullptr);
    EXPECT_EQ(layer->getViewEntityByKey(h->getKey()), nullptr);
    EXPECT_TRUE(layer->viewPool.empty());  // heroes are never pooled
    // The double is local to this test, and TearDown still works on the layer afterwards, so the
    // layer has to let go of it here.
    layer->setUILayer(nullptr);
}

TEST(ContinueKillSoundTest, Rows) {
    // A count of 1 has a row of its own outside the formula, which would give 280081. From 10 on
    // the row stays at 370081, and -1 has another row of its own.
    EXPECT_EQ(continueKillSound(1), 430081);
    EXPECT_EQ(continueKillSound(5), 5 * 10000 + 270081);
    EXPECT_EQ(continueKillSound(9), 9 * 10000 + 270081);
    EXPECT_EQ(continueKillSound(10), 370081);
    EXPECT_EQ(continueKillSound(12), 370081);
    EXPECT_EQ(continueKillSound(-1), 440081);
}

TEST_F(GameLayerTest, ContinueKillFiresTheSoundForAViewOnly) {
    struct Rec : ILogicEventHandler {
        std::vector<int> rows;
    } rec;
    // The sound's row number travels in value2, so that is the field worth keeping.
    events_->PlaySound.RegisterCallback(&rec, [&](const LogicEventArgs& a) {
        rec.rows.push_back(static_cast<const PlaySoundEventArgs&>(a).value2);
        return true;
    });
    Entity* h = hero(kKnightRes);
    create(h);
    for (int c : {1, 5, 12, -1}) {
        ContinuekillEventArgs a;
        a.killerKey = h->getKey();
        a.killCount = c;
        tresk::testsupport::asSceneStep([&] { events_->ContinueKill.FireEvent(a, true); });
    }
    // No view has the key 999, so this event must add no fifth entry to the list.
    ContinuekillEventArgs none;
    none.killerKey = 999;
    none.killCount = 1;
    tresk::testsupport::asSceneStep([&] { events_->ContinueKill.FireEvent(none, true); });
    EXPECT_EQ(rec.rows, (std::vector<int>{430081, 320081, 370081, 440081}));
}

TEST_F(GameLayerTest, ColourDeferredUntilMainHeroThenAppliedOrDropped) {
    Entity* h1 = hero(kKnightRes);
    Entity* h2 = hero(kKnightRes);
    create(h1);
    create(h2);
    // An effect shown to its owner cannot be judged until the layer knows whose screen this is, so
    // the event has to wait. The event points at this local row, which lives until both rounds are
    // over.
    config::skill::FunctionChangeColor row;
    row.Hold = -1;
    row.ShowToOwner = true;
    row.FadeIn = 3;
    HeroChangeColorEventArgs a;
    a.entityKey = h1->getKey();
    a.key1 = -1;
    a.config = &row;
    tresk::testsupport::asSceneStep([&] { events_->HeroChangeColor.FireEvent(a, true); });
    ASSERT_EQ(layer->deferredColorEvents.size(), 1u);
    EXPECT_FALSE(layer->getViewEntityByKey(h1->getKey())->colorEffectActive);
    setMainHero(h2->getKey());  // neither target nor summoner: dropped
    EXPECT_TRUE(layer->deferredColorEvents.empty());
    EXPECT_FALSE(layer->getViewEntityByKey(h1->getKey())->colorEffectActive);

    // Again, before a main hero, and the target becomes it.
    layer->selfView = nullptr;
    // Clearing selfView is enough to make the layer defer again, though mainHeroKey still holds
    // h2's key.
    tresk::testsupport::asSceneStep([&] { events_->HeroChangeColor.FireEvent(a, true); });
    setMainHero(h1->getKey());
    EXPECT_TRUE(layer->getViewEntityByKey(h1->getKey())->colorEffectActive);
}

TEST_F(GameLayerTest, EntityFunctionTwentyCyclesOwnCamp) {
    links.own = 8;
    // Switching goes through this list in its own order and wraps round: from 8, the last, to 11,
    // then from 11 to 3. With IsSelf true it goes straight to own, which is 8.
    links.camp = {11, 3, 8};
    layer->mainHeroKey = 8;
    EntityFunctionEventArgs a;
    a.entityKey = 8;
    a.eventId = 20;
    a.param = R"({"opt":[{"IsSelf":false}]})";
    tresk::testsupport::asSceneStep([&] { events_->EntityFunctionView.FireEvent(a, true); });
    // The double records a switch without carrying it out, so the test moves the main hero itself.
    layer->mainHeroKey = 11;
    tresk::testsupport::asSceneStep([&] { events_->EntityFunctionView.FireEvent(a, true); });
    a.param = R"({"opt":[{"IsSelf":true}]})";
    tresk::testsupport::asSceneStep([&] { events_->EntityFunctionView.FireEvent(a, true); });
    EXPECT_EQ(links.switched, (std::vector<int>{11, 3, 8}));

    // Another entity's key, malformed texts and wrong-typed members give nothing.
    links.switched.clear();
    // In turn: a cut-off text, an array at the top, "opt" as a number, "opt" as an object, no
    // text, and no "opt" at all.
    for (const char* bad : {"{", "[]", R"({"opt":5})", R"({"opt":{}})", "", R"({"x":[]})"}) {
        a.param = bad;
        tresk::testsupport::asSceneStep([&] { events_->EntityFunctionView.FireEvent(a, true); });
    }
    // Key 3 is in the camp and the text is well formed, but the event has to come from the own
    // hero to count.
    a.entityKey = 3;
    a.param = R"({"opt":[{"IsSelf":true}]})";
    tresk::testsupport::asSceneStep([&] { events_->EntityFunctionView.FireEvent(a, true); });
    EXPECT_TRUE(links.switched.empty());
}

TEST_F(GameLayerTest, SetMainHeroKeyEventsInOrderAndKeyWithoutView) {
    struct Rec : ILogicEventHandler {
        std::vector<std::string> seen;
    } rec;
    events_->HeroScoreChange.RegisterCallback(&rec, [&](const LogicEventArgs&) {
        rec.seen.push_back("score");
        return true;
    });
    events_->SkillIconUpdate.RegisterCallback(&rec, [&](const LogicEventArgs&) {
        rec.seen.push_back("icon");
        return true;
    });
    events_->MainHeroSet.RegisterCallback(&rec, [&](const LogicEventArgs&) {
        rec.seen.push_back("main");
        return true;
    });
    // A key without a view is still remembered, but no event goes out and no view is followed.
    setMainHero(4242);
    EXPECT_EQ(layer->mainHeroKey, 4242);
    EXPECT_EQ(layer->selfView, nullptr);
    EXPECT_TRUE(rec.seen.empty());
    EXPECT_TRUE(logged("main hero 4242 has no view"));

    Entity* h = hero(kKnightRes);
    create(h);
    setMainHero(h->getKey());
    // MainHeroSet comes last, so its listeners run after the score and the skill icons have been
    // sent out.
    EXPECT_EQ(rec.seen, (std::vector<std::string>{"score", "icon", "main"}));
    EXPECT_TRUE(layer->maskSprite->isVisible());
    // An order of -1 puts the own hero's bar beneath siblings that have order 0.
    EXPECT_EQ(layer->getViewEntityByKey(h->getKey())->bloodBar->getLocalZOrder(), -1);

    destroy(h->getKey());
    EXPECT_EQ(layer->selfView, nullptr);
    // Losing the main hero asks the links for a reset, once.
    EXPECT_EQ(links.resets, 1);
}

TEST_F(GameLayerTest, WatchingFollowsTheSpectatedHero) {
    links.watching = true;
    links.spectating = true;
    Entity* first = hero(kKnightRes);
    Entity* watched = hero(kKnightRes);
    first->setCamp(2);
    watched->setCamp(2);
    // Set before the first create event, since the layer compares each new hero with this key.
    links.spectated = watched->getKey();
    create(first);
    EXPECT_EQ(layer->selfView, nullptr);  // not the spectated seat's hero
    // Until the followed hero exists, the bars take the spectated hero's camp.
    EXPECT_EQ(layer->getViewEntityByKey(first->getKey())->bloodBar->getRelation(), 1);
    // There is no setMainHero call here: while watching, the layer takes the spectated hero as its
    // own as soon as the view is made.
    create(watched);
    EXPECT_EQ(layer->selfView, layer->getViewEntityByKey(watched->getKey()));
}

// A sheet whose texture loads but lacks the border's frames: its batch refuses the stand-in
// sprites, which must still be kept by the map, or the culling reads freed sprites each frame.
TEST_F(GameLayerTest, BorderPiecesASheetLacksAreKeptBesideItsBatch) {
    BeachInputs in{"shadow.plist", "no_such_frame_", 10, 10, 30, 30, 30, 0, 1};
    layer->GenerateBeach(in);
    // A prepare value of 30 builds the island as well, so both patterns count, the 4 to 16 box
    // with margin 2 and the main border.
    ASSERT_EQ(layer->beachSprites.size(), beachPattern(4, 4, 16, 16, 2).size() + beachPattern(10, 10, 30, 30, 6).size());
    // A parent holds a reference to its child, and that is what keeps these sprites alive through
    // the frame below.
    for (engine::Sprite* s : layer->beachSprites) ASSERT_NE(s->getParent(), nullptr);
    engine::Director::getInstance().mainLoop(1.f / 30.f);  // the frame's autorelease
    layer->update(1.f / 30.f);
    // The island's pieces are not in its batch here, so removing the batch alone would leave them
    // behind in the list.
    layer->removeReadyIsland();
    EXPECT_EQ(layer->beachSprites.size(), beachPattern(10, 10, 30, 30, 6).size());
}

TEST_F(GameLayerTest, CameraCentresMainHeroAndCullsBeach) {
    BeachInputs in{"Media/sheet.plist", "beach_", 10, 10, 30, 30, 0, 0, 1};
    layer->GenerateBeach(in);
    Entity* h = hero(kKnightRes, 1000, 1000);
    create(h);
    setMainHero(h->getKey());
    layer->update(1.f / 30.f);
    const engine::Size win = engine::Director::getInstance().getWinSize();
    ViewEntity* v = layer->getViewEntityByKey(h->getKey());
    const engine::Vec2 vp = v->getViewPosition();
    const engine::Vec2 mp = layer->tiledMap->getPosition();
    // The map is moved, not the hero: its position is half the window less the hero's view
    // position.
    EXPECT_FLOAT_EQ(mp.x + vp.x, win.width / 2);
    EXPECT_FLOAT_EQ(mp.y + vp.y, win.height / 2);

    // The mask follows the scrolling map over the followed hero.
    engine::Director::getInstance().getActionManager().update(1.f / 30.f);
    EXPECT_FLOAT_EQ(layer->maskSprite->getPosition().x, vp.x);
    EXPECT_FLOAT_EQ(layer->maskSprite->getPosition().y, vp.y);
    setMainHero(h->getKey());  // a second follow replaces the first
    EXPECT_NE(layer->maskSprite->getActionByTag(GameLayer::kMaskFollowTag), nullptr);

    // One sprite exactly one window width to the right stays visible; a little further hides.
    engine::Sprite* s = layer->beachSprites[0];
    const engine::Vec2 p = v->getPosition();
    s->setPosition(engine::Vec2(p.x + win.width, p.y));
    // A step of zero runs the culling again without moving the hero the distance is measured from.
    layer->update(0.f);
    EXPECT_TRUE(s->isVisible());
    s->setPosition(engine::Vec2(p.x + win.width + 0.5f, p.y));
    layer->update(0.f);
    EXPECT_FALSE(s->isVisible());
}

// ---- the mended cases ----

struct TestMist : CCustomObject, MistSource {
    // Holds the least a mist view can be built from: a fixed key of 77, three rectangles, no
    // config and no animation.
    TestMist() : CCustomObject(kCustomMist) { setKey(77); }
    CentredRect getArea() const override { return {0, 0, 100, 100}; }
    CentredRect getOutRect() const override { return {0, 0, 80, 80}; }
    CentredRect getInnerRect() const override { return {0, 0, 40, 40}; }
    const config::hero::MistConfig* getConfig() const override { return nullptr; }
    bool IsInnerAnimate() const override { return false; }
    bool IsOutAnimate() const override { return false; }
};

TEST_F(GameLayerTest, SecondCreatedEventRetiresTheFirstView) {
    auto mist = std::make_unique<TestMist>();
    PointEventArgs p;
    // TestMist has two bases, so the cast makes sure the address handed over is that of the
    // CCustomObject part.
    p.pointer = static_cast<CCustomObject*>(mist.get());
    tresk::testsupport::asSceneStep([&] { events_->CustomObjectCreate.FireEvent(p, true); });
    engine::Node* first = layer->mistViews.at(77);
    // Without this extra reference the replaced view could be freed before the check on its
    // parent; the release below evens it out.
    first->retain();
    tresk::testsupport::asSceneStep([&] { events_->CustomObjectCreate.FireEvent(p, true); });
    EXPECT_EQ(first->getParent(), nullptr);  // the old view no longer updates
    EXPECT_NE(layer->mistViews.at(77), first);
    first->release();
    tresk::testsupport::asSceneStep([&] { events_->CustomObjectDestroy.FireEvent(p, true); });
    EXPECT_TRUE(layer->mistViews.empty());
    // With the mist gone, the layer's update and a whole frame have to run without any view still
    // reading it.
    mist.reset();
    layer->update(1.f / 30.f);
    frame();
}

}  // namespace

namespace {

TEST_F(GameLayerTest, SecondMushroomCreateRetiresTheFirstViewThenDestroyCleansUp) {
    // The constructor reports the mushroom itself, so its view exists on the next line without an
    // event fired here.
    auto m = std::make_unique<CMushroom>(nullptr, nullptr, 0, 1, b2Vec2(300, 300), 0);
    ASSERT_EQ(layer->mushroomViews.count(m->serialId), 1u);
    ViewEntity* first = layer->mushroomViews.at(m->serialId);
    first->retain();
    CreateMushroomEventArgs again;
    again.mushroom = m.get();
    tresk::testsupport::asSceneStep([&] { events_->MushroomCreate.FireEvent(again, true); });
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_NE(layer->mushroomViews.at(m->serialId), first);
    first->release();
    // Destroying the mushroom is what takes its view away; the test fires no event for it.
    m.reset();
    EXPECT_TRUE(layer->mushroomViews.empty());
    layer->update(1.f / 30.f);
    frame();
}

TEST_F(GameLayerTest, DeInitLeavesNothingSubscribedOrInTheTree) {
    // The three entities end up in the three places a view can be: h in the registry, a in the
    // pool and b among the leftovers.
    Entity* h = hero(kKnightRes);
    Entity* a = item(kRockRes);
    Entity* b = item(kRockRes);
    keep.keepKeys.insert(b->getKey());
    create(h);
    create(a);
    create(b);
    destroy(a->getKey());  // pooled
    destroy(b->getKey());  // leftover
    layer->deInit();
    EXPECT_TRUE(layer->registry().empty());
    EXPECT_TRUE(layer->leftoverViews.empty());
    EXPECT_TRUE(layer->viewPool.empty());
    for (auto* l : layer->layerNodes) EXPECT_EQ(l->getChildrenCount(), 0u);
    EXPECT_FALSE(events_->EntityCreate.IsRegisted(layer));
    EXPECT_FALSE(events_->HeroChangeColor.IsRegisted(layer));
    EXPECT_TRUE(events_->MushroomCreate.IsRegisted(layer));  // until the layer goes
    // A create event after deInit has to pass the layer by, as it is no longer subscribed.
    Entity* c = item(kRockRes);
    create(c);
    EXPECT_EQ(layer->getViewEntityByKey(c->getKey()), nullptr);
}

TEST_F(GameLayerTest, RandomMapBuildsTheNodesOverTheLaidOutScene) {
    GameLayer* other = GameLayer::create();
    ASSERT_TRUE(other->initRandomMap(nullptr, 1, false));
    ASSERT_NE(other->tiledMap, nullptr);
    // The random map is laid out by the scene singleton, so the expected size is read from there
    // and not from a file.
    const CBattleSceneManager* scene = CBattleSceneManager::Instance();
    EXPECT_EQ(int(other->tiledMap->getContentSize().width), scene->bgWidth);
    EXPECT_EQ(int(other->tiledMap->getContentSize().height), scene->bgHeight);
    EXPECT_FALSE(logged("the battle uses"));
    EXPECT_NE(other->beachBatch, nullptr);
    EXPECT_FALSE(other->beachSprites.empty());
    EXPECT_NE(other->battleBatch, nullptr);
    other->deInit();
}

TEST_F(GameLayerTest, DeInitClearsTheArmatureDisplayCache) {
    auto& data = engine::ArmatureDataManager::getInstance();
    ASSERT_TRUE(data.addArmatureFileInfo("Armature/knight.ExportJson"));
    // Each call prepares a part and returns true once the armature is ready, so the loop relies on
    // that happening.
    while (!data.AddDecorativeDisplayPerFrame("knight", layer)) {
    }
    EXPECT_TRUE(data.isDecorativeDisplayPrepared("knight"));
    // The display cache belongs to a singleton and would otherwise outlive the layer.
    layer->deInit();
    EXPECT_FALSE(data.isDecorativeDisplayPrepared("knight"));
}

TEST_F(GameLayerTest, ArmatureNodeFromTheFilesBaseName) {
    ASSERT_TRUE(engine::ArmatureDataManager::getInstance().addArmatureFileInfo("Armature/knight.ExportJson"));
    // In "Armature.v2/knight" the one dot is in the folder, so it must not be taken for the start
    // of an extension.
    for (const char* bad : {"", "knight", "Armature.v2/knight", "Armature/missing.ExportJson"})
        EXPECT_EQ(layer->CreateArmatrueNode(bad), nullptr) << bad;
    EXPECT_EQ(layer->CreateArmatrueNode(nullptr), nullptr);
    // The name is what stands between the last slash and the extension, "knight", and the armature
    // comes back as the one child of a plain node.
    engine::Node* n = layer->CreateArmatrueNode("Armature/knight.ExportJson");
    ASSERT_NE(n, nullptr);
    ASSERT_EQ(n->getChildrenCount(), 1u);
    auto* a = dynamic_cast<engine::Armature*>(n->getChildren()[0]);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getArmatureName(), "knight");
}

}  // namespace

namespace {

TEST_F(GameLayerTest, RealMistAndBorderGetViewsThatReadThem) {
    CMist mist;
    mist.setKey(31);
    // The third number is the width, which the view has to have read from the mist by the time it
    // is checked below.
    mist.edge = MistRect{500, 400, 1000, 800};
    CMoveEdge edge;
    edge.setKey(32);
    PointEventArgs pm, pe;
    pm.pointer = static_cast<CCustomObject*>(&mist);
    pe.pointer = static_cast<CCustomObject*>(&edge);
    tresk::testsupport::asSceneStep([&] { events_->CustomObjectCreate.FireEvent(pm, true); });
    tresk::testsupport::asSceneStep([&] { events_->CustomObjectCreate.FireEvent(pe, true); });
    ASSERT_EQ(layer->mistViews.count(31), 1u);
    ASSERT_EQ(layer->moveEdgeViews.count(32), 1u);
    auto* mv = dynamic_cast<ViewMist*>(layer->mistViews.at(31));
    ASSERT_NE(mv, nullptr);
    EXPECT_EQ(mv->getLastWidth(), 1000);
    EXPECT_EQ(mv->getParent(), layer->layerNodes[6]);
    // A second created event for the border key replaces its view.
    engine::Node* firstEdge = layer->moveEdgeViews.at(32);
    tresk::testsupport::asSceneStep([&] { events_->CustomObjectCreate.FireEvent(pe, true); });
    EXPECT_NE(layer->moveEdgeViews.at(32), firstEdge);
    // Both objects live on this function's stack, so their views have to be gone before it ends;
    // the last frame then runs with none left.
    tresk::testsupport::asSceneStep([&] { events_->CustomObjectDestroy.FireEvent(pm, true); });
    tresk::testsupport::asSceneStep([&] { events_->CustomObjectDestroy.FireEvent(pe, true); });
    EXPECT_TRUE(layer->mistViews.empty());
    EXPECT_TRUE(layer->moveEdgeViews.empty());
    frame();
}

}  // namespace
