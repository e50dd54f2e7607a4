// Landing in the lobby: the role check after a login, the start-up, the fall-back to the start
// scene, the return from a battle and the one-time season settlement.

#include "common/common.pb.h"
#include "friends/friends.pb.h"
#include "logic/logic.pb.h"
#include "logic2/logic2.pb.h"
#include "assign/assign.pb.h"
#include "recharge/recharge.pb.h"
#include "tests/lobby/LobbyFixture.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/PlayerHeadCalls.h"
#include "user/user.pb.h"

namespace lobbytest {
namespace {

// Follows one login through its three exchanges: the role check, the entry request and the answer
// that starts the lobby up. Until that last answer the root stays hidden behind the linking
// display and the countdown to the start scene runs.
TEST_F(LobbyTest, LoginArrivalChecksTheRoleThenStartsUp) {
    ASSERT_TRUE(h->connect());
    MainScene* s = enter(true);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(h->waitForSent(idOf<pto::user::CCheckCreateRole>()));
    auto check = h->sentOf<pto::user::CCheckCreateRole>(idOf<pto::user::CCheckCreateRole>());
    ASSERT_EQ(check.size(), 1u);
    EXPECT_EQ(check[0].uid(), "U1");
    EXPECT_EQ(check[0].token(), "TOKEN");
    EXPECT_EQ(check[0].logintype(), 2u);
    EXPECT_TRUE(linkingShown());
    EXPECT_FALSE(s->m_pRootNode->isVisible());
    // The countdown starts at 10 s and may already have lost a frame of about 0.033 s, which the
    // tolerance of 0.05 allows for.
    EXPECT_NEAR(s->m_fReloginCountdown, 10.f, 0.05f);

    pto::user::SCheckCreateRole answer;
    // No new role is needed, so the lobby goes straight on to the entry request and sends no
    // CCreateRole.
    answer.set_isneed(false);
    ASSERT_TRUE(h->deliver(idOf<pto::user::SCheckCreateRole>(), answer));
    h->frames(2);
    ASSERT_TRUE(h->waitForSent(idOf<pto::logic::CEnterPvp>()));
    EXPECT_TRUE(h->sentFrames(idOf<pto::common::CCreateRole>()).empty());

    pto::common::SInit init;
    init.set_areaid(7);
    init.set_gatewayid(8);
    init.set_servtype(9);
    ASSERT_TRUE(h->deliver(idOf<pto::common::SInit>(), init));
    h->frames(2);
    EXPECT_TRUE(s->m_pRootNode->isVisible());
    // The countdown must be off once the start-up has come, or the lobby would still be dropped
    // for the start scene after ten seconds.
    EXPECT_EQ(s->m_fReloginCountdown, MainScene::kReloginOff);
    EXPECT_FALSE(linkingShown());
    EXPECT_EQ(SceneManager::Instance()->getRegionID(), 7);
    EXPECT_EQ(SceneManager::Instance()->getGatewayID(), 8);
    EXPECT_EQ(SceneManager::Instance()->getServerType(), 9);

    // The start-up requests, in order.
    const std::vector<int> order = {idOf<pto::friends::CGetSocialData>(), idOf<pto::recharge::CGetRechargeData>(),
                                    idOf<pto::common::CSyncGeographyCoorInfo>(),
                                    idOf<pto::assign::CInvateRewardInfo>(), idOf<pto::logic2::CEnterPvp2>()};
    // Waiting for the last request of the list is enough: if the order holds, the earlier ones are
    // already among the recorded frames.
    ASSERT_TRUE(h->waitForSent(order.back()));
    // Keeps the first sighting of each listed request and skips all other frames. Frames A, X, B,
    // A would give A, B, so repeats and unrelated requests don't disturb the order.
    std::vector<int> seen;
    for (const auto& f : h->server().frames())
        for (int id : order)
            if (f.id == id && std::find(seen.begin(), seen.end(), id) == seen.end()) seen.push_back(id);
    EXPECT_EQ(seen, order);
    auto recharge = h->sentOf<pto::recharge::CGetRechargeData>(order[1]);
    ASSERT_GE(recharge.size(), 1u);
    EXPECT_EQ(recharge[0].askparam(), 1);
    // The position goes to the server only, never to the log.
    EXPECT_FALSE(h->logs.contains("updateLocation:"));
}

// The other branch of the role check: the entry request has to wait until the server confirms the
// new role.
TEST_F(LobbyTest, ANewRoleIsCreatedWithOnlyItsFlag) {
    ASSERT_TRUE(h->connect());
    enter(true);
    pto::user::SCheckCreateRole answer;
    answer.set_isneed(true);
    ASSERT_TRUE(h->deliver(idOf<pto::user::SCheckCreateRole>(), answer));
    h->frames(2);
    ASSERT_TRUE(h->waitForSent(idOf<pto::common::CCreateRole>()));
    auto create = h->sentOf<pto::common::CCreateRole>(idOf<pto::common::CCreateRole>());
    ASSERT_EQ(create.size(), 1u);
    // These test whether a field was set at all, not its value: the name, icon and sex must be
    // absent from the message, not merely empty.
    EXPECT_TRUE(create[0].has_nationalflag());
    EXPECT_FALSE(create[0].has_nickename());
    EXPECT_FALSE(create[0].has_heroicon());
    EXPECT_FALSE(create[0].has_sex());
    // Checked before SCreateRole is delivered. After it the same request is expected, so the place
    // of this line matters.
    EXPECT_TRUE(h->sentFrames(idOf<pto::logic::CEnterPvp>()).empty());

    pto::common::SCreateRole created;
    created.set_status(true);
    ASSERT_TRUE(h->deliver(idOf<pto::common::SCreateRole>(), created));
    h->frames(2);
    ASSERT_TRUE(h->waitForSent(idOf<pto::logic::CEnterPvp>()));
    EXPECT_TRUE(lobby()->m_bRoleJustCreated);
}

TEST_F(LobbyTest, NoStartUpFallsBackToTheStartSceneOnceAfterTenSeconds) {
    MainScene* s = enter(true);
    ASSERT_NE(s, nullptr);
    // At 30 frames a second, 290 frames stay just under the ten seconds, and the 20 that follow
    // bring the total to 310, about 10.33 s.
    h->frames(290);  // 9.67 s
    EXPECT_EQ(SceneManager::Instance()->getSceneType(), Scene_Main);
    h->frames(20);
    EXPECT_EQ(SceneManager::Instance()->getSceneType(), Scene_Start);
    h->frames(30);
    // The extra 30 frames give a countdown that was not stopped the chance to make the start scene
    // a second time.
    EXPECT_EQ(std::count(made.begin(), made.end(), Scene_Start), 1);
}

TEST_F(LobbyTest, APlainEntryShowsTheLobbyWithTheCountdownOff) {
    MainScene* s = enter(false);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->m_pRootNode->isVisible());
    EXPECT_EQ(s->m_fReloginCountdown, MainScene::kReloginOff);
    // About 13.3 s, well past the ten seconds after which a running countdown would have left the
    // lobby.
    h->frames(400);
    EXPECT_EQ(SceneManager::Instance()->getSceneType(), Scene_Main);
    EXPECT_EQ(s->m_vecMoreModeRedPoints.size(), 6u);
}

TEST_F(LobbyTest, TheReturnFromABattleAsksForTheRoomWithTheBareVersion) {
    ReadIniConfig::MATCH_VERSION = "1.2.3";
    CTeamMgr::Instance()->m_groupId = 44;
    // A negative id that differs from the -1 put back at the end, so the request shows both the
    // stored value and how its sign is carried.
    CTeamMgr::Instance()->m_mapId = -2;
    ASSERT_TRUE(h->connect());
    pressLobby([] { SceneManager::Instance()->enterMainSceneForRebattle(false); });
    h->step();
    ASSERT_NE(lobby(), nullptr);
    ASSERT_TRUE(h->waitForSent(idOf<pto::room::CRecoverGroup>()));
    auto r = h->sentOf<pto::room::CRecoverGroup>(idOf<pto::room::CRecoverGroup>());
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].version(), "1.2.3");
    EXPECT_EQ(r[0].groupid(), 44u);
    // The id is widened with its sign before it becomes unsigned: -2 must arrive as
    // 18446744073709551614, not as the 32-bit 4294967294.
    EXPECT_EQ(r[0].mapid(), static_cast<uint64_t>(int64_t{-2}));
    CTeamMgr::Instance()->m_groupId = -1;
    CTeamMgr::Instance()->m_mapId = -1;
}

