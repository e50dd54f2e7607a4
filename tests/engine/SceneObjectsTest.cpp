/*
 * Puts the engine's media nodes (3D models, particle systems, drawn shapes, progress bars, tiled
 * maps and nodes built from layouts) through their public calls. Most tests follow one path:
 * create the object, add it to a started scene, step time with frames(count, seconds), then read
 * the object's state or the renderer's draw records. Actions are started inside inOpening, and
 * loading is checked with files that are there and files that are missing or unusable. Caches and
 * speed settings shared by the whole process are reset by the fixtures, so that one test's
 * leftovers do not reach the next.
 */
#include <gtest/gtest.h>

#include "MediaFixture.h"
#include "engine/Actions.h"
#include "engine/LayoutLoader.h"
#include "engine/media/Armature.h"
#include "engine/media/DrawNode.h"
#include "engine/media/LayoutKinds.h"
#include "engine/media/Particles.h"
#include "engine/media/Skeleton.h"
#include "engine/media/Sprite.h"
#include "engine/media/Sprite3D.h"
#include "engine/media/TiledMap.h"

using namespace engine;

class Sprite3DTest : public MediaTest {
protected:
    // The animation cache and the update scale are static and outlive a test. A scale left at 2
    // would make a later test's 0.25 s frame move its clip by 0.5 s.
    void TearDown() override {
        MediaTest::TearDown();
        Animation3D::clearCache();
        Animate3D::SetUpdateScale(1.f);
    }
};

TEST_F(Sprite3DTest, LoadsMeshesAttachPointsAndTextures) {
    auto* scene = startScene();
    EXPECT_EQ(Sprite3D::create("Models/none.c3b"), nullptr);
    EXPECT_EQ(Sprite3D::create("Models/broken.c3b"), nullptr);
    Sprite3D* hero = Sprite3D::create("Models/hero.c3b");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->getMeshCount(), 2u);
    EXPECT_EQ(hero->getMeshTexture(0), "Media/hero.png");
    // The model has two meshes, so index 5 is out of range and gives an empty string instead of
    // failing.
    EXPECT_EQ(hero->getMeshTexture(5), "");
    EXPECT_FALSE(hero->setTexture("Media/none.png"));
    EXPECT_TRUE(hero->setTexture("Media/icons.png"));
    // Setting a texture on the model replaces it on the meshes as a whole: mesh 1 is read back
    // here, though no index was given.
    EXPECT_EQ(hero->getMeshTexture(1), "Media/icons.png");

    AttachNode* right = hero->getAttachNode("Weapon_R");
    ASSERT_NE(right, nullptr);
    // Asking twice has to give the same node. If each call made a new one, the sword added to the
    // first would not follow a node looked up later.
    EXPECT_EQ(hero->getAttachNode("Weapon_R"), right);
    EXPECT_EQ(hero->getAttachNode("Head"), nullptr);
    Sprite3D* sword = Sprite3D::create("Models/sword.c3t");
    right->addChild(sword);
    EXPECT_EQ(sword->getParent(), right);

    // A black copy draws the original's meshes and follows its attach point.
    Sprite3D* shadow = Sprite3D::create("Models/hero.c3b");
    shadow->setTargetMeshs(hero);
    shadow->getAttachNode("Weapon_R")->setTargetTransform(right);
    EXPECT_EQ(shadow->getAttachNode("Weapon_R")->getTargetTransform(), right);
    shadow->setColor(Color3B::black());
    hero->setAddColor(Color4B(10, 0, 0, 0));
    hero->setBossColor(Color4B(0, 20, 0, 1));
    hero->initColorEffectGLProgram();
    hero->setPosition3D(Vec3(1, 2, 3));
    hero->setRotation3D(Vec3(0, 90, 0));

    hero->setName("hero");
    shadow->setName("shadow");
    scene->addChild(hero);
    scene->addChild(shadow);
    frames(1, 0.f);
    // The renderer records what it drew in draw order, and other kinds of node leave records too,
    // so only the Sprite3D ones are kept.
    std::vector<std::string> details;
    for (const auto& r : director().getRenderer().getDrawRecords())
        if (r.kind == "Sprite3D") details.push_back(r.name + ": " + r.detail);
    // The sword hangs below the hero's attach node, so it is drawn with the hero's subtree, before
    // the sibling shadow. Its line starts with an empty name because none was set. The shadow's
    // line ends in "of" and the model path because setTargetMeshs made it draw the hero's meshes.
    EXPECT_EQ(details, (std::vector<std::string>{"hero: Models/hero.c3b meshes=2 shader=ShaderColorEffect3D",
                                                 ": Models/sword.c3t meshes=1",
                                                 "shadow: Models/hero.c3b meshes=2 of Models/hero.c3b"}));
    // The 2D position is the x and y of the 3D one, so Vec3(1, 2, 3) reads back as (1, 2).
    EXPECT_EQ(hero->getPosition(), Vec2(1, 2));
}

