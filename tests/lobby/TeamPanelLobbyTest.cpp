// The lobby on its new layout with the real team panel: the panel is built in
// "Root/Team/Hero_Info", and its start button leads through the server's group to matching.

#include "config/activity/ActivityRecords.h"
#include "room2/room2.pb.h"
#include "tests/lobby/LobbyFixture.h"
#include "ui/lobby/LobbyMatchAnswer.h"
#include "ui/features/teamroom/CreateTeamComponentView.h"
#include "ui/features/rooms/RoomsAnswer.h"

namespace lobbytest {
namespace {

// The real panel, through the maker its layer installed.
struct PanelRooms : ui::neighbours::TeamRoomCalls {
    ui::neighbours::TeamPanel* createTeamPanel() override { return ui::neighbours::teamPanelMaker()(); }
};

class TeamPanelLobbyTest : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        ReadIniConfig::USE_NEW_MAINSCENE = true;
        rooms::installRooms();  // the real panel's maker
        lobby::installLobbyMatchCalls();
        ui::neighbours::Neighbour<ui::neighbours::TeamRoomCalls>::swap(&panelRooms);
        addMap(50223, 2, 2);
        auto* mode = new config::activity::ActivityGameOpenConfig();
        mode->Id = 1;
        mode->GameOpen = zeph::xconf::TableConfigs::get<config::fight::GameOpenConfig>(50223);
        mode->Title = "Ranked";
        zeph::xconf::TableConfigs::registerConf(config::activity::ActivityGameOpenConfig::runtime_typeid(),
                                                mode);
        CTeamMgr::Instance()->m_mapType = 2;
    }
    void TearDown() override {
        lobby::uninstallLobbyMatchCalls();
        rooms::uninstallRooms();
        CTeamMgr::Instance()->clearGroupOpenInfo();
        LobbyTest::TearDown();
    }
    // A group opens for another reason (a friend's invitation); true when no match was asked
    // for by the time a marker sent after it reached the server.
    bool groupOpenedElsewhereStartsNoMatch(uint64_t groupId) {
        pto::room::SGroupOpen open;
        open.set_groupid(groupId);
        open.mutable_mapinfo()->mutable_systemmapinfo()->set_mapid(50223);
        tresk::testsupport::asHandlingOf(open.GetTypeName(), [&] { CTeamMgr::Instance()->processSGroupOpen(open); });
        h->frames(1);
        const auto marker = markerPress();
        if (!LogicNet::Instance()->SendCmd(new pto::room::CQuitGroup())) return false;
        if (!h->waitForSent(idOf<pto::room::CQuitGroup>())) return false;
        return h->sentFrames(idOf<pto::room::CGroupMatchUp>()).empty();
    }
    PanelRooms panelRooms;
};

TEST_F(TeamPanelLobbyTest, TheStartButtonOfThePanelStartsAMatchThroughANewGroup) {
    ASSERT_TRUE(h->connect());
    MainScene* s = enter(false);
    auto* panel = dynamic_cast<CreateTeamComponentView*>(s->m_pTeamPanel);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getRootNode(), at("Root/Team/Hero_Info"));
    ASSERT_NE(at("Root/Team/Hero_Info/Game/Play"), nullptr);
    EXPECT_EQ(at("Root/Team/Hero_Info/Game/Play")->getTag(), CreateTeamComponentView::PLAY_BTN_START);

    press(at("Root/Team/Hero_Info/Game/Play"));
    ASSERT_TRUE(h->waitForSent(idOf<pto::room::CGroupUp>()));
    const auto up = h->sentOf<pto::room::CGroupUp>(idOf<pto::room::CGroupUp>());
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].mapinfo().systemmapinfo().mapid(), 50223u);
    EXPECT_TRUE(h->sentFrames(idOf<pto::room::CGroupMatchUp>()).empty());

    pto::room::SGroupOpen open;
    open.set_groupid(31);
    open.mutable_mapinfo()->mutable_systemmapinfo()->set_mapid(50223);
    CTeamMgr::Instance()->processSGroupOpen(open);  // as the team store handles the server's answer
    h->frames(1);
    ASSERT_TRUE(h->waitForSent(idOf<pto::room::CGroupMatchUp>()));
    EXPECT_EQ(panel->getGroupId(), 31);
    EXPECT_EQ(panel->getPendingAction(), 0);
    EXPECT_EQ(s->getChildByName("CreateTeam"), nullptr);

    // The match start forgets the group: the next start asks for a new one.
    panel->resetTeamExistTime();
    press(at("Root/Team/Hero_Info/Game/Play"));
    ASSERT_TRUE(h->waitForSent(idOf<pto::room::CGroupUp>(), 2));
}

TEST_F(TeamPanelLobbyTest, AStartWhoseGroupTheServerRefusedStartsNoMatchInALaterGroup) {
    ASSERT_TRUE(h->connect());
    MainScene* s = enter(false);
    auto* panel = dynamic_cast<CreateTeamComponentView*>(s->m_pTeamPanel);
    ASSERT_NE(panel, nullptr);
    press(at("Root/Team/Hero_Info/Game/Play"));
    ASSERT_TRUE(h->waitForSent(idOf<pto::room::CGroupUp>()));
    // The server answers the group request with an error that ends the group.
    pto::room::SErrorCode refused;
    refused.set_errorcode(static_cast<pto::room::EERRORCODE>(2));
    CTeamMgr::Instance()->processSErrorCode(refused);
    EXPECT_EQ(panel->getPendingAction(), 0);

    // Later a group opens for another reason (a friend's invitation): no match starts.
    EXPECT_TRUE(groupOpenedElsewhereStartsNoMatch(32));
}

// The group request's answer went with the connection, whichever side ended it: a group the
// player opens after the reconnect another way (a friend's invitation) runs neither the start
// nor the invite press that waited.
TEST_F(TeamPanelLobbyTest, APressWaitingForItsGroupIsDroppedWhenTheConnectionCloses) {
    ASSERT_TRUE(h->connect());
    MainScene* s = enter(false);
    auto* panel = dynamic_cast<CreateTeamComponentView*>(s->m_pTeamPanel);
    ASSERT_NE(panel, nullptr);
    struct Case {
        const char* name;
        const char* press;
        bool serverHangsUp;
    };
    const Case cases[] = {
        {"start, own close", "Game/Play", false},
        {"start, server hang-up", "Game/Play", true},
        {"invite, own close", "Party/Image_2", false},
        {"invite, server hang-up", "Party/Image_2", true},
    };
    uint32_t group = 40;
    size_t ups = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel->resetTeamExistTime();
        press(at(std::string("Root/Team/Hero_Info/") + c.press));
        ASSERT_TRUE(h->waitForSent(idOf<pto::room::CGroupUp>(), ++ups));
        ASSERT_NE(panel->getPendingAction(), 0);
        ASSERT_TRUE(h->loseConnection(c.serverHangsUp));
        ASSERT_FALSE(h->connected());
        EXPECT_EQ(panel->getPendingAction(), 0);
        ASSERT_TRUE(h->connect());
        h->server().clearFrames();
        ups = 0;

        EXPECT_TRUE(groupOpenedElsewhereStartsNoMatch(++group));
        EXPECT_EQ(s->getChildByName("InviteFriendView"), nullptr);
        CTeamMgr::Instance()->clearGroupOpenInfo();
    }
}

}  // namespace
}  // namespace lobbytest