TEST_F(LobbyTest, AutoRunRematchesFromTheSavedPageAfterOneSecond) {
    ReadIniConfig::AUTO_RUN = true;
    pressLobby([] { SceneManager::Instance()->enterMainSceneForRebattle(false); });
    h->step();
    MainScene* s = lobby();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getChildByName("DifficultyHUD"), nullptr);
    // Just over one second, 31 frames being about 1.03 s. The check before it shows that the
    // window does not open on entry.
    h->frames(31);
    EXPECT_NE(s->getChildByName("DifficultyHUD"), nullptr);  // page 0 (no file) opens the difficulty window
}

TEST_F(LobbyTest, ReturnTargetsActOnceAndAreReset) {
    struct Case {
        int code;
        const char* window;
        bool obList;
    };
    // Codes 2 and 3 open the game lobby, 1 asks for the watch list, and 4 and 7 open no game
    // lobby. In all five cases the code must be back at 0 after the entry.
    for (const Case& c : {Case{2, "GameLobby", false}, Case{3, "GameLobby", false}, Case{4, nullptr, false},
                          Case{1, nullptr, true}, Case{7, nullptr, false}}) {
        SCOPED_TRACE(c.code);
        // The case before ends as its scene's leave: the connection closes in it.
        tresk::testsupport::asSceneLeave([this] { h.reset(); });
        // Each case gets a new scene manager and harness, so a window or request from the case
        // before can't satisfy this one.
        SceneManager::destroyInstance();
        h = std::make_unique<ScreenTestHarness>();
        ASSERT_TRUE(h->connect());
        // Set after the old manager is destroyed and before enter(), which is where the target is
        // acted on.
        SceneManager::Instance()->m_iLobbyReturnTarget = c.code;
        MainScene* s = enter(false);
        ASSERT_NE(s, nullptr);
        // Compares two yes-or-no answers, so a window that should not be there fails as much as
        // one that is missing.
        EXPECT_EQ(s->getChildByName("GameLobby") != nullptr, c.window != nullptr);
        if (c.obList) {
            ASSERT_TRUE(h->waitForSent(idOf<pto::room::CMatchObListRequire>()));
            auto ob = h->sentOf<pto::room::CMatchObListRequire>(idOf<pto::room::CMatchObListRequire>());
            EXPECT_EQ(ob[0].listtype(), pto::room::EOBLISTTYPE_1);
            EXPECT_TRUE(linkingShown());
        }
        EXPECT_EQ(SceneManager::Instance()->m_iLobbyReturnTarget, 0);
    }
}