TEST_F(Sprite3DTest, AsyncCreationCompletesOnThePump) {
    std::vector<std::string> got;
    int tag = 7;
    // A failed load still calls back, with a null sprite, so the callback has to test the pointer.
    // The second argument is the pointer handed to createAsync, passed through untouched.
    auto cb = [&](Sprite3D* s, void* p) {
        got.push_back((s ? s->getModelPath() : std::string("null")) + " " +
                      std::to_string(*static_cast<int*>(p)));
    };
    Sprite3D::createAsync("Models/hero.c3b", cb, &tag);
    Sprite3D::createAsync("Models/none.c3b", cb, &tag);
    // createAsync never calls back from inside itself, not even for a missing file; both results
    // arrive in the pump, in the order of the requests.
    EXPECT_TRUE(got.empty());
    AsyncTasks::getInstance().pump();
    EXPECT_EQ(got, (std::vector<std::string>{"Models/hero.c3b 7", "null 7"}));
    // Cleared tasks never call back.
    Sprite3D::createAsync("Models/hero.c3b", cb, &tag);
    AsyncTasks::getInstance().clear();
    AsyncTasks::getInstance().pump();
    EXPECT_EQ(got.size(), 2u);
    // Nor do those still waiting in the pump when a callback before them resets the engine
    // (whose owners that reset may have freed).
    Sprite3D::createAsync(
        "Models/hero.c3b", [&](Sprite3D*, void*) { director().reset(); }, nullptr);
    Sprite3D::createAsync("Models/hero.c3b", cb, &tag);
    AsyncTasks::getInstance().pump();
    EXPECT_EQ(got.size(), 2u);
    // The second request is dropped by the reset and not put off, so no later pump can find it.
    EXPECT_EQ(AsyncTasks::getInstance().pendingCount(), 0u);
}

TEST_F(Sprite3DTest, AnimationsRunAtTheGlobalSpeed) {
    // The sword model loads as a sprite but has no animation, which gives null and not an empty
    // clip.
    EXPECT_EQ(Animation3D::create("Models/sword.c3t"), nullptr);
    Animation3D* anim = Animation3D::create("Models/hero.c3b");
    ASSERT_NE(anim, nullptr);
    // A second create with the same path returns the cached object, so pointers can be compared.
    EXPECT_EQ(Animation3D::create("Models/hero.c3b"), anim);
    EXPECT_FLOAT_EQ(anim->getDuration(), 3.f);

    auto* scene = startScene();
    Sprite3D* hero = Sprite3D::create("Models/hero.c3b");
    scene->addChild(hero);
    // The clip [1.0, 2.0] of the timeline, once, at double speed: done after 0.5 s.
    Animate3D::SetUpdateScale(2.f);
    inOpening([&] { hero->runAction(Animate3D::create(anim, 1.f, 1.f)); });
    frames(1, 0.25f);
    // The clip starts at 1.0 and 0.25 s at double speed adds 0.5, which gives 1.5. The next frame
    // reaches 2.0, and the finished action is removed within that same frame.
    EXPECT_FLOAT_EQ(hero->getAnimationTime(), 1.5f);
    frames(1, 0.25f);
    EXPECT_FLOAT_EQ(hero->getAnimationTime(), 2.f);
    EXPECT_EQ(hero->getNumberOfRunningActions(), 0u);
    // Looping a clip with a delayed show, as model animation code does.
    hero->setVisible(false);
    inOpening([&] {
        hero->runAction(Sequence::create(
            {DelayTime::create(0.5f), Show::create(), Animate3D::create(anim, 0.f, 1.f), Hide::create()}));
    });
    frames(1, 0.5f);
    // A frame of no length lets the instant Show after the delay run without using up any of the
    // clip.
    frames(1, 0.f);
    EXPECT_TRUE(hero->isVisible());
    // One second of clip lasts 0.5 s at double speed, so three frames of 0.5 s leave room for the
    // clip and the Hide behind it.
    frames(3, 0.5f);
    EXPECT_FALSE(hero->isVisible());
}

