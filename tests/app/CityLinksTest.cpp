// A city visit through the app's links: the scene manager's first stage makes the city event
// system, the lobby's entry reaches the city manager through the installed neighbour, and a
// scripted visit (relayed paths, own stick and action, leaves) runs with every player's body
// built; the shutdown destroys the system.
#include <gtest/gtest.h>

#include <map>
#include <vector>
#include <string>

#include "GameCity/CityEvent/CityEventSystem.h"
#include "GameCity/Manager/CityManager.h"
#include "GameCity/View/CityViewBody2D.h"
#include "GameCity/View/CityViewBody3D.h"
#include "app/AppLinks.h"
#include "city/city.pb.h"
#include "data/LobbyNeighbours.h"
#include "engine/Ref.h"
#include "engine/base/FileUtils.h"
#include "engine/media/Armature.h"
#include "testkit/AppWays.h"
#include "tests/city/CityFixture.h"
#include "tests/support/ScreenTestHarness.h"
#include "ui/scene/SceneManager.h"
#include "util/Neighbour.h"

namespace {

// Plays a whole city visit through the installed links: the event system is started by its hook,
// an enter message creates three players, and each gets a body as the map would give it. A relayed
// path, a stick event and an action event then drive thirty frames of updates, after which
// positions, animation and the recorded events are compared. Order matters at both ends: the event
// system must exist before the recorder attaches and players enter, and the manager and bodies are
// taken down before that system.
void setPoint(pto::city::Point* p, float x, float y) {
    p->set_x(x);
    p->set_y(y);
}

// Fills in a standing player at the given point; it serves both the own player and the others,
// since the message uses one type for them. The speed of 200 units a second is what the distances
// checked later rest on.
pto::city::Player* addPlayer(pto::city::Player* p, const std::string& id, float x, float y) {
    p->set_userid(id);
    setPoint(p->mutable_curpos(), x, y);
    p->set_state(pto::city::PLAYER_STATE_STAND);
    p->set_speed(200);
    return p;
}

TEST(CityLinks, AVisitRunsThroughTheInstalledCityManager) {
    tresk::testsupport::ScreenTestHarness h;
    auto& fu = engine::FileUtils::getInstance();
    // The resource root is shared by the whole process, so the old one is kept here and put back
    // on the last line.
    const std::string savedRoot = fu.getResourceRoot();
    fu.setResourceRoot(std::string(TRESK_FIXTURES) + "/city");
    citytest::addCityScene();
    citytest::addCityHero();
    app::installLinks();

    ASSERT_TRUE(SceneManager::systems().cityEventsStart);
    SceneManager::systems().cityEventsStart();
    CityEventSystem* bus = CitySingleton<CityEventSystem>::ms_Singleton;
    ASSERT_NE(bus, nullptr);
    // Attached before the enter message is handled, because the three "enter" lines are part of
    // the expected record.
    citytest::BusRecorder rec(*bus);

    pto::city::SEnterCity enter;
    addPlayer(enter.mutable_self(), "me", 1000, 1000);
    addPlayer(enter.add_others(), "b", 2000, 1000);
    addPlayer(enter.add_others(), "c", 3000, 1000);
    auto& city = korvo_util::Neighbour<data::CityNeighbour>::get();
    city.init();
    city.setMyPlayerId("me");
    tresk::testsupport::asHandlingOf(enter.GetTypeName(), [&] { city.processSCityEnterCity(enter); });
    CityManager* manager = CityManager::Instance();
    ASSERT_EQ(manager->players().size(), 3u);
    EXPECT_EQ(manager->getMyPlayerId(), "me");

    // Every player gets its body, as the map layer makes them.
    std::map<std::string, CityViewBodyNode*> bodies;
    for (const auto& [id, player] : manager->players()) {
        CityViewBodyNode* body = CityViewBodyFactory::newCityViewBodyWithType(player->resData().viewBodyType);
        ASSERT_NE(body, nullptr);
        // The map holds plain pointers, so the test takes its own reference to each body. The
        // release at the end matches it.
        body->retain();
        body->createViewBodyWithResData(player->resData(), true);
        body->setEntityDelegate(player);
        bodies[id] = body;
    }

    pto::city::SMove move;
    move.set_userid("b");
    move.set_number(1);
    setPoint(move.mutable_curpos(), 2000, 1000);
    // The path leads 300 units up from 2000, 1000. At 200 units a second it is not finished after
    // the one second simulated, so the player is still walking when the animation is checked.
    setPoint(move.add_targetline(), 2000, 1300);
    tresk::testsupport::asHandlingOf(move.GetTypeName(), [&] { manager->processSCityMove(move); });
    CityThumbnailMoveArgs stick;
    // Direction 0 moves the own player along positive x.
    stick.dir = 0;
    bus->CityThumbnailMove.FireEvent(stick, true);
    CityClickActionArgs click;
    click.actionId = 1;
    bus->CityClickAction.FireEvent(click, true);
    // Thirty steps of 1/30 second make one second. The player positions are updated before the
    // bodies in each step, so a body draws the position of the same frame.
    for (int f = 0; f < 30; ++f) {
        manager->update(1.0f / 30);
        for (auto& [id, body] : bodies) body->updateView(1.0f / 30);
    }
    // 1000 plus 200 units a second for one second gives 1200; the tolerance covers the rounding of
    // thirty added steps.
    EXPECT_NEAR(manager->findPlayer("me")->getPos().x, 1200.0f, 0.5f);
    // A looser bound than for the own player: about 1200 is expected after one second, and
    // anything above 1150 shows that the relayed path is being followed.
    EXPECT_GT(manager->findPlayer("b")->getPos().y, 1150.0f);
    auto* walker = dynamic_cast<CityViewBody2D*>(bodies["b"]);
    ASSERT_NE(walker, nullptr);
    EXPECT_EQ(walker->getArmature(0, false)->getAnimation()->getCurrentMovementID(), "walk_2");  // facing up, 5 directions

    pto::city::SPlayerLeave leave;
    leave.add_userid("c");
    tresk::testsupport::asHandlingOf(leave.GetTypeName(), [&] { manager->processSCityPlayerLeave(leave); });
    EXPECT_EQ(manager->findPlayer("c"), nullptr);
    // Compares the order as well as the content: the own player enters first, then the others as
    // they were added to the message, and the leaving player comes last.
    EXPECT_EQ(rec.lines, (std::vector<std::string>{"enter me", "enter b", "enter c", "move", "action 1", "leave c"}));

    manager->deInit();
    // The body of "c" is still in this map although its player has left, because the test holds a
    // reference to it. So all three are shut down and released here.
    for (auto& [id, body] : bodies) {
        body->deInit();
        body->release();
    }
    // Called before the links are removed, since the hook comes from them. The null singleton
    // afterwards shows that the system was really destroyed.
    SceneManager::systems().cityEventsShutdown();
    EXPECT_EQ(CitySingleton<CityEventSystem>::ms_Singleton, nullptr);
    app::uninstallLinks();
    EXPECT_FALSE(SceneManager::systems().cityEventsStart);
    CityManager::destroyInstance();
    engine::AutoreleasePool::getInstance().clear();
    engine::ArmatureDataManager::getInstance().clear();
    zeph::xconf::TableConfigs::releaseAllForTesting();
    fu.setResourceRoot(savedRoot);
}

}  // namespace
