// The city's 3D avatar body on the stand-in's models, and the body factory.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameCity/View/CityViewBody2D.h"
#include "GameCity/View/CityViewBody3D.h"
#include "battle/view/AnimationDataMgr.h"
#include "engine/AsyncTasks.h"
#include "engine/Director.h"
#include "engine/Ref.h"
#include "engine/base/FileUtils.h"
#include "engine/media/Sprite3D.h"
#include "tests/city/CityFixture.h"
#include "testkit/AppWays.h"

namespace {

using Facing = citytest::FacingStub;

// Each test fills in res and facing before or between calls, and every body it asks for stays
// alive until TearDown. The bodies are handed the address of facing, so they must be let go while
// the fixture still exists.
class Body3D : public ::testing::Test {
protected:
    void SetUp() override {
        auto& fu = engine::FileUtils::getInstance();
        savedRoot_ = fu.getResourceRoot();
        fu.setResourceRoot(std::string(TRESK_FIXTURES) + "/city");
        res.viewBodyType = CityViewBody_3D;
        res.bodyPaths[0] = "Models/knight.c3b";
        res.bodyPaths[1] = "Models/knight.c3b";
        res.animDirCount = 8;
        res.bodyScale = 100;
        res.shadeOffset = 300;
    }
    void TearDown() override {
        // The order matters. Our own references go first, then the pump lets loads still queued
        // finish and give back the reference each holds on its body, and then the pool drops what
        // it keeps. Restoring the resource root last keeps the next suite from reading this one's
        // models.
        for (CityViewBody3D* b : bodies_) b->release();
        engine::AsyncTasks::getInstance().pump();
        engine::AutoreleasePool::getInstance().clear();
        engine::AsyncTasks::getInstance().clear();
        AnimationDataMgr::getInstance()->clearFrameInfo();
        engine::FileUtils::getInstance().setResourceRoot(savedRoot_);
    }
    // Set the paths in res before calling this, since they decide how many loads are made. With
    // createNow false the loads stay queued until pumpAll; with true the models can be read
    // straight after the call.
    CityViewBody3D* body(bool createNow) {
        auto* b = dynamic_cast<CityViewBody3D*>(CityViewBodyFactory::newCityViewBodyWithType(CityViewBody_3D));
        b->retain();
        bodies_.push_back(b);
        // As the city's view makes its bodies when it opens: their loads carry that opening.
        tresk::testsupport::asOpeningOf("the city's view", [&] { b->createViewBodyWithResData(res, createNow); });
        b->setEntityDelegate(&facing);
        return b;
    }
    // Runs the background loads one at a time; how many there were.
    static int pumpAll() {
        // Looping on the pending count, rather than pumping once, also runs and counts work that a
        // finished load queues.
        int n = 0;
        while (engine::AsyncTasks::getInstance().pendingCount() != 0) n += static_cast<int>(engine::AsyncTasks::getInstance().pump());
        return n;
    }

