/*
 * Drives a battle view through its public calls and reads back its fields, nodes, log lines and
 * recorded sound calls. A typical test makes a logic entity, builds the view on it, changes the
 * entity or calls an event handler, then steps time by calling one update method directly or by
 * running a frame. Scene settings such as the loading cover, the local and main hero keys and the
 * logic frame count steer the view, so they have to be set before the step that reads them.
 * Durations in config rows are counted in frames, thirty to the second.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ViewFixture.h"
#include "testkit/AppWays.h"
#include "battle/model/CCustomObject.h"
#include "battle/ui/BloodBar.h"
#include "engine/ui/Controls.h"
#include "battle/view/ViewSources.h"
#include "config/hero/EntityRecords.h"
#include "config/skill/FunctionRecords.h"
#include "engine/media/Armature.h"
#include "engine/media/Particles.h"
#include "engine/media/Skeleton.h"
#include "engine/media/Sprite.h"
#include "engine/media/Sprite3D.h"
#include "engine/ui/Text.h"
#include "events/LogicEventArgs.h"

using namespace viewtest;

// getAnimationName overwrites the string passed in with a clip name and returns the horizontal
// flip, 1 or -1. With eight directions the index counts 45 degree steps up from -90, so -90 gives
// 0, 0 gives 2 and 90 gives 4. Angles on the left half reuse those five clips mirrored: 180
// becomes walk_2 with flip -1.
TEST(AnimationNameTest, DirectionsAndFlips) {
    struct Case {
        int directions, angle, type;
        const char* name;
        int flip;
    };
    // The edge rows matter most. With two directions exactly 90 and -90 still count as facing
    // right, while -100 flips. 200 lies outside -180 to 180 and falls back to index 0 without a
    // flip. Type 41 has no clip, so the name comes back empty.
    const Case cases[] = {
        {1, 0, 21, "stand_0", 1},      {1, 180, 11, "walk_0", 1},     {2, 0, 21, "stand_0", 1},
        {2, 90, 21, "stand_0", 1},     {2, -90, 21, "stand_0", 1},    {2, 180, 21, "stand_0", -1},
        {2, -100, 21, "stand_0", -1},  {8, 0, 11, "walk_2", 1},       {8, 90, 11, "walk_4", 1},
        {8, -90, 11, "walk_0", 1},     {8, 180, 11, "walk_2", -1},    {8, -100, 11, "walk_0", -1},
        {8, -180, 11, "walk_2", -1},   {8, 200, 11, "walk_0", 1},     {8, 0, 41, "", 1},
        {8, 0, 202, "ride_2", 1},      {1, 0, 171, "die_0", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.directions << " dirs, angle " << c.angle << ", type " << c.type);
        ViewEntity v;
        v.directionCount = c.directions;
        // Starts non-empty, so the type 41 row proves that the name is cleared and not just left
        // untouched.
        std::string name = "x";
        EXPECT_EQ(v.getAnimationName(name, c.angle, c.type), c.flip);
        EXPECT_EQ(name, c.name);
    }
}

class ViewEntityTest : public ViewTest {};

// Getters have to answer before an entity is attached. Camp is -1 here rather than 0, so a view
// without an entity can't be taken for a member of camp 0, and level starts at 1.
TEST_F(ViewEntityTest, AccessorsWithoutAnEntityAreNeutral) {
    ViewEntity* v = ViewEntity::create();
    EXPECT_EQ(v->getKey(), 0);
    EXPECT_EQ(v->getCamp(), -1);
    EXPECT_EQ(v->getLevel(), 1);
    EXPECT_EQ(v->getWeight(), 0);
    EXPECT_FLOAT_EQ(v->getExpPercent(), 0.f);
    Entity* e = hero(kKnightRes);
    v->logicEntity = e;
    v->calcWeight();  // level 1 sums nothing
    EXPECT_EQ(v->weightBase, 0);
}

TEST_F(ViewEntityTest, A2DHeroBuildsItsBodyShadowAndBarSynchronously) {
    Entity* e = hero(kKnightRes);
    ViewEntity* v = heroView(e);
    ASSERT_NE(v->armature[0], nullptr);
    ASSERT_NE(v->armature[1], nullptr);
    ASSERT_NE(v->shadowArmature[0], nullptr);
    EXPECT_EQ(v->armature[0]->getArmatureName(), "knight");
    EXPECT_EQ(v->armature[1]->getArmatureName(), "knight_legs");
    EXPECT_EQ(v->shadowArmature[1]->getColor(), engine::Color3B(0, 0, 0));
    EXPECT_EQ(v->armature[0]->getAnimation()->getCurrentMovementID(), "stand_0");
    EXPECT_FALSE(v->pendingArmature);
    // The shadow is the body's shape sheared by 20 degrees and flattened to half height. The sign
    // of the shear depends on the facing: it turns to +20 when the body is mirrored.
    EXPECT_FLOAT_EQ(v->shadowRoot->getSkewX(), -20.f);
    EXPECT_FLOAT_EQ(v->shadowRoot->getScaleY(), 0.5f);
    EXPECT_EQ(v->layer, 2);
    // The bounds of a 100 x 100 armature anchored at its centre.
    EXPECT_FLOAT_EQ(v->cullBounds[0], -50.f);
    EXPECT_FLOAT_EQ(v->cullBounds[3], 50.f);
    // The name is set before the bar exists, so the bar has to pick it up from the view when it is
    // created.
    v->setName("Ann");
    tresk::testsupport::asSceneStep([&] { v->addBloodBar(2, 0); });
    ASSERT_NE(v->bloodBar, nullptr);
    EXPECT_EQ(v->bloodBar->getPlayerName(), "Ann");
    EXPECT_EQ(v->bloodBar->getMax(), 1000);
    EXPECT_FLOAT_EQ(v->bloodBar->getPositionY(), 40.f);
    frame(0.04f);
    EXPECT_EQ(look.refires, 1);  // checkHeroInit after 0.03 s
}

// Blood type 3 makes addBloodBar create nothing. The calls after it would normally touch the bar,
// so they must cope with a null bar, and the name has to stay on the view itself.
TEST_F(ViewEntityTest, BloodTypesWithoutABarKeepTheName) {
    Entity* e = hero(kKnightRes);
    look.byKey[e->getKey()].bloodType = 3;
    ViewEntity* v = heroView(e);
    v->setName("Bo");
    tresk::testsupport::asSceneStep([&] { v->addBloodBar(1, 0); });
    EXPECT_EQ(v->bloodBar, nullptr);
    v->showLevelUpTips();
    v->setBloodExp(50.f);
    EXPECT_EQ(v->playerName, "Bo");
}

// Whether a build is deferred depends on three things, tried in turn. With a cover assigned but
// not yet shown, another hero's view waits for its files with an invisible body. The own hero
// skips the wait, and so does a hero made after the cover is shown.
TEST_F(ViewEntityTest, LoadModeFollowsTheLoadingCoverTheOwnHeroAndRunningLoads) {
    LoadingLayer* cover = openCover(LoadingLayer::pickTip());
    scene.loading = cover;

    Entity* other = hero(kKnightRes);
    ViewEntity* async = heroView(other);
    EXPECT_TRUE(async->pendingArmature);
    EXPECT_EQ(async->armature[0], nullptr);
    EXPECT_FALSE(async->bodyInner->isVisible());

    // The own hero loads at once, unless its files are already on their way.
    Entity* own = hero(kRockRes, 600, 300);
    scene.localKey = own->getKey();
    EXPECT_FALSE(heroView(own)->pendingArmature);
    // Uses the knight resource, which the first view has already requested and which no frame has
    // finished yet. Being the own hero doesn't help then: the view joins the running load and
    // stays pending.
    Entity* ownTwin = hero(kKnightRes, 700, 300);
    scene.localKey = ownTwin->getKey();
    EXPECT_TRUE(heroView(ownTwin)->pendingArmature);

    cover->show();
    Entity* during = hero(kRockRes, 800, 300);
    EXPECT_FALSE(heroView(during)->pendingArmature);
}

// Once the files are in, every updateEntity call advances pendingStep by one until it reaches 4:
// two body armatures and two shadow armatures. Spreading them out keeps one frame from paying for
// the whole hero. Further updates leave the step at 4.
TEST_F(ViewEntityTest, AnAsynchronousBuildTakesOneArmaturePerFrame) {
    LoadingLayer* cover = openCover(LoadingLayer::pickTip());
    scene.loading = cover;
    Entity* e = hero(kKnightRes);
    ViewEntity* v = heroView(e);
    v->updateEntity(1.f / 30);
    EXPECT_EQ(v->pendingStep, 0);  // files not loaded yet
    frame();                       // the file loads run
    std::vector<int> steps;
    for (int i = 0; i < 6; ++i) {
        v->updateEntity(1.f / 30);
        steps.push_back(v->pendingStep);
    }
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 4, 4}));
    EXPECT_FALSE(v->pendingArmature);
    EXPECT_NE(v->armature[0], nullptr);
    EXPECT_NE(v->shadowArmature[1], nullptr);
    // Body and shadow are hidden while parts are missing, so the end of the build has to make both
    // visible again.
    EXPECT_TRUE(v->bodyInner->isVisible());
    EXPECT_TRUE(v->shadowInner->isVisible());
}

// Pending views keep their body hidden, so a path that ends without a body must still clear the
// pending flag and show the node. A resource with nothing to load is finished at once; one whose
// file fails is finished after the load has reported back.
TEST_F(ViewEntityTest, AnUnloadableOrEmptyBodyNeverLeavesAnInvisibleHero) {
    LoadingLayer* cover = openCover(LoadingLayer::pickTip());
    scene.loading = cover;
    Entity* broken = hero(kBrokenRes);
    ViewEntity* v = heroView(broken);
    Entity* empty = hero(kEmptyRes, 500, 300);
    ViewEntity* none = heroView(empty);
    EXPECT_FALSE(none->pendingArmature);
    EXPECT_TRUE(none->bodyInner->isVisible());
    for (int i = 0; i < 5; ++i) {
        frame();
        v->updateEntity(1.f / 30);
    }
    EXPECT_FALSE(v->pendingArmature);
    EXPECT_TRUE(logged("did not load"));
    // A failed part is skipped without giving up on the rest: slot 0 stays null while slot 1 is
    // still built.
    EXPECT_EQ(v->armature[0], nullptr);
    EXPECT_NE(v->armature[1], nullptr);
    EXPECT_TRUE(v->bodyInner->isVisible());

    // Synchronously the missing body is simply absent.
    scene.loading = nullptr;
    ViewEntity* sync = heroView(hero(kBrokenRes, 600, 300));
    EXPECT_EQ(sync->bodyContainer[0], nullptr);
    EXPECT_NE(sync->bodyContainer[1], nullptr);
}

// Load callbacks can outlive the view that asked for them. Each view is shut down, taken out of
// the scene's map and detached while its loads are still running; the following frames then
// complete those loads with no view to deliver to.
TEST_F(ViewEntityTest, AViewFreedBeforeItsFilesOrModelsArriveIsNeverCalled) {
    LoadingLayer* cover = openCover(LoadingLayer::pickTip());
    scene.loading = cover;
    Entity* knight = hero(kKnightRes);
    Entity* mage = hero(kMageRes, 500, 300);
    ViewEntity* a = heroView(knight);
    ViewEntity* b = heroView(mage);
    // Guards the setup: with no loads under way at this point, the rest of the test would pass
    // without exercising a late arrival.
    EXPECT_GE(AnimationDataMgr::getInstance()->getLoadSlotCount(), 4u);
    for (ViewEntity* v : {a, b}) {
        v->deInit();
        scene.views.erase(v == a ? knight->getKey() : mage->getKey());
        v->removeFromParent();
    }
    frame();  // the loads finish after the views are gone
    frame();
    // Slots can be empty, so null entries are skipped. The remaining ones must be done, which
    // shows that the loads ran to their end although their views had gone.
    for (size_t i = 0; i < AnimationDataMgr::getInstance()->getLoadSlotCount(); ++i)
        if (auto* rec = AnimationDataMgr::getInstance()->getLoadSlot(i)) {
            EXPECT_TRUE(rec->done);
        }
}

// Models arrive through the load callback, not through the step counter used for armatures: one
// frame is enough here and updateEntity is not called. The shadow model takes its meshes from the
// body model, so it can't be set up before that model exists.
TEST_F(ViewEntityTest, AsynchronousModelsAttachToTheirViewWhenTheyArrive) {
    LoadingLayer* cover = openCover(LoadingLayer::pickTip());
    scene.loading = cover;
    Entity* mage = hero(kMageRes);
    ViewEntity* v = heroView(mage);
    EXPECT_EQ(v->model[0], nullptr);
    frame();
    ASSERT_NE(v->model[0], nullptr);
    ASSERT_NE(v->shadowModel[0], nullptr);
    EXPECT_EQ(v->shadowModel[0]->getTargetMeshs(), v->model[0]);
    EXPECT_NE(v->weaponModel[0], nullptr);
    EXPECT_NE(v->weaponModel[1], nullptr);
}

TEST_F(ViewEntityTest, A3DHeroHasWeaponsClipsAndDepthCommands) {
    Entity* mage = hero(kMageRes);
    ViewEntity* v = heroView(mage);
    ASSERT_TRUE(v->is3D);
    ASSERT_NE(v->model[0], nullptr);
    EXPECT_EQ(v->currentModelAnimation[0], "stand");
    EXPECT_EQ(v->model[0]->getShaderProgram() != nullptr, true);
    ASSERT_NE(v->weaponModel[0], nullptr);
    // Weapons hang on the model's named attach nodes, index 0 on the right hand and index 1 on the
    // left, so they follow the hand without any update of their own.
    EXPECT_EQ(v->weaponModel[0]->getParent(), v->model[0]->getAttachNode("Weapon_R"));
    EXPECT_EQ(v->weaponModel[1]->getParent(), v->model[0]->getAttachNode("Weapon_L"));
    ASSERT_NE(v->shadowWeaponModel[0], nullptr);
    // The shadow has its own attach node, which takes its transform from the node of the visible
    // body. This keeps the weapon's shadow in step with the real weapon.
    EXPECT_EQ(v->shadowModel[0]->getAttachNode("Weapon_R")->getTargetTransform(), v->model[0]->getAttachNode("Weapon_R"));
    EXPECT_EQ(v->baseTexturePath, "Media/mage.png");
    // A 3D view is drawn 15 units below its logic position. getViewPosition takes that shift out
    // again, so code that needs the battlefield position should use it instead of the node's own
    // position.
    EXPECT_FLOAT_EQ(v->getPositionY(), 300.f - 15.f);
    EXPECT_FLOAT_EQ(v->getViewPosition().y, 300.f);
    frame();
    auto cmds = records("");
    // A missing name yields cmds.size(). Checking that depthOff lies inside the list is therefore
    // enough: the two order checks below then force the model and depthOn to be present as well.
    auto find = [&](const std::string& s) { return std::find(cmds.begin(), cmds.end(), s) - cmds.begin(); };
    const auto on = find("CustomCommand:ViewEntity.depthOn");
    const auto model = find("Sprite3D:Models/mage.c3b");
    const auto off = find("CustomCommand:ViewEntity.depthOff");
    ASSERT_LT(off, static_cast<long>(cmds.size()));
    EXPECT_LT(on, model);
    EXPECT_LT(model, off);

    // The walk clip plays on the body and the weapons; a weapon hidden by type 41.
    mage->setAnimation(0, 11);
    // Slot 4 drives the first weapon separately from the body in slot 0. Type 41 there hides that
    // weapon, while the second weapon stays visible.
    mage->setAnimation(4, 41);
    tresk::testsupport::asSceneStep([&] { v->updateBodyAction(kBody0); });
    EXPECT_EQ(v->currentModelAnimation[0], "walk");
    EXPECT_FLOAT_EQ(v->model[0]->getRotation3D().y, 90.f);
    EXPECT_FALSE(v->weaponModel[0]->isVisible());
    EXPECT_TRUE(v->weaponModel[1]->isVisible());

    // Demon texture and back; attached models by tag.
    tresk::testsupport::asSceneStep([&] { v->onDemonChanged(); });
    EXPECT_EQ(v->model[0]->getMeshTexture(0), "Media/demon.png");
    tresk::testsupport::asSceneStep([&] { v->onDemonReset(); });
    EXPECT_EQ(v->model[0]->getMeshTexture(0), "Media/mage.png");
    addRes(80080, "Models/halo.c3b");
    auto* attach = battletest::addRow<config::skill::FunctionAttachModel>(777);
    attach->Body = 0;
    attach->AttachNode = "Head";
    attach->Model = res(80080);
    // The second argument becomes the tag of the attached node. Removal goes by this tag, so
    // removing 6 must leave the model with tag 5 in place.
    tresk::testsupport::asSceneStep([&] { v->onAttachModel(777, 5); });
    engine::AttachNode* head = v->model[0]->getAttachNode("Head");
    ASSERT_NE(head->getChildByTag(5), nullptr);
    tresk::testsupport::asSceneStep([&] { v->onRemoveModel(6); });
    EXPECT_NE(head->getChildByTag(5), nullptr);
    tresk::testsupport::asSceneStep([&] { v->onRemoveModel(5); });
    EXPECT_EQ(head->getChildByTag(5), nullptr);
}

TEST_F(ViewEntityTest, SkeletonAndParticleBodies) {
    ViewEntity* slime = itemView(item(kSlimeRes));
    ASSERT_NE(slime->skeleton[0], nullptr);
    ASSERT_NE(slime->skeleton[0]->getCurrent(0), nullptr);
    ViewEntity* fire = itemView(item(kFireRes, 500, 300));
    ASSERT_NE(fire->particle[0], nullptr);
    EXPECT_EQ(fire->particle[0]->getWorldNode(), world);
}

// deInit keeps the built armature, and creating an item with the same resource on that view uses
// it again; the pointer comparison proves it. Since the old clip would otherwise live on, the
// reuse has to restart the stand clip and take over the new position.
TEST_F(ViewEntityTest, APooledItemRestartsStandWithoutRebuilding) {
    Entity* e = item(kRockRes);
    ViewEntity* v = itemView(e);
    engine::Armature* body = v->armature[0];
    ASSERT_NE(body, nullptr);
    body->getAnimation()->play("attack1_0", 0, 0);
    v->deInit();
    Entity* next = item(kRockRes, 500, 300);
    v->createItemWithLogicHero(next, false, world);
    EXPECT_EQ(v->armature[0], body);
    EXPECT_EQ(body->getAnimation()->getCurrentMovementID(), "stand_0");
    EXPECT_FLOAT_EQ(v->getPositionX(), 500.f);
}

// A change of direction swaps the clip, walk_2 for walk_3, but both show the same walk. The new
// clip must therefore continue at the old frame and percentage, or the legs would jump back to the
// first step at each turn.
TEST_F(ViewEntityTest, ATurnOfA2DBodyKeepsTheWalkCycle) {
    Entity* e = hero(kKnightRes);
    look.byKey[e->getKey()].directions = 8;
    ViewEntity* v = heroView(e);
    e->setAnimation(0, 11);
    tresk::testsupport::asSceneStep([&] { v->updateBodyAction(kBody0); });
    engine::ArmatureAnimation* anim = v->armature[0]->getAnimation();
    EXPECT_EQ(anim->getCurrentMovementID(), "walk_2");
    for (int i = 0; i < 7; ++i) frame(1.f / 30);
    const int at = anim->getCurrentFrameIndex();
    const float percent = anim->getCurrentPercent();
    // Without progress in the clip, the comparison after the turn would hold even if the walk had
    // restarted at frame 0.
    ASSERT_GT(at, 0);
    e->setAngle(45, 0);
    tresk::testsupport::asSceneStep([&] { v->updateBodyAction(kBody0); });
    EXPECT_EQ(anim->getCurrentMovementID(), "walk_3");
    EXPECT_EQ(anim->getCurrentFrameIndex(), at);
    EXPECT_FLOAT_EQ(anim->getCurrentPercent(), percent);
    // A new animation type starts from the beginning.
    e->setAnimation(0, 21);
    tresk::testsupport::asSceneStep([&] { v->updateBodyAction(kBody0); });
    EXPECT_EQ(anim->getCurrentFrameIndex(), 0);
    // Facing left mirrors the body.
    e->setAngle(180, 0);
    tresk::testsupport::asSceneStep([&] { v->updateBodyAction(kBody0); });
    EXPECT_FLOAT_EQ(v->bodyContainer[0]->getScaleX(), -1.f);
    EXPECT_FLOAT_EQ(v->shadowRoot->getSkewX(), 20.f);
}

// At a step of 1/30 s the view closes two thirds of the gap: from 0 towards 30 it goes to 20, then
// 10 * 2/3 more to 26.67. The steps shrink with the gap, so the view nears its target without
// running past it.
TEST_F(ViewEntityTest, FollowingTheLogicPosition) {
    Entity* e = hero(kKnightRes, 0, 0);
    ViewEntity* v = heroView(e);
    e->setPos(b2Vec2(30, 0));
    scene.logicFrames = 1;
    v->updatePosition(1.f / 30);
    EXPECT_FLOAT_EQ(v->getPositionX(), 20.f);
    v->updatePosition(1.f / 30);
    EXPECT_NEAR(v->getPositionX(), 26.666f, 1e-3);
    // Never past the target.
    for (int i = 0; i < 20; ++i) v->updatePosition(1.f / 30);
    EXPECT_LE(v->getPositionX(), 30.f);

    // Far away: waits for logic frames, then jumps.
    e->setPos(b2Vec2(600, 0));
    scene.logicFrames = 0;
    v->updatePosition(1.f / 30);
    EXPECT_NEAR(v->getPositionX(), 30.f, 1e-3);
    scene.logicFrames = 2;
    v->updatePosition(1.f / 30);
    EXPECT_FLOAT_EQ(v->getPositionX(), 600.f);

    // Without logic frames a near view runs on the body's velocity.
    e->move(1.f, 0.f);
    scene.logicFrames = 0;
    v->updatePosition(0.1f);
    EXPECT_NEAR(v->getPositionX(), 610.f, 1e-3);
}

// The hop starts when slot 1 switches to the walk type. It peaks at 3 units after 1/6 s, touches
// the ground after 1/3 s and then rises again, so it repeats for as long as the walk lasts.
TEST_F(ViewEntityTest, AWalkingHeroHopsAndStandsBackOnTheGround) {
    Entity* e = hero(kKnightRes);
    ViewEntity* v = heroView(e);
    e->setAnimation(1, 11);
    tresk::testsupport::asSceneStep([&] { v->updateBodyAction(kBody1); });
    ASSERT_TRUE(v->hopActive);
    v->SmallJump(1.f / 6);
    EXPECT_NEAR(v->bodyContainer[0]->getPositionY(), 3.f, 1e-4);
    v->SmallJump(1.f / 6);
    // The checks alternate between the two body containers because both must be lifted together;
    // otherwise the upper body would come away from the legs.
    EXPECT_NEAR(v->bodyContainer[1]->getPositionY(), 0.f, 1e-4);
    v->SmallJump(1.f / 12);
    EXPECT_GT(v->bodyContainer[1]->getPositionY(), 0.f);
    e->setAnimation(1, 21);
    tresk::testsupport::asSceneStep([&] { v->updateBodyAction(kBody1); });
    EXPECT_FALSE(v->hopActive);
    // The hop is cut off in mid-air here, so stopping it has to put the containers back on the
    // ground explicitly.
    EXPECT_FLOAT_EQ(v->bodyContainer[0]->getPositionY(), 0.f);
}

// The start speed is chosen so that the body lands when the time is up: 15 frames are 0.5 s, and
// 2000 * 0.5 / 2 = 500. After 0.25 s the height is 500 * 0.25 - 1000 * 0.25 * 0.25 = 62.5, the top
// of the arc.
TEST_F(ViewEntityTest, AJumpOfFifteenFramesLandsAtHalfASecond) {
    ViewEntity* v = heroView(hero(kKnightRes));
    tresk::testsupport::asSceneStep([&] { v->onHeroJump(-2000.f, 15, false); });
    EXPECT_FLOAT_EQ(v->jumpStartSpeed, 500.f);
    v->updateJumpEffect(0.25f);
    EXPECT_NEAR(v->jumpHeight, 62.5f, 1e-3);
    EXPECT_NEAR(v->bodyRoot->getPositionY(), 62.5f, 1e-3);
    // The shadow stays on the ground but slides sideways in proportion to the height, which makes
    // the body look raised.
    EXPECT_NEAR(v->shadowRoot->getPositionX(), 62.5f * -1.5f * 0.6576565f, 1e-3);
    // A second jump without keeping height is ignored while one runs.
    tresk::testsupport::asSceneStep([&] { v->onHeroJump(-2000.f, 30, false); });
    EXPECT_FLOAT_EQ(v->jumpDuration, 0.5f);
    v->updateJumpEffect(0.25f);
    EXPECT_FALSE(v->jumpActive);
    EXPECT_FLOAT_EQ(v->bodyRoot->getPositionY(), 0.f);
    // Keeping height starts from where the body is.
    tresk::testsupport::asSceneStep([&] { v->onHeroJump(-2000.f, 15, false); });
    v->updateJumpEffect(0.25f);
    tresk::testsupport::asSceneStep([&] { v->onHeroJump(-2000.f, 15, true); });
    EXPECT_NEAR(v->jumpStartHeight, 62.5f, 1e-3);
}

// Hits from the left or right shear the body, hits along the vertical axis change its height: 90
// flattens it to 0.6 and 270 stretches it to 1.4. Angles are normalised first, as -90 gives the
// same result as 270.
TEST_F(ViewEntityTest, HurtSquashAndSkewFromFourSides) {
    struct Case {
        int angle;
        float skew, scaleY;
    };
    const Case cases[] = {{0, -20.f, 1.f}, {90, 0.f, 0.6f}, {180, 20.f, 1.f}, {270, 0.f, 1.4f}, {-90, 0.f, 1.4f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        ViewEntity* v = heroView(hero(kKnightRes));
        config::skill::FunctionHurtTransform t;
        // Three frames each for going in, holding and coming out make phases of 0.1 s, so the
        // frames below stop at the end of each phase.
        t.InFrames = 3;
        t.HoldFrames = 3;
        t.OutFrames = 3;
        tresk::testsupport::asSceneStep([&] { v->onHeroHurtTransform(&t, c.angle); });
        frame(0.1f);
        EXPECT_NEAR(v->bodyRoot->getSkewX(), c.skew, 1e-3);
        EXPECT_NEAR(v->bodyRoot->getScaleY(), c.scaleY, 1e-3);
        // A second hurt while the first runs is ignored.
        tresk::testsupport::asSceneStep([&] { v->onHeroHurtTransform(&t, c.angle + 45); });
        frame(0.1f);
        EXPECT_NEAR(v->bodyRoot->getSkewX(), c.skew, 1e-3);
        frame(0.1f);
        // A little extra time takes the effect past its end at 0.3 s, so rounding in the summed
        // steps can't leave it just short of the rest state.
        frame(0.01f);
        EXPECT_NEAR(v->bodyRoot->getScaleY(), 1.f, 1e-3);
    }
}

// Scales are percentages, so 150 means 1.5. The hold of 30 frames lasts a second, which keeps the
// first pulse running through the later calls.
TEST_F(ViewEntityTest, ScalePulseRestartsOnlyWithItsFlag) {
    ViewEntity* v = heroView(hero(kKnightRes));
    config::skill::FunctionXYTransform t;
    t.InFrames = 3;
    t.HoldFrames = 30;
    t.OutFrames = 3;
    t.ScaleX = 150;
    t.ScaleY = 50;
    tresk::testsupport::asSceneStep([&] { v->onHeroXYTransform(&t); });
    frame(0.1f);
    EXPECT_NEAR(v->bodyRoot->getScaleX(), 1.5f, 1e-3);
    // The row object is edited in place while its pulse runs. The scale must stay at 1.5, so a
    // running pulse neither restarts nor picks up the changed row.
    t.ScaleX = 200;
    tresk::testsupport::asSceneStep([&] { v->onHeroXYTransform(&t); });
    frame(0.1f);
    EXPECT_NEAR(v->bodyRoot->getScaleX(), 1.5f, 1e-3);
    t.Restart = true;
    tresk::testsupport::asSceneStep([&] { v->onHeroXYTransform(&t); });
    frame(0.1f);
    EXPECT_NEAR(v->bodyRoot->getScaleX(), 2.f, 1e-3);
}

namespace {
// Builds a colour row with times in frames; a hold of -1 has no end, and a tint of -1 in all three
// channels marks the dark mode. The caller owns the row, and the tests hold it in a local while
// the effect runs.
std::unique_ptr<config::skill::FunctionChangeColor> colorRow(int in, int hold, int out, int r, int g, int b, int a,
                                                             bool override_) {
    auto row = std::make_unique<config::skill::FunctionChangeColor>();
    row->FadeIn = in;
    row->Hold = hold;
    row->FadeOut = out;
    row->Tint = std::make_unique<config::skill::FunctionChangeColor::Color>();
    row->Tint->Red = r;
    row->Tint->Green = g;
    row->Tint->Blue = b;
    row->Tint->Alpha = a;
    row->Override = override_;
    return row;
}
}  // namespace

// The times add up to 0.3 s. Fading in runs from white with alpha 0 to the tint, so halfway green
// is 127 and alpha 100 of 200. At the end the add colour falls back to 0, 0, 0 with alpha 255, and
// the view's own opacity is left alone.
TEST_F(ViewEntityTest, ColourChangeFadesInHoldsAndFadesOut) {
    ViewEntity* v = heroView(hero(kKnightRes));
    auto row = colorRow(3, 3, 3, 255, 0, 0, 200, false);
    v->onHeroChangeColor(row.get(), false);
    struct Step {
        // An increment, not an absolute time: the four steps land at 0.05, 0.15, 0.25 and 0.35 s.
        float dt;
        int g, a;
        bool active;
    };
    // fade-in half: g = 0.5 * (0 - 255) + 255; hold; fade-out half; done.
    const Step steps[] = {{0.05f, 127, 100, true}, {0.1f, 0, 200, true}, {0.1f, 127, 100, true}, {0.1f, 0, 255, false}};
    for (const Step& s : steps) {
        v->updateColorEffect(s.dt, true);
        EXPECT_EQ(v->armature[0]->getAddColor().g, s.g);
        EXPECT_EQ(v->armature[0]->getAddColor().a, s.a);
        EXPECT_EQ(v->colorEffectActive, s.active);
    }
    EXPECT_EQ(v->armature[0]->getAddColor().r, 0);
    EXPECT_EQ(v->opacity, 255);

    // Holding forever until a row that may replace it.
    auto forever = colorRow(0, -1, 0, 0, 255, 0, 0, false);
    v->onHeroChangeColor(forever.get(), false);
    v->updateColorEffect(1000.f, true);
    EXPECT_TRUE(v->colorEffectActive);
    EXPECT_EQ(v->armature[0]->getAddColor().g, 255);
    // Without the override flag a new row can't displace a running one, even one that would hold
    // forever. The blue row is dropped, and green stays at 255 until the overriding row comes.
    auto weak = colorRow(0, 3, 0, 0, 0, 255, 0, false);
    v->onHeroChangeColor(weak.get(), false);
    v->updateColorEffect(0.01f, true);
    EXPECT_EQ(v->armature[0]->getAddColor().g, 255);
    auto strong = colorRow(0, 3, 0, 0, 0, 255, 0, true);
    v->onHeroChangeColor(strong.get(), false);
    v->updateColorEffect(0.01f, true);
    EXPECT_EQ(v->armature[0]->getAddColor().b, 255);
}

// A tint of -1, -1, -1 fades the view itself: alpha becomes the opacity, here 0. The bar, the tips
// and the bubble must be hidden along with it, or they would give away where the faded hero
// stands.
TEST_F(ViewEntityTest, DarkModeFadesTheViewAndHidesItsBarTipsAndBubble) {
    Entity* e = hero(kKnightRes);
    ViewEntity* v = heroView(e);
    tresk::testsupport::asSceneStep([&] { v->addBloodBar(2, 0); });
    v->addTipsBar("{}");
    v->addDialogBox(R"({"type":0,"stringIndex":1})");
    ASSERT_NE(v->tipsBar, nullptr);
    ASSERT_NE(v->dialogBox, nullptr);
    auto dark = colorRow(3, 30, 3, -1, -1, -1, 0, false);
    v->onHeroChangeColor(dark.get(), false);
    v->updateColorEffect(0.2f, true);
    EXPECT_EQ(v->opacity, 0);
    EXPECT_EQ(v->armature[0]->getOpacity(), 0);
    EXPECT_FALSE(v->bloodBar->isVisible());
    EXPECT_FALSE(v->tipsBar->isVisible());
    EXPECT_FALSE(v->dialogBox->isVisible());
    // The same row forced dark whatever its colour.
    auto red = colorRow(0, 3, 0, 255, 0, 0, 128, true);
    v->onHeroChangeColor(red.get(), true);
    v->updateColorEffect(0.01f, true);
    EXPECT_EQ(v->opacity, 128);
    EXPECT_TRUE(v->bloodBar->isVisible());
}

// Volume falls in a straight line over 400 units around x 667: the hero at 867 is 200 away and
// plays at 0.50, and at 401 units nothing is played. Rows that aren't positional play at full
// volume wherever the view is.
TEST_F(ViewEntityTest, PositionalSoundsFadeWithDistanceAndReplaceThemselves) {
    auto* pos = battletest::addRow<config::resource::SoundResourceConfig>(10081);
    pos->ResourcePath = "event:/hit";
    pos->Positional = true;
    auto* flat = battletest::addRow<config::resource::SoundResourceConfig>(20081);
    flat->ResourcePath = "event:/bell";
    auto* own = battletest::addRow<config::resource::SoundResourceConfig>(ViewEntity::kFollowedHeroSound);
    own->ResourcePath = "event:/own";
    Entity* e = hero(kKnightRes, 867, 375);
    ViewEntity* v = heroView(e);
    v->onPlaySound(10081, true);
    // Playing the same sound again first stops the earlier instance, so the calls show "stop 1"
    // before the second play. That second instance is number 2, the one the later stop request
    // refers to.
    v->onPlaySound(10081, true);
    v->onPlaySound(20081, true);
    v->onPlaySound(10081, false);
    // Nothing is played, since this view's entity isn't the main hero yet. The unknown id 999 has
    // no row and is ignored too.
    v->onPlaySound(ViewEntity::kFollowedHeroSound, true);
    v->onPlaySound(999, true);
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"play event:/hit 0.50", "stop 1", "play event:/hit 0.50",
                                                     "play event:/bell 1.00", "stop 2"}));
    scene.calls.clear();
    v->setPosition(667 + 401, 375);
    v->onPlaySound(10081, true);
    EXPECT_TRUE(scene.calls.empty());
    scene.mainKey = e->getKey();
    scene.soundOn = false;
    v->onPlaySound(ViewEntity::kFollowedHeroSound, true);
    EXPECT_TRUE(scene.calls.empty());  // sound effects off
    scene.soundOn = true;
    v->onPlaySound(ViewEntity::kFollowedHeroSound, true);
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"play event:/own 1.00"}));
}

// Events are queued and reach the bones at the next updateArmatureGrayAndOutline, which empties
// the queue. That is why the bone is still visible right after the event.
TEST_F(ViewEntityTest, GreyAndOutlineSetTheLayerBonesOnTheNextUpdate) {
    Entity* e = hero(kKnightRes);
    ViewEntity* v = heroView(e);
    config::skill::FunctionChangeColor2 row;
    row.Body = 0;
    row.Layer = 1;
    row.Outline = std::make_unique<config::skill::FunctionChangeColor2::OutlineConfig>();
    row.Outline->Enabled = true;
    row.Outline->Red = 10;
    row.Outline->Green = 20;
    row.Outline->Blue = 30;
    row.Grey = std::make_unique<config::skill::FunctionChangeColor2::ToGreyConfig>();
    row.Grey->Grey = true;
    row.Grey->Red = 50;
    row.Grey->Green = 100;
    row.Visibility = std::make_unique<config::skill::FunctionChangeColor2::VisibleConfig>();
    row.Visibility->Visible = false;
    IntPointEventArgs args;
    args.value = e->getKey();
    args.pointer = &row;
    v->onArmatureGrayAndOutline(args);
    engine::Bone* bone = v->armature[0]->getBone("Layer1");
    ASSERT_NE(bone, nullptr);
    EXPECT_TRUE(bone->isVisible());
    v->updateArmatureGrayAndOutline(0.f);
    EXPECT_FALSE(bone->isVisible());
    // With grey and outline together the bone is in mode 2: the first colour set holds the outline
    // and the second the grey weights. The weights are percentages of 255, so 50 gives 127.5 and
    // 100 gives 255.
    EXPECT_EQ(bone->colorMode, 2);
    EXPECT_FLOAT_EQ(bone->changeColor, 1.f);
    EXPECT_FLOAT_EQ(bone->baseColor[2], 30.f);
    EXPECT_FLOAT_EQ(bone->changeColor2, -1.f);
    EXPECT_FLOAT_EQ(bone->baseColor2[0], 127.5f);
    EXPECT_FLOAT_EQ(bone->baseColor2[1], 255.f);
    EXPECT_TRUE(v->pendingGrayOutline.empty());

    row.Grey->Grey = false;
    row.Visibility->Visible = true;
    row.Body = 2;  // dropped
    v->onArmatureGrayAndOutline(args);
    row.Body = 0;
    v->onArmatureGrayAndOutline(args);
    v->updateArmatureGrayAndOutline(0.f);
    // With the outline alone the mode drops to 1 and the outline colour moves to the second set,
    // so red 10 now sits where the grey weight was. The first set is switched off with -1.
    EXPECT_EQ(bone->colorMode, 1);
    EXPECT_FLOAT_EQ(bone->changeColor, -1.f);
    EXPECT_FLOAT_EQ(bone->baseColor2[0], 10.f);
    // Unlike the queued event, this call shows or hides the layer at once.
    v->onArmatureLayerShow(0, false);
    EXPECT_FALSE(v->armature[0]->getBone("Layer0")->isVisible());
}

namespace {

// The two config rows a chain is initialised from. The pointers come from addRow and are not freed
// here.
struct ChainRows {
    config::hero::ChainConfig* chain;
    config::skill::FunctionChain* fn;
};

// resIds are read in order as start cap, link and end cap. The function row is stored under id +
// 1, so ids of separate calls must lie at least two apart; the callers step by ten or more.
ChainRows chainRows(int id, std::vector<int> resIds, int startValue, int endValue) {
    auto* c = battletest::addRow<config::hero::ChainConfig>(id);
    for (int r : resIds) c->Resources.push_back(zeph::xconf::TableConfigs::get<config::resource::HeroResourceConfig>(r));
    c->Layer = 4;
    auto* f = battletest::addRow<config::skill::FunctionChain>(id + 1);
    f->StartOffset = std::make_unique<config::skill::PositionValue>();
    f->StartOffset->Mode = 7;
    f->StartOffset->Angle = 0;
    f->StartOffset->Distance = std::make_unique<config::skill::CommonValueType2>();
    f->StartOffset->Distance->Base = startValue;
    f->EndOffset = std::make_unique<config::skill::PositionValue>();
    f->EndOffset->Mode = 1;
    f->EndOffset->Angle = 90;
    f->EndOffset->Distance = std::make_unique<config::skill::CommonValueType2>();
    f->EndOffset->Distance->Base = endValue;
    return {c, f};
}

}  // namespace

// The link is 100 units wide and is scaled to the distance between its ends, with the view at
// their midpoint. With a start offset of 250 the start moves from x 100 to 102, so the length is
// 198, the scale 1.98 and the midpoint 201. With the same end offset at 90 degrees the end rises
// by 2 and the midpoint by 1.
TEST_F(ViewEntityTest, ChainLinksStretchBetweenTheirEnds) {
    addRes(91080, "Armature/cap_a.ExportJson");
    addRes(92080, "Armature/link.ExportJson");
    addRes(93080, "Armature/cap_b.ExportJson");
    addRes(94080, "Armature/flat.ExportJson");
    Entity* a = hero(kKnightRes, 100, 300);
    Entity* b = hero(kKnightRes, 300, 300);
    heroView(a);
    heroView(b);
    struct Case {
        int startValue, endValue;
        float scale, x, y;
    };
    // 99 gives no offset; 250 gives 2 units (whole units only).
    const Case cases[] = {{0, 0, 2.f, 200.f, 300.f}, {99, 99, 2.f, 200.f, 300.f}, {250, 0, 1.98f, 201.f, 300.f},
                          {0, 250, 2.0001f, 200.f, 301.f}};
    int id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.startValue << " " << c.endValue);
        ChainRows rows = chainRows(id += 10, {91080, 92080, 93080}, c.startValue, c.endValue);
        CChain chain;
        chain.init(rows.chain, a->getKey(), 0, b->getKey(), 0, rows.fn);
        ViewEntity* v = ViewEntity::create();
        v->createLinkWithLogicChain(&chain);
        EXPECT_EQ(v->layer, 4);
        EXPECT_NEAR(v->bodyScale, c.scale, 1e-4);
        EXPECT_NEAR(v->getPositionX(), c.x, 1e-3);
        EXPECT_NEAR(v->getPositionY(), c.y, 1e-3);
        ASSERT_NE(v->chainCapStart, nullptr);
        // The caps aren't stretched with the link; they are moved out to its scaled ends, 50 *
        // scale either side of the middle. The end cap is turned by 180 degrees so that it faces
        // the start.
        EXPECT_NEAR(v->chainCapStart->getPositionX(), -50.f * c.scale, 1e-3);
        EXPECT_NEAR(v->chainCapEnd->getPositionX(), 50.f * c.scale, 1e-3);
        EXPECT_FLOAT_EQ(v->chainCapEnd->getRotation(), 180.f);
        v->deInit();
    }

    // Two rows: a chain without a body and a log line; a link of no width keeps scale 1.
    ChainRows two = chainRows(300, {91080, 92080}, 0, 0);
    CChain shortChain;
    shortChain.init(two.chain, a->getKey(), 0, b->getKey(), 0, two.fn);
    ViewEntity* bare = ViewEntity::create();
    bare->createLinkWithLogicChain(&shortChain);
    EXPECT_EQ(bare->bodyContainer[0], nullptr);
    EXPECT_TRUE(logged("resource rows, 3 needed"));
    // A chain without a body still gets updates, so this must run without touching the missing
    // containers.
    bare->updateEntity(1.f / 30);
    ChainRows flat = chainRows(400, {91080, 94080, 93080}, 0, 0);
    CChain flatChain;
    flatChain.init(flat.chain, a->getKey(), 0, b->getKey(), 0, flat.fn);
    ViewEntity* thin = ViewEntity::create();
    thin->createLinkWithLogicChain(&flatChain);
    // Dividing the distance by a width of zero would give an infinite scale, so the width has to
    // be checked before the division.
    EXPECT_FLOAT_EQ(thin->bodyScale, 1.f);
    EXPECT_TRUE(std::isfinite(thin->bodyContainer[0]->getScaleX()));
}

// Node rotation runs clockwise while logic angles run the other way, so an angle of 90 becomes a
// rotation of 270. Half a degree of difference is left as it is, and a full degree is corrected.
TEST_F(ViewEntityTest, TurningObjectsAndOneCellCustomShape) {
    Entity* e = item(kRockRes);
    look.byKey[e->getKey()].turns = true;
    ViewEntity* v = itemView(e);
    e->setAngle(90, 0);
    v->bodyRoot->setRotation(270.5f);
    v->setAngle(kBody0);
    EXPECT_FLOAT_EQ(v->bodyRoot->getRotation(), 270.5f);
    v->bodyRoot->setRotation(271.f);
    v->setAngle(kBody0);
    EXPECT_FLOAT_EQ(v->bodyRoot->getRotation(), 270.f);

    // The block sits at 640, 320 and has a single cell of 64 units, so its one tile must land
    // exactly on the entity's position. Turning is switched on as well, to show that it doesn't
    // shift the tile.
    Entity* block = item(kRockRes, 640, 320);
    look.byKey[block->getKey()].shape = 3;
    look.byKey[block->getKey()].cell = 64;
    look.byKey[block->getKey()].turns = true;
    ViewEntity* shaped = itemView(block);
    ASSERT_EQ(shaped->shapeTiles.size(), 1u);
    EXPECT_NEAR(shaped->shapeTiles[0]->getPositionX(), 640.f, 1e-3);
    EXPECT_NEAR(shaped->shapeTiles[0]->getPositionY(), 320.f, 1e-3);
    EXPECT_FALSE(shaped->armature[0]->isVisible());  // shown by its tiles only
    EXPECT_FLOAT_EQ(shaped->cullBounds[0], shaped->localBounds[0]);
}

// A view that was not rendered in the last frame skips its work: position, clip and blood value
// stay as they were while the entity changes. The bar is hidden meanwhile.
TEST_F(ViewEntityTest, AnOffScreenViewStandsStillAndJumpsBackWhenItReturns) {
    Entity* e = hero(kKnightRes, 5000, 5000);
    ViewEntity* v = heroView(e);
    tresk::testsupport::asSceneStep([&] { v->addBloodBar(0, 1); });
    frame();
    EXPECT_FALSE(v->isRenderedInLastFrame());
    e->setBlood(10);
    e->setAnimation(0, 11);
    e->setPos(b2Vec2(5100, 5000));
    v->updateEntity(1.f / 30);
    EXPECT_FLOAT_EQ(v->getPositionX(), 5000.f);
    EXPECT_EQ(v->shownAnimationType[0], 21);
    EXPECT_NE(v->bloodBar->getValue(), 10);
    EXPECT_FALSE(v->bloodBar->isVisible());

    e->setPos(b2Vec2(500, 300));
    // The frame alone moves the view back on screen and has it rendered. Bar value and clip need
    // one more updateEntity, as that call looks at whether the last frame drew the view.
    frame();
    EXPECT_FLOAT_EQ(v->getPositionX(), 500.f);
    EXPECT_TRUE(v->isRenderedInLastFrame());
    v->updateEntity(1.f / 30);
    EXPECT_EQ(v->bloodBar->getValue(), 10);
    EXPECT_EQ(v->shownAnimationType[0], 11);
}

// Bad JSON still creates the bar, with its number hidden. Entries are applied one by one, and an
// unknown path, a wrong type or a value that isn't an object is skipped without disturbing the
// state reached so far.
TEST_F(ViewEntityTest, TipsBarJson) {
    Entity* e = hero(kKnightRes);
    e->setCustomIntValue(7, 2);
    ViewEntity* v = heroView(e);
    v->addTipsBar("not json");
    ASSERT_NE(v->tipsBar, nullptr);
    auto* num = dynamic_cast<engine::ui::Text*>(v->tipsNumber);
    ASSERT_NE(num, nullptr);
    EXPECT_FALSE(num->isVisible());
    struct Case {
        const char* json;
        bool numVisible, iconVisible;
        const char* text;
    };
    // All cases work on the same bar, so each row also expects what earlier rows left behind and
    // their order matters. The text turns to 7 in the fourth row and stays so, because valueIndex
    // 3 reads the value stored under 2: the JSON index is one higher.
    const Case cases[] = {
        {R"({"opt":[{"path":"Root/Key/Num","ishide":false,"valueIndex":21}]})", true, false, "0"},
        {R"({"opt":[{"path":"Root/Key/Icon","iconPath":"key.png"}]})", true, false, "0"},
        {R"({"opt":[{"path":"Root/Key/Icon","ishide":"no"}]})", true, false, "0"},
        {R"({"opt":[{"path":"Root/Key/Num","ishide":false,"valueIndex":3}]})", true, false, "7"},
        {R"({"opt":[{"path":"Root/Key/Icon","ishide":false,"iconPath":"key.png"},{"path":"Root/Key/Num","ishide":true}]})",
         false, true, "7"},
        {R"({"opt":{"path":"Root/Key/Num","ishide":false}})", false, true, "7"},
        {R"([1,2])", false, true, "7"},
        {R"({"opt":[{"path":"Nowhere","ishide":false,"x":5}, 3, null]})", false, true, "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        v->addTipsBar(c.json);
        EXPECT_EQ(num->isVisible(), c.numVisible);
        EXPECT_EQ(v->tipsIcon->isVisible(), c.iconVisible);
        EXPECT_EQ(num->getString(), c.text);
    }
    // The string "34" isn't a number, so y counts as absent and stays 0, while x is taken over.
    v->addTipsBar(R"({"opt":[{"path":"Root/Key/Num","ishide":false,"x":12,"y":"34"}]})");
    EXPECT_FLOAT_EQ(v->tipsBar->getPositionX(), 12.f);
    EXPECT_FLOAT_EQ(v->tipsBar->getPositionY(), 0.f);
    v->removeTipsBar();
    EXPECT_EQ(v->tipsBar, nullptr);
}

// A bubble needs a numeric type: a string, a missing type or broken JSON creates nothing. Type 1
// shows the board and type 0 the conversation node, and the text comes from the entity's string
// attribute named by stringIndex.
TEST_F(ViewEntityTest, SpeechBubbleJson) {
    Entity* e = hero(kKnightRes);
    e->setStringAttribute(5, "Hello there");
    ViewEntity* v = heroView(e);
    v->addDialogBox(R"({"type":"1","stringIndex":5})");
    v->addDialogBox(R"({"stringIndex":5})");
    v->addDialogBox("{");
    EXPECT_EQ(v->dialogBox, nullptr);
    v->addDialogBox(R"({"type":1,"stringIndex":5,"duration":1500})");
    ASSERT_NE(v->dialogBox, nullptr);
    EXPECT_EQ(v->dialogBox->getParent(), world);
    engine::Node* board = v->dialogBox->getChildByName("Tips_Board");
    EXPECT_TRUE(board->isVisible());
    EXPECT_FALSE(v->dialogBox->getChildByName("Tips_Conversation")->isVisible());
    EXPECT_EQ(dynamic_cast<engine::ui::Text*>(board->getChildByName("Tag"))->getString(), "Hello there");
    EXPECT_FLOAT_EQ(v->dialogBox->getPositionX(), v->getPositionX());
    EXPECT_FLOAT_EQ(v->dialogBox->getPositionY(), v->getPositionY() + 40.f);
    // 1500 ms are 45 updates of 1/30 s. The bubble must still show after 44 of them and be gone
    // after 46, which leaves one update of room for rounding.
    for (int i = 0; i < 44; ++i) {
        frame();
        v->updateEntity(1.f / 30);
    }
    EXPECT_TRUE(v->dialogBox->isVisible());
    for (int i = 0; i < 2; ++i) {
        frame();
        v->updateEntity(1.f / 30);
    }
    EXPECT_FALSE(v->dialogBox->isVisible());
    // -1 means that no bubble is timed, whereas 0 stands for a bubble without a time limit.
    EXPECT_EQ(v->dialogTimeMs, -1);
    v->addDialogBox(R"({"type":0,"stringIndex":5,"duration":"9"})");
    EXPECT_EQ(v->dialogTimeMs, 0);  // a wrong-typed duration is absent: the bubble stays
    EXPECT_TRUE(v->dialogBox->getChildByName("Tips_Conversation")->isVisible());
}

namespace {

// Stands in for the logic mushroom. The delegate is mutable because the interface sets it through
// a const method; moveTo stores the new position first and then passes it on to the delegate, if
// there is one.
struct MushroomDouble : MushroomSource {
    const config::hero::MushroomConfig* row = nullptr;
    mutable PosDelegate* delegate = nullptr;
    float x = 0, y = 0;
    int getId() const override { return 1; }
    const config::hero::MushroomConfig* getConfig() const override { return row; }
    float getX() const override { return x; }
    float getY() const override { return y; }
    PosDelegate* getPosDelegate() const override { return delegate; }
    void setPosDelegate(PosDelegate* d) const override { delegate = d; }
    void moveTo(float nx, float ny) {
        x = nx;
        y = ny;
        if (delegate) delegate->SetPos(nx, ny);
    }
};

}  // namespace

// The view registers itself as the mushroom's position delegate, and the mushroom holds it as a
// plain pointer. deInit must therefore clear it before the view is released, or the last moveTo
// would call into freed memory.
TEST_F(ViewEntityTest, AMushroomMovesItsSpriteUntilItsViewGoes) {
    addRes(95080, "Mushroom/shroom.png");
    auto* row = battletest::addRow<config::hero::MushroomConfig>(61);
    row->Resource = res(95080);
    row->BodyScale = 150;
    MushroomDouble shroom;
    shroom.row = row;
    shroom.x = 100;
    shroom.y = 200;
    ViewEntity* v = ViewEntity::create();
    // Nothing else in the test holds the view, as it isn't added to a parent, so it is kept alive
    // by hand until the matching release.
    v->retain();
    v->createMushroomWithLogicMushroom(&shroom);
    ASSERT_NE(v->mushroomSprite, nullptr);
    EXPECT_EQ(v->mushroomSprite->getSpriteFrameName(), "shroom.png");
    EXPECT_FLOAT_EQ(v->mushroomSprite->getScale(), 1.5f);
    EXPECT_EQ(shroom.delegate, v);
    shroom.moveTo(150, 250);
    EXPECT_FLOAT_EQ(v->mushroomSprite->getPositionX(), 150.f);
    world->addChild(v->mushroomSprite);
    v->setWorldNode(world);
    v->checkMushroomVisibility(0.f);
    EXPECT_TRUE(v->mushroomSprite->isVisible());
    v->deInit();
    EXPECT_EQ(shroom.delegate, nullptr);
    v->release();
    shroom.moveTo(300, 300);  // its view is gone: nothing is called
}

// Which icon is shown depends on the camp relative to the main hero: the demon icon for a foe, the
// alliance version for the own side. The foe carries both flags, and the demon flag wins over the
// killer flag.
TEST_F(ViewEntityTest, DemonFlagIconsByCamp) {
    Entity* own = hero(kKnightRes);
    Entity* foe = addHero(bm, 1, b2Vec2(600, 300));
    foe->ResetRes(res(kKnightRes));
    ViewEntity* ownView = heroView(own);
    ViewEntity* foeView = heroView(foe);
    scene.mainKey = own->getKey();
    foeView->demonFlag = true;
    foeView->killerFlag = true;
    tresk::testsupport::asSceneStep([&] { foeView->addBloodBar(0, 1); });
    auto* icon = dynamic_cast<engine::ui::ImageView*>(foeView->bloodBar->getMarkerIcon());
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(icon->getTextureFile(), "Blood/blood_demon.png");
    EXPECT_TRUE(foeView->bloodBar->isEnemyVisible());
    // The flags are set before the bar is made, so creating the bar has to read them and choose
    // the icon itself.
    ownView->demonFlag = true;
    tresk::testsupport::asSceneStep([&] { ownView->addBloodBar(2, 0); });
    icon = dynamic_cast<engine::ui::ImageView*>(ownView->bloodBar->getMarkerIcon());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getTextureFile(), "Blood/blood_demonalliance.png");
    ownView->clearFlag();
    EXPECT_FALSE(icon->isVisible());
}

TEST_F(ViewEntityTest, PopAnimationPlaysOnceAndHides) {
    ViewEntity* v = heroView(hero(kKnightRes));
    v->playPopAni("", "pop");
    EXPECT_EQ(v->getChildByName("popAni"), nullptr);
    v->playPopAni("bang", "pop");
    auto* first = v->getChildByName("popAni");
    ASSERT_NE(first, nullptr);
    v->playPopAni("bang", "pop");  // replaces the running one
    auto* pop = v->getChildByName("popAni");
    EXPECT_NE(pop, first);
    EXPECT_TRUE(pop->isVisible());
    frame(0.3f);
    frame(0.3f);
    // The finished animation is hidden rather than removed, so the node can still be read here.
    EXPECT_FALSE(pop->isVisible());
}
