// The direct mode buttons, the live spectate list, the tournament button and the more-modes bar.

#include "data/spectator/SpectatorInfoManager.h"
#include "testkit/AppWays.h"
#include "engine/base/DoorKeyRing.h"
#include "guild/guild.pb.h"
#include "logic/logic.pb.h"
#include "user/user.pb.h"
#include "data/spectator/SpectatorInfoManager.h"
#include "tests/support/StandInOpenings.h"
#include "tests/lobby/LobbyFixture.h"
#include "ui/neighbours/LobbyModeCalls.h"

namespace lobbytest {
namespace {

struct RecordingModes : ui::neighbours::LobbyModeCalls {
    std::vector<std::string> calls;
    // The number is noted before failInit is looked at, so a failing call still shows up in calls.
    bool initPublishTip(engine::Node*, int64_t mapId) override {
        calls.push_back("publish " + std::to_string(mapId));
        return !failInit;
    }
    bool failInit = false;
    // The creator page opens whole on its arguments: a stand-in notes each opening here.
    static inline RecordingModes* bench = nullptr;
    // The opening captures nothing and finds its recorder through bench at the moment it runs.
    // Once TearDown has set bench to null it returns null, so it does not write into a fixture
    // that is gone.
    static void installStandIns() {
        tresk::testsupport::installStandInOpening<"CreativePlayerInfoView">([](bool flag, int id, const std::string& creator) -> engine::Node* {
            if (bench == nullptr) return nullptr;
            // The flag is written as 1 or 0, and a creator is added only when there is one: flag
            // true with id 42 and no creator reads "creative 1 42".
            bench->calls.push_back("creative " + std::to_string(flag) + " " + std::to_string(id) +
                                   (creator.empty() ? "" : " " + creator));
            return bench->failInit ? nullptr : engine::Layer::create();
        });
    }
};

// flags must point to a vector before the first call, since it is followed without a check. The
// vector belongs to the test and has to outlive the panel.
struct FlagPanel : ui::neighbours::TeamPanel {
    std::vector<bool>* flags = nullptr;
    void setNewSelectHeroFlag(bool flag) override { flags->push_back(flag); }
};

class ModeButtonsTest : public LobbyTest {
protected:
    // SetUp installs a maker for each name here and TearDown removes by the same list, so a window
    // added here is covered at both ends.
    static constexpr const char* kModeWindows[] = {"MatchSignUpHUD", "SpectatorHUD", "CreativePlayerInfoView",
                                                   "PlayerInfoPopUpPanel"};
    void SetUp() override {
        LobbyTest::SetUp();
        ui::neighbours::Neighbour<ui::neighbours::LobbyModeCalls>::swap(&modes);
        for (const char* cls : kModeWindows) {
            std::string name = cls;
            // The maker keeps its own copy of the name and writes to this fixture's windows. It
            // must therefore be removed before the fixture dies. The bare layer is enough, because
            // these tests check which windows open and not what they hold.
            ui::neighbours::WindowMakers::install(cls, [this, name]() -> engine::Node* {
                windows.push_back(name);
                return engine::Layer::create();
            });
        }
        RecordingModes::bench = &modes;
        RecordingModes::installStandIns();
    }
    void TearDown() override {
        for (const char* cls : kModeWindows) ui::neighbours::WindowMakers::remove(cls);
        RecordingModes::bench = nullptr;
        ui::neighbours::Neighbour<ui::neighbours::LobbyModeCalls>::install(nullptr);
        // The role and team managers are singletons that outlive the fixture. Without these two
        // resets the next test would start with this one's tournament or team.
        RoleInfoManager::s_Instance.m_matchConfig.reset();
        CTeamMgr::Instance()->m_memberNum = 0;
        LobbyTest::TearDown();
    }
    // The end time is stored as an absolute server time, the harness clock plus secondsLeft. A
    // test can thus let the tournament run out by moving the clock alone. The whole config is
    // replaced, so there is one tournament, with id 1.
    void setTournament(int64_t secondsLeft, const std::string& name) {
        auto config = std::make_unique<pto::logic::SMatchConfigInfo>();
        auto* r = config->add_matchconfiginfo();
        r->set_id(1);
        r->set_name(name);
        r->set_endtime(static_cast<uint32_t>(ScreenTestHarness::serverSeconds.load() + secondsLeft));
        RoleInfoManager::s_Instance.m_matchConfig = std::move(config);
    }
    std::string tagText(const char* path) {
        // A node that is not a Text gives a marker string, so the comparison fails with a readable
        // value and no null is followed.
        auto* t = dynamic_cast<engine::ui::Text*>(at(std::string(path) + "/Tag"));
        return t != nullptr ? t->getString() : "<no text>";
    }
    RecordingModes modes;
};

TEST_F(ModeButtonsTest, TournamentCountdownText) {
    // The day form comes from this text, with #1 for the days and #2 for the hours: 90000 seconds
    // is 86400 + 3600, which gives "1d 1h".
    addText(190013, "#1d #2h");
    struct Case {
        int64_t left;
        const char* text;
    };
    // The cases sit on the edges. 86400 is the first value in the day form, while 86399 is still a
    // clock, 23:59:59. 3661 is one hour, one minute and one second. At zero and below, the name
    // takes the place of the time.
    for (const Case& c : {Case{90000, "1d 1h"}, Case{86400, "1d 0h"}, Case{86399, "23:59:59"}, Case{3661, "01:01:01"},
                          Case{1, "00:00:01"}, Case{0, "Cup"}, Case{-100, "Cup"}}) {
        SCOPED_TRACE(c.left);
        EXPECT_EQ(lobby::tournamentCountdown(c.left, "Cup"), c.text);
    }
    ReadIniConfig::USE_NEW_MAINSCENE = true;
    setTournament(3661, "Cup");
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    h->step();
    EXPECT_EQ(tagText("Root/BtnBar_2/Btn_Match"), "01:01:01");
    EXPECT_EQ(tagText("Root/BtnBar/Btn_5"), "01:01:01");
    // The clock moves by exactly the time that was left, so the remainder is 0 and the tag falls
    // back to the name on the next frame.
    ScreenTestHarness::serverSeconds += 3661;
    h->step();
    EXPECT_EQ(tagText("Root/BtnBar_2/Btn_Match"), "Cup");
}

TEST_F(ModeButtonsTest, SignUpNeedsATournamentAndClearsItsPoints) {
    ReadIniConfig::USE_NEW_MAINSCENE = true;
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    setTournament(500, "Cup");
    noticeToLobby([&] { s->onShowMatchSignUp(LogicEventArgs()); });
    // This has to stop the test when it fails, because slot 4 is read right after it and in the
    // checks further down.
    ASSERT_GT(s->m_vecMoreModeRedPoints.size(), 4u);
    EXPECT_EQ(s->m_vecMoreModeRedPoints[4], 1u);
    EXPECT_TRUE(at("Root/BtnBar_2/Btn_Match/Point")->isVisible());
    EXPECT_TRUE(at("Root/BtnBar/Btn_5/Point")->isVisible());

    // With no tournament the press must change nothing but show the tip. The red point stays,
    // since the player has not seen the sign-up yet.
    RoleInfoManager::s_Instance.m_matchConfig.reset();
    press(at("Root/BtnBar_2/Btn_Match"));
    EXPECT_EQ(tips(), std::vector<int>{190018});
    EXPECT_EQ(s->m_vecMoreModeRedPoints[4], 1u);
    EXPECT_TRUE(at("Root/BtnBar_2/Btn_Match/Point")->isVisible());
    EXPECT_TRUE(windows.empty());

    setTournament(500, "Cup");
    // The handler is called with a null sender, so it must do its work without looking at which
    // button was pressed.
    tresk::testsupport::asPressOf(s, [&] { s->touchMatchSignUp(nullptr, engine::ui::TouchEventType::Ended); });
    // Slot 4 stands behind the points of both buttons, the one on the main bar and the one on the
    // more-modes bar, so clearing it has to hide both.
    EXPECT_EQ(s->m_vecMoreModeRedPoints[4], 0u);
    EXPECT_FALSE(at("Root/BtnBar_2/Btn_Match/Point")->isVisible());
    EXPECT_FALSE(at("Root/BtnBar/Btn_5/Point")->isVisible());
    EXPECT_NE(s->getChildByName("MatchSignUpHUD"), nullptr);
}

TEST_F(ModeButtonsTest, BarWithATeamOnlyOffersToLeaveIt) {
    ReadIniConfig::USE_NEW_MAINSCENE = true;
    ASSERT_TRUE(h->connect());
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    // Two members count as a team here. The end of the test sets the count to 1, and the same bar
    // button then opens its window.
    CTeamMgr::Instance()->m_memberNum = 2;
    for (const char* button : {"Root/BtnBar/Btn_6", "Root/BtnBar/Btn_7"}) {
        SCOPED_TRACE(button);
        // Each press hides the bar, so it has to be shown again for the next button.
        s->showMoreBtnBar(true);
        // A DifficultyHUD still open from before would fail the check after the Yes, although the
        // press did not open it.
        tresk::testsupport::closeAsPress(s->getChildByName("DifficultyHUD"));
        press(at(button));
        EXPECT_FALSE(at("Root/BtnBar")->isVisible());
        auto* box = PopBoxesManager::Instance()->m_pConfirmBox;
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isVisible());
        tresk::testsupport::asPressOf(box->getRoot(), [&] { box->onClickSure(nullptr, engine::ui::TouchEventType::Ended); });
        EXPECT_EQ(s->getChildByName("DifficultyHUD"), nullptr);
    }
    // One quit is expected for each of the two buttons. Waiting for the second also gives a
    // wrongly sent live list request time to show before the check that there is none.
    ASSERT_TRUE(h->waitForSent(idOf<pto::room::CQuitGroup>(), 2));
    EXPECT_EQ(h->sentOf<pto::room::CQuitGroup>(idOf<pto::room::CQuitGroup>()).size(), 2u);
    EXPECT_TRUE(h->sentOf<pto::room::CMatchObListRequire>(idOf<pto::room::CMatchObListRequire>()).empty());

