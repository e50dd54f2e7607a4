/*
 * Feeds hand-made touches, guide events and double clicks to the on-screen joystick and checks the
 * state they leave. A press claims the stick for one finger id, moves turn the finger's offset
 * from the base centre into an angle plus knob and arrow positions, and a release either rests the
 * stick or, near the screen edge, keeps its direction. The fixture puts the stick in a running
 * scene first, because touch points are converted from panel to screen coordinates through the
 * node tree. The last test also builds a skill panel, to compare its wide-screen shift with the
 * stick's.
 */
#include <cmath>

#include "ControlsFixture.h"
#include "testkit/AppWays.h"
#include "battle/ui/SkillPanel.h"
#include "battle/ui/Stick.h"
#include "platform/DeviceManager.h"
#include "engine/media/Armature.h"

namespace controlstest {
namespace {

// Holds one running stick per test. Handlers are called directly with touches built here, so no
// event dispatcher takes part in the tests.
class StickTest : public ControlsTest {
protected:
    // The stick gets a reference of its own besides the scene's, so the pointer stays good until
    // TearDown. The zero-length frame lets the director take up the new scene without advancing
    // any animation.
    void SetUp() override {
        ControlsTest::SetUp();
        stick = Stick::createStick();
        ASSERT_NE(stick, nullptr);
        stick->retain();
        scene = engine::Scene::create();
        scene->addChild(stick);
        tresk::testsupport::asLaunchOf(scene, [&] { engine::Director::getInstance().runWithScene(scene); });
        engine::Director::getInstance().mainLoop(0.f);
    }
    // Gives back the reference taken in SetUp before the base fixture clears up; the scene was
    // never retained here, so it needs no release.
    void TearDown() override {
        stick->release();
        ControlsTest::TearDown();
    }
    // Screen point of a point in panel coordinates.
    engine::Vec2 screen(float x, float y) const { return stick->m_panel->convertToWorldSpace(engine::Vec2(x, y)); }
    // Makes a new object on each call, so a press and its later move or release are different
    // touches linked by id alone. The fixture keeps them all; growing the vector moves the owning
    // pointers, not the touches, so earlier results stay valid.
    engine::Touch* touch(int id, const engine::Vec2& at) {
        touches.push_back(std::make_unique<engine::Touch>());
        touches.back()->setTouchInfo(id, at);
        return touches.back().get();
    }
    Stick* stick = nullptr;
    engine::Scene* scene = nullptr;
    std::vector<std::unique_ptr<engine::Touch>> touches;
};

TEST_F(StickTest, SecondFingerRefusedUntilFirstReleases) {
    engine::Vec2 c = stick->m_bgOrigin;
    EXPECT_TRUE(stick->onTouchBegan(touch(1, screen(c.x + 50, c.y)), nullptr));
    EXPECT_EQ(stick->m_touchId, 1);
    EXPECT_FALSE(stick->onTouchBegan(touch(2, screen(c.x, c.y + 50)), nullptr));
    tresk::testsupport::asPressOf(stick, [&] { stick->onTouchEnded(touch(1, screen(c.x + 50, c.y)), nullptr); });
    EXPECT_EQ(stick->m_touchId, -1);
    EXPECT_TRUE(stick->onTouchBegan(touch(2, screen(c.x, c.y + 50)), nullptr));
    EXPECT_EQ(stick->m_touchId, 2);
    // The second finger is 50 straight above the centre, an offset of (0, 50), hence a quarter
    // turn: pi / 2.
    EXPECT_NEAR(stick->m_angle, 3.1415927f / 2, 1e-5f);
    EXPECT_TRUE(sent.ops.empty());  // the joystick itself sends no movement
}

TEST_F(StickTest, TouchAreaExtendsLeftAndDownOnly) {
    float h = stick->m_panelSize.height;
    // 250 px left of the panel, inside its height: taken.
    EXPECT_TRUE(stick->onTouchBegan(touch(1, screen(-250, h * 0.5f)), nullptr));
    EXPECT_EQ(stick->m_touchId, 1);
    EXPECT_FALSE(stick->m_isIdle);
    tresk::testsupport::asPressOf(stick, [&] { stick->onTouchCancelled(touch(1, screen(50, h * 0.5f)), nullptr); });
    EXPECT_TRUE(stick->m_isIdle);
    // Above the top edge: answered but ignored.
    EXPECT_TRUE(stick->onTouchBegan(touch(2, screen(50, h + 5)), nullptr));
    // A true return does not mean the finger was taken; m_touchId still at -1 is what shows that
    // the stick is free.
    EXPECT_EQ(stick->m_touchId, -1);
    EXPECT_TRUE(stick->m_isIdle);
}

// With links.fixed off the base goes to the finger, but not closer than the radius plus 20 to the
// origin from which m_panelPos is measured. The centre is in panel coordinates, so the panel
// position is subtracted: a radius of 80 and a panel at 30 would give 80 + 20 - 30 = 70.
TEST_F(StickTest, FloatingBaseClampsToPanelCorner) {
    links.fixed = false;
    tresk::testsupport::asPressOf(stick, [&] { stick->onTouchBegan(touch(1, screen(0, 0)), nullptr); });
    float r = stick->m_radius;
    EXPECT_FLOAT_EQ(stick->m_center.x, r + 20 - stick->m_panelPos.x);
    EXPECT_FLOAT_EQ(stick->m_center.y, r + 20 - stick->m_panelPos.y);
    EXPECT_EQ(stick->m_bg->getPosition(), stick->m_center);
    // The base stays put during the drag.
    tresk::testsupport::asPressOf(stick, [&] { stick->onTouchMoved(touch(1, screen(300, 200)), nullptr); });
    EXPECT_EQ(stick->m_bg->getPosition(), stick->m_center);
}

TEST_F(StickTest, DragBeyondRadiusPutsKnobAndArrowOnCircle) {
    engine::Vec2 c = stick->m_bgOrigin;
    float r = stick->m_radius;
    tresk::testsupport::asPressOf(stick, [&] { stick->onTouchBegan(touch(1, screen(c.x + 1, c.y)), nullptr); });
    float a = 0.6f;
    // Three radii out at 0.6 rad, well past the rim: the angle is kept and the distance cut to r,
    // about (0.83 r, 0.56 r) from the centre.
    tresk::testsupport::asPressOf(stick, [&] { stick->onTouchMoved(touch(1, screen(c.x + 3 * r * std::cos(a), c.y + 3 * r * std::sin(a))), nullptr); });
    EXPECT_NEAR(stick->m_angle, a, 1e-4f);
    engine::Vec2 onCircle = c + getAngelePosition(r, stick->m_angle);
    EXPECT_NEAR(stick->m_knob->getPosition().x, onCircle.x, 1e-3f);
    EXPECT_NEAR(stick->m_knob->getPosition().y, onCircle.y, 1e-3f);
    EXPECT_EQ(stick->m_arrow->getPosition(), onCircle);
    // The angle grows counterclockwise in radians, while node rotation is in clockwise degrees, so
    // 0.6 becomes about -34.4.
    EXPECT_NEAR(stick->m_arrow->getRotation(), -a * 180.f / 3.1415927f, 1e-2f);
    // Below the centre the angle is negative.
    tresk::testsupport::asPressOf(stick, [&] { stick->onTouchMoved(touch(1, screen(c.x, c.y - 10)), nullptr); });
    EXPECT_NEAR(stick->m_angle, -3.1415927f / 2, 1e-5f);
    // Ten units lie inside the radius, so the knob sits exactly under the finger.
    EXPECT_EQ(stick->m_knob->getPosition(), engine::Vec2(c.x, c.y - 10));
}

// Both releases skip screen() and give raw screen points. At x = 10 the held angle, pi / 4 from
// the (40, 40) offset, survives with the arrow showing; at x = 25 everything returns to rest.
TEST_F(StickTest, EdgeReleaseKeepsDirectionNormalReleaseRests) {
    engine::Vec2 c = stick->m_bgOrigin;
    tresk::testsupport::asPressOf(stick, [&] { stick->onTouchBegan(touch(1, screen(c.x + 40, c.y + 40)), nullptr); });
    float held = stick->m_angle;
    tresk::testsupport::asPressOf(stick, [&] { stick->onTouchEnded(touch(1, engine::Vec2(10, 300)), nullptr); });
    EXPECT_EQ(stick->m_touchId, -1);
    EXPECT_TRUE(stick->m_isTouching);
    EXPECT_FALSE(stick->m_isIdle);
    EXPECT_FLOAT_EQ(stick->m_angle, held);
    EXPECT_TRUE(stick->m_arrow->isVisible());

    // The edge release freed the finger id though the stick still counts as touched, so a new
    // finger can take over.
    tresk::testsupport::asPressOf(stick, [&] { stick->onTouchBegan(touch(2, screen(c.x - 40, c.y)), nullptr); });
    EXPECT_EQ(stick->m_touchId, 2);
    tresk::testsupport::asPressOf(stick, [&] { stick->onTouchEnded(touch(2, engine::Vec2(25, 300)), nullptr); });
    EXPECT_FALSE(stick->m_isTouching);
    EXPECT_TRUE(stick->m_isIdle);
    EXPECT_EQ(stick->m_angle, 0.f);
    EXPECT_FALSE(stick->m_arrow->isVisible());
    EXPECT_EQ(stick->m_bg->getPosition(), stick->m_bgOrigin);
    // The knob eases back.
    for (int i = 0; i < 3; ++i) engine::Director::getInstance().mainLoop(0.2f);
    EXPECT_EQ(stick->m_knob->getPosition(), stick->m_bgOrigin);
}

// A zero offset has no direction, so the press is answered while the stick stays idle, and getRad
// gives 0 for two equal points.
TEST_F(StickTest, TouchOnCentreLeavesIdle) {
    engine::Vec2 c = stick->m_bgOrigin;
    EXPECT_TRUE(stick->onTouchBegan(touch(1, screen(c.x, c.y)), nullptr));
    EXPECT_TRUE(stick->m_isIdle);
    EXPECT_EQ(stick->m_angle, 0.f);
    EXPECT_EQ(stick->getRad(c, c), 0.f);
}

// The armature is stored under its whole path as child name, which is how the later event with
// show false finds it, while its armature name is the bare file name. Entity key 7 with id 6 is
// the pair the stick reacts to.
TEST_F(StickTest, GuideEventShowsAndRemovesArmature) {
    const std::string show = R"({"opt":[{"guide":"Guide/arrow_guide.json","show":true}]})";
    fireEntityFunc(7, 6, show);
    auto* a = dynamic_cast<engine::Armature*>(stick->m_bg->getChildByName("Guide/arrow_guide.json"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getArmatureName(), "arrow_guide");
    EXPECT_TRUE(a->getAnimation()->isPlaying());
    fireEntityFunc(7, 6, R"({"opt":[{"guide":"Guide/arrow_guide.json","show":false}]})");
    EXPECT_EQ(stick->m_bg->getChildByName("Guide/arrow_guide.json"), nullptr);

    // Other entity, wrong id, "opt" not an array, wrong-typed members, ".." paths: nothing.
    for (auto [key, id, text] : std::vector<std::tuple<int, int, std::string>>{
             {8, 6, show},
             {7, 5, show},
             {7, 6, R"({"opt":{"guide":"Guide/arrow_guide.json","show":true}})"},
             {7, 6, R"({"opt":[{"guide":5,"show":true}]})"},
             {7, 6, R"({"opt":[{"guide":"../Guide/arrow_guide.json","show":true}]})"},
             {7, 6, R"({"opt":[{"guide":"/Guide/arrow_guide.json","show":true}]})"},
             {7, 6, "{not json"},
         }) {
        fireEntityFunc(key, id, text);
        // Checks for no children at all, not just for the named one, so it relies on the removal
        // above having emptied the base.
        EXPECT_TRUE(stick->m_bg->getChildren().empty()) << text;
    }

    fireEntityFunc(7, 6, R"({"opt":[{"path":"x","ishide":true}]})");
    EXPECT_FALSE(stick->m_rootNode->isVisible());
    // A value that is not a boolean counts as false instead of being skipped, so the root node
    // hidden just before is shown again.
    fireEntityFunc(7, 6, R"({"opt":[{"path":"x","ishide":"yes"}]})");
    EXPECT_TRUE(stick->m_rootNode->isVisible());
}

TEST_F(StickTest, DoubleClickEndSendsOnlyAfterStart) {
    stick->onDoubleClickEnd();
    EXPECT_TRUE(sent.ops.empty());
    stick->onDoubleClickStart();
    stick->onDoubleClickEnd();
    stick->onDoubleClickEnd();
    // Compares the whole list, so order and count both matter: one start and two ends leave
    // exactly these two messages.
    EXPECT_EQ(sent.ops, (std::vector<std::string>{"UseSkill 5 false", "UseSkill 9 false"}));
}

// The stick and the skill panel take the screen shape from the device manager, as the HUD does.
TEST_F(StickTest, WideScreenShiftComesFromTheDevice) {
    // The narrow layout is measured first, as the baseline for both shifts.
    const float narrowBase = stick->m_bgOrigin.x;
    SkillPanel* narrowPanel = SkillPanel::createSkillPanel(nullptr, engine::Vec2());
    ASSERT_NE(narrowPanel, nullptr);
    ASSERT_NE(narrowPanel->m_sets[0].setNode, nullptr);
    const float narrowSet = narrowPanel->m_sets[0].setNode->getPositionX();

    DeviceManager::s_Instance.setWideScreen(true);
    Stick* wide = Stick::createStick();
    SkillPanel* widePanel = SkillPanel::createSkillPanel(nullptr, engine::Vec2());
    // Reset before the assertions, since a failing ASSERT leaves the test at once and the shared
    // device manager would stay wide for later tests.
    DeviceManager::s_Instance.setWideScreen(false);
    ASSERT_NE(wide, nullptr);
    ASSERT_NE(widePanel, nullptr);
    // The shifts run in opposite directions: the stick's base moves 100 to the right and the skill
    // set 100 to the left.
    EXPECT_FLOAT_EQ(wide->m_bgOrigin.x, narrowBase + 100.f);
    EXPECT_FLOAT_EQ(widePanel->m_sets[0].setNode->getPositionX(), narrowSet - 100.f);
}

}  // namespace
}  // namespace controlstest
