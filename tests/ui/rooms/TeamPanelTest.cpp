// The lobby's team panel: player states and their buttons, the open-group check before a press
// acts, the pending actions, map switches, mode rules and refused sends.

#include "engine/base/DoorKeyRing.h"
#include "events/LogicEventSystem.h"
#include "testkit/AppWays.h"
#include "tests/ui/rooms/TeamPanelFixture.h"
#include "ui/features/matchflow/InviteFriendView.h"

namespace paneltest {
namespace {

using pto::room::MemberInfo;

struct RulesRoom : FakeTeamRoom {
    std::vector<int> rules;
    engine::Node* createRuleTips(int id) override {
        rules.push_back(id);
        return tresk::testsupport::standInWindow("CommonRulerTipsView");
    }
};

TEST_F(TeamPanelTest, PlayerStatesDecideThePlayAndTeamButtons) {
    Panel* p = build();
    struct Look {
        int state, playTag;
        const char* child;
        bool yule, team, space;
    };
    auto expectLook = [&](const Look& l) {
        EXPECT_EQ(p->getPlayerState(), l.state);
        EXPECT_EQ(at("Game/Play")->getTag(), l.playTag);
        for (const char* c : {"Tag/Tag_1", "Tag/Tag_2", "Tag/Tag_3"})
            EXPECT_EQ(at("Game/Play")->getChildByPath(c)->isVisible(), std::string(c) == l.child) << c;
        EXPECT_EQ(visible("Game/Btn_Yule"), l.yule);
        EXPECT_EQ(visible("Game/Btn_Team"), l.team);
        EXPECT_EQ(visible("Game/Space"), l.space);
    };
    // A fresh panel: alone, only cell 1 and the invite pictures 2 and 3.
    expectLook({4, 3, "Tag/Tag_1", true, false, false});
    EXPECT_TRUE(visible("Party/Cell_1"));
    EXPECT_FALSE(visible("Party/Cell_2"));
    EXPECT_FALSE(visible("Party/Cell_3"));
    EXPECT_FALSE(visible("Party/Image_1"));
    EXPECT_TRUE(visible("Party/Image_2"));
    EXPECT_TRUE(visible("Party/Image_3"));

    openGroup(50223);
    struct Case {
        const char* name;
        std::vector<MemberInfo> members;
        Look look;
    };
    const std::vector<Case> cases = {
        {"own captain of two",
         {member("me", 1, true, 1), member("bob", 2, false, 1)},
         {1, 3, "Tag/Tag_1", false, true, false}},
        {"own not ready",
         {member("bob", 1, true, 1), member("me", 2, false, 1)},
         {3, 1, "Tag/Tag_3", false, true, false}},
        {"own ready",
         {member("bob", 1, true, 1), member("me", 2, false, 0)},
         {2, 2, "Tag/Tag_2", false, true, true}},
        // Neither: the buttons keep their look, only the blocker goes.
        {"own neither",
         {member("bob", 1, true, 1), member("me", 2, false, 2)},
         {0, 2, "Tag/Tag_2", false, true, false}},
        {"alone again", {member("me", 1, true, 1)}, {4, 3, "Tag/Tag_1", true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list(c.members);
        expectLook(c.look);
    }
}

TEST_F(TeamPanelTest, ThePlayButtonSendsByItsTagAndTheBlockerTips) {
    connect();
    build();
    openGroup(50223);
    list({member("bob", 1, true, 1), member("me", 2, false, 1)});
    tap("Game/Play");
    list({member("bob", 1, true, 1), member("me", 2, false, 0)});
    tap("Game/Play");
    const auto sent = this->sent<pto::room::CSetReadyStatus>(idOf<pto::room::CSetReadyStatus>());
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_TRUE(sent[0].ready());
    EXPECT_FALSE(sent[1].ready());
    tap("Game/Space");
    EXPECT_EQ(tipText(), "T110003");
}

TEST_F(TeamPanelTest, StartAloneOpensAGroupOnTheModesMapThenMatches) {
    connect();
    Panel* p = build();
    tap("Game/Play");
    EXPECT_EQ(panelLobby.calls, std::vector<std::string>{"createGroupTeam 50223 ''"});
    EXPECT_EQ(p->getPendingAction(), 3);
    // The server's group: the lobby hands it to the panel.
    openGroup(50223);
    // The lobby tells the panel of the group it asked for.
    tresk::testsupport::asNoticeTo(engine::Node::nameWindowOf(container), [&] { p->groupOpenCallback(); });
    EXPECT_EQ(p->getPendingAction(), 0);
    EXPECT_EQ(sent<pto::room::CGroupMatchUp>(idOf<pto::room::CGroupMatchUp>()).size(), 1u);
    auto* box = PopBoxesManager::Instance()->m_pLinkingBox;
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    PopBoxesManager::Instance()->Update(PopBoxesManager::kLinkingAutoHideSeconds);

    // The search's result answers it; SGroupInfo answers a later press as well.
    pto::room::SErrorCode searching;
    searching.set_errorcode(static_cast<pto::room::EERRORCODE>(0));
    data::LogicLink::dispatch(engine::doors::key(), idOf<pto::room::SErrorCode>(), &searching);
    step(CreateTeamComponentView::kGroupAliveMs / 1000 + 1);
    tap("Game/Play");
    EXPECT_EQ(panelLobby.calls.size(), 2u);
    pto::room2::SGroupInfo info;
    info.set_groupid(7);
    data::LogicLink::dispatch(engine::doors::key(), idOf<pto::room2::SGroupInfo>(), &info);
    EXPECT_EQ(sent<pto::room::CGroupMatchUp>(idOf<pto::room::CGroupMatchUp>()).size(), 2u);
}

TEST_F(TeamPanelTest, AGroupStaysUsableForJustUnderFifteenMinutes) {
    connect();
    build();
    struct Case {
        long seconds;
        bool direct;
    };
    for (const Case& c : {Case{899, true}, Case{900, false}}) {
        SCOPED_TRACE(c.seconds);
        panelLobby.calls.clear();
        openGroup(50223);  // the group message sets the panel's clock
        step(c.seconds);
        const size_t before = sent<pto::room::CGroupMatchUp>(idOf<pto::room::CGroupMatchUp>()).size();
        tap("Game/Play");
        EXPECT_EQ(sent<pto::room::CGroupMatchUp>(idOf<pto::room::CGroupMatchUp>()).size(),
                  before + (c.direct ? 1 : 0));
        EXPECT_EQ(panelLobby.calls.empty(), c.direct);
        PopBoxesManager::Instance()->Update(PopBoxesManager::kLinkingAutoHideSeconds);
    }
}

TEST_F(TeamPanelTest, ASwitchedMapChangesTheModeUnlessRefused) {
    Panel* p = build();
    openGroup(50223);
    struct Case {
        const char* name;
        int result;  // -1 absent
        int mode;
    };
    for (const Case& c : {Case{"refused", 0, 2}, Case{"absent", -1, 1}, Case{"accepted", 1, 6}}) {
        SCOPED_TRACE(c.name);
        // The switch window up, as the panel's mode press opens it.
        tresk::testsupport::asPressOf(container, [&] {
            scene->addChild(tresk::testsupport::standInWindow("CreateTeamSwitchGameMode"), 0, "CreateTeamSwitchGameMode");
        });
        pto::room2::SSwitchMap m;
        m.set_mapid(c.mode == 6 ? 480223 : 20223);
        if (c.result >= 0) m.set_result(c.result == 1);
        data::LogicLink::dispatch(engine::doors::key(), idOf<pto::room2::SSwitchMap>(), &m);
        EXPECT_EQ(p->getModeType(), c.mode);
        // The switch window closes through its own ask; the panel closes nothing.
        EXPECT_NE(scene->getChildByName("CreateTeamSwitchGameMode"), nullptr);
        if (c.result != 0) {
            EXPECT_EQ(CTeamMgr::Instance()->m_mapType, c.mode);
            EXPECT_EQ(CTeamMgr::Instance()->m_mapId, static_cast<int>(m.mapid()));
            EXPECT_EQ(textOf(container, "Game/Mode/Info/Tag_1"), "mode" + std::to_string(c.mode));
        }
        tresk::testsupport::closeAsPress(scene->getChildByName("CreateTeamSwitchGameMode"));
    }
    // Outside a main-scene system game the panel takes no switch.
    CTeamMgr::Instance()->clearGroupOpenInfo();
    pto::room2::SSwitchMap m;
    m.set_mapid(50223);
    m.set_result(true);
    data::LogicLink::dispatch(engine::doors::key(), idOf<pto::room2::SSwitchMap>(), &m);
    EXPECT_EQ(p->getModeType(), 6);
}

TEST_F(TeamPanelTest, ModeInfoAndItsRulesFollowTheDefaultMapOfTheMode) {
    RulesRoom rules;
    Neighbour<ui::neighbours::TeamRoomCalls>::swap(&rules);
    Panel* p = build();
    EXPECT_EQ(textOf(container, "Game/Mode/Info/Tag_1"), "mode2");
    EXPECT_EQ(textOf(container, "Game/Mode/Info/Tag_2"), "mode2 sub");
    EXPECT_EQ(at("Game/Mode/DI/But_info")->getTag(), 9002);
    EXPECT_TRUE(visible("Game/Mode/DI/Icon"));
    tap("Game/Mode/DI/But_info");
    EXPECT_EQ(rules.rules, std::vector<int>{9002});
    EXPECT_NE(scene->getChildByName("CommonRulerTipsView"), nullptr);

    // A mode that has a record but no default map opens nothing and leaves the table alone.
    panel.reset();
    tresk::testsupport::closeAsPress(scene->getChildByName("CommonRulerTipsView"));
    tresk::testsupport::closeAsPress(container);
    addMode(150, addMap(30223, 5, 2), "mode5", 9005);
    CTeamMgr::Instance()->m_mapType = 5;
    p = build();
    EXPECT_EQ(p->getModeType(), 5);
    EXPECT_FALSE(visible("Game/Mode/DI/Icon"));
    tap("Game/Mode/DI/But_info");
    EXPECT_EQ(rules.rules.size(), 1u);
    EXPECT_EQ(p->getDefaultMapByType().size(), 4u);
    EXPECT_EQ(scene->getChildByName("CommonRulerTipsView"), nullptr);
}

TEST_F(TeamPanelTest, TheFirstModeRecordOfATypeWins) {
    addMode(90, addMap(20224, 1, 2), "early", 1);  // a lower id of the same type
    Panel* p = build();
    ASSERT_EQ(p->getModeConfigByType().count(1), 1u);
    EXPECT_EQ(p->getModeConfigByType().at(1)->Id, 90);
}

TEST_F(TeamPanelTest, PressesWithTheConnectionGoneTipAndDoNotSucceed) {
    // Disconnected: every send is refused.
    Panel* p = build();
    openGroup(50223);
    tap("Game/Play");
    EXPECT_EQ(tipText(), "T3004");
    EXPECT_EQ(p->getPendingAction(), 0);
    auto* box = PopBoxesManager::Instance()->m_pLinkingBox;
    EXPECT_TRUE(box == nullptr || !box->isVisible());
    clearTip();
    // A refused hero choice sends no group update (nothing reaches the server either way).
    addCard(301, 102);
    models.owned = {301, 302};
    models.carriedHero = 302;
    models.chooseOk = false;
    at("Switch")->setVisible(true);
    tap("Switch/Btn_Right");
    EXPECT_EQ(models.chosenRequests, std::vector<std::string>{"301 0 1"});
    EXPECT_EQ(tipText(), "T3004");
}

TEST_F(TeamPanelTest, AStartWhoseGroupRequestWasRefusedLeavesNothingForALaterGroup) {
    connect();
    Panel* p = build();
    panelLobby.sendOk = false;
    tap("Game/Play");
    EXPECT_EQ(panelLobby.calls, std::vector<std::string>{"createGroupTeam 50223 ''"});
    EXPECT_EQ(tipText(), "T3004");
    EXPECT_EQ(p->getPendingAction(), 0);
    // A group the player opens another way (a friend's invitation) starts no match.
    panelLobby.sendOk = true;
    openGroup(50223);
    // The lobby tells the panel of the group it asked for.
    tresk::testsupport::asNoticeTo(engine::Node::nameWindowOf(container), [&] { p->groupOpenCallback(); });
    EXPECT_TRUE(sent<pto::room::CGroupMatchUp>(idOf<pto::room::CGroupMatchUp>()).empty());
    // The next start asks again and matches once the group is there.
    step(CreateTeamComponentView::kGroupAliveMs / 1000 + 1);
    tap("Game/Play");
    EXPECT_EQ(panelLobby.calls.size(), 2u);
    openGroup(50223);
    // The lobby tells the panel of the group it asked for.
    tresk::testsupport::asNoticeTo(engine::Node::nameWindowOf(container), [&] { p->groupOpenCallback(); });
    EXPECT_EQ(sent<pto::room::CGroupMatchUp>(idOf<pto::room::CGroupMatchUp>()).size(), 1u);
}

TEST_F(TeamPanelTest, InvitePicturesOpenTheInviteWindowOnlyForAKnownGroup) {
    Panel* p = build();
    tap("Party/Image_2");
    EXPECT_EQ(panelLobby.calls, std::vector<std::string>{"createGroupTeam 50223 ''"});
    EXPECT_EQ(panelLobby.feedback, (std::vector<std::string>{"max Image_2", "reset Image_2"}));
    openGroup(50223);
    // The lobby tells the panel of the group it asked for.
    tresk::testsupport::asNoticeTo(engine::Node::nameWindowOf(container), [&] { p->groupOpenCallback(); });
    EXPECT_NE(dynamic_cast<InviteFriendView*>(scene->getChildByName("InviteFriendView")), nullptr);
    EXPECT_EQ(scene->getChildByName("InviteFriendView")->getLocalZOrder(), 400);
    tresk::testsupport::closeAsPress(scene->getChildByName("InviteFriendView"));
    // Without a group id the press is dropped.
    CTeamMgr::Instance()->m_groupId = 0;
    tap("Party/Image_2");
    EXPECT_EQ(p->getPendingAction(), 0);
    EXPECT_EQ(scene->getChildByName("InviteFriendView"), nullptr);
}

TEST_F(TeamPanelTest, ModeAndEntertainmentOpenTheirWindowsAndHideTheSwitch) {
    Panel* p = build();
    openGroup(50223);
    tap("Game/Mode");
    ASSERT_NE(scene->getChildByName("CreateTeamSwitchGameMode"), nullptr);
    EXPECT_EQ(scene->getChildByName("CreateTeamSwitchGameMode")->getLocalZOrder(), 100);
    tap("Game/Btn_Yule/Btn");
    EXPECT_NE(scene->getChildByName("CreateTeamEntertainmentMode"), nullptr);
    p->showYulePoint(false);
    EXPECT_FALSE(visible("Game/Btn_Yule/Point"));
    at("Game/Space")->setVisible(true);
    tap("Game/Space/Chat");
    EXPECT_EQ(panelLobby.globalChats, 1);
}

TEST_F(TeamPanelTest, LeavingAMainSceneGroupResetsToSolo) {
    Panel* p = build();
    openGroup(50223);
    list({member("me", 1, true, 1), member("bob", 2, false, 1)});
    ASSERT_EQ(p->getPlayerState(), 1);
    ASSERT_TRUE(visible("Party/Cell_2"));
    tresk::testsupport::asHandlingOf("SQuitGroup", [&] { CTeamMgr::Instance()->processSQuitGroup(pto::room::SQuitGroup()); });
    EXPECT_EQ(p->getPlayerState(), 4);
    EXPECT_EQ(p->getTeamExistTime(), 0);
    EXPECT_FALSE(visible("Party/Cell_2"));
    EXPECT_EQ(CTeamMgr::Instance()->getSGroupOpen(), nullptr);
    // A group of another kind is dropped too, but the panel keeps its look.
    addMap(60001, 5, 2);
    openGroup(50223);
    list({member("me", 1, true, 1), member("bob", 2, false, 1)});
    openGroup(60001);
    tresk::testsupport::asHandlingOf("SQuitGroup", [&] { CTeamMgr::Instance()->processSQuitGroup(pto::room::SQuitGroup()); });
    EXPECT_EQ(p->getPlayerState(), 1);
    EXPECT_EQ(CTeamMgr::Instance()->getSGroupOpen(), nullptr);
}

TEST_F(TeamPanelTest, AnOldPanelTakesOnlyItsOwnHandlersAlong) {
    build();
    openGroup(50223);
    auto newer = std::make_unique<Panel>();  // registers over the first panel's handlers
    newer->initLayer(container);
    panel.reset();
    pto::room2::SSwitchMap m;
    m.set_mapid(20223);
    data::LogicLink::dispatch(engine::doors::key(), idOf<pto::room2::SSwitchMap>(), &m);
    EXPECT_EQ(newer->getModeType(), 1);
    newer.reset();
    EXPECT_FALSE(data::LogicLink::invoker().current(engine::doors::key(), idOf<pto::room2::SSwitchMap>()).handler);
}

TEST_F(TeamPanelTest, TheHeroScreenClosingAndAVipRiseSendTheGroupUpdate) {
    connect();
    Panel* p = build();
    openGroup(50223, 12);
    // Posted by the hero screen's close press; the rise is the role store's notice.
    tresk::testsupport::asPressOf(std::string("HeroSelectView"),
                                  [] { Singleton<LogicEventSystem>::ms_Singleton->HeroWindowClosed->FireEvent(LogicEventArgs()); });
    tresk::testsupport::asNoticeTo(engine::Node::nameWindowOf(container), [&] { p->updateSelfGroupUpdate(); });
    const auto updates = sent<pto::room::CGroupUpdate>(idOf<pto::room::CGroupUpdate>());
    ASSERT_EQ(updates.size(), 2u);
    for (const auto& u : updates) {
        EXPECT_EQ(u.groupid(), 12u);
        EXPECT_EQ(u.mapid(), 50223u);
        EXPECT_FALSE(u.has_memberinfo());
    }
}

TEST_F(TeamPanelTest, PlayGameStartsLikeTheStartButton) {
    Panel* p = build();
    tresk::testsupport::asPressOf(container, [&] { p->playGame(); });
    EXPECT_EQ(panelLobby.calls, std::vector<std::string>{"createGroupTeam 50223 ''"});
    EXPECT_EQ(p->getPendingAction(), 3);
}

}  // namespace
}  // namespace paneltest