    CTeamMgr::Instance()->m_memberNum = 1;
    s->showMoreBtnBar(true);
    press(at("Root/BtnBar/Btn_7"));
    EXPECT_NE(s->getChildByName("DifficultyHUD"), nullptr);
    EXPECT_FALSE(at("Root/BtnBar")->isVisible());
}

// The leave box asks about the team of the press; a sync before the Yes that took the player out
// of it, or left him alone in it, makes the Yes send nothing and say why. The quit it sends
// carries nothing (no user id: the sender leaves), so the box names no request field: one named
// "groupid" promised a field the quit does not have.
TEST_F(ModeButtonsTest, TheLeaveBoxLeavesOnlyTheTeamItAskedAbout) {
    ReadIniConfig::USE_NEW_MAINSCENE = true;
    ASSERT_TRUE(h->connect());
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    CTeamMgr& team = *CTeamMgr::Instance();
    // Only the group id and the number of members matter to the box, so the members are added
    // empty.
    auto members = [](uint32_t group, int n) {
        pto::room::SGroupMemberInfo m;
        m.set_groupid(group);
        for (int i = 0; i < n; ++i) m.add_members();
        return m;
    };
    // What happens between the question and the Yes. The last value changes nothing and is the one
    // case in which the quit may go out.
    enum Then { kOtherLeft, kQuitElsewhere, kNewGroup, kNothing };
    struct Case {
        const char* what;
        Then then;
        const char* why;  // null: the quit is sent
    } cases[] = {
        {"the other member left", kOtherLeft, "no longer holds (the team has no other member)"},
        {"quit from another window", kQuitElsewhere, "no longer holds (the team has no other member)"},
        {"another group opened", kNewGroup, "no longer holds (the player is no longer in team 31)"},
        {"as asked", kNothing, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round opens team 31 again with two members, which undoes whatever the round before
        // did to the team.
        pto::room::SGroupOpen open;
        open.set_groupid(31);
        team.processSGroupOpen(open);
        team.processSGroupMemberInfo(members(31, 2));
        s->showMoreBtnBar(true);
        press(at("Root/BtnBar/Btn_6"));
        const BoxSubjectNames* subject = PopBoxesManager::Instance()->shownConfirmSubject();
        ASSERT_NE(subject, nullptr);
        EXPECT_EQ(subject->owner, "MainScene");
        // Joining the two strings checks in one go that neither a field nor an id is named.
        EXPECT_EQ(subject->field + subject->id, "");
        if (c.then == kOtherLeft) team.processSGroupMemberInfo(members(31, 1));
        if (c.then == kQuitElsewhere) team.processSQuitGroup(pto::room::SQuitGroup());
        if (c.then == kNewGroup) {
            open.set_groupid(32);
            team.processSGroupOpen(open);
        }
        // Cleared just before the Yes, so a reason found afterwards was logged by this Yes and not
        // by an earlier round.
        h->logs.clear();
        tresk::testsupport::asPressOf(PopBoxesManager::Instance()->m_pConfirmBox->getRoot(), [&] { PopBoxesManager::Instance()->m_pConfirmBox->onClickSure(nullptr, engine::ui::TouchEventType::Ended); });
        // The round that keeps its team has no reason to look for. Its proof is the single quit
        // counted after the loop.
        if (c.why != nullptr) {
            EXPECT_TRUE(h->logs.contains(c.why));
        }
    }
    // The one Yes that held sent last: the dropped ones would have reached the server before it.
    ASSERT_TRUE(h->waitForSent(idOf<pto::room::CQuitGroup>()));
    const auto quits = h->sentOf<pto::room::CQuitGroup>(idOf<pto::room::CQuitGroup>());
    ASSERT_EQ(quits.size(), 1u);
    EXPECT_FALSE(quits[0].has_userid());
    // The team manager is shared by all tests, and the last round leaves it in team 31.
    team.clearGroupOpenInfo();
    team.m_memberNum = 0;
}

TEST_F(ModeButtonsTest, LiveListGatesAndRefusal) {
    MainScene* s = enter();  // disconnected first
    ASSERT_NE(s, nullptr);
    // The match type is tested before the connection: both gates are shut here, yet only tip 2603
    // appears. With -1 that gate is open and the missing connection gives 3004.
    s->m_nSmallMatchType = 1;
    tresk::testsupport::asPressOf(s, [&] { s->touchLive(nullptr, engine::ui::TouchEventType::Ended); });
    EXPECT_EQ(tips(), std::vector<int>{2603});
    s->m_nSmallMatchType = -1;
    tresk::testsupport::asPressOf(s, [&] { s->touchLive(nullptr, engine::ui::TouchEventType::Ended); });
    // The tips add up over the test, so the 2603 of the first press still stands in front.
    EXPECT_EQ(tips(), (std::vector<int>{2603, 3004}));
    EXPECT_FALSE(linkingShown());

    ASSERT_TRUE(h->connect());
    tresk::testsupport::asPressOf(s, [&] { s->touchLive(nullptr, engine::ui::TouchEventType::Ended); });
    ASSERT_TRUE(h->waitForSent(idOf<pto::room::CMatchObListRequire>()));
    auto sent = h->sentOf<pto::room::CMatchObListRequire>(idOf<pto::room::CMatchObListRequire>());
    // Exactly one request shows that the two refused presses sent nothing, not even later, once
    // the connection was up.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(static_cast<int>(sent[0].listtype()), 1);
    EXPECT_FALSE(sent[0].has_ranktype());
    EXPECT_TRUE(linkingShown());

    // The answer opens the list once (an open list redraws itself); the logout's clear opens none.
    auto& store = SpectatorInfoManager::s_Instance;
    // The request is still waiting for its answer here, so this clear must not be taken for that
    // answer.
    store.clear();
    EXPECT_TRUE(windows.empty());
    store.processSMatchObListResponse(pto::room::SMatchObListResponse());
    store.processSMatchObListResponse(pto::room::SMatchObListResponse());
    EXPECT_EQ(windows, std::vector<std::string>{"SpectatorHUD"});
    store.clear();
}

// The lobby opens the live list on the answer to its own request only, from the server's frame:
// a list nobody asked for, the late one of a list window closed since, or one that comes after
// the request went with the connection opens nothing and leaves no waiting box.
TEST_F(ModeButtonsTest, OnlyTheLobbysOwnLiveListAnswerOpensTheList) {
    ASSERT_TRUE(h->connect());
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    // The live list's store takes the server's list as the app's does.
    struct LiveStore {
        LiveStore() { SpectatorInfoManager::s_Instance.init(); }
        ~LiveStore() {
            SpectatorInfoManager::s_Instance.unregisterHandlers();
            SpectatorInfoManager::s_Instance.clear();
        }
    } store;
    pto::room::SMatchObListResponse list;
    auto arrives = [&] {
        // An ASSERT inside a lambda leaves only the lambda. The test body goes on, and its own
        // checks still run.
        ASSERT_TRUE(h->deliver(idOf<pto::room::SMatchObListResponse>(), list));
        h->frames(2);
    };
    // n is the number of requests sent since the test began, not since the last call, so the
    // second request waits for 2.
    auto ask = [&](size_t n) {
        tresk::testsupport::asPressOf(s, [&] { s->touchLive(nullptr, engine::ui::TouchEventType::Ended); });
        ASSERT_TRUE(h->waitForSent(idOf<pto::room::CMatchObListRequire>(), n));
        ASSERT_TRUE(linkingShown());
    };
    arrives();
    EXPECT_TRUE(windows.empty());

    ask(1);
    arrives();
    EXPECT_EQ(windows, std::vector<std::string>{"SpectatorHUD"});
    EXPECT_FALSE(linkingShown());

    // The list window asked for a tab and closed before the answer.
    tresk::testsupport::closeAsPress(s->getChildByName("SpectatorHUD"));
    arrives();
    // windows only grows, so a size that stays at 1 means that no further list was opened.
    EXPECT_EQ(windows.size(), 1u);

    ask(2);
    // The connection is lost while the second request is open. Connecting again lets the late
    // answer arrive, which shows that the request itself was dropped and not merely the frame.
    ASSERT_TRUE(tresk::testsupport::asHandlingOf("the logic connection's loss", [this] { return h->loseConnection(false); }));
    ASSERT_TRUE(h->connect());
    EXPECT_FALSE(linkingShown());
    arrives();
    EXPECT_EQ(windows.size(), 1u);
    EXPECT_TRUE(h->logs.contains("the live list: an answer came with none asked; nothing reacts"));
}

TEST_F(ModeButtonsTest, BossButtonWithoutASenderDoesNothing) {
    ASSERT_TRUE(h->connect());
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    // The first press must send nothing. The second does send, and serves as the marker to wait
    // for: if the first had sent a group request too, the count below would be 2. The map id then
    // shows that the one request is the second press's.
    tresk::testsupport::asPressOf(s, [&] { s->touchThreeHero(nullptr, engine::ui::TouchEventType::Ended); });
    pressLobby([s] { s->BattleSOLO1V1(nullptr, engine::ui::TouchEventType::Ended); });
    ASSERT_TRUE(h->waitForSent(idOf<pto::room::CGroupUp>()));
    auto ups = h->sentOf<pto::room::CGroupUp>(idOf<pto::room::CGroupUp>());
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(ups[0].mapinfo().systemmapinfo().mapid(), 120223u);
}

TEST_F(ModeButtonsTest, TheEasyAIGameIsALocalGameOnTheSingleMap) {
    ASSERT_TRUE(h->connect());
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    auto& role = RoleInfoManager::s_Instance;
    // Values left by an earlier match are put in on purpose, so the checks below show that the
    // local game overwrites each of them.
    role.m_difficulty = 3;
    role.m_watching = role.m_needPrepare = true;
    role.m_teamMembers = {"x"};
    // The touch's beginning must not start the game, so the difficulty is still 3 after it.
    pressLobby([&] { s->touchEasyAIBattle(nullptr, engine::ui::TouchEventType::Began); });
    EXPECT_EQ(role.m_difficulty, 3);
    tresk::testsupport::asPressOf(s, [&] { s->touchEasyAIBattle(nullptr, engine::ui::TouchEventType::Ended); });
    EXPECT_EQ(role.m_difficulty, 0);
    EXPECT_FALSE(role.m_watching || role.m_needPrepare);
    EXPECT_TRUE(role.m_teamMembers.empty());
    EXPECT_EQ(role.m_mapInfo.mapId, 30223);
    ASSERT_TRUE(h->waitForSent(idOf<pto::user::CUpdateUserStatus>()));
    auto status = h->sentOf<pto::user::CUpdateUserStatus>(idOf<pto::user::CUpdateUserStatus>());
    EXPECT_TRUE(status[0].alonegame());
    // The scene is checked only after a frame has run.
    h->step();
    EXPECT_EQ(SceneManager::Instance()->getSceneType(), Scene_Game);
    role.m_mapInfo = SMapInfo();
    role.m_difficulty = 0;
    role.m_watching = role.m_needPrepare = false;
}

// A watched battle ends with its scene: the practice started from the lobby after it is the
// player's own game, not another watch.
TEST_F(ModeButtonsTest, ThePracticeAfterAWatchedBattleIsPlayed) {
    ASSERT_NE(enter(), nullptr);
    auto& role = RoleInfoManager::s_Instance;
    role.m_watching = true;  // as a spectated match's start leaves it
    pressLobby([] { SceneManager::Instance()->enterGameScene(false); });
    h->frames(2);
    // Entering the game scene must not drop the flag, or the watched battle itself would be
    // played.
    EXPECT_TRUE(role.m_watching);
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    noticeToLobby([&] { s->onEnterPractice(LogicEventArgs()); });
    h->step();
    EXPECT_EQ(SceneManager::Instance()->getSceneType(), Scene_Game);
    EXPECT_FALSE(role.m_watching);
    // EXPECT does not stop the test, so the flag is put back by hand in case the check above
    // failed.
    role.m_watching = false;
    role.m_mapInfo = SMapInfo();
}

TEST_F(ModeButtonsTest, WorkshopPopUpsTheCreativeInfoReplacesThePublishTipAdds) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    auto* events = Singleton<LogicEventSystem>::ms_Singleton;
    ASSERT_TRUE(events->ShowCreativeInfo != nullptr && events->PublishDynamicTip != nullptr);
    Int2Args info;
    // The first value is used as a yes or no, so 2 is recorded as flag 1 and 0 as flag 0. The
    // second value is the id.
    info.value1 = 2;
    info.value2 = 42;
    events->ShowCreativeInfo->FireEvent(info);
    info.value1 = 0;
    events->ShowCreativeInfo->FireEvent(info);
    int views = 0;
    // Children are counted because getChildByName gives one node and would hide a second view.
    for (engine::Node* c : s->getChildren()) views += c->getName() == "CreativePlayerInfoView" ? 1 : 0;
    EXPECT_EQ(views, 1);

    // The text is read as a number from its leading digits: "77abc" gives 77 and "abc" gives 0.
    // The long row of nines does not fit in 64 bits and stops at the largest value,
    // 9223372036854775807. None of these texts keeps the pop-up from being added.
    for (const char* text : {"123", "77abc", "abc", "", "99999999999999999999999"}) {
        StringArgs a;
        a.text = text;
        events->PublishDynamicTip->FireEvent(engine::doors::key(), a);
    }
    int panels = 0;
    for (engine::Node* c : s->getChildren()) panels += c->getName() == "PlayerInfoPopUpPanel" ? 1 : 0;
    EXPECT_EQ(panels, 5);
    EXPECT_EQ(modes.calls, (std::vector<std::string>{"creative 1 42", "creative 0 42", "publish 123", "publish 77",
                                                     "publish 0", "publish 0", "publish 9223372036854775807"}));

    // A pop-up that cannot be built is not added.
    modes.failInit = true;
    // The open view has to go first. Otherwise the check below would find the old one and could
    // not tell whether the failed one was added.
    tresk::testsupport::closeAsPress(s->getChildByName("CreativePlayerInfoView"));
    events->ShowCreativeInfo->FireEvent(info);
    EXPECT_EQ(s->getChildByName("CreativePlayerInfoView"), nullptr);
}

TEST_F(ModeButtonsTest, TheSelectHeroFlagReachesOnlyTheNewLayoutsPanel) {
    std::vector<bool> flags;
    struct Rooms : RecordingTeamRooms {
        std::vector<bool>* flags = nullptr;
        ui::neighbours::TeamPanel* createTeamPanel() override {
            auto* p = new FlagPanel();
            // The panel gets its vector before it is handed out, since the flag may be set on it
            // at any time after that.
            p->flags = flags;
            return p;
        }
    } flagRooms;
    flagRooms.flags = &flags;
    // Swapped in before the lobby is entered, so that a panel the lobby makes comes from here.
    ui::neighbours::Neighbour<ui::neighbours::TeamRoomCalls>::swap(&flagRooms);
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    s->setNewSelectHeroFlag(true);  // the old layout has no panel
    EXPECT_TRUE(flags.empty());
    // The lobby is left and entered again, so that the second scene is built with the new layout
    // switched on.
    toCity();
    h->step();
    ReadIniConfig::USE_NEW_MAINSCENE = true;
    s = enter();
    ASSERT_NE(s, nullptr);
    s->setNewSelectHeroFlag(true);
    s->setNewSelectHeroFlag(false);
    EXPECT_EQ(flags, (std::vector<bool>{true, false}));
    // The lobby goes before the locals do: its panel writes to flags, and flagRooms dies with this
    // test. The fixture's own rooms are then put back in its place.
    toCity();
    h->step();
    ui::neighbours::Neighbour<ui::neighbours::TeamRoomCalls>::swap(&rooms);
}

TEST_F(ModeButtonsTest, BarButtonsOneToFiveActThenHideTheBar) {
    ReadIniConfig::USE_NEW_MAINSCENE = true;
    ASSERT_TRUE(h->connect());
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    auto& self = RoleInfoManager::s_Instance.m_selfInfo;
    struct Case {
        const char* button;
        int guild;
        std::vector<int> tips;
    };
    // Btn_1 runs without a guild and with guild 9, and the two runs together account for the one
    // list request and the one info request checked below. Btn_5 has no tournament yet, so it is
    // the one case with a tip.
    for (const Case& c : {Case{"Root/BtnBar/Btn_1", 0, {}}, Case{"Root/BtnBar/Btn_1", 9, {}},
                          Case{"Root/BtnBar/Btn_2", 0, {}}, Case{"Root/BtnBar/Btn_3", 0, {}},
                          Case{"Root/BtnBar/Btn_4", 0, {}}, Case{"Root/BtnBar/Btn_5", 0, {190018}}}) {
        SCOPED_TRACE(std::string(c.button) + " guild " + std::to_string(c.guild));
        self.guildId = c.guild;
        h->logs.clear();
        s->showMoreBtnBar(true);
        // The bar has to stay open while the finger is down. It closes with the end of the touch,
        // whether or not the button could do its work.
        touch(at(c.button), engine::ui::TouchEventType::Began);
        EXPECT_TRUE(at("Root/BtnBar")->isVisible());
        touch(at(c.button), engine::ui::TouchEventType::Ended);
        EXPECT_FALSE(at("Root/BtnBar")->isVisible());
        EXPECT_EQ(tips(), c.tips);
    }
    ASSERT_TRUE(h->waitForSent(idOf<pto::guild::CGuildListRandRequire>()));
    ASSERT_TRUE(h->waitForSent(idOf<pto::guild::CGuildInfoRequire>()));
    EXPECT_EQ(h->sentOf<pto::guild::CGuildListRandRequire>(idOf<pto::guild::CGuildListRandRequire>()).size(), 1u);
    EXPECT_EQ(h->sentOf<pto::guild::CGuildInfoRequire>(idOf<pto::guild::CGuildInfoRequire>()).size(), 1u);

    // The tournament through the bar's button opens the sign-up.
    setTournament(500, "Cup");
    s->showMoreBtnBar(true);
    press(at("Root/BtnBar/Btn_5"));
    EXPECT_NE(s->getChildByName("MatchSignUpHUD"), nullptr);
    EXPECT_FALSE(at("Root/BtnBar")->isVisible());

    // Disconnected, the guild request is refused with the network tip.
    h->disconnect();
    // The tips of the loop are dropped here, so the network tip has to stand alone.
    h->logs.clear();
    s->showMoreBtnBar(true);
    press(at("Root/BtnBar/Btn_1"));
    EXPECT_EQ(tips(), std::vector<int>{MainScene::kTipNetworkError});
    EXPECT_FALSE(at("Root/BtnBar")->isVisible());
    self.guildId = -1;
}

}  // namespace
}  // namespace lobbytest