TEST_F(LobbyTest, TheSeasonSettlementShowsOnceAndTheStoreDropsIt) {
    RoleInfoManager::s_Instance.m_pendingSeasonResult = std::make_unique<pto::common::SSeasonFightLevel>();
    MainScene* s = enter(false);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(views.seasonWindows, 1);
    EXPECT_NE(s->getChildByName("SeasonResult"), nullptr);
    // Showing the result empties the store's pointer, and that is why the second entry below
    // leaves the window count at 1.
    EXPECT_EQ(RoleInfoManager::s_Instance.m_pendingSeasonResult, nullptr);
    toCity();
    h->step();
    enter(false);
    EXPECT_EQ(views.seasonWindows, 1);
}

TEST_F(LobbyTest, AfterExitNoLobbyMessageReachesTheScene) {
    enter(false);
    // The lobby has to be left for real first; the messages below are then delivered with no lobby
    // running.
    toCity();
    h->step();
    // The lobby's state answers, delivered as the connection does, reach no lobby.
    receive(pto::room::SMatchStart());
    receive(pto::room::SMatchObserveStart());
    receive(pto::user::SSettingInfo());
    EXPECT_TRUE(screens.calls.empty());
    // Nor does any event: a room error after exit opens nothing anywhere.
    fireErrorCode(0, 10);
    EXPECT_TRUE(screens.calls.empty());
    EXPECT_EQ(ui::neighbours::Neighbour<ui::neighbours::PlayerHeadCalls>::installed(), nullptr) << "no lobby answers";
}