TEST_F(Sprite3DTest, ALoopingAnimationCarriesItsLeftoverAtItsOwnSpeed) {
    Animation3D* anim = Animation3D::create("Models/hero.c3b");
    ASSERT_NE(anim, nullptr);
    auto* scene = startScene();
    Sprite3D* hero = Sprite3D::create("Models/hero.c3b");
    scene->addChild(hero);
    Animate3D::SetUpdateScale(2.f);
    inOpening([&] { hero->runAction(RepeatForever::create(Animate3D::create(anim, 0.f, 1.f))); });
    // 0.3 s a frame at double speed: 0.6 s of clip a frame, wrapping at 1 s.
    const float expected[] = {0.6f, 0.2f, 0.8f, 0.4f};
    // The clip time goes 0.6, then 1.2 wraps to 0.2, then 0.8, then 1.4 wraps to 0.4. The 0.2 past
    // the end is already clip time: putting it through the doubled speed once more would show 0.4
    // in the second frame.
    for (float at : expected) {
        frames(1, 0.3f);
        // Wrapping adds and subtracts floats each round, so the times are compared with a small
        // tolerance.
        EXPECT_NEAR(hero->getAnimationTime(), at, 1e-4f);
    }
}

class ParticleTest : public MediaTest {};

TEST_F(ParticleTest, CreationFailsForMissingOrEmptyFiles) {
    EXPECT_EQ(ParticleSystem::create("Particle/none.plist"), nullptr);
    EXPECT_EQ(ParticleSystem::create("Particle/empty.plist"), nullptr);
    ParticleSystem* p = ParticleSystem::create("Particle/burst.plist");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getTotalParticles(), 40);
    EXPECT_FLOAT_EQ(p->getDuration(), 0.5f);
    EXPECT_EQ(p->getPositionType(), ParticleSystem::PositionType::Relative);
}

TEST_F(ParticleTest, BurstStopsAndRemovesItself) {
    auto* scene = startScene();
    ParticleSystem* p = ParticleSystem::create("Particle/burst.plist");
    p->setAutoRemoveOnFinish(true);
    scene->addChild(p);
    // After 0.4 s the 0.5 s of emission are not over, and the count has reached the total of 40.
    frames(4, 0.1f);
    EXPECT_TRUE(p->isActive());
    EXPECT_EQ(p->getParticleCount(), 40);
    frames(1, 0.1f);  // 0.5 s: emission ends, particles live on
    EXPECT_FALSE(p->isActive());
    // Auto-remove waits for the last particle, not for the end of emission, so the node is still
    // in the scene here.
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    frames(3, 0.1f);  // their 0.3 s are over
    // Only the scene is asked now: the system has taken itself out, and p may no longer point to a
    // live node.
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ParticleTest, StopAndReset) {
    auto* scene = startScene();
    ParticleSystem* p = ParticleSystem::create("Particle/smoke.plist");
    scene->addChild(p);
    Node* world = Node::create();
    scene->addChild(world);
    p->setWorldNode(world);
    frames(30, 0.1f);
    EXPECT_TRUE(p->isActive());  // endless
    p->stopSystem();
    // Stopping ends emission but lets living particles run out. Eleven frames, 1.1 s, are enough
    // for the last of them to go.
    frames(11, 0.1f);
    EXPECT_EQ(p->getParticleCount(), 0);
    EXPECT_EQ(p->getParent(), scene);  // no auto-remove
    p->resetSystem();
    EXPECT_TRUE(p->isActive());
    frames(1, 0.1f);
    // The reset begins again from no particles: one frame of 0.1 s brings 10, not the number
    // reached before the stop. The world node set earlier is kept.
    EXPECT_EQ(p->getParticleCount(), 10);
    EXPECT_EQ(p->getWorldNode(), world);
}

