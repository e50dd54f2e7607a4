#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "battle/view/LayerNode.h"
#include "common/common.pb.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/Acts.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "ui/common/MessageTip.h"
#include "testkit/AppWays.h"
#include "tests/city/CityVisitFixture.h"
#include "tests/support/LeaveProbe.h"
#include "engine/base/DoorKeyRing.h"

namespace citytest {
namespace {

using lobbytest::LobbyTest;

class CityVisit : public CityVisitTest {
protected:
    // From the lobby's city button to the running city with self and three others.
    void visit() {
        ASSERT_NE(enter(), nullptr);
        ASSERT_TRUE(h->connect());
        press(at("Root/BtnBar_2/Btn_City"));
        ASSERT_TRUE(h->waitForSent(idOf<pto::city::CEnterCity>()));
        pto::city::SEnterCity enter;
        *enter.mutable_self() = player("U1", 1000, 600);
        for (const char* id : {"U2", "U3", "U4"}) *enter.add_others() = player(id, 300, 300);
        ASSERT_TRUE(h->deliver(idOf<pto::city::SEnterCity>(), enter));
        ASSERT_TRUE(stepIntoCity());
        EXPECT_EQ(SceneManager::Instance()->getSceneType(), Scene_City);
    }
    engine::Vec2 stickPoint(float dx, float dy) const {
        engine::Node* panel = hud()->getStick()->panel();
        return panel->convertToWorldSpace(hud()->getStick()->geometry().bgHome + engine::Vec2(dx, dy));
    }
    std::vector<pto::city::CMove> moves() { return h->sentOf<pto::city::CMove>(idOf<pto::city::CMove>()); }
};

TEST_F(CityVisit, FromTheLobbyThroughPreloadViewsCameraAndBack) {
    visit();
    ASSERT_NE(city(), nullptr);
    EXPECT_TRUE(city()->isPreloading());
    EXPECT_EQ(layer(), nullptr);
    const std::vector<int> shown = preload();
    EXPECT_EQ(shown, (std::vector<int>{20, 40, 60, 80, 100}));
    ASSERT_NE(layer(), nullptr);
    ASSERT_NE(hud(), nullptr);
    // The own avatar shows in the frame that made the map; the others are still loading.
    EXPECT_NE(view("U1"), nullptr);
    EXPECT_EQ(layer()->views().size(), 1u);
    h->step();  // the camera follows from the next frame
    EXPECT_FLOAT_EQ(layer()->getCityMap()->getPosition().x, -333.0f);
    EXPECT_FLOAT_EQ(layer()->getCityMap()->getPosition().y, -225.0f);

    // The others arrive one by one, in the order their players came.
    std::vector<std::string> arrived;
    for (int i = 0; i < 60 && layer()->views().size() < 4u; ++i) {
        h->step();
        for (const char* id : {"U2", "U3", "U4"}) {
            if (view(id) != nullptr && std::find(arrived.begin(), arrived.end(), id) == arrived.end()) arrived.push_back(id);
        }
        EXPECT_LE(layer()->views().size(), 1u + arrived.size());
    }
    EXPECT_EQ(arrived, (std::vector<std::string>{"U2", "U3", "U4"}));
    h->step();
    EXPECT_EQ(dynamic_cast<engine::Label*>(layer()->getChildByName("num"))->getString(), "num: 4");
    EXPECT_FALSE(CityViewCreateHelper::getInstance()->isScheduled());

    // The server walks U2 and stops U3 elsewhere.
    pto::city::SMove walk;
    walk.set_number(1);
    walk.set_userid("U2");
    walk.mutable_curpos()->set_x(300);
    walk.mutable_curpos()->set_y(300);
    auto* to = walk.add_targetline();
    to->set_x(600);
    to->set_y(300);
    ASSERT_TRUE(h->deliver(idOf<pto::city::SMove>(), walk));
    pto::city::SStop stop;
    stop.set_number(1);
    stop.set_userid("U3");
    stop.mutable_curpos()->set_x(900);
    stop.mutable_curpos()->set_y(800);
    stop.set_curdir(90);
    ASSERT_TRUE(h->deliver(idOf<pto::city::SStop>(), stop));
    h->frames(15);
    EXPECT_GT(view("U2")->getViewPosition().x, 350.0f);
    EXPECT_NEAR(view("U3")->getViewPosition().x, 900.0f, 1.0f);
    EXPECT_NEAR(view("U3")->getViewPosition().y, 800.0f, 1.0f);

    // A move is left waiting, then the leave button.
    auto& events = engine::Director::getInstance().getEventDispatcher();
    const engine::Vec2 right = stickPoint(60, 0);
    events.touchBegan(3, right);
    h->step();  // the stick's direction becomes a waiting move
    EXPECT_EQ(city()->throttle().pendingType(), CityPto_Move);
    const size_t movesBefore = moves().size();
    engine::Node* leave = hud()->getBtnBar()->getChildByName("Seting");
    press(leave);
    ASSERT_TRUE(h->waitForSent(idOf<pto::city::CLeaveCity>()));
    h->frames(2);
    EXPECT_EQ(SceneManager::Instance()->getSceneType(), Scene_Main);
    EXPECT_NE(lobby(), nullptr);
    EXPECT_EQ(moves().size(), movesBefore);
    for (int id : {idOf<pto::city::SPlayerEnter>(), idOf<pto::city::SPlayerLeave>(), idOf<pto::city::SMove>(),
                   idOf<pto::city::SStop>(), idOf<pto::city::SAction>()}) {
        EXPECT_FALSE(LogicNet::Instance()->m_invoker.current(engine::doors::key(), id).handler) << id;
    }
    EXPECT_EQ(cityEvents()->CitySendCityMove.GetCallbackCount(), 0u);
    EXPECT_EQ(cityEvents()->CitySendCityStop.GetCallbackCount(), 0u);
    EXPECT_EQ(cityEvents()->CitySendPlayAction.GetCallbackCount(), 0u);
    EXPECT_EQ(cityEvents()->CityEnterPlayer.GetCallbackCount(), 0u);
    EXPECT_TRUE(CityManager::Instance()->players().empty());
    events.touchEnded(3, right);
}

TEST_F(CityVisit, OwnWalkAndActionUnderTheThrottleAsTheServerDecodesThem) {
    visit();
    preload();
    ASSERT_NE(hud(), nullptr);
    h->frames(4);  // the send clock runs from the end of the preload
    auto& events = engine::Director::getInstance().getEventDispatcher();
    // The first move goes out in the next frame; two more directions within 0.1 s of it
    // give one move with the higher number.
    events.touchBegan(4, stickPoint(60, 0));
    h->frames(2);
    ASSERT_TRUE(h->waitForSent(idOf<pto::city::CMove>()));
    events.touchMoved(4, stickPoint(60, 30));
    h->step();
    events.touchMoved(4, stickPoint(0, 60));
    h->step();
    // Held still: nothing new.
    h->frames(6);
    ASSERT_TRUE(h->waitForSent(idOf<pto::city::CMove>(), 2));
    auto sent = moves();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].number(), 1u);
    EXPECT_EQ(sent[1].number(), 3u);
    EXPECT_EQ(sent[1].targetline_size(), 1);

