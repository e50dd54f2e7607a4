// The look the running battle installs: what it reads of real model objects built by the world
// from entity rows, and what the views and the world layer then show of them.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "battle/match/StateDigest.h"
#include "testkit/AppWays.h"
#include "battle/model/Hero.h"
#include "battle/ui/BloodBar.h"
#include "battle/view/GameLayer.h"
#include "battle/view/ModelLook.h"
#include "engine/media/Sprite.h"
#include "tests/battle_view/ViewFixture.h"
#include "engine/base/DoorKeyRing.h"

namespace {

using namespace viewtest;

// Rows beside the content set: a hero drawn in eight directions with a shade, an item its row
// destroys once made (its look stays), a tiled object that turns with its angle, a treasure.
constexpr int kSeerEntity = 1101;
// This is the row of level 1; the row of level 2 has this id plus 10000.
constexpr int kSeerRow = 110;
constexpr int kKeptEntity = 1102;
constexpr int kTiledEntity = 1103;
constexpr int kTreasureEntity = 1104;

// The two numbers come back through the look as getLiftHeight() and getShadowScale(), so 30 and 80
// show up as "shade 1 30 80".
std::unique_ptr<config::hero::ShadeConfig> shade(int offset, int scale) {
    auto s = std::make_unique<config::hero::ShadeConfig>();
    s->Enabled = true;
    s->BodyOffset = offset;
    s->Scale = scale;
    return s;
}

// Writes one level's row. The rows of both levels differ just in the parameters, so a value that
// changes after a level-up must have been read from the new level's row.
void addSeerRow(int id, int maxBlood, int maxEnergy, int levelUpExp, int offset, int scale) {
    auto* r = battletest::addRow<config::hero::HeroConfig>(id);
    r->BodyScale = 100;
    r->MaxBlood = maxBlood;
    r->MaxEnergy = maxEnergy;
    r->LevelUpExp = levelUpExp;
    r->AnimDirCount = 8;
    r->Shade = shade(offset, scale);
    r->Collision = battletest::circle(40);
    r->Collidable = r->BodyActive = true;
}

// Runs the views on the look that reads real model objects. SetUp() adds the rows, make() builds
// an entity in the model, and create() fires the event by which the layer learns of it.
// openLayer() therefore has to come before create(), while the tests that use heroView() need no
// layer.
class ModelLookTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        ViewEntityLook::swap(&model);
        battletest::addEntity(kSeerEntity, 1, kSeerRow, 3);
        addSeerRow(kSeerRow, 800, 200, 50, 30, 80);
        addSeerRow(kSeerRow + 10000, 1100, 260, 0, 40, 90);  // level 2
        // The tables hand out const rows, so the entity's row is changed in place. The look
        // reports the value as "map 1".
        const_cast<config::hero::EntityConfig*>(zeph::xconf::TableConfigs::get<config::hero::EntityConfig>(kSeerEntity))
            ->MiniMapShowType = 1;

        battletest::addEntity(kKeptEntity, 2, 210, 1);
        auto* kept = battletest::addRow<config::hero::ItemConfig>(210);
        kept->Collidable = kept->BodyActive = true;
        // This makes removesView() answer 0, so the item's view stays behind when the entity is
        // destroyed.
        kept->Persistent = false;
        kept->Collision = battletest::circle(30);

        battletest::addEntity(kTiledEntity, 2, 211, 1);
        auto* tiled = battletest::addRow<config::hero::ItemConfig>(211);
        tiled->StaticBody = tiled->Collidable = tiled->BodyActive = tiled->Persistent = true;
        // ReportAngle is what sets this item apart as one that turns: the look gives "turns 1" for
        // it and 0 for the others.
        tiled->ReportAngle = true;
        tiled->Collision = std::make_unique<config::hero::CollisionConfig>();
        // Shape 3 takes its outline from the custom text and its cell size from the circle's
        // radius, which is why both parts are filled. The summary shows "shape 3 80", where the
        // other entities have 50.
        tiled->Collision->Shape = 3;
        tiled->Collision->Circle = std::make_unique<config::hero::CircleCollision>();
        tiled->Collision->Circle->Radius = 80;  // the cell size
        tiled->Collision->Custom = std::make_unique<config::hero::CustomCollision>();
        tiled->Collision->Custom->ShapeText = "0,0,1,0";

