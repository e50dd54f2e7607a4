// The time-limited mode window: countdowns from the server's map open information, first-win
// rewards, the rules, and the team room an open mode asks the lobby for.

#include "config/activity/ActivityRecords.h"
#include "config/fight/GameModeRecords.h"
#include "logic/logic.pb.h"
#include "rank/rank.pb.h"
#include "room/room.pb.h"
#include "testkit/AppWays.h"
#include "tests/support/RecordCopy.h"
#include "tests/ui/season/SeasonFixture.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/season/SelectGame_ExtraPlay.h"
#include "ui/neighbours/LobbyModeCalls.h"

namespace seasontest {
namespace {

// The tests read mode 1, 2 and 3 off the buttons Btn_1, Btn_2 and Btn_3 in this order, so a
// constant and its button number must change together.
constexpr int kMode1 = 20223;
constexpr int kMode2 = 480223;
constexpr int kMode3 = 470223;

// One mode as the server reports it. Both times are counted from the moment the message is
// handled, so the same literal works wherever the test clock stands.
struct Open {
    int mapId;
    int openIn;  // seconds from now; 0 open, negative a state code
    // Left at 0 by tests that only look at the opening countdown; {kMode2, 0, 1} is a mode open
    // now that closes in one second.
    int closeIn = 0;
};

// Builds the whole list, not a change to it: the window forgets a mode that the newest message
// leaves out, so a test must name every mode it still wants listed.
pto::logic::SMapOpenInfo openInfo(const std::vector<Open>& modes) {
    pto::logic::SMapOpenInfo m;
    for (const Open& o : modes) {
        auto* e = m.add_mapopeninfos();
        e->set_mapid(static_cast<uint32_t>(o.mapId));
        e->set_mapopentime(o.openIn);
        e->set_mapclosetime(o.closeIn);
    }
    return m;
}

class ExtraModeWindow : public SeasonTest {
protected:
    // The base fixture comes first because the scene and harness used here belong to it. The
    // connection is asserted because the window sends a request as it opens.
    void SetUp() override {
        SeasonTest::SetUp();
        CTimeMgr::Instance()->Init();
        ASSERT_TRUE(h->connect());
    }
    // The server's seconds are a static of the harness, shared by the tests of the process, so the
    // value moved by clockMoves is put back here or the next test would start later.
    void TearDown() override {
        CTimeMgr::Instance()->Deinit();
        tresk::testsupport::ScreenTestHarness::serverSeconds = savedSeconds;
        SeasonTest::TearDown();
    }
    // The server's clock moves on.
    static void clockMoves(long seconds) { tresk::testsupport::ScreenTestHarness::serverSeconds += seconds; }
    // Read while the fixture object is constructed, before SetUp and the test body, so it holds
    // the time from before any clockMoves. Each test gets a fixture object of its own.
    const long savedSeconds = tresk::testsupport::ScreenTestHarness::serverSeconds;
    // The window as the lobby's extra-mode button opens it, in that button's press.
    SelectGame_ExtraPlay* open() {
        // Held until the function returns, so that making the window and adding it to the scene
        // both happen inside the press.
        const auto press = tresk::testsupport::pressOf(scene);
        engine::Node* made = ui::neighbours::WindowMakers::open(SelectGame_ExtraPlay::kClassName, scene);
        auto* w = dynamic_cast<SelectGame_ExtraPlay*>(made);
        EXPECT_NE(w, nullptr);
        if (w == nullptr) return nullptr;
        scene->addChild(w, 100, "SelectGame");
        return w;
    }
    static engine::Node* button(SelectGame_ExtraPlay* w, int i) {
        return at(w->root(), "Root/Select/Btn_" + std::to_string(i));
    }
    // The expected texts read as a text id, then its arguments, where a slot that was not filled
    // keeps its own number: "111:42,2,3" is text 111 with 42 as its one argument.
    static std::string timeText(SelectGame_ExtraPlay* w, int i) { return textAt(button(w, i), "Close/Time/Text"); }
    static bool closedShown(SelectGame_ExtraPlay* w, int i) { return shownAt(button(w, i), "Close"); }
};

TEST_F(ExtraModeWindow, CountdownTextsByTheTimeLeft) {
    serverSends(openInfo({{kMode1, 90061}, {kMode2, 3725}, {kMode3, 125}}));
    SelectGame_ExtraPlay* w = open();
    ASSERT_NE(w, nullptr);
    // The two largest units are shown and the rest is dropped. 90061 s is 1 day, 1 hour, 1 minute
    // and 1 second, giving 1,1; 3725 s is 1 hour, 2 minutes and 5 seconds, giving 1,2; 125 s is 2
    // minutes and 5 seconds, giving 2,5.
    EXPECT_EQ(timeText(w, 1), "114:1,1,3");
    EXPECT_EQ(timeText(w, 2), "113:1,2,3");
    EXPECT_EQ(timeText(w, 3), "112:2,5,3");
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(closedShown(w, i)) << i;
    // A new answer restarts the countdowns from its times.
    serverSends(openInfo({{kMode1, 42}}));
    EXPECT_EQ(w->secondsToOpen().at(kMode1), 42);
    // The second message replaces the first list, so the mode it leaves out loses its countdown
    // instead of running on from 3725.
    EXPECT_EQ(w->secondsToOpen().count(kMode2), 0u);
    w->updateTimes(0.f);
    EXPECT_EQ(timeText(w, 1), "111:42,2,3");
}

TEST_F(ExtraModeWindow, OpeningCountdownRunsOutOnce) {
    serverSends(openInfo({{kMode1, 2}}));
    SelectGame_ExtraPlay* w = open();
    ASSERT_NE(w, nullptr);
    // The clock is moved before the timer runs, because the step reads the time left from the
    // clock: 2 seconds less 1 leaves 1. Here the window's own timer makes the step, while later
    // steps are called by hand.
    clockMoves(1);
    run(1.0f);
    EXPECT_EQ(w->secondsToOpen().at(kMode1), 1) << "the timer steps once a second";
    EXPECT_EQ(timeText(w, 1), "111:1,2,3");
    EXPECT_TRUE(closedShown(w, 1));
    clockMoves(1);
    w->updateTimes(1.f);
    EXPECT_EQ(timeText(w, 1), "111:0,2,3");
    EXPECT_FALSE(closedShown(w, 1));
    // At zero the entry stays in the map with the spent mark, which tells a countdown that ran out
    // from a mode that was never listed.
    EXPECT_EQ(w->secondsToOpen().at(kMode1), SelectGame_ExtraPlay::kSpent);
    // A marker text the window would never write. If a later step handled the spent countdown
    // again, it would overwrite the marker.
    nodes::setTextAt(button(w, 1), "Close/Time/Text", "kept");
    clockMoves(1);
    w->updateTimes(1.f);
    EXPECT_EQ(timeText(w, 1), "kept");
    EXPECT_EQ(w->secondsToOpen().at(kMode1), SelectGame_ExtraPlay::kSpent);
}

TEST_F(ExtraModeWindow, ClosingCountdownClosesTheMode) {
    serverSends(openInfo({{kMode2, 0, 1}}));
    SelectGame_ExtraPlay* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(closedShown(w, 2));
    // The step claims a full second, but the clock has not moved, so the one second to closing is
    // still left.
    w->updateTimes(1.f);
    EXPECT_FALSE(closedShown(w, 2)) << "a step with the clock where it was closes nothing";
    clockMoves(1);
    w->updateTimes(1.f);
    EXPECT_TRUE(closedShown(w, 2));
    EXPECT_EQ(timeText(w, 2), "111:0,2,3");
    EXPECT_EQ(w->secondsToClose().at(kMode2), SelectGame_ExtraPlay::kSpent);
}

// The countdown counts to the opening time by the server's clock, however far the clock moved
// between the timer's steps (a sync, a long frame) and however long a step was: a window
// opened now shows the same.
TEST_F(ExtraModeWindow, TheCountdownFollowsTheServersClockNotTheTimersSteps) {
    // With opening 100 s away: a move of 90 leaves 10, a move of 1 leaves 99 (1 minute 39), no
    // move leaves 100 (1 minute 40). Moves of 100 and 4000 both end at 0 with the mode open, so a
    // jump past the opening never shows a negative time.
    struct Case {
        float step;
        long moved;
        std::string text;
        bool closed;
    };
    const Case cases[] = {
        {1.0f, 90, "111:10,2,3", true},
        {1.5f, 1, "112:1,39,3", true},
        {0.4f, 0, "112:1,40,3", true},
        {1.0f, 100, "111:0,2,3", false},
        {1.0f, 4000, "111:0,2,3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moved);
        // Sent anew in each round because the clock moves add up over the loop; the 100 seconds
        // count from where the clock stands now.
        serverSends(openInfo({{kMode1, 100}}));
        SelectGame_ExtraPlay* w = open();
        ASSERT_NE(w, nullptr);
        clockMoves(c.moved);
        w->updateTimes(c.step);
        EXPECT_EQ(timeText(w, 1), c.text);
        EXPECT_EQ(closedShown(w, 1), c.closed);
        tresk::testsupport::expectCopyDrawsAsWindow(w, scene);
        // Closed by name before the next round, so that the next open() does not put a second
        // window of the same name on the scene.
        tresk::testsupport::closeAsPress(scene->getChildByName("SelectGame"));
    }
}

TEST_F(ExtraModeWindow, FirstWinBlockHiddenWhenWonTodayAndFilledOtherwise) {
    // Records are tied by pointer: the activity row refers to the map row and its rewards to the
    // item row, while the reward entries themselves are owned by the activity row. The row id 7 is
    // not a map id; the window has to reach the mode through GameOpen.
    auto* map = configrows::row<config::fight::GameOpenConfig>(kMode2);
    auto* item = configrows::row<config::item::BaseItemConfig>(100110);
    auto* mode = configrows::row<config::activity::ActivityGameOpenConfig>(7);
    mode->GameOpen = map;
    for (int n : {3, 5}) {
        mode->FirstWinRewards.push_back(std::make_unique<config::item::ItemInfo>());
        mode->FirstWinRewards.back()->Item = item;
        mode->FirstWinRewards.back()->Count = n;
    }
    SActivityGameInfo won;
    won.mapId = kMode1;
    won.todayFirstWin = true;
    RoleInfoManager::s_Instance.m_activityGames[kMode1] = won;
    serverSends(openInfo({{kMode1, 0}, {kMode2, 0}}));
    SelectGame_ExtraPlay* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(shownAt(button(w, 1), "FirstWin"));
    EXPECT_TRUE(shownAt(button(w, 2), "FirstWin"));
    auto* list = dynamic_cast<engine::ui::ListView*>(at(button(w, 2), "FirstWin/Tips/List"));
    ASSERT_NE(list, nullptr);
    // Two rewards make two rows, and the cell they are modelled on stays hidden, or it would show
    // as an extra reward.
    ASSERT_EQ(list->getItems().size(), 2u);
    for (engine::ui::Widget* row : list->getItems()) EXPECT_TRUE(row->isVisible());
    EXPECT_FALSE(shownAt(button(w, 2), "FirstWin/Tips/Cell"));
}

TEST_F(ExtraModeWindow, FirstWinTipsToggleByModeAndHideTogether) {
    serverSends(openInfo({{kMode1, 0}, {kMode2, 0}, {kMode3, 0}}));
    SelectGame_ExtraPlay* w = open();
    ASSERT_NE(w, nullptr);
    pressAt(button(w, 2), "FirstWin/Reward");
    EXPECT_FALSE(shownAt(button(w, 1), "FirstWin/Tips"));
    EXPECT_TRUE(shownAt(button(w, 2), "FirstWin/Tips"));
    // An index of -1 addresses all three modes at once, unlike the press above, which opened one
    // and left its neighbour closed.
    w->showFirstReward(-1, true);
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(shownAt(button(w, i), "FirstWin/Tips")) << i;
    pressAt(w->root(), "Root/Select/Space");
    for (int i = 1; i <= 3; ++i) EXPECT_FALSE(shownAt(button(w, i), "FirstWin/Tips")) << i;
}

// The tips a reward press opened stay the player's through the server's list: dropped and
// listed again, or listed only after the press, the mode shows them as a window opened then and
// pressed the same shows them.
TEST_F(ExtraModeWindow, FirstWinTipsAPressOpenedShowOnceTheModeIsListed) {
    // atPress is the list in force when the reward button is pressed and later holds the lists
    // that follow, in order. Both cases end with mode 1 as the one mode listed, so the same checks
    // fit both.
    struct Case {
        const char* what;
        std::vector<Open> atPress;
        std::vector<std::vector<Open>> later;
    };
    for (const Case& c : {Case{"listed after the press", {{kMode2, 0}}, {{{kMode1, 0}}}},
                          Case{"dropped and listed again", {{kMode1, 0}}, {{{kMode2, 0}}, {{kMode1, 0}}}}}) {
        SCOPED_TRACE(c.what);
        serverSends(openInfo(c.atPress));
        SelectGame_ExtraPlay* w = open();
        ASSERT_NE(w, nullptr);
        pressAt(button(w, 1), "FirstWin/Reward");
        for (const auto& list : c.later) serverSends(openInfo(list));
        EXPECT_TRUE(shownAt(button(w, 1), "FirstWin/Tips"));
        EXPECT_FALSE(shownAt(button(w, 2), "FirstWin/Tips"));
        tresk::testsupport::closeAsPress(scene->getChildByName("SelectGame"));
        SelectGame_ExtraPlay* now = open();
        ASSERT_NE(now, nullptr);
        // The new window starts with its tips closed. Had the earlier window's press carried over,
        // this press would close them instead of opening them.
        pressAt(button(now, 1), "FirstWin/Reward");
        EXPECT_TRUE(shownAt(button(now, 1), "FirstWin/Tips"));
        // Pressed again, they close.
        pressAt(button(now, 1), "FirstWin/Reward");
        EXPECT_FALSE(shownAt(button(now, 1), "FirstWin/Tips"));
        tresk::testsupport::closeAsPress(scene->getChildByName("SelectGame"));
    }
}

TEST_F(ExtraModeWindow, AsksForOpenTimesAtOpeningAndOnErrorNineteenOnly) {
    SelectGame_ExtraPlay* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(sent<pto::logic::CMapOpenInfo>().size(), 1u);
    // 18 goes first and must add nothing: one request from the opening and one for 19 make 2, and
    // an answer to both codes would make 3.
    for (int code : {18, 19}) {
        pto::room::SErrorCode error;
        error.set_errorcode(static_cast<pto::room::EERRORCODE>(code));
        PointEventArgs args;
        // The event carries a bare pointer to a message on the stack, valid until this round of
        // the loop ends, so listeners must read it while the event is fired.
        args.pointer = &error;
        data::fireEvent(&LogicEventSystem::TeamErrorCode, args);
    }
    ASSERT_TRUE(h->waitForSent(data::LogicLink::idOf<pto::logic::CMapOpenInfo>(), 2));
    // Waiting for the second request proves that it comes; the flush then lets any surplus one
    // arrive before the count is taken.
    flush();
    EXPECT_EQ(sentCountOf<pto::logic::CMapOpenInfo>(), 2);
}

TEST_F(ExtraModeWindow, OpenModeAsksTheLobbyForATeamRoom) {
    serverSends(openInfo({{kMode1, 0}}));
    SelectGame_ExtraPlay* w = open();
    ASSERT_NE(w, nullptr);
    // One obstacle at a time: a running match search first, then a lobby that is not the current
    // scene. Each alone must keep the room list empty, and the search also shows a tip.
    matching.matching = true;
    pressAt(w->root(), "Root/Select/Btn_1");
    EXPECT_EQ(tipText(), "2603:#1,#2,#3");
    EXPECT_TRUE(seasonLobby.rooms.empty());
    matching.matching = false;
    seasonLobby.lobbyScene = false;
    pressAt(w->root(), "Root/Select/Btn_1");
    EXPECT_TRUE(seasonLobby.rooms.empty());
    seasonLobby.lobbyScene = true;
    pressAt(w->root(), "Root/Select/Btn_1");
    EXPECT_EQ(seasonLobby.rooms, std::vector<std::string>{"20223/"});
    EXPECT_TRUE(onScene(w)) << "the window stays open";
    pressAt(button(w, 1), "Close/Button");
    EXPECT_EQ(tipText(), "115:#1,#2,#3");
}

TEST_F(ExtraModeWindow, RulesByTheTipsButtonsTag) {
    const std::vector<std::pair<int, int>> rules = {{20223, 201}, {480223, 202}, {470223, 203}, {120223, 204}, {5, 0}};
    for (auto [tag, rule] : rules) EXPECT_EQ(SelectGame_ExtraPlay::ruleOf(tag), rule) << tag;
    SelectGame_ExtraPlay* w = open();
    ASSERT_NE(w, nullptr);
    // The tag is changed after the window was built and still decides the press, so the rule is
    // looked up when the button is pressed. Tag 5 has rule 0, for which no rules window opens.
    at(button(w, 1), "Tips")->setTag(5);
    pressAt(button(w, 1), "Tips");
    EXPECT_EQ(w->getChildByName(SelectGame_ExtraPlay::kRulesName), nullptr);
    pressAt(button(w, 2), "Tips");
    EXPECT_NE(w->getChildByName(SelectGame_ExtraPlay::kRulesName), nullptr);
}

// A mode the server stops listing is drawn as a mode without a record, as a window opened now
// draws it; the closed look of its last information is not kept.
TEST_F(ExtraModeWindow, AModeNoLongerListedIsDrawnAsAWindowOpenedNow) {
    // The two modes get their closed look in different ways: mode 1 from an opening 125 s away,
    // mode 2 by its closing countdown running out in the step below. Dropping them from the list
    // must undo both.
    serverSends(openInfo({{kMode1, 125}, {kMode2, 0, 1}}));
    SelectGame_ExtraPlay* w = open();
    ASSERT_NE(w, nullptr);
    clockMoves(1);
    w->updateTimes(1.f);
    ASSERT_TRUE(closedShown(w, 1));
    ASSERT_TRUE(closedShown(w, 2));
    serverSends(openInfo({{kMode3, 0}}));
    for (int i : {1, 2}) {
        EXPECT_FALSE(closedShown(w, i)) << i;
        EXPECT_EQ(timeText(w, i), "") << i;
    }
    tresk::testsupport::expectCopyDrawsAsWindow(w, scene);
}

TEST_F(ExtraModeWindow, ModeWithoutARecordKeepsTheLayoutsState) {
    serverSends(openInfo({{kMode1, 0}}));
    SelectGame_ExtraPlay* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(timeText(w, 3), "");
    EXPECT_FALSE(closedShown(w, 3));
    // A missing mode gets no entry at all, as opposed to an entry of 0, which would mean it is
    // open.
    EXPECT_EQ(w->secondsToOpen().count(kMode3), 0u);
    h->key(engine::KeyCode::Back);
    EXPECT_EQ(scene->getChildByName("SelectGame"), nullptr);
}

}  // namespace
}  // namespace seasontest