    // An action right after a move: both in one frame.
    events.touchMoved(4, stickPoint(-60, 0));
    h->step();
    press(hud()->getActionPanel()->button(2));
    ASSERT_TRUE(h->waitForSent(idOf<pto::city::CAction>()));
    ASSERT_TRUE(h->waitForSent(idOf<pto::city::CMove>(), 3));
    const auto actions = h->sentOf<pto::city::CAction>(idOf<pto::city::CAction>());
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].action(), 2u);
    EXPECT_EQ(actions[0].number(), 5u);
    EXPECT_TRUE(actions[0].has_curpos());
    EXPECT_EQ(moves().back().number(), 4u);

    // Release: one stop, with a whole-degree direction, and -1 only once.
    events.touchEnded(4, stickPoint(-60, 0));
    h->step();
    EXPECT_EQ(CityScene::lastDirectionSent(), -1);
    h->frames(6);
    ASSERT_TRUE(h->waitForSent(idOf<pto::city::CStop>()));
    const auto stops = h->sentOf<pto::city::CStop>(idOf<pto::city::CStop>());
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].number(), 6u);
    EXPECT_LT(stops[0].curdir(), 360u);
    h->frames(6);
    EXPECT_EQ(h->sentOf<pto::city::CStop>(idOf<pto::city::CStop>()).size(), 1u);
}