// A head touched in a store's cell reaches the running lobby's own head handler (the role card
// asked for), and no lobby once it went.
TEST_F(LobbyTest, TheLobbyAnswersTouchedHeadsWhileItRuns) {
    using Heads = ui::neighbours::Neighbour<ui::neighbours::PlayerHeadCalls>;
    ASSERT_TRUE(h->connect());
    MainScene* s = enter(false);
    ASSERT_NE(s, nullptr);
    engine::RefPtr<engine::Node> head(engine::Node::create());
    // The string tag carries the user id of the touched head, and the role request is expected to
    // name that same id.
    head->setStringTag("u-7");
    head->setTag(1);
    tresk::testsupport::asPressOf(s, [&] { Heads::get().headTouched(head.get(), false); });
    ASSERT_TRUE(h->waitForSent(idOf<pto::common::CGetRoleInfo>()));
    // Takes the last request, so an earlier one sent for another reason would not matter.
    EXPECT_EQ(h->sentOf<pto::common::CGetRoleInfo>(idOf<pto::common::CGetRoleInfo>()).back().userid(), "u-7");
    tresk::testsupport::asPressOf(s, [] { SceneManager::Instance()->enterCityScene(false); });
    h->step();
    EXPECT_EQ(Heads::installed(), nullptr);
}

// The relogin's steps follow only the lobby's own asks: a role check answered after its lobby
// went, and an entry answer no lobby asked for, start nothing in the lobby that followed.
TEST_F(LobbyTest, AReloginStepAnsweredAfterItsLobbyWentStartsNothing) {
    ASSERT_TRUE(h->connect());
    enter(true);
    ASSERT_TRUE(h->waitForSent(idOf<pto::user::CCheckCreateRole>()));
    // Leaves while the first lobby's role check is still unanswered. The second lobby is a plain
    // entry and asks for no check, so none of the answers below belongs to it.
    toCity();
    h->step();
    enter(false);
    pto::user::SCheckCreateRole answer;
    answer.set_isneed(false);
    ASSERT_TRUE(h->deliver(idOf<pto::user::SCheckCreateRole>(), answer));
    h->frames(2);
    ASSERT_TRUE(h->deliver(idOf<pto::common::SInit>(), pto::common::SInit()));
    h->frames(2);
    // The opposite answer to the first, so that both branches of the role check are tried against
    // the second lobby.
    pto::user::SCheckCreateRole again;
    again.set_isneed(true);
    ASSERT_TRUE(h->deliver(idOf<pto::user::SCheckCreateRole>(), again));
    h->frames(2);
    // One request for each step that could wrongly start: entry after a check that needs no role,
    // creation after one that does, and the first start-up request after SInit.
    for (int id : {idOf<pto::logic::CEnterPvp>(), idOf<pto::common::CCreateRole>(), idOf<pto::friends::CGetSocialData>()})
        EXPECT_TRUE(h->sentFrames(id).empty()) << id;
}

TEST_F(LobbyTest, TheLastOpeningPictureEntersThePractice) {
    enter(false);
    Singleton<LogicEventSystem>::ms_Singleton->EnterExercise.FireEvent(LogicEventArgs());
    h->step();
    EXPECT_EQ(SceneManager::Instance()->getSceneType(), Scene_Game);
    EXPECT_EQ(RoleInfoManager::s_Instance.m_mapInfo.mapId, 90223);
    // The map info is a global that later tests would see, so it is put back to its default.
    RoleInfoManager::s_Instance.m_mapInfo = SMapInfo();
}

TEST_F(LobbyTest, ARefusedRoleCheckOnlyLogsAndStillFallsBack) {
    MainScene* s = enter(true);  // disconnected: the send is refused
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(h->logs.contains("CCheckCreateRole not sent"));
    EXPECT_TRUE(tips().empty());
    // The refused send does not stop the countdown, so this lobby still heads for the start scene
    // as in the ten-second test, with no tip shown to the player.
    EXPECT_NEAR(s->m_fReloginCountdown, 10.f, 0.05f);
}

}  // namespace
}  // namespace lobbytest
