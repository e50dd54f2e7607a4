#include <gtest/gtest.h>

#include "MediaFixture.h"
#include "engine/Actions.h"
#include "engine/media/Sprite3D.h"

using namespace engine;

class Animate3DNestedTest : public MediaTest {
protected:
    void TearDown() override {
        MediaTest::TearDown();
        Animation3D::clearCache();
    }
};

// A clip's own speed holds inside containers too: they run it for clip / speed seconds.
TEST_F(Animate3DNestedTest, ANestedClipKeepsItsOwnSpeed) {
    Animation3D* anim = Animation3D::create("Models/hero.c3b");
    ASSERT_NE(anim, nullptr);
    auto* scene = startScene();
    Sprite3D* hero = Sprite3D::create("Models/hero.c3b");
    scene->addChild(hero);

    Animate3D* clip = Animate3D::create(anim, 0.f, 1.f);
    clip->setSpeed(2.f);
    EXPECT_FLOAT_EQ(clip->getDuration(), 0.5f);
    EXPECT_FLOAT_EQ(clip->getClipDuration(), 1.f);
    inOpening([&] { hero->runAction(Sequence::create({clip, Hide::create()})); });
    frames(1, 0.25f);
    EXPECT_NEAR(hero->getAnimationTime(), 0.5f, 1e-4f);
    frames(1, 0.25f);
    EXPECT_NEAR(hero->getAnimationTime(), 1.f, 1e-4f);
    frames(1, 0.f);
    EXPECT_FALSE(hero->isVisible());

    Animate3D* twice = Animate3D::create(anim, 1.f, 1.f);
    twice->setSpeed(4.f);
    Animate3D* copy = twice->clone();
    copy->retain();
    inOpening([&] { hero->runAction(Repeat::create(twice, 2)); });
    frames(1, 0.375f);  // one and a half runs of a quarter second each
    EXPECT_NEAR(hero->getAnimationTime(), 1.5f, 1e-4f);
    EXPECT_EQ(hero->getNumberOfRunningActions(), 1u);
    frames(1, 0.2f);
    EXPECT_EQ(hero->getNumberOfRunningActions(), 0u);

    // Clones keep the speed; a speed of zero or less is refused.
    EXPECT_FLOAT_EQ(copy->getDuration(), 0.25f);
    copy->setSpeed(0.f);
    EXPECT_FLOAT_EQ(copy->getSpeed(), 4.f);
    EXPECT_TRUE(logged("speed 0 ignored"));
    copy->release();
}