// Leaving the city is a cut: an action pressed in the frame of the leave, after the leave
// button in that frame's input, sends nothing, then or in the lobby.
TEST_F(CityVisit, AnActionPressedInTheFrameOfTheLeaveSendsNothing) {
    visit();
    preload();
    h->frames(4);
    auto centre = [](engine::Node* n) {
        const engine::Size& s = n->getContentSize();
        return n->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
    };
    const engine::Vec2 leave = centre(hud()->getBtnBar()->getChildByName("Seting"));
    const engine::Vec2 action = centre(hud()->getActionPanel()->button(2));
    engine::Director::getInstance().postInput([leave, action](engine::EventDispatcher& d) {
        d.touchBegan(6, leave);
        d.touchEnded(6, leave);
        d.touchBegan(7, action);
        d.touchEnded(7, action);
    });
    h->step();
    ASSERT_TRUE(h->waitForSent(idOf<pto::city::CLeaveCity>()));
    h->frames(2);
    ASSERT_EQ(SceneManager::Instance()->getSceneType(), Scene_Main);
    // A request sent last arrives last: whatever went before it is at the server. The marker is
    // a role card, asked as a press on a player's name asks one.
    const size_t markers = h->sentFrames(idOf<pto::common::CGetRoleInfo>()).size();
    tresk::testsupport::asPressOf(std::string("PlayerQuickOperation"),
                                  [] { RoleInfoManager::s_Instance.sendGetRoleInfo("zz-marker"); });
    ASSERT_TRUE(h->waitForSent(idOf<pto::common::CGetRoleInfo>(), markers + 1));
    EXPECT_TRUE(h->sentFrames(idOf<pto::city::CAction>()).empty());
}

TEST_F(CityVisit, AStickAtRestOnReEntryFiresNoStopAndNumbersStartAgain) {
    visit();
    preload();
    press(hud()->getBtnBar()->getChildByName("Seting"));
    ASSERT_TRUE(h->waitForSent(idOf<pto::city::CLeaveCity>()));
    h->frames(2);
    ASSERT_EQ(SceneManager::Instance()->getSceneType(), Scene_Main);
    press(at("Root/BtnBar_2/Btn_City"));
    pto::city::SEnterCity again;
    *again.mutable_self() = player("U1", 500, 500);
    ASSERT_TRUE(h->deliver(idOf<pto::city::SEnterCity>(), again));
    ASSERT_TRUE(stepIntoCity());
    preload();
    h->frames(10);
    EXPECT_TRUE(h->sentFrames(idOf<pto::city::CStop>()).empty());
    auto& events = engine::Director::getInstance().getEventDispatcher();
    events.touchBegan(5, stickPoint(0, -60));
    h->frames(6);
    ASSERT_TRUE(h->waitForSent(idOf<pto::city::CMove>()));
    EXPECT_EQ(moves().front().number(), 1u);
    events.touchEnded(5, stickPoint(0, -60));
    h->step();
}

TEST_F(CityVisit, ARefusedLeaveShowsTheTipAndStillReturnsToTheLobby) {
    visit();
    preload();
    h->disconnect();
    h->logs.clear();
    press(hud()->getBtnBar()->getChildByName("Seting"));
    EXPECT_TRUE(h->logs.contains("CLeaveCity not sent"));
    h->frames(2);
    EXPECT_EQ(SceneManager::Instance()->getSceneType(), Scene_Main);
}