        // The last argument is the layer that getLayer() gives back: 2 here, 3 for the hero and 1
        // for the two items above.
        battletest::addEntity(kTreasureEntity, 2, 200, 2);
        auto* treasure =
            const_cast<config::hero::EntityConfig*>(zeph::xconf::TableConfigs::get<config::hero::EntityConfig>(kTreasureEntity));
        treasure->MiniMapShowType = 3;
        treasure->MiniMap = std::make_unique<config::hero::MiniMapConfig>();
    }
    // The layer is closed while the battle of the base fixture still stands, with deInit() before
    // it leaves the tree. Tests that opened no layer have a null pointer here.
    void TearDown() override {
        if (layer) {
            layer->deInit();
            layer->removeFromParent();
        }
        ViewTest::TearDown();
    }

    // A resId of 0 skips ResetRes() and leaves the entity with the resource it was created with. A
    // failed creation is reported here but still returned as null, since EXPECT does not end the
    // test.
    Entity* make(int entityId, int resId, float x = 400.f, float y = 300.f) {
        Entity::DataForInit d;
        d.configId = entityId;
        d.position = b2Vec2(x, y);
        d.level = 1;
        d.camp = 1;
        Entity* e = bm->createEntity(d);
        EXPECT_NE(e, nullptr) << entityId;
        if (e && resId) e->ResetRes(res(resId));
        return e;
    }
    // The cast gives null both for a failed creation and for an entity that is not a Hero.
    Hero* seer() { return dynamic_cast<Hero*>(make(kSeerEntity, kKnightRes)); }

    GameLayer* openLayer() {
        // The member is set before the background is loaded, so TearDown() also closes a layer
        // whose setup failed halfway.
        layer = GameLayer::create();
        world->addChild(layer);
        EXPECT_TRUE(layer->initBackground("../battle/ground.tmx", engine::Size(2560, 2560)));
        layer->initMap_Common();
        return layer;
    }
    void create(Entity* e) {
        CreateEntityEventArgs a;
        a.entity = e;
        // In the battle scene's step, as its frames run the model's events.
        tresk::testsupport::asSceneStep([&] { events_->EntityCreate.FireEvent(a, true); });
    }

    // Every value the look gives for one entity, in one line.
    std::string summary(const Entity& e) const {
        std::ostringstream s;
        s << "blood " << e.getBlood() << "/" << model.getMaxBlood(e) << " energy " << model.getEnergy(e) << "/"
          << model.getMaxEnergy(e) << " exp " << model.getMaxExp(e) << " dirs " << model.getDirectionCount(e)
          << " shade " << model.hasShadow(e) << " " << model.getLiftHeight(e) << " " << model.getShadowScale(e)
          << " layer " << model.getLayer(e) << " map " << model.getMinimapShowType(e) << " shape "
          << model.getShapeType(e) << " " << model.getCustomShapeCell(e) << " turns " << model.turnsWithAngle(e)
          << " bar " << model.getBloodType(e) << " extra " << model.getExtraSkillId(e) << " bound";
        // Without bound skills nothing is added, so the line reads "bound removes 1", as most
        // expected texts have it.
        for (int id : model.getBoundSkills(e)) s << " " << id;
        s << " removes " << model.removesView(e);
        return s.str();
    }

    // ViewEntityLook is given this member's address, so the look has to live as long as the views
    // that read through it. As a fixture member it outlasts TearDown().
    ModelEntityLook model;
    GameLayer* layer = nullptr;
};

