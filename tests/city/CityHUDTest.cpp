/*
 * Drives the city HUD without real input: the fixture opens the HUD layer on a scene, and the
 * tests hand touches straight to the handlers of the action panel and the stick. Accepted button
 * presses come back as events on the city event system, where a callback collects their ids in
 * order. The clock that spaces the presses is moved by calling update on the HUD by hand. The last
 * test uses another fixture, enters the city from outside through server messages, and checks the
 * shadow switch on the running city layer.
 */
#include <gtest/gtest.h>

#include "GameCity/HUD/CityActionPanel.h"
#include "testkit/AppWays.h"
#include "GameCity/HUD/CityHUDLayer.h"
#include "GameCity/HUD/CityStick.h"
#include "battle/view/HeroShadow.h"
#include "engine/EventDispatcher.h"
#include "engine/base/FileUtils.h"
#include "engine/media/Skeleton.h"
#include "engine/ui/Controls.h"
#include "tests/city/CityStageFixture.h"
#include "ui/neighbours/CityCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "tests/support/OpenedWindows.h"

namespace citytest {
namespace {

class CityHUD : public CityStageTest {
protected:
    void SetUp() override {
        CityStageTest::SetUp();
        // The event hands over its base argument type, so the callback casts down; that holds as
        // long as this event is fired with CityClickActionArgs.
        cityEvents()->CityClickAction.RegisterCallback(&clicks, [this](const CityEventArgs& a) {
            pressed.push_back(static_cast<const CityClickActionArgs&>(a).actionId);
            return true;
        });
    }
    CityHUDLayer* make() {
        // As the city scene's entry opens it.
        CityHUDLayer* hud = tresk::testsupport::openedOnScene<CityHUDLayer>(scene, "", 0, [] { return CityHUDLayer::create(); });
        EXPECT_NE(hud, nullptr);
        return hud;
    }
    // Calls the handler directly with the Began phase, the one phase that counts as a press.
    void press(CityActionPanel* panel, int i) { panel->onClickAction(panel->button(i), engine::ui::TouchEventType::Began); }