TEST_F(CityVisit, ARefusedActionShowsTheNotSentTipWhileRefusedMovesStaySilent) {
    lobbytest::addText(3004, "not sent");
    visit();
    preload();
    h->frames(4);
    h->disconnect();
    auto tipText = [] {
        MessageTip* tip = MessageTip::getInstance();
        if (tip == nullptr || tip->getRoot() == nullptr) return std::string();
        auto* label = tip->getRoot()->getChildByPathAs<engine::ui::Text>("Root/Cell/Tips");
        return label != nullptr ? label->getString() : std::string();
    };
    auto& events = engine::Director::getInstance().getEventDispatcher();
    events.touchBegan(6, stickPoint(60, 0));
    h->frames(6);
    EXPECT_TRUE(h->logs.contains("CMove not sent"));
    EXPECT_EQ(tipText(), "");
    press(hud()->getActionPanel()->button(2));
    h->step();
    EXPECT_EQ(tipText(), "not sent");
    events.touchEnded(6, stickPoint(60, 0));
    h->step();
}

// The city's world sets are heard without the key, so what the scene sends from their callbacks
// must run where the guard knows it: the own moves and stops in the scene's step (its timer),
// the action in the press of its button. Refused sends log inside the send, so the log shows
// the context each send ran in.
TEST_F(CityVisit, TheOwnSendsRunInTheScenesStepOrThePressThatMadeThem) {
    lobbytest::addText(3004, "not sent");
    visit();
    preload();
    h->frames(4);
    h->disconnect();
    struct Sent {
        std::string what;
        std::optional<engine::acts::Running> where;
    };
    std::vector<Sent> sends;
    engine::LogSink previous;
    previous = engine::setLogSink([&](const std::string& line) {
        for (const char* what : {"CMove", "CStop", "CAction"})
            if (line.find(std::string("CityScene: ") + what + " not sent") != std::string::npos)
                sends.push_back({what, engine::acts::current()});
        if (previous) previous(line);
    });
    auto& events = engine::Director::getInstance().getEventDispatcher();
    events.touchBegan(6, stickPoint(60, 0));
    h->frames(6);
    press(hud()->getActionPanel()->button(2));
    events.touchEnded(6, stickPoint(60, 0));
    h->frames(6);
    engine::setLogSink(previous);

    std::set<std::string> kinds;
    for (const Sent& s : sends) {
        SCOPED_TRACE(s.what);
        kinds.insert(s.what);
        ASSERT_TRUE(s.where.has_value()) << "a send in no context escapes the guard";
        EXPECT_EQ(s.where->scene, city()->serial());
        const engine::acts::Context expected =
            s.what == "CAction" ? engine::acts::Context::Press : engine::acts::Context::Timer;
        EXPECT_EQ(s.where->kind, expected) << s.where->describe();
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"CMove", "CStop", "CAction"}));
}

}  // namespace
}  // namespace citytest

