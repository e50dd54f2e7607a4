// The city's 2D avatar body on the stand-in's armatures: clip names by facing, refreshes,
// the walk phase across turns, and the background build one armature a frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameCity/View/CityViewBody2D.h"
#include "engine/AsyncTasks.h"
#include "engine/Ref.h"
#include "engine/base/FileUtils.h"
#include "engine/media/Armature.h"
#include "tests/city/CityFixture.h"

namespace {

using Facing = citytest::FacingStub;

// The resource numbers are in hundredths: a bodyScale of 150 shows as a scale of 1.5 and a
// shadeOffset of 250 as a lift of 2.5. Tests change res before they call body() and facing
// afterwards.
class Body2D : public ::testing::Test {
protected:
    void SetUp() override {
        auto& fu = engine::FileUtils::getInstance();
        savedRoot_ = fu.getResourceRoot();
        fu.setResourceRoot(std::string(TRESK_FIXTURES) + "/city");
        res.bodyPaths[0] = "Hero/h1/h1.ExportJson";
        res.bodyPaths[1] = "Hero/h1/h1_b.ExportJson";
        res.animDirCount = 5;
        res.bodyScale = 150;
        res.shadeOffset = 250;
        res.shadeSize = 80;
    }
    void TearDown() override {
        // The bodies and whatever the pool still holds go before the armature data is cleared, so
        // no armature is left whose data has already been dropped.
        for (CityViewBody2D* b : bodies_) b->release();
        engine::AutoreleasePool::getInstance().clear();
        engine::AsyncTasks::getInstance().clear();
        engine::ArmatureDataManager::getInstance().clear();
        engine::FileUtils::getInstance().setResourceRoot(savedRoot_);
    }
    CityViewBody2D* body(bool createNow) {
        CityViewBody2D* b = CityViewBody2D::create();
        b->retain();
        bodies_.push_back(b);
        b->createViewBodyWithResData(res, createNow);
        b->setEntityDelegate(&facing);
        return b;
    }