TEST_F(ModelLookTest, EachOperationReadsTheEntityItsHeroSideAndItsRows) {
    Hero* fresh = seer();
    Hero* hurt = seer();
    // 800 - 300 leaves the 500 of the "hurt hero" line; the maximum stays at 800.
    hurt->addHurtFromEnemy(300, -1, false);
    hurt->setEnergy(50);
    Hero* leveled = seer();
    // Level 2 reads the row 10000 higher, and the expected 1100/1100 shows that the blood is
    // filled up to the new maximum. Its LevelUpExp of 0 gives "exp 0".
    leveled->reInit(2, false);
    Hero* armed = seer();
    armed->getSkillRandom().AddEnhanceSkill(4242);
    // Bound out of order on purpose: the look lists skills by button and not by the time of
    // binding. Buttons 1, 5 and 17 give 7002 7001 7003, and 7004 is left out.
    armed->bindSkill(5, 7001);
    armed->bindSkill(1, 7002);
    armed->bindSkill(17, 7003);
    armed->bindSkill(18, 7004);  // no such button
    Entity* copy = make(battletest::kCopyEntity, 0);
    Entity* block = make(battletest::kBlockEntity, kRockRes);
    Entity* kept = make(kKeptEntity, kRockRes);
    Entity* tiled = make(kTiledEntity, kRockRes);
    Entity* treasure = make(kTreasureEntity, kRockRes);
    ASSERT_TRUE(fresh && hurt && leveled && armed && copy && block && kept && tiled && treasure);

    // Taken after the setup above and before the first read, so that just the look's own calls lie
    // between the two digests.
    const std::string digest = FormatDigest(ComputeStateDigest(*bm));
    // The shared tail for entities that have no blood bar, no skills and a fixed angle; the case
    // adds the final digit for removesView().
    const std::string none = " turns 0 bar 0 extra 0 bound removes ";
    struct Case {
        const char* name;
        const Entity* e;
        std::string want;
    } cases[] = {
        {"hero", fresh, "blood 800/800 energy 200/200 exp 50 dirs 8 shade 1 30 80 layer 3 map 1 shape 1 50 turns 0 bar 1 extra 0 bound removes 1"},
        {"hurt hero", hurt, "blood 500/800 energy 50/200 exp 50 dirs 8 shade 1 30 80 layer 3 map 1 shape 1 50 turns 0 bar 1 extra 0 bound removes 1"},
        {"level 2", leveled, "blood 1100/1100 energy 260/260 exp 0 dirs 8 shade 1 40 90 layer 3 map 1 shape 1 50 turns 0 bar 1 extra 0 bound removes 1"},
        {"skills", armed, "blood 800/800 energy 200/200 exp 50 dirs 8 shade 1 30 80 layer 3 map 1 shape 1 50 turns 0 bar 1 extra 4242 bound 7002 7001 7003 removes 1"},
        // The second hero kind is a hero too; its row has one direction and no shade.
        {"hero copy", copy, "blood 1000/1000 energy 0/0 exp 0 dirs 1 shade 0 0 100 layer 3 map 0 shape 1 50 turns 0 bar 1 extra 0 bound removes 1"},
        {"item", block, "blood 0/0 energy 0/0 exp 0 dirs 1 shade 0 0 100 layer 1 map 0 shape 2 50" + none + "1"},
        {"kept item", kept, "blood 0/0 energy 0/0 exp 0 dirs 1 shade 0 0 100 layer 1 map 0 shape 1 50" + none + "0"},
        {"tiled", tiled, "blood 0/0 energy 0/0 exp 0 dirs 1 shade 0 0 100 layer 1 map 0 shape 3 80 turns 1 bar 0 extra 0 bound removes 1"},
        {"treasure", treasure, "blood 0/0 energy 0/0 exp 0 dirs 1 shade 0 0 100 layer 2 map 3 shape 2 50" + none + "1"},
    };
    for (const Case& c : cases) EXPECT_EQ(summary(*c.e), c.want) << c.name;
    // Reading never writes the model.
    EXPECT_EQ(FormatDigest(ComputeStateDigest(*bm)), digest);
}

TEST_F(ModelLookTest, RefireRepeatsOnlyAnOfferStillOpen) {
    // The handler base makes this struct the identity under which the callback is registered and
    // later removed.
    struct Offers : ILogicEventHandler {
        std::vector<int> keys;
    } offers;
    events_->HeroScoreLevelup.RegisterCallback(&offers, [&](const LogicEventArgs& a) {
        offers.keys.push_back(static_cast<const HeroScoreLevelupEventArgs&>(a).entityKey);
        return true;
    });
    Hero* h = seer();
    ASSERT_NE(h, nullptr);
    Entity* block = make(battletest::kBlockEntity, kRockRes);
    // Two reasons to stay silent: this hero has had no offer yet, and the block is no hero at all.
    model.refireScoreLevelUp(*h);
    model.refireScoreLevelUp(*block);
    EXPECT_TRUE(offers.keys.empty());
    h->getSkillRandom().SetAttachEntity(h);
    h->getSkillRandom().GetRandomSkill();  // an offer made, none chosen
    model.refireScoreLevelUp(*h);
    // Comparing the whole list also catches a second event, for example one from each of the calls
    // above.
    EXPECT_EQ(offers.keys, std::vector<int>{h->getKey()});
    // The callback holds a reference to the local offers, so it must be taken off before the test
    // returns.
    events_->HeroScoreLevelup.UnRegisterCallback(engine::doors::key(), &offers);
}