class DrawNodeTest : public MediaTest {};

TEST_F(DrawNodeTest, PrimitivesAndTheirRecord) {
    auto* scene = startScene();
    DrawNode* d = DrawNode::create();
    d->setName("d");
    d->setPosition(100, 0);
    scene->addChild(d);
    d->drawSegment(Vec2(0, 0), Vec2(10, 0), 2.f, Color4F(1, 0, 0, 1));
    Vec2 tri[3] = {Vec2(0, 0), Vec2(20, 0), Vec2(0, 30)};
    d->drawPolygon(tri, 3, Color4F(0, 1, 0, 1), 0.f, Color4F());
    // Two points make no area, so the call adds nothing, and the count of polygons below does not
    // include it.
    d->drawPolygon(tri, 2, Color4F(), 0.f, Color4F());  // not a polygon
    d->drawSolidRect(Vec2(-5, -5), Vec2(5, 5), Color4F());
    // The two are the triangle and the solid rectangle, which is stored as a polygon as well.
    EXPECT_EQ(d->countOf(DrawNode::PrimitiveType::Polygon), 2u);
    EXPECT_EQ(d->getPrimitives()[0].width, 2.f);
    frames(1, 0.f);
    const auto& rec = director().getRenderer().getDrawRecords();
    // The first record does not come from the draw node; its own is the second, and all its
    // primitives share that one record.
    ASSERT_EQ(rec.size(), 2u);
    EXPECT_EQ(rec[1].detail, "dots=0 lines=0 segments=1 polygons=2");
    // The local shapes span x from -5 to 20 and y from -5 to 30, a box of 25 by 35. The node sits
    // at x 100, which moves the left edge to 95. The segment, with its width of 2, lies inside
    // that box.
    EXPECT_EQ(rec[1].worldBox, Rect(95, -5, 25, 35));
    d->clear();
    frames(1, 0.f);
    // Once cleared, the node leaves no record at all, not one with zero counts.
    EXPECT_EQ(director().getRenderer().getDrawRecords().size(), 1u);
}

TEST_F(DrawNodeTest, ProgressTimerClampsAndFollowsActions) {
    EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
    auto* scene = startScene();
    ProgressTimer* p = ProgressTimer::create(Sprite::create("Media/hero.png"));
    ASSERT_NE(p, nullptr);
    // The timer takes its size from the sprite it shows.
    EXPECT_EQ(p->getContentSize(), Size(16, 16));
    p->setType(ProgressTimer::Type::Bar);
    p->setPercentage(150.f);
    // Values outside 0 to 100 are clamped when they are set, so 150 is stored as 100 and -3 as 0.
    EXPECT_EQ(p->getPercentage(), 100.f);
    p->setPercentage(-3.f);
    EXPECT_EQ(p->getPercentage(), 0.f);
    scene->addChild(p);
    inOpening([&] { p->runAction(ProgressTo::create(1.f, 50.f)); });
    frames(2, 0.5f);
    // The action starts from the current value, which the clamp left at 0, and reaches its target
    // of 50 after two frames of 0.5 s.
    EXPECT_FLOAT_EQ(p->getPercentage(), 50.f);
    const auto& rec = director().getRenderer().getDrawRecords();
    ASSERT_EQ(rec.size(), 2u);
    EXPECT_EQ(rec[1].detail, "bar 50% Media/hero.png");
}

class MediaLayoutTest : public MediaTest {
protected:
    // The loader needs the media kinds registered before it is given a layout that names them. The
    // armature data lives in a singleton, so it is cleared both before and after each test.
    void SetUp() override {
        MediaTest::SetUp();
        registerMediaLayoutKinds();
        ArmatureDataManager::getInstance().clear();
    }
    void TearDown() override {
        MediaTest::TearDown();
        ArmatureDataManager::getInstance().clear();
    }
};