    CityEntityResData res;
    Facing facing;

private:
    std::string savedRoot_;
    std::vector<CityViewBody2D*> bodies_;
};

TEST_F(Body2D, ClipNameByFacing) {
    // The method writes the clip name and returns the sign for the x scale. With 8 directions the
    // clips run from -90 (stand_0) to 90 (stand_4) in steps of 45, and a facing beyond 90 uses the
    // mirrored clip: 135 mirrors to 45, so stand_3 with -1. With 5 directions the step is 90. With
    // 2 there is one clip, mirrored only past 90, so 90 and 91 differ. With 1 nothing is mirrored.
    const struct {
        int dirs, dir;
        const char* name;
        int sign;
    } cases[] = {{8, 0, "stand_2", 1},    {8, 90, "stand_4", 1},   {8, -90, "stand_0", 1}, {8, 45, "stand_3", 1},
                 {8, 135, "stand_3", -1}, {8, 180, "stand_2", -1}, {8, -135, "stand_1", -1},
                 {5, 0, "stand_1", 1},    {5, 90, "stand_2", 1},   {2, 90, "stand_0", 1},  {2, 91, "stand_0", -1},
                 {2, -91, "stand_0", -1}, {1, 180, "stand_0", 1},  {1, -120, "stand_0", 1}};
    for (const auto& c : cases) {
        res.animDirCount = c.dirs;
        CityViewBody2D* b = body(true);
        std::string name;
        EXPECT_EQ(b->getAnimationName(name, c.dir, 21), c.sign) << c.dirs << " " << c.dir;
        EXPECT_EQ(name, c.name) << c.dirs << " " << c.dir;
    }
    // Animation 22 yields no clip here. The string starts as "x" to show that the method empties
    // it, so a caller reusing one string cannot play a name left from before.
    std::string name = "x";
    body(true)->getAnimationName(name, 0, 22);
    EXPECT_EQ(name, "");
}

TEST_F(Body2D, BuiltAtOnceShowsTheFacingMirroredAndLifted) {
    res.animDirCount = 8;
    CityViewBody2D* b = body(true);
    ASSERT_NE(b->getArmature(0, false), nullptr);
    ASSERT_NE(b->getArmature(1, true), nullptr);
    // Part 1 is added first, so part 0 is drawn over it.
    ASSERT_EQ(b->getBodyContainer()->getChildren().size(), 2u);
    EXPECT_EQ(b->getBodyContainer()->getChildren()[0], b->getBodyNode(1));
    EXPECT_FLOAT_EQ(b->getBodyLift(), 2.5f);
    EXPECT_EQ(b->getShadowRoot()->getChildByName("ShadowParent"), b->getShadowParent());

    // At -160 the body is mirrored, which leaves -20 to show. The nearest of the 45 degree steps
    // is 0, hence stand_2. The part and its copy must agree, or the shadow would show another pose
    // than the body.
    facing.face = 200;  // shown as -160
    b->updateView(1.0f / 30);
    EXPECT_EQ(b->getArmature(0, false)->getAnimation()->getCurrentMovementID(), "stand_2");
    EXPECT_EQ(b->getArmature(0, true)->getAnimation()->getCurrentMovementID(), "stand_2");
    // The sign goes on the x scale only, so -1.5 beside 1.5. The shadow root is mirrored as well
    // but does not take the body scale, so it reads -1 and not -1.5.
    EXPECT_FLOAT_EQ(b->getBodyNode(0)->getScaleX(), -1.5f);
    EXPECT_FLOAT_EQ(b->getBodyNode(0)->getScaleY(), 1.5f);
    EXPECT_FLOAT_EQ(b->getShadowRoot()->getScaleX(), -1.0f);
    EXPECT_FLOAT_EQ(b->getShadowRoot()->getSkewX(), 20.0f);
}

TEST_F(Body2D, UnchangedRefreshPlaysNothingForcedDoes) {
    CityViewBody2D* b = body(true);
    // This first update makes the body choose stand_1 and remember it; the refreshes below are
    // judged against that choice.
    b->updateView(1.0f / 30);
    engine::ArmatureAnimation* anim = b->getArmature(0, false)->getAnimation();
    anim->play("walk_4");  // a clip the body did not choose
    // Neither facing nor animation changed, so nothing is played, although another clip is
    // running. The body compares with what it last chose, not with what the armature is playing.
    // Code that plays a clip directly must force the next refresh to get the body's own clip back.
    b->updateBodyAction(0, false);
    EXPECT_EQ(anim->getCurrentMovementID(), "walk_4");
    b->updateBodyAction(0, true);
    EXPECT_EQ(anim->getCurrentMovementID(), "stand_1");
}

TEST_F(Body2D, TurningKeepsTheWalkFrameAndPartZeroTakesPartOnesPhase) {
    CityViewBody2D* b = body(true);
    facing.anim = 11;
    // Only part 1 is started, so that it is some frames ahead when part 0 begins.
    b->updateBodyAction(1, false);
    engine::ArmatureAnimation* part1 = b->getArmature(1, false)->getAnimation();
    for (int i = 0; i < 7; ++i) part1->update(1.0f / 30);
    const int walkFrame = part1->getCurrentFrameIndex();
    // A frame above 0 is needed for the test to mean anything: at frame 0, a clip that restarted
    // would look the same as one that kept its phase.
    ASSERT_GT(walkFrame, 0);

    b->updateBodyAction(0, false);  // part 0 starts walking: it takes part 1's phase
    engine::ArmatureAnimation* part0 = b->getArmature(0, false)->getAnimation();
    EXPECT_EQ(part0->getCurrentMovementID(), "walk_1");
    EXPECT_EQ(part0->getCurrentFrameIndex(), walkFrame);
    // The copy takes the phase too; otherwise the shadow's legs would be out of step with the
    // body's.
    EXPECT_EQ(b->getArmature(0, true)->getAnimation()->getCurrentFrameIndex(), walkFrame);

    // The clip changes from walk_1 to walk_2, since 90 degrees is one step further with 5
    // directions, but the frame carries over because both are walks. The phase is kept within a
    // kind of animation and not across kinds, as the change to 21 below shows.
    facing.face = 90;  // a turn while walking
    b->updateBodyAction(1, false);
    EXPECT_EQ(part1->getCurrentMovementID(), "walk_2");
    EXPECT_EQ(part1->getCurrentFrameIndex(), walkFrame);

    facing.anim = 21;  // another kind starts from its beginning
    b->updateBodyAction(1, false);
    EXPECT_EQ(part1->getCurrentFrameIndex(), 0);
}

TEST_F(Body2D, BackgroundBuildMakesOneArmatureAFrame) {
    CityViewBody2D* b = body(false);
    EXPECT_TRUE(b->isArmaturePending());
    EXPECT_FALSE(b->checkIsFinishLoaded());  // files not loaded yet
    EXPECT_EQ(b->armaturesCreated(), 0);
    engine::AsyncTasks::getInstance().pump();

    // One row is the state after one updateView. Part 1 comes first, since it must lie under part
    // 0, then part 0, then the two copies in the same order. The container appears only once both
    // parts are in, in row 2, and the shadows only once both copies are, in row 4, so no
    // half-built body is shown. The fifth row repeats the fourth: a further frame builds nothing
    // more.
    struct Step {
        bool part0, part1, shadow0, shadow1, container, shadows, loaded;
    };
    const Step expected[] = {{false, true, false, false, false, false, false},
                             {true, true, false, false, true, false, false},
                             {true, true, false, true, true, false, false},
                             {true, true, true, true, true, true, true},
                             {true, true, true, true, true, true, true}};
    for (const Step& s : expected) {
        b->updateView(1.0f / 30);
        SCOPED_TRACE(b->armaturesCreated());
        EXPECT_EQ(b->getBodyNode(0) != nullptr, s.part0);
        EXPECT_EQ(b->getBodyNode(1) != nullptr, s.part1);
        EXPECT_EQ(b->getShadowBodyNode(0) != nullptr, s.shadow0);
        EXPECT_EQ(b->getShadowBodyNode(1) != nullptr, s.shadow1);
        EXPECT_EQ(b->getBodyContainer()->isVisible(), s.container);
        EXPECT_EQ(b->getShadowParent()->isVisible(), s.shadows);
        EXPECT_EQ(!b->isArmaturePending(), s.loaded);
    }
    EXPECT_EQ(b->getArmature(1, true)->getArmatureName(), "h1_b");
    EXPECT_TRUE(b->checkIsFinishLoaded());
}

TEST_F(Body2D, BackgroundBuildSkipsANamelessPartAndAFailedFile) {
    // A part that cannot be built must be passed over without holding up the rest: the body still
    // finishes, and its container still becomes visible with part 0 alone. The last row is the
    // ordinary case, which shows that part 1 is missing because of its path.
    const struct {
        const char* path1;
        bool part1Built;
    } cases[] = {{"nameless", false}, {"Hero/h1/missing.ExportJson", false}, {"Hero/h1/h1_b.ExportJson", true}};
    for (const auto& c : cases) {
        res.bodyPaths[1] = c.path1;
        CityViewBody2D* b = body(false);
        engine::AsyncTasks::getInstance().pump();
        // Six frames are more than the four a full build takes.
        for (int i = 0; i < 6; ++i) b->updateView(1.0f / 30);
        SCOPED_TRACE(c.path1);
        EXPECT_TRUE(b->checkIsFinishLoaded());
        ASSERT_NE(b->getArmature(0, false), nullptr);
        EXPECT_EQ(b->getArmature(0, false)->getArmatureName(), "h1");  // never another part's name
        EXPECT_EQ(b->getArmature(1, false) != nullptr, c.part1Built);
        EXPECT_TRUE(b->getBodyContainer()->isVisible());
    }
}

TEST_F(Body2D, DeInitEmptiesTheBodyAndAnUnadoptedShadowRootIsReleased) {
    CityViewBody2D* b = body(true);
    engine::Node* root = b->getShadowRoot();
    // Our own reference keeps root valid whatever deInit does. The count is read after it, so an
    // equal count later shows that deInit neither took nor gave back one.
    root->retain();
    const unsigned held = root->getReferenceCount();
    b->deInit();
    EXPECT_FALSE(b->isVisible());
    EXPECT_EQ(b->getBodyNode(0), nullptr);
    EXPECT_EQ(b->getArmature(1, false), nullptr);
    EXPECT_EQ(b->getShadowRoot(), root);  // kept for the next build
    EXPECT_EQ(root->getReferenceCount(), held);

    // This body is not made through body(), so the fixture holds no reference to it and clearing
    // the pool destroys it. Nothing ever took its shadow root as a child, so the body itself has
    // to give back both its own reference and the creator's. That takes the count from 3 to 1; a 2
    // would mean a leaked root.
    CityViewBody2D* gone = CityViewBody2D::create();
    gone->createViewBodyWithResData(res, true);
    engine::Node* goneRoot = gone->getShadowRoot();
    goneRoot->retain();
    EXPECT_EQ(goneRoot->getReferenceCount(), 3u);  // the creator's, the body's, ours
    engine::AutoreleasePool::getInstance().clear();  // the body goes
    EXPECT_EQ(goneRoot->getReferenceCount(), 1u);
    goneRoot->release();
    root->release();
}

}  // namespace
