/*
 * Checks the screen harness that other tests build on, and the back key listener. It covers
 * sending with and without a connection, delivery of server messages to registered handlers, the
 * scratch settings file, the test clock, simulated input and the captured log. Each test creates
 * its own harness first, since the singletons it uses depend on that set-up.
 */
#include "common/common.pb.h"
#include "data/clock/CTimeMgr.h"
#include "engine/EventListener.h"
#include "engine/base/DoorKeyRing.h"
#include "testkit/AppWays.h"
#include "tests/support/ScreenTestHarness.h"
#include "ui/common/BackKeyListener.h"
#include "tests/support/OpenedWindows.h"

namespace {

using tresk::testsupport::ScreenTestHarness;

constexpr int kMushroomGodInfoRequest = 6624;
constexpr int kMushroomGodInfoReply = 6625;

TEST(ScreenTestHarness, DisconnectedModeSendsNothing) {
    ScreenTestHarness h;
    EXPECT_FALSE(h.connected());
    auto* m = new pto::common::CGetMushroomGodInfo();
    m->set_guid("x");
    // Sent as window code sends, in its window's opening.
    EXPECT_FALSE(tresk::testsupport::asOpeningOf("the test's window",
                                                 [m] { return LogicNet::Instance()->SendCmd(m); }));
}

TEST(ScreenTestHarness, ServerFramesArriveThroughTheHandlerTableAndSentFramesDecode) {
    ScreenTestHarness h;
    ASSERT_TRUE(h.connect());
    int handled = 0;
    LogicNet::Instance()->m_invoker.registerHandler<pto::common::SGetMushroomGodInfo>(engine::doors::key(),
        [&](pto::common::SGetMushroomGodInfo*, zeph::net::PtoWatcher*) { ++handled; });
    pto::common::SGetMushroomGodInfo reply;
    ASSERT_TRUE(h.deliver(kMushroomGodInfoReply, reply));
    // Delivering only queues the frame; the handler runs when the queue is worked off, so the
    // count is read after this call.
    h.handleAll();
    EXPECT_EQ(handled, 1);

    auto* m = new pto::common::CGetMushroomGodInfo();
    m->set_guid("abc");
    ASSERT_TRUE(tresk::testsupport::asOpeningOf("the test's window",
                                                [m] { return LogicNet::Instance()->SendCmd(m); }));
    ASSERT_TRUE(h.waitForSent(kMushroomGodInfoRequest));
    auto sent = h.sentOf<pto::common::CGetMushroomGodInfo>(kMushroomGodInfoRequest);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].guid(), "abc");

    h.disconnect();
    EXPECT_FALSE(h.connected());
}

TEST(ScreenTestHarness, SettingsClockInputAndLogs) {
    ScreenTestHarness h;
    // rfind with start position 0 can match only at the beginning, so a result of 0 means that the
    // settings path starts with the scratch directory.
    EXPECT_EQ(engine::UserDefault::getInstance().getFilePath().rfind(h.scratchDir().string(), 0), 0u);
    ScreenTestHarness::serverSeconds = 1700000123;
    // The harness sets the clock in seconds while the game clock answers in milliseconds, hence
    // the division by 1000.
    EXPECT_EQ(CTimeMgr::Instance()->GetCurTime() / 1000, 1700000123);

    engine::Scene* scene = engine::Scene::create();
    h.runScene(scene);
    std::vector<std::string> seen;
    auto* touch = engine::EventListenerTouchOneByOne::create();
    // The listener has to claim the touch by returning true, or it would not be told of the
    // touch's end, where the tap is recorded.
    touch->onTouchBegan = [&](engine::Touch*, engine::Event*) { return true; };
    touch->onTouchEnded = [&](engine::Touch*, engine::Event*) { seen.push_back("tap"); };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(touch, scene);
    ui::common::addBackKeyListener(scene, [&] { seen.push_back("back"); });
    h.tap({10.f, 10.f});
    h.key(engine::KeyCode::Back);
    EXPECT_EQ(seen, (std::vector<std::string>{"tap", "back"}));

    engine::log("harness line %d\n", 7);
    EXPECT_TRUE(h.logs.contains("harness line 7"));
    EXPECT_EQ(h.logs.count("harness line"), 1);
}

TEST(BackKeyListener, ActsOnlyWhileTheNodeAndEveryAncestorAreVisibleAndStopsTheEvent) {
    ScreenTestHarness h;
    engine::Scene* scene = engine::Scene::create();
    h.runScene(scene);
    engine::Node* panel = tresk::testsupport::holderOnScene(scene, "Panel");
    ASSERT_NE(panel, nullptr);
    engine::Node* window = engine::Node::create();
    panel->addChild(window);
    int closes = 0;
    int later = 0;
    ui::common::addBackKeyListener(window, [&] { ++closes; });
    auto* after = engine::EventListenerKeyboard::create();
    // Counts only events that arrive unstopped. This listener sits behind the window's own, so it
    // shows whether the back key listener let the key through.
    after->onKeyReleased = [&](engine::KeyCode, engine::Event* e) { later += e->isStopped() ? 0 : 1; };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithFixedPriority(after, 10);

    // The listener belongs to the window, but its parent is hidden. The window's own visible flag
    // stays true, so a check of that flag alone would wrongly close it.
    tresk::testsupport::asPressOf(panel, [&] { panel->setVisible(false); });
    h.key(engine::KeyCode::Back);
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(later, 1);
    tresk::testsupport::asPressOf(panel, [&] { panel->setVisible(true); });
    h.key(engine::KeyCode::Enter);
    EXPECT_EQ(closes, 0);
    h.key(engine::KeyCode::Back);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(later, 2);  // the enter key; the back key was stopped
}

}  // namespace