namespace citytest {
namespace {

// A leave read where the app reads it, inside the city's chain, with a move waiting to go in that
// frame: nothing more of the city runs, neither its own step (the move) nor its windows' timers,
// store events and web answers.
TEST_F(CityVisit, ALeaveReadInTheCitysChainRunsNothingMoreOfIt) {
    visit();
    preload();
    ASSERT_NE(hud(), nullptr);
    h->frames(4);
    auto& events = engine::Director::getInstance().getEventDispatcher();
    const engine::Vec2 right = stickPoint(60, 0);
    events.touchBegan(5, right);
    h->step();
    ASSERT_EQ(city()->throttle().pendingType(), CityPto_Move);
    const size_t movesBefore = moves().size();
    const engine::RefPtr<CityScene> held(city());
    EXPECT_THAT(tresk::testsupport::leaveUnderAProbe(
                    held.get(), [] { SceneManager::Instance()->enterMainScene(false); }, [this] { h->step(0.2f); }),
                ::testing::IsEmpty());
    events.touchEnded(5, right);
    h->frames(3);
    EXPECT_EQ(SceneManager::Instance()->getSceneType(), Scene_Main);
    EXPECT_EQ(moves().size(), movesBefore) << "the waiting move went with the city";
    EXPECT_TRUE(h->sentFrames(idOf<pto::logic::CHeroList>()).empty());
}

TEST_F(CityVisit, LeavingWhileOthersStillLoadDropsTheirTasksAndViews) {
    visit();
    preload();
    ASSERT_NE(hud(), nullptr);
    EXPECT_EQ(CityViewCreateHelper::getInstance()->outstanding(), 3);
    press(hud()->getBtnBar()->getChildByName("Seting"));
    h->frames(3);
    ASSERT_EQ(SceneManager::Instance()->getSceneType(), Scene_Main);
    // The players went with the visit: the queue drops what it held and stops.
    EXPECT_EQ(CityViewCreateHelper::getInstance()->outstanding(), 0);
    EXPECT_EQ(CityViewCreateHelper::getInstance()->loadingCount(), 0u);
    EXPECT_FALSE(CityViewCreateHelper::getInstance()->isScheduled());
}

// The server announces a player again while the avatar is still queued: one view, and after the
// leave none follows the pooled player into its next user.
TEST_F(CityVisit, ASecondEnterForAQueuedPlayerMakesOneViewAndTheLeaveLeavesNoGhost) {
    visit();
    preload();
    ASSERT_NE(layer(), nullptr);
    ASSERT_EQ(CityViewCreateHelper::getInstance()->outstanding(), 3);
    pto::city::SPlayerEnter again;
    *again.add_enterplayers() = player("U4", 300, 300);
    ASSERT_TRUE(h->deliver(idOf<pto::city::SPlayerEnter>(), again));
    h->step();
    EXPECT_EQ(CityViewCreateHelper::getInstance()->outstanding(), 3);
    for (int i = 0; i < 60 && CityViewCreateHelper::getInstance()->outstanding() > 0; ++i) h->step();
    h->frames(3);
    EXPECT_EQ(layer()->views().size(), 4u);
    auto views = [this] {
        size_t n = 0;
        for (int i = 0; i < 7; ++i)
            for (engine::Node* c : layer()->getLayerNode(i)->getChildren()) n += dynamic_cast<CityViewPlayer*>(c) != nullptr;
        return n;
    };
    EXPECT_EQ(views(), 4u);

    pto::city::SPlayerLeave leave;
    leave.add_userid("U4");
    ASSERT_TRUE(h->deliver(idOf<pto::city::SPlayerLeave>(), leave));
    h->step();
    EXPECT_EQ(view("U4"), nullptr);
    EXPECT_EQ(views(), 3u);
    pto::city::SPlayerEnter next;
    *next.add_enterplayers() = player("U5", 900, 900);
    ASSERT_TRUE(h->deliver(idOf<pto::city::SPlayerEnter>(), next));
    for (int i = 0; i < 60 && view("U5") == nullptr; ++i) h->step();
    h->frames(3);
    ASSERT_NE(view("U5"), nullptr);
    EXPECT_EQ(views(), 4u);
    EXPECT_EQ(layer()->views().size(), 4u);
}

TEST_F(CityVisit, TheQueueGoesDownWithLoadsUnderWay) {
    visit();
    preload();
    h->step();
    h->step();
    // Destroyed with started and pending loads (a test's teardown): nothing leaks or crashes.
    EXPECT_GT(CityViewCreateHelper::getInstance()->outstanding(), 0);
    CityViewCreateHelper::destroyInstance();
    h->frames(3);
    EXPECT_EQ(CityViewCreateHelper::getInstance()->outstanding(), 0);
}

}  // namespace
}  // namespace citytest