TEST_F(MediaLayoutTest, LayoutsBuildMediaNodes) {
    // The "Icon" node sets "plist", so its image is the name of a sprite frame and not a file. The
    // sheet has to be in the frame cache before the layout is built.
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("Media/icons.plist"));
    const char* doc = R"({ "root": { "kind": "Node", "name": "Root", "children": [
        { "kind": "Sprite", "name": "Icon", "image": "coin.png", "plist": true, "flipX": true },
        { "kind": "Sprite", "name": "Lost", "image": "Media/none.png" },
        { "kind": "Particle", "name": "Fx", "file": "Particle/burst.plist" },
        { "kind": "Particle", "name": "NoFx", "file": "Particle/none.plist" },
        { "kind": "Skeleton", "name": "Star", "json": "Spine/star.json", "atlas": "Spine/star.atlas",
          "animation": "star_glow" },
        { "kind": "Armature", "name": "Hero", "file": "Armature/hero.json", "armature": "hero",
          "animation": "stand_0" },
        { "kind": "Sprite3D", "name": "Model", "model": "Models/hero.c3b" } ] } })";
    Node* root = LayoutLoader::createNodeFromString(doc, "media");
    ASSERT_NE(root, nullptr);
    auto* icon = root->getChildByPathAs<Sprite>("Icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getSpriteFrameName(), "coin.png");
    EXPECT_TRUE(icon->isFlippedX());
    auto* lost = root->getChildByPathAs<Sprite>("Lost");
    ASSERT_NE(lost, nullptr);
    // A sprite whose image cannot be found is still built as a Sprite, only without a texture, so
    // code that looks it up by path keeps working.
    EXPECT_EQ(lost->getTexture(), nullptr);
    EXPECT_NE(root->getChildByPathAs<ParticleSystem>("Fx"), nullptr);
    ASSERT_NE(root->getChildByName("NoFx"), nullptr);
    // A particle file that cannot be loaded leaves a node of another type under the same name. A
    // lookup by name finds it, while the typed lookup gives null, so callers have to check the
    // typed result.
    EXPECT_EQ(root->getChildByPathAs<ParticleSystem>("NoFx"), nullptr);
    auto* star = root->getChildByPathAs<SkeletonAnimation>("Star");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->getCurrent(0)->animation, "star_glow");
    auto* hero = root->getChildByPathAs<Armature>("Hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->getAnimation()->getCurrentMovementID(), "stand_0");
    EXPECT_NE(root->getChildByPathAs<Sprite3D>("Model"), nullptr);
}

TEST_F(MediaLayoutTest, TiledMapsGiveTheirPixelSize) {
    EXPECT_EQ(TiledMap::create("Map/none.tmx"), nullptr);
    EXPECT_EQ(TiledMap::create("Map/empty.tmx"), nullptr);
    // A file that exists but is no map gives null, just as a missing one does.
    EXPECT_EQ(TiledMap::create("Spine/star.atlas"), nullptr);
    TiledMap* m = TiledMap::create("Map/arena.tmx");
    ASSERT_NE(m, nullptr);
    // The content size is in pixels and the map size in tiles: 2560 / 40 is 64 and 960 / 30 is 32,
    // so a tile measures 64 by 32.
    EXPECT_EQ(m->getContentSize(), Size(2560, 960));
    EXPECT_EQ(m->getMapSize(), Size(40, 30));
    EXPECT_EQ(m->getProperty("theme"), "beach");
    ASSERT_NE(m->getLayer("deco"), nullptr);
    EXPECT_EQ(m->getLayer("deco")->getLayerWidth(), 40);
    EXPECT_EQ(m->getLayer("none"), nullptr);
    const auto& spawns = m->getObjectGroup("spawns");
    ASSERT_EQ(spawns.size(), 1u);
    EXPECT_EQ(spawns[0].rect, Rect(64, 128, 32, 32));
    // Properties are kept as text, so a number has to be compared or converted as a string.
    EXPECT_EQ(spawns[0].properties.at("camp"), "1");
    // An unknown group gives an empty list, unlike an unknown layer, which gives null.
    EXPECT_TRUE(m->getObjectGroup("none").empty());
}