TEST_F(ModelLookTest, AHurtHerosBarShowsBelowFullWithItsEnergy) {
    Hero* h = seer();
    ASSERT_NE(h, nullptr);
    ViewEntity* v = heroView(h);
    tresk::testsupport::asSceneStep([&] { v->addBloodBar(2, h->getCamp()); });
    ASSERT_NE(v->bloodBar, nullptr);
    EXPECT_EQ(v->bloodBar->getBloodType(), 1);
    h->addHurtFromEnemy(300, -1, false);
    h->setEnergy(50);
    frame();  // the bar follows a view drawn in the last frame
    // updateEntity() carries the model's values into the bar. The maxima come from the row, 800
    // and 200; the current values from the hero, 800 - 300 = 500 blood and the 50 energy set
    // above.
    v->updateEntity(1.f / 30);
    EXPECT_FLOAT_EQ(v->bloodBar->getMax(), 800.f);
    EXPECT_FLOAT_EQ(v->bloodBar->getValue(), 500.f);
    EXPECT_FLOAT_EQ(v->bloodBar->getMaxEnergy(), 200.f);
    EXPECT_FLOAT_EQ(v->bloodBar->getEnergy(), 50.f);
}

TEST_F(ModelLookTest, AnEightDirectionHeroPlaysTheNamesOfItsFacing) {
    Hero* h = seer();
    ASSERT_NE(h, nullptr);
    ViewEntity* v = heroView(h);
    EXPECT_EQ(v->directionCount, 8);
    // Five names serve eight directions. The number rises by one for 45 degrees, from 0 at -90 to
    // 4 at 90, and the left half reuses the right one with flip -1. So -135 mirrors to -45, which
    // is stand_1, and -100 mirrors to -80, which is nearest to -90 and gives stand_0.
    struct Case {
        int angle;
        const char* name;
        int flip;
    } cases[] = {{0, "stand_2", 1}, {180, "stand_2", -1}, {-100, "stand_0", -1}, {90, "stand_4", 1}, {-135, "stand_1", -1}};
    for (const Case& c : cases) {
        std::string name;
        // The name comes back through the reference and the flip as the return value.
        EXPECT_EQ(v->getAnimationName(name, c.angle, static_cast<AnimationType>(21)), c.flip) << c.angle;
        EXPECT_EQ(name, c.name) << c.angle;
    }
}

TEST_F(ModelLookTest, TheWorldLayerGivesShadowsAndKeepsTheLookOfAKeptItem) {
    openLayer();
    Hero* h = seer();
    Entity* plain = make(battletest::kCopyEntity, kKnightRes, 600.f, 300.f);  // no shade row
    Entity* kept = make(kKeptEntity, kRockRes, 700.f, 500.f);
    Entity* block = make(battletest::kBlockEntity, kRockRes, 900.f, 500.f);
    ASSERT_TRUE(h && plain && kept && block);
    // The cast gives the braced list one element type; with a Hero* beside Entity* it could not be
    // deduced.
    for (Entity* e : {static_cast<Entity*>(h), plain, kept, block}) create(e);
    ViewEntity* hv = layer->getViewEntityByKey(h->getKey());
    ASSERT_NE(hv, nullptr);
    ASSERT_NE(hv->getShadow(), nullptr);
    // The shadow hangs below the layer's shared batch node and not below the hero's view, so it
    // has to be removed separately from that view.
    EXPECT_EQ(hv->getShadow()->getParent(), layer->shadowBatch);
    EXPECT_EQ(layer->getViewEntityByKey(plain->getKey())->getShadow(), nullptr);

    ViewEntity* kv = layer->getViewEntityByKey(kept->getKey());
    ASSERT_NE(kv, nullptr);
    // One update brings the view to its entity's place, so the position read next is the one it
    // must keep afterwards.
    layer->update(1.f / 30);
    const engine::Vec2 at = kv->getPosition();
    // The keys are copied first, as the entities cannot be asked for them once destroyed.
    const int keptKey = kept->getKey(), blockKey = block->getKey();
    bm->destroyEntity(keptKey);
    bm->destroyEntity(blockKey);
    ASSERT_EQ(layer->leftoverViews.size(), 1u);
    EXPECT_EQ(layer->leftoverViews[0], kv);
    // The view outlives its entity, so it must drop the pointer; the update below would otherwise
    // read a destroyed object.
    EXPECT_EQ(kv->logicEntity, nullptr);
    EXPECT_EQ(layer->getViewEntityByKey(keptKey), nullptr);
    layer->update(1.f / 30);
    EXPECT_NE(kv->getParent(), nullptr);
    EXPECT_EQ(kv->getPosition(), at);
    // The persistent item's view went with it, into the pool.
    EXPECT_EQ(layer->getViewEntityByKey(blockKey), nullptr);
    // The pool is keyed by the config id and not by the entity's key in the battle, so views are
    // kept by kind.
    EXPECT_EQ(layer->viewPool.count(battletest::kBlockEntity), 1u);
}

}  // namespace