    ICityEventHandler clicks;
    std::vector<int> pressed;
};

TEST_F(CityHUD, ActionPressesHalfASecondApartPerButton) {
    CityHUDLayer* hud = make();
    CityActionPanel* panel = hud->getActionPanel();
    ASSERT_NE(panel, nullptr);
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(panel->button(i), nullptr);
        EXPECT_EQ(panel->button(i)->getTag(), i);
        ASSERT_NE(panel->button(i)->getChildByName("ClickWave"), nullptr);
        EXPECT_FALSE(panel->button(i)->getChildByName("ClickWave")->isVisible());
    }
    press(panel, 1);  // the first press counts: the clock starts at 0, the last press at -1
    EXPECT_EQ(pressed, (std::vector<int>{1}));
    // The wave node exists from the start but hidden. After a press it must be visible and also
    // have a current entry on track 0, which shows that an animation was set and not just the node
    // switched on.
    auto* wave = dynamic_cast<engine::SkeletonAnimation*>(panel->button(1)->getChildByName("ClickWave"));
    EXPECT_TRUE(wave->isVisible());
    ASSERT_NE(wave->getCurrent(0), nullptr);
    hud->update(0.4f);
    press(panel, 1);  // 0.4 s later: ignored
    press(panel, 2);  // another button in the same frame: taken
    press(panel, 3);
    EXPECT_EQ(pressed, (std::vector<int>{1, 2, 3}));
    hud->update(0.2f);
    // Button 1 is now 0.6 s past its counted press but only 0.2 s past the ignored one, so taking
    // this press proves that an ignored press does not restart the wait.
    press(panel, 1);
    EXPECT_EQ(pressed, (std::vector<int>{1, 2, 3, 1}));
    // Other touch phases never count.
    hud->update(1.0f);
    tresk::testsupport::asPressOf(panel, [&] { panel->onClickAction(panel->button(0), engine::ui::TouchEventType::Ended); });
    EXPECT_EQ(pressed.size(), 4u);
}

TEST_F(CityHUD, LayoutsWithoutBarOrButtonsLeaveTheRestWorking) {
    // The bare layouts must be on the search path before make(), because the HUD reads its layouts
    // while it is created.
    engine::FileUtils::getInstance().addSearchPath(std::string(TRESK_FIXTURES) + "/city_bare", true);
    CityHUDLayer* hud = make();
    EXPECT_EQ(hud->getBtnBar(), nullptr);
    ASSERT_NE(hud->getStick(), nullptr);
    CityActionPanel* panel = hud->getActionPanel();
    EXPECT_EQ(panel->button(0), nullptr);
    ASSERT_NE(panel->button(1), nullptr);
    press(panel, 1);
    EXPECT_EQ(pressed, (std::vector<int>{1}));
}

TEST_F(CityHUD, StickStartAreaSecondFingerAndEdgeLift) {
    CityHUDLayer* hud = make();
    CityStick* stick = hud->getStick();
    ASSERT_NE(stick, nullptr);
    engine::Node* panel = stick->panel();
    auto& events = engine::Director::getInstance().getEventDispatcher();
    auto world = [panel](float x, float y) { return panel->convertToWorldSpace(engine::Vec2(x, y)); };
    const engine::Vec2 home = stick->geometry().bgHome;

    engine::Touch far;
    // The start area ends somewhere between panel x -350 and -250: this touch falls outside it and
    // the next one inside.
    far.startAt(1, world(-350, 100));
    EXPECT_TRUE(stick->onTouchBegan(&far, nullptr));  // outside, yet taken by the handler
    EXPECT_FALSE(stick->isActive());

    engine::Touch near;
    near.startAt(2, world(-250, 100));
    EXPECT_TRUE(stick->onTouchBegan(&near, nullptr));
    EXPECT_TRUE(stick->isActive());
    EXPECT_FALSE(stick->isAtRest());
    engine::Touch second;
    second.startAt(3, world(home.x + 50, home.y));
    // While a finger is tracked, a further touch is turned down with false, unlike the touch
    // outside the area, which returned true without starting the stick.
    EXPECT_FALSE(stick->onTouchBegan(&second, nullptr));
    EXPECT_EQ(stick->geometry().touchId, 2);
    tresk::testsupport::asPressOf(stick, [&] { stick->onTouchEnded(&second, nullptr); });  // not the tracked touch
    EXPECT_TRUE(stick->isActive());

    // A drag far out keeps the knob and the arrow on the circle.
    near.setTouchInfo(2, world(home.x, home.y + 4 * stick->geometry().radius));
    tresk::testsupport::asPressOf(stick, [&] { stick->onTouchMoved(&near, nullptr); });
    engine::Node* knob = panel->getChildByName("stick_center");
    engine::Node* arrow = panel->getChildByName("arrow");
    EXPECT_NEAR(knob->getPositionY() - home.y, stick->geometry().radius, 1e-3f);
    EXPECT_NEAR(arrow->getPositionY() - home.y, stick->geometry().radius, 1e-3f);
    EXPECT_TRUE(arrow->isVisible());
    // Straight up is +90 degrees counted counterclockwise, and the arrow node shows it as -90.
    EXPECT_NEAR(arrow->getRotation(), -90.0f, 1e-3f);

    // Lifted at screen x 10: held, still walking.
    near.setTouchInfo(2, engine::Vec2(10, 300));
    tresk::testsupport::asPressOf(stick, [&] { stick->onTouchEnded(&near, nullptr); });
    EXPECT_TRUE(stick->isActive());
    EXPECT_FALSE(stick->isAtRest());
    EXPECT_EQ(stick->geometry().touchId, -1);

    // A new touch drives it again, and a lift inside releases it.
    engine::Touch again;
    again.startAt(4, world(home.x + 10, home.y));
    EXPECT_TRUE(stick->onTouchBegan(&again, nullptr));
    again.setTouchInfo(4, engine::Vec2(300, 300));
    tresk::testsupport::asPressOf(stick, [&] { stick->onTouchEnded(&again, nullptr); });
    EXPECT_FALSE(stick->isActive());
    EXPECT_TRUE(stick->isAtRest());
    EXPECT_FALSE(arrow->isVisible());
    // The knob's position is read after twelve frames, which gives it time to get back home.
    h->frames(12);
    EXPECT_NEAR(knob->getPositionX(), home.x, 1e-3f);
    (void)events;
}

TEST_F(CityHUD, FreeCentreSitsRadiusPlusTwentyInFromTheLeftEdge) {
    // The flag is set before the HUD is made, so the stick starts with a free centre.
    SceneManager::Instance()->m_flags.fixedRocker = false;
    CityHUDLayer* hud = make();
    CityStick* stick = hud->getStick();
    engine::Node* panel = stick->panel();
    engine::Touch t;
    t.startAt(1, panel->convertToWorldSpace(engine::Vec2(0, 150)));
    tresk::testsupport::asPressOf(stick, [&] { stick->onTouchBegan(&t, nullptr); });
    // The base is kept in panel space while the margin is measured from the screen edge, hence the
    // conversion. With a radius of 80, for example, the centre would sit at x 100 although the
    // finger came down further left.
    const engine::Vec2 centre = panel->convertToWorldSpace(stick->geometry().base);
    EXPECT_FLOAT_EQ(centre.x, stick->geometry().radius + 20.0f);
    EXPECT_FLOAT_EQ(panel->getChildByName("stick_bg")->getPositionX(), stick->geometry().base.x);
}

}  // namespace

TEST_F(CityVisitTest, TheSettingsPanelSwitchesTheShadowKindWhileTheCityRuns) {
    ASSERT_NE(enter(), nullptr);
    ASSERT_TRUE(h->connect());
    press(at("Root/BtnBar_2/Btn_City"));
    pto::city::SEnterCity enter;
    *enter.mutable_self() = player("U1", 500, 500);
    ASSERT_TRUE(h->deliver(idOf<pto::city::SEnterCity>(), enter));
    ASSERT_TRUE(stepIntoCity());
    preload();
    ASSERT_NE(layer(), nullptr);
    // Goes through the neighbour interface instead of calling the layer, so the test also covers
    // the city's installed implementation. The two shadow nodes must swap, with one of them
    // visible at a time.
    auto& calls = ui::neighbours::Neighbour<ui::neighbours::CityCalls>::get();
    calls.setBodyShadowVisible(false);
    EXPECT_TRUE(layer()->getBlobShadowBatch()->isVisible());
    EXPECT_FALSE(layer()->getHeroShadowNode()->isVisible());
    calls.setBodyShadowVisible(true);
    EXPECT_FALSE(layer()->getBlobShadowBatch()->isVisible());
    EXPECT_TRUE(layer()->getHeroShadowNode()->isVisible());
    tresk::testsupport::asPressOf(h->runningScene(), [] { SceneManager::Instance()->enterMainScene(false); });
    h->frames(2);
    // Leaving for the main scene must also take the city's calls out, or a later caller would
    // reach a city that is gone.
    EXPECT_EQ(ui::neighbours::Neighbour<ui::neighbours::CityCalls>::installed(), nullptr);
}

}  // namespace citytest