    CityEntityResData res;
    Facing facing;

private:
    std::string savedRoot_;
    std::vector<CityViewBody3D*> bodies_;
};

TEST_F(Body3D, LoadedAfterFourOrEightLoads) {
    // Every path costs two loads, one for the part and one for its copy: two body paths give 4,
    // and two weapon paths on top give 8. The flag of getModel and getWeapon picks the copy.
    const struct {
        const char* weapon0;
        const char* weapon1;
        int loads;
    } cases[] = {{"", "", 4}, {"Models/sword.c3b", "Models/sword.c3b", 8}};
    for (const auto& c : cases) {
        res.weaponPaths[0] = c.weapon0;
        res.weaponPaths[1] = c.weapon1;
        CityViewBody3D* b = body(false);
        EXPECT_EQ(b->pendingLoads(), c.loads);
        EXPECT_FALSE(b->checkIsFinishLoaded());
        EXPECT_EQ(pumpAll(), c.loads);
        EXPECT_TRUE(b->checkIsFinishLoaded());
        // These two are assertions that stop the test, because the lines after them use the
        // models.
        ASSERT_NE(b->getModel(0, false), nullptr);
        ASSERT_NE(b->getModel(1, true), nullptr);
        EXPECT_EQ(b->getModel(1, true)->getTargetMeshs(), b->getModel(1, false));  // the copy follows its part
        EXPECT_EQ(b->getWeapon(1, true) != nullptr, c.loads == 8);
        EXPECT_FLOAT_EQ(b->getBodyLift(), 0.0f);  // a 3D body is never lifted
    }
}

TEST_F(Body3D, TurnsInsteadOfMirroringAndKeepsItsClipWhileTurning) {
    res.weaponPaths[0] = "Models/sword.c3b";
    CityViewBody3D* b = body(true);
    ASSERT_NE(b->getWeapon(0, false), nullptr);
    ASSERT_NE(b->getWeapon(0, true), nullptr);
    // The weapon is a child of a node on the body's model, so it is carried along when the model
    // turns or moves.
    EXPECT_EQ(b->getWeapon(0, false)->getParent(), b->getModel(0, false)->getAttachNode("Weapon_R"));
    // The view's own step turns the body and plays its clips: a timer of the city's view.
    auto step = [b] { tresk::testsupport::asTimerOf(b, [b] { b->updateView(1.0f / 30); }); };
    // The yaw is the facing plus 90 degrees: 0 gives 90, -90 gives 0 and 135 gives 225. Facing 180
    // gives 270, which is not wrapped to -90.
    const struct {
        float face;
        float yaw;
    } cases[] = {{0, 90}, {180, 270}, {-90, 0}, {135, 225}};
    for (const auto& c : cases) {
        facing.face = c.face;
        step();
        EXPECT_FLOAT_EQ(b->getModel(0, false)->getRotation3D().y, c.yaw) << c.face;
        EXPECT_FLOAT_EQ(b->getModel(0, true)->getRotation3D().y, c.yaw) << c.face;
        // A flat body turns left by a negative x scale. Here the yaw does all the turning, so the
        // scale has to stay positive at every facing.
        EXPECT_GT(b->getBodyNode(0)->getScaleX(), 0.0f) << c.face;
    }
    facing.anim = 11;
    step();
    EXPECT_EQ(b->currentClip(0), "walk");
    // The clip is plain "walk" with no direction number, so going from 135 to 10 degrees changes
    // the yaw and leaves the clip alone.
    facing.face = 10;
    step();
    EXPECT_EQ(b->currentClip(0), "walk");
}

TEST_F(Body3D, DepthCommandsAroundItsChildren) {
    CityViewBody3D* b = body(true);
    engine::Renderer renderer;
    b->visit(renderer, engine::AffineTransform::identity());
    std::vector<std::string> order;
    for (const auto& r : renderer.getDrawRecords()) order.push_back(r.kind + ":" + r.name);
    // Three records mean the two commands and at least one thing between them. It also guards
    // front() and back(), which may not be called on an empty vector.
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order.front(), "CustomCommand:CityViewBody3D.depthOn");
    EXPECT_EQ(order.back(), "CustomCommand:CityViewBody3D.depthOff");
    EXPECT_NE(std::find(order.begin(), order.end(), "Sprite3D:Models/knight.c3b"), order.end());
}

// With two body paths and no weapons, four loads are queued and each holds one reference to the
// body. They end after deInit, so they must put no model into the emptied body, yet still count as
// done and drop their references: held falls by exactly 4.
TEST_F(Body3D, ALoadAfterDeInitOnlyDropsItsReference) {
    CityViewBody3D* b = body(false);
    const unsigned held = b->getReferenceCount();
    b->deInit();
    pumpAll();
    EXPECT_EQ(b->getModel(0, false), nullptr);
    EXPECT_EQ(b->getBodyNode(0), nullptr);
    EXPECT_EQ(b->getReferenceCount(), held - 4);
    EXPECT_TRUE(b->checkIsFinishLoaded());
}

TEST_F(Body3D, FailedLoadsCountAsDone) {
    // One body part and one weapon fail while part 0 loads. If a failure were not counted,
    // checkIsFinishLoaded would stay false for good and whoever waits on it would never go on.
    res.bodyPaths[1] = "Models/missing.c3b";
    res.weaponPaths[0] = "Models/missing.c3b";
    CityViewBody3D* b = body(false);
    pumpAll();
    EXPECT_TRUE(b->checkIsFinishLoaded());
    EXPECT_NE(b->getModel(0, false), nullptr);
    EXPECT_EQ(b->getModel(1, false), nullptr);
    EXPECT_EQ(b->getWeapon(0, false), nullptr);
}

TEST(CityBodyFactory, MakesTheBodyOfEachKind) {
    CityViewBodyNode* flat = CityViewBodyFactory::newCityViewBodyWithType(CityViewBody_2D);
    CityViewBodyNode* model = CityViewBodyFactory::newCityViewBodyWithType(CityViewBody_3D);
    EXPECT_NE(dynamic_cast<CityViewBody2D*>(flat), nullptr);
    EXPECT_NE(dynamic_cast<CityViewBody3D*>(model), nullptr);
    // A number that is no known kind gives null and not a default body, so a caller with unchecked
    // data has to test the result.
    EXPECT_EQ(CityViewBodyFactory::newCityViewBodyWithType(2), nullptr);
    EXPECT_EQ(CityViewBodyFactory::newCityViewBodyWithType(-1), nullptr);
    // The test takes no reference of its own, so both bodies are left to the autorelease pool,
    // emptied here before the next test.
    engine::AutoreleasePool::getInstance().clear();
}

}  // namespace
