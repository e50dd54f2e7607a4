// Leaving the lobby for a battle: match start, observe start, the battle-server override, the
// PvE level guard and a scripted road from login to the battle scene.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Answers.h"
#include "battle/match/BattleDataManager.h"
#include "common/common.pb.h"
#include "config/Role/ProfileRecords.h"
#include "config/TableConfigs.h"
#include "data/country/QuaryDataManager.h"
#include "engine/Director.h"
#include "engine/base/FileUtils.h"
#include "net/ini/ReadIniConfig.h"
#include "data/spectator/SpectatorInfoManager.h"
#include "session/BattleLinks.h"
#include "session/Netpas.h"
#include "session/NetworkStatusManager.h"
#include "session/ReplaySystem.h"
#include "session/SessionLinks.h"
#include "tests/lobby/LobbyFixture.h"
#include "testkit/LoopbackHttpServer.h"
#include "user/user.pb.h"

namespace lobbytest {
namespace {

// Hands match announcements to an entered lobby and checks what the battle receives from them.
// Handling a message fills the role, network and spectator singletons at once, while the battle
// scene is made only on a following step, so tests read the singletons after receive and
// battleScene() after h->step(). The singletons outlive a lobby, which is why many tests preset or
// reset their fields. The message built here is the common starting point: player 2 in team 1,
// port 6000, match 99, group size 3 and one AI member, whatever the map is. Tests add their own
// fields to the result.
pto::room::SMatchStart matchStart(uint64_t mapId) {
    pto::room::SMatchStart m;
    m.set_playerindex(2);
    m.set_teamindex(1);
    auto* mi = m.mutable_matchinfo();
    mi->set_ip("127.0.0.5");
    mi->set_port(6000);
    mi->set_matchid(99);
    mi->set_roomfightlevel(4);
    mi->set_needprepare(true);
    mi->mutable_mapinfo()->mutable_systemmapinfo()->set_mapid(mapId);
    auto* ai = mi->add_aiinfos();
    ai->set_teamindex(3);
    ai->set_aitype(pto::room::AIType_1);
    m.set_groupsize(3);
    return m;
}

// Null until the switch has happened, and also when the current game scene is of another type, so
// callers assert before they use it.
OtherScene* battleScene() { return dynamic_cast<OtherScene*>(SceneManager::Instance()->getGameScene()); }

TEST_F(LobbyTest, AMatchStartStoresTheMatchAndEntersTheBattle) {
    addMap(2001, 5, 3);  // an AI room
    enter(false);
    // A leftover member is planted so that the empty list below proves the match start cleared it.
    RoleInfoManager::s_Instance.m_teamMembers = {"x"};
    receive(matchStart(2001));
    auto& role = RoleInfoManager::s_Instance;
    EXPECT_EQ(role.m_roomFightLevel, 4);
    EXPECT_TRUE(role.m_needPrepare);
    EXPECT_EQ(role.m_groupSize, 3);
    EXPECT_EQ(role.m_aiInfos.size(), 1u);
    EXPECT_TRUE(role.m_teamMembers.empty());
    EXPECT_FALSE(role.m_watching);
    auto* net = NetworkStatusManager::getSingleton();
    EXPECT_EQ(net->m_szBattleServerAddress, "127.0.0.5");
    EXPECT_EQ(net->m_iBattleServerPort, 6000);
    EXPECT_EQ(net->m_ullMatchId, 99u);
    EXPECT_EQ(net->m_iPlayerIndex, 2);
    // The scene switch is carried out by the step, not while the message is handled.
    h->step();
    ASSERT_NE(battleScene(), nullptr);
    EXPECT_EQ(battleScene()->address, "127.0.0.5");
    EXPECT_EQ(battleScene()->port, 6000);
    EXPECT_FALSE(battleScene()->netpas);
    role.m_aiInfos.clear();
}

TEST_F(LobbyTest, AnInvalidAcceleratorAndTheOverrideOnlyChangeTheConnection) {
    enter(false);
    auto m = matchStart(2002);
    // Asks for the accelerator, which has no valid address in this test, so the direct connection
    // must be used.
    m.mutable_matchinfo()->set_netpasstatus(true);
    BattleServerOverride::get().address = "127.0.0.8";
    BattleServerOverride::get().port = 7100;
    receive(m);
    auto* net = NetworkStatusManager::getSingleton();
    EXPECT_EQ(net->m_szBattleServerAddress, "127.0.0.8");
    EXPECT_EQ(net->m_iBattleServerPort, 7100);
    h->step();
    ASSERT_NE(battleScene(), nullptr);
    // The override reaches only the network manager. The scene is still given the address from the
    // match itself.
    EXPECT_EQ(battleScene()->address, "127.0.0.5");
    EXPECT_FALSE(battleScene()->netpas);  // the accelerator had no valid address
    // AI members are kept only for AI and workshop rooms.
    EXPECT_TRUE(RoleInfoManager::s_Instance.m_aiInfos.empty());
}

// An AI room's match whose battle never took its AI players (the battle scene here is a
// stand-in), then a match of another room: no AI player of the first reaches the second.
TEST_F(LobbyTest, AMatchOutsideAnAiRoomGetsNoAiPlayersOfTheLastMatch) {
    addMap(2001, 5, 3);
    enter(false);
    receive(matchStart(2001));
    // The list has to be filled first, or the empty list at the end would prove nothing.
    ASSERT_EQ(RoleInfoManager::s_Instance.m_aiInfos.size(), 1u);
    h->step();
    enter(false);
    // This message carries an AI member as well. Map 2002 was not added as an AI room, and that
    // alone must keep the list empty.
    receive(matchStart(2002));
    EXPECT_TRUE(RoleInfoManager::s_Instance.m_aiInfos.empty());
    h->step();
    RoleInfoManager::s_Instance.m_aiInfos.clear();
}

// A match with a defined map whose battle never ended through the match rules (the battle
// scene here is a stand-in), then one without: the second battle's start record carries none.
TEST_F(LobbyTest, AMatchWithoutADefinedMapCarriesNoneOfTheLastMatch) {
    app::installBattleDataNeighbourAnswer();
    enter(false);
    auto defined = matchStart(2002);
    defined.mutable_matchinfo()->set_definemapinfo("D");
    receive(defined);
    // Confirms that the first map was stored, so that the later empty value is a real change.
    ASSERT_EQ(BattleDataManager::Instance().getMapInfo(), "D");
    h->step();
    enter(false);
    // The field is left unset here, and the stored D must give way to an empty string instead of
    // staying.
    receive(matchStart(2002));
    EXPECT_EQ(BattleDataManager::Instance().getMapInfo(), "");
    h->step();
    BattleDataManager::Instance().setMapInfo("");
    app::uninstallBattleDataNeighbourAnswer();
}

// A lookup answered with a target in an accepted region (the app's link reading the country
// store and the settings) makes the match start connect to the accelerator, at the match's port.
TEST_F(LobbyTest, ALookedUpAcceleratorIsWhereTheMatchConnects) {
    auto* home = new config::Role::CountryConfig();
    home->Id = 20103;
    home->CountryCode = "CN";
    zeph::xconf::TableConfigs::registerConf(config::Role::CountryConfig::runtime_typeid(), home);
    const std::filesystem::path files = h->scratchDir() / "files";
    // An output stream creates no folders, so they must exist before the regions file is opened.
    std::filesystem::create_directories(files / "temp");
    // The same region name comes back in the lookup answer below, and this match is what lets the
    // target be accepted.
    std::ofstream(files / Netpas::kDomesticRegionsFile) << "cn-south";
    engine::FileUtils::getInstance().addSearchPath(files.string(), true);
    tresk::testsupport::LoopbackHttpServer lookup;
    lookup.route("/netpas", {200, R"({"status":0,"target":"127.0.0.9","region":"cn-south"})"});
    ReadIniConfig::NETPASIP_GET_ADDR = lookup.url("/netpas");
    QuaryDataManager::s_Instance.m_strCountry = "CN";
    QuaryDataManager::s_Instance.m_strClientIP = "10.0.0.7";
    app::installNetpasLinkAnswer();
    // An instance left from earlier is dropped, so the one used here is created after the lookup
    // address, the country and the link answer are in place.
    Netpas::destroyInstance();
    Netpas::setIsOpenNetpas(true);
    // The lookup runs alongside the test, so the match must not start until it has finished. The
    // assertion after it tells a finished lookup from a usable address.
    ASSERT_TRUE(tresk::testsupport::LoopbackHttpServer::waitUntil([] { return !Netpas::getInstance()->isSending(); }));
    ASSERT_TRUE(Netpas::getInstance()->getIsNetpasIPValid());

    enter(false);
    auto m = matchStart(2002);
    m.mutable_matchinfo()->set_netpasstatus(true);
    receive(m);
    auto* net = NetworkStatusManager::getSingleton();
    EXPECT_EQ(net->m_szBattleServerAddress, "127.0.0.9");
    // The lookup answer names no port, so the accelerator is contacted at the match's own 6000.
    EXPECT_EQ(net->m_iBattleServerPort, 6000);
    EXPECT_EQ(Netpas::getPort(), 6000);
    EXPECT_FALSE(Netpas::getIsNetpasIPFail());
    h->step();
    ASSERT_NE(battleScene(), nullptr);
    EXPECT_TRUE(battleScene()->netpas);
    EXPECT_EQ(battleScene()->address, "127.0.0.5");  // the direct address, for the fall-back

    Netpas::destroyInstance();
    app::uninstallNetpasLinkAnswer();
    // A default-made object puts the country and client address back for later tests.
    QuaryDataManager::s_Instance = QuaryDataManager();
}

TEST_F(LobbyTest, APveLevelOutsideTheTableSkipsThePveSetUp) {
    addMap(2007, 7, 2);
    // The match asks for level 2. A table of 0 levels cannot hold it, while a table of 5 does.
    for (int levels : {0, 5}) {
        SCOPED_TRACE(levels);
        workshop.calls.clear();
        workshop.levels = levels;
        enter(false);
        auto m = matchStart(2007);
        m.set_pvelevel(2);
        m.set_pvedata("P");
        // Cleared before each message, so an empty value afterwards means that this match stored
        // nothing.
        RoleInfoManager::s_Instance.m_pveData.clear();
        receive(m);
        if (levels == 0) {
            EXPECT_TRUE(workshop.calls.empty());
            EXPECT_EQ(RoleInfoManager::s_Instance.m_pveData, "");
        } else {
            // Levels on the wire count from 1 and the table from 0, so level 2 becomes index 1.
            EXPECT_EQ(workshop.calls, std::vector<std::string>{"pveData 1"});
            EXPECT_EQ(RoleInfoManager::s_Instance.m_pveData, "P");
            EXPECT_EQ(RoleInfoManager::s_Instance.m_pveLevelIndex, 1);
        }
        h->step();
    }
    RoleInfoManager::s_Instance.m_pveData.clear();
    // -1 is the index of no stage, the value the next test expects after a match without a set-up.
    RoleInfoManager::s_Instance.m_pveLevelIndex = -1;
}

// A stage played, then a match on a PvE map without a PvE set-up of its own: nothing of the
// stage (its data for the battle server, its level, its pending level) reaches that match.
TEST_F(LobbyTest, AMatchWithoutAPveSetUpGetsNothingOfTheLastStage) {
    addMap(2007, 7, 2);
    struct Case {
        const char* name;
        int levels;
        bool pveLevel;
    };
    // Two ways to have no set-up: level 2 is sent against an empty table, or the table has 5
    // levels and no level is sent.
    const Case cases[] = {{"a level outside the table", 0, true}, {"no level sent", 5, false}};
    auto& role = RoleInfoManager::s_Instance;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case may have left 0 levels, and the stage needs its level 2 inside the
        // table to leave anything behind.
        workshop.levels = 5;
        enter(false);
        auto stage = matchStart(2007);
        stage.set_pvelevel(2);
        stage.set_pvedata("P");
        stage.set_pvebringdata("B");
        receive(stage);
        // Both asserts make sure that there is something of the stage to lose before the next
        // match arrives.
        ASSERT_EQ(role.m_pveData, "P");
        ASSERT_EQ(role.m_pveLevelIndex, 1);
        h->step();

        workshop.levels = c.levels;
        enter(false);
        auto next = matchStart(2007);
        // The data and the bring data are left unset in both cases, so whatever is found
        // afterwards could only come from the stage.
        if (c.pveLevel) next.set_pvelevel(2);
        receive(next);
        EXPECT_EQ(role.m_pveData, "");
        EXPECT_EQ(role.m_pveBringData, "");
        EXPECT_EQ(role.m_pveLevelIndex, -1);
        EXPECT_EQ(role.m_pveLevel, 0);
        h->step();
    }
    role.m_pveLevelIndex = -1;
}

TEST_F(LobbyTest, AnObserveStartHoldsTheWatchedPraiseCountAtAnIntsTop) {
    // The wire count is 64 bits wide and the stored one 32 and signed. 2147483648 is the first
    // value that does not fit, 4294967295 would turn into -1 if merely cut to 32 bits, and
    // 0x180000000 would turn into the lowest negative int. All three must stop at INT32_MAX.
    const std::pair<uint64_t, int32_t> cases[] = {
        {7, 7}, {2147483648u, INT32_MAX}, {4294967295u, INT32_MAX}, {0x180000000ull, INT32_MAX}};
    for (auto [wire, want] : cases) {
        SCOPED_TRACE(wire);
        // Each start leaves the lobby, which hears nothing more once it is cut: a lobby each.
        enter(false);
        pto::room::SMatchObserveStart m;
        m.set_matchid(55);
        m.set_observeip("127.0.0.6");
        *m.mutable_matchinfo() = matchStart(2003);
        m.mutable_battleplayerinfo()->set_userid("W");
        m.mutable_battleplayerinfo()->set_obpraisecount(wire);
        receive(m);
        EXPECT_EQ(SpectatorInfoManager::s_Instance.m_obPraiseCount, want);
    }
}

// A lobby being left hears nothing more of the server: neither a watched match's start nor a
// match found reaches it.
TEST_F(LobbyTest, ALobbyThatIsCutStartsNoMatchTheServerAnnounces) {
    addMap(2001, 5, 3);
    MainScene* s = enter(false);
    auto& role = RoleInfoManager::s_Instance;
    // These presets differ from what the two messages carry (a watch, group size 3, praise count
    // 7), so a single message getting through would change at least one of them.
    role.m_watching = false;
    role.m_groupSize = 0;
    SpectatorInfoManager::s_Instance.m_obPraiseCount = 0;
    // The cut acts on whichever scene is running, so that has to be the lobby.
    ASSERT_EQ(engine::Director::getInstance().getRunningScene(), s);
    engine::Director::getInstance().cutRunningScene();
    pto::room::SMatchObserveStart observe;
    observe.set_matchid(55);
    observe.set_observeip("127.0.0.6");
    *observe.mutable_matchinfo() = matchStart(2003);
    observe.mutable_battleplayerinfo()->set_obpraisecount(7);
    receive(observe);
    receive(matchStart(2001));
    // Undone before the checks, since the director is shared with the tests that follow.
    engine::Director::getInstance().uncutRunningScene();
    EXPECT_FALSE(role.m_watching);
    EXPECT_EQ(SpectatorInfoManager::s_Instance.m_obPraiseCount, 0);
    EXPECT_EQ(role.m_groupSize, 0);
}

TEST_F(LobbyTest, AnObserveStartSwitchesOnceWithTheObserveAddress) {
    MainScene* s = enter(false);
    pto::room::SMatchObserveStart m;
    m.set_matchid(55);
    m.set_framename("F1");
    m.set_observeip("127.0.0.6");
    m.set_observeport(6100);
    *m.mutable_matchinfo() = matchStart(2003);
    auto* watched = m.mutable_battleplayerinfo();
    watched->set_userid("W");
    watched->set_nickname("Watched");
    watched->set_obpraisecount(7);
    auto* other = m.add_obplayerinfo();
    other->set_userid("O1");
    receive(m);
    EXPECT_FALSE(s->m_bMatchStarting);
    SpectatorSystem* spectator = SpectatorSystem::getInstance();
    EXPECT_EQ(spectator->GetMode(), 1);
    EXPECT_EQ(spectator->GetFrameName(), "F1");
    EXPECT_EQ(spectator->GetMatchId(), 55u);
    EXPECT_EQ(spectator->GetWatchedPlayer(), "W");
    // The seat comes from the match start nested in the message, but the address and port come
    // from the observe fields.
    EXPECT_EQ(spectator->GetPlayerIndex(), 2);
    EXPECT_EQ(SpectatorInfoManager::s_Instance.m_obPraiseCount, 7);
    EXPECT_EQ(SpectatorInfoManager::s_Instance.m_obPlayers.count("O1"), 1u);
    auto* net = NetworkStatusManager::getSingleton();
    EXPECT_EQ(net->m_szBattleServerAddress, "127.0.0.6");
    // A watcher belongs to no team, although the nested match start names team 1.
    EXPECT_EQ(net->m_iTeamIndex, -1);
    h->step();
    ASSERT_NE(battleScene(), nullptr);
    EXPECT_EQ(battleScene()->address, "127.0.0.6");
    EXPECT_EQ(battleScene()->port, 6100);
    // Exactly one battle scene may be made. A nested match start handled as a match of its own
    // would add a second.
    EXPECT_EQ(std::count(made.begin(), made.end(), Scene_Game), 1);
    spectator->Clear();
    SpectatorInfoManager::s_Instance.clear();
    RoleInfoManager::s_Instance.m_watching = false;
}

// The battle connection's first connect as it leaves the lobby: whether it said "observer".
struct ConnectRecorder : session::BattleLink {
    // Ignores where the connection goes and samples the presence at the moment of the call,
    // because a later look could see a state that has since been corrected.
    void connect(const std::string&, int, uint64_t, int) override {
        observers.push_back(session::BattlePresenceLink::get().observer());
    }
    std::vector<bool> observers;
};

// A watch started after a battle of one's own connects as an observer (not as the player at
// seat 0 of the watched battle), and a battle of one's own after a watch as a player.
TEST_F(LobbyTest, TheFirstConnectOfAWatchOrAMatchSaysWhetherItOnlyWatches) {
    ConnectRecorder link;
    // The recorder is a local object, so the previous link must be back before this test returns
    // or the global would point to a dead one. The check below is an EXPECT, which does not
    // return, so the restoring lines are reached even when it fails.
    session::BattleLink* linkBefore = session::BattleLink::swap(&link);
    session::BattlePresenceLink* presenceBefore = session::BattlePresenceLink::installed();
    app::installBattlePresenceAnswer();
    RoleInfoManager::s_Instance.m_watching = false;  // as a battle of one's own leaves it

    enter(false);
    pto::room::SMatchObserveStart watch;
    watch.set_matchid(55);
    watch.set_observeip("127.0.0.6");
    watch.set_observeport(6100);
    *watch.mutable_matchinfo() = matchStart(2003);
    receive(watch);
    h->step();
    SpectatorSystem::getInstance()->Clear();
    enter(false);
    // The test does not reset m_watching between the two battles, so the match start itself has to
    // end the watch.
    receive(matchStart(2003));
    // One entry per connect, in order: the watch as an observer, then the own match as a player. A
    // repeated connect would also fail here.
    EXPECT_EQ(link.observers, (std::vector<bool>{true, false}));

    session::BattlePresenceLink::install(presenceBefore);
    session::BattleLink::install(linkBefore);
    SpectatorInfoManager::s_Instance.clear();
    RoleInfoManager::s_Instance.m_watching = false;
}

TEST_F(LobbyTest, AFailedReplayStartChangesNothing) {
    MainScene* s = enter(false);
    EXPECT_FALSE(pressLobby([s] { return s->StartReplay("no/such/file.replay"); }));
    // A switch requested in spite of the failure would be carried out by this step.
    h->step();
    EXPECT_EQ(SceneManager::Instance()->getSceneType(), Scene_Main);
}

// A replay file: the head, the recorded match start and the battle start.
std::string writeReplay(const std::filesystem::path& dir, bool single, const pto::room::SMatchStart& match) {
    // The head is written as the raw bytes of the struct, so the file follows the layout of the
    // running build. The local flag decides between the two kinds of replay.
    ReplaySystem::FileHead head;
    head.version = 1;
    head.local = single ? 1 : 0;
    std::string bytes(reinterpret_cast<const char*>(&head), sizeof head);
    // Each record is its length in four bytes, highest first, followed by the body. A body of 300
    // bytes starts with 00 00 01 2C.
    auto record = [&bytes](const std::string& body) {
        const uint32_t n = static_cast<uint32_t>(body.size());
        const char size[4] = {static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                              static_cast<char>(n)};
        bytes.append(size, 4);
        bytes += body;
    };
    // The partial form skips protobuf's check for required fields, so a match start with fields
    // left out can still be recorded.
    record(match.SerializePartialAsString());
    pto::room::SEnterBattle battle;
    battle.set_seed(1);
    battle.set_battlestage(0);
    battle.set_serverframe(0);
    battle.set_framepersecond(15);
    battle.set_gamelimittime(300);
    record(battle.SerializeAsString());
    // The two kinds get separate names. A second file of the same kind overwrites the first.
    const auto path = dir / (single ? "single.replay" : "network.replay");
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

TEST_F(LobbyTest, ReplaysStartAsSingleGamesOrThroughTheMatchStart) {
    ReplaySystem::getInstance()->Init(h->scratchDir().string() + "/", "", "U1");
    struct Case {
        bool single;
        bool autoRun;
        float speed;
    };
    // The faster speed of 16 is expected for the single game with AUTO_RUN on, and normal speed
    // for the other two.
    for (const Case& c : {Case{true, true, 16.f}, Case{true, false, 1.f}, Case{false, false, 1.f}}) {
        SCOPED_TRACE(std::to_string(c.single) + std::to_string(c.autoRun));
        ReadIniConfig::AUTO_RUN = c.autoRun;
        MainScene* s = enter(false);
        ASSERT_NE(s, nullptr);
        auto match = matchStart(2005);
        match.mutable_matchinfo()->set_netpasstatus(true);
        // The path string is a temporary that lives until the whole call is over, so its c_str()
        // stays valid inside StartReplay.
        ASSERT_TRUE(pressLobby([&] { return s->StartReplay(writeReplay(h->scratchDir(), c.single, match).c_str()); }));
        EXPECT_FLOAT_EQ(ReplaySystem::getInstance()->GetPlaySpeed(), c.speed);
        EXPECT_TRUE(RoleInfoManager::s_Instance.m_watching);
        if (c.single) {
            // A single replay runs on map 30223 and not on the 2005 recorded in the file.
            EXPECT_EQ(RoleInfoManager::s_Instance.m_mapInfo.mapId, 30223);
        } else {
            EXPECT_EQ(NetworkStatusManager::getSingleton()->m_szBattleServerAddress, "127.0.0.5");
        }
        h->step();
        EXPECT_EQ(SceneManager::Instance()->getSceneType(), Scene_Game);
        // The replay, the watching flag and the map are put back at the end of each round, as the
        // next one enters a new lobby with the same singletons.
        ReplaySystem::getInstance()->EndReplay();
        RoleInfoManager::s_Instance.m_watching = false;
        RoleInfoManager::s_Instance.m_mapInfo = SMapInfo();
    }
}

TEST_F(LobbyTest, ScriptedRoadFromLoginToTheBattle) {
    addMap(50223, 5, 2);
    CTeamMgr::Instance()->Init();
    ASSERT_TRUE(h->connect());
    // Entered with true, unlike in the other tests here. The role check and the init answer are
    // delivered before the lobby's root is expected to be visible.
    MainScene* s = enter(true);
    pto::user::SCheckCreateRole check;
    check.set_isneed(false);
    ASSERT_TRUE(h->deliver(idOf<pto::user::SCheckCreateRole>(), check));
    ASSERT_TRUE(h->deliver(idOf<pto::common::SInit>(), pto::common::SInit()));
    h->frames(3);
    ASSERT_TRUE(s->m_pRootNode->isVisible());

    press(s->m_pBattleButtons[1]);  // the team page
    ASSERT_TRUE(h->waitForSent(idOf<pto::room::CGroupUp>()));

    // The press only sends the request. The room window comes from this answer, which also ends
    // the linking display.
    pto::room::SGroupOpen open;
    open.set_groupid(3);
    *open.mutable_mapinfo() = officialMap(50223);
    ASSERT_TRUE(h->deliver(idOf<pto::room::SGroupOpen>(), open));
    h->frames(2);
    ASSERT_NE(s->getChildByName("CreateTeam"), nullptr);
    EXPECT_FALSE(linkingShown());

    // Delivered by message id like the other answers on this road. The frames after it then carry
    // out the switch to the battle.
    ASSERT_TRUE(h->deliver(idOf<pto::room::SMatchStart>(), matchStart(50223)));
    h->frames(3);
    EXPECT_EQ(SceneManager::Instance()->getSceneType(), Scene_Game);
    CTeamMgr::Instance()->Deinit();
}

}  // namespace
}  // namespace lobbytest
