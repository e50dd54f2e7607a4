// The growth road's task pages in the real lobby: the current main-line task by state, the
// daily tasks with their replacements and countdown, the go-to-screen button with its
// tutorial, and the group task chains with their tabs, expansion and list touches.

#include "data/recharge/RechargeManager.h"
#include "net/ini/ReadIniConfig.h"
#include "tests/lobby/GrowupFixture.h"
#include "ui/lobby/LobbyWindows.h"
#include "tests/support/ActFaults.h"
#include "tests/support/OpenedWindows.h"

namespace lobbytest {
namespace {

using config::task::DailyRandomTaskConfig;
using config::task::MainlineTaskConfig;

class GrowupTaskPagesTest : public GrowupTest {
protected:
    engine::Node* reward(GrowupHUD* g) { return in(g->page(1), "Mission_Reward"); }
    engine::Node* dailyCell(GrowupHUD* g, int i) { return in(g->page(2), "Cell_" + std::to_string(i)); }
    static bool bright(engine::Node* n) {
        auto* w = dynamic_cast<engine::ui::Widget*>(n);
        return w != nullptr && w->isBright();
    }
    static bool enabled(engine::Node* n) {
        auto* w = dynamic_cast<engine::ui::Widget*>(n);
        return w != nullptr && w->isEnabled();
    }
};

TEST_F(GrowupTaskPagesTest, TheGrowthTaskShowsItsProgressAndTheButtonOfItsState) {
    task<MainlineTaskConfig>(10320, 5, {7001, 7002});
    task<MainlineTaskConfig>(20320, 5, {7001}, 3000);
    enterLobby();
    struct Case {
        std::vector<Progress> progress;
        std::string title, count;
        bool get, getEnabled, go;
        std::string label;
    };
    const Case cases[] = {
        // More progress than needed shows the target.
        {{{10320, 0, 7}}, "name 10320", "5/5", true, true, false, "T9502"},
        // In progress without a jump: a disabled get button.
        {{{10320, 0, 2}}, "name 10320", "2/5", true, false, false, "T9502"},
        // In progress with a jump: only the go button.
        {{{10320, 0, 5, true}, {20320, 0, 1}}, "name 20320", "1/5", false, false, true, "T9501"},
        // All claimed: the last task, claimed.
        {{{10320, 0, 5, true}, {20320, 0, 5, true}}, "name 20320", "5/5", true, false, false, "T9503"},
    };
    GrowupHUD* g = openGrowup();
    for (const Case& c : cases) {
        taskInfo(c.progress);
        engine::Node* r = reward(g);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(textOf(in(r, "Title")), c.title);
        EXPECT_EQ(textOf(in(r, "Progress")), c.count) << c.title;
        EXPECT_EQ(shown(in(r, "Btn_Get")), c.get) << c.count;
        EXPECT_EQ(shown(in(r, "Btn_GotoUI")), c.go) << c.count;
        if (c.get) {
            EXPECT_EQ(enabled(in(r, "Btn_Get")), c.getEnabled) << c.count;
            EXPECT_EQ(bright(in(r, "Btn_Get")), c.getEnabled) << c.count;
            EXPECT_EQ(textOf(in(r, "Btn_Get/Tag")), c.label);
        } else {
            EXPECT_EQ(textOf(in(r, "Btn_GotoUI/Tag")), c.label);
        }
    }
    // Two rewards of the first task fill two cells; the rest hide.
    taskInfo({{10320, 0, 1}});
    EXPECT_EQ(shown(in(reward(g), "Cell_2")), true);
    EXPECT_EQ(shown(in(reward(g), "Cell_3")), false);
}

TEST_F(GrowupTaskPagesTest, WithoutAMainLineTaskThePageSaysSo) {
    enterLobby();
    GrowupHUD* g = openGrowup();
    engine::Node* r = reward(g);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(textOf(in(r, "Text")), "T5055");
    for (const char* n : {"Progress", "Btn_Get", "Btn_GotoUI"}) EXPECT_FALSE(shown(in(r, n))) << n;
}

// The task leaves while the page is up (a sync with no main-line task): nothing of it stays,
// as a page opened then shows none of it.
TEST_F(GrowupTaskPagesTest, ATaskThatLeavesTakesItsTitleHeroAndRewardsWithIt) {
    task<MainlineTaskConfig>(10320, 5, {7001, 7002});
    enterLobby();
    GrowupHUD* g = openGrowup();
    taskInfo({{10320, 0, 1}});
    engine::Node* r = reward(g);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(textOf(in(r, "Title")), "name 10320");
    ASSERT_TRUE(shown(in(r, "Cell_1")));
    taskInfo({});
    EXPECT_EQ(textOf(in(r, "Text")), "T5055");
    EXPECT_EQ(textOf(in(r, "Title")), "");
    for (const char* n : {"Hero", "Cell_1", "Cell_2", "Progress", "Btn_Get", "Btn_GotoUI"}) EXPECT_FALSE(shown(in(r, n))) << n;
}

// A second growth road window up beside the first (a copy made to compare with it) loads its
// own pages: the first keeps the page it shows.
TEST_F(GrowupTaskPagesTest, ASecondWindowUpLoadsItsOwnPagesAndLeavesTheFirstItsOwn) {
    enterLobby();
    GrowupHUD* first = openGrowup();
    ASSERT_NE(first, nullptr);
    engine::Node* shownPage = first->page(1);
    ASSERT_NE(shownPage, nullptr);
    auto* second = dynamic_cast<GrowupHUD*>(tresk::testsupport::asOpeningOf("GrowupHUD", [&] {
        return lobby::addWindow(lobby(), "GrowupHUD", "GrowupHUDBeside", 0, lobby::panelInit("GrowupHUD", 0));
    }));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->page(1), shownPage);
    ASSERT_NE(second->page(1), nullptr);
    EXPECT_NE(second->page(1), shownPage);
    EXPECT_NE(reward(first), nullptr);
    EXPECT_NE(reward(second), nullptr);
}

TEST_F(GrowupTaskPagesTest, DailyTasksShowTheirStateAndTheReplacementsLeft) {
    for (int i = 1; i <= 3; ++i) task<DailyRandomTaskConfig>(i * 10000 + 322, 5);
    enterLobby();
    GrowupHUD* g = openGrowup();
    tresk::testsupport::asPressOf(g, [&] { g->setTab(1); });
    // Used replacements per case, the limit, whether a month card runs, and the shown text.
    struct Case {
        int used, limit;
        bool replace;
        const char* left;
    };
    const Case cases[] = {{0, 2, true, "left 2"}, {2, 2, false, "left 0"}, {3, 2, false, "left 0"}};
    for (const Case& c : cases) {
        tasks().setDailyTaskResetLimitNum(static_cast<unsigned>(c.limit));
        taskInfo({{10322, 2, 1}, {20322, 2, 5}, {30322, 2, 5, true}}, 0, c.used);
        EXPECT_EQ(textOf(in(g->page(2), "Tips_2")), c.left) << c.used;
        // A claimable task never offers its replacement.
        EXPECT_EQ(shown(in(dailyCell(g, 1), "Btn_close")), c.replace) << c.used;
        EXPECT_FALSE(shown(in(dailyCell(g, 2), "Btn_close"))) << c.used;
    }
    // The claimed task left the store's list: two cells, the third hidden.
    EXPECT_FALSE(shown(dailyCell(g, 3)));
    const std::string states[2] = {"11000", "00110"};  // Btn_Go, Num, Num_Finish, Btn_Get, Finish
    for (int i = 1; i <= 2; ++i) {
        engine::Node* cell = dailyCell(g, i);
        EXPECT_EQ(textOf(in(cell, "Title")), "name " + std::to_string(i * 10000 + 322));
        EXPECT_EQ(textOf(in(cell, "Num")), i == 1 ? "1/5" : "5/5");
        std::string s;
        for (const char* n : {"Btn_Go", "Num", "Num_Finish", "Btn_Get", "Finish"}) s += shown(in(cell, n)) ? '1' : '0';
        EXPECT_EQ(s, states[i - 1]) << i;
    }
    EXPECT_TRUE(shown(in(g->page(2), "Tips_1")));
    EXPECT_FALSE(shown(in(g->page(2), "Tips")));
    // A month card names its own text.
    RechargeManager::s_Instance.m_rechargeData.monthCardEnd = ScreenTestHarness::serverSeconds.load() + 3600;
    tresk::testsupport::asPressOf(g, [&] { g->setTab(1); });
    EXPECT_EQ(textOf(in(g->page(2), "Tips_2")), "card left 0");
    RechargeManager::s_Instance.m_rechargeData.monthCardEnd = 0;

    // The replace button asks for a new task; the server's answer refreshes the page.
    tasks().setDailyTaskResetLimitNum(2);
    taskInfo({{10322, 2, 1}}, 0, 0);
    click(in(dailyCell(g, 1), "Btn_close"));
    auto resets = waitSent<pto::assign::CResetDailyTask>();
    ASSERT_EQ(resets.size(), 1u);
    EXPECT_EQ(resets[0].taskid(), 10322u);
    pto::assign::SResetDailyTask answer;
    answer.set_rmtaskid(10322);
    answer.set_dailytaskresetcount(1);
    auto* added = answer.mutable_addtask();
    added->set_taskid(20322);
    added->set_progress(0);
    added->set_finish(false);
    added->set_taskenum(pto::assign::TaskEnum_2);
    serverSends(answer);
    EXPECT_EQ(textOf(in(dailyCell(g, 1), "Title")), "name 20322");
    EXPECT_EQ(textOf(in(g->page(2), "Tips_2")), "left 1");
}

// The task query's answer carries the next daily refresh alone, and after a reconnect it comes
// after the task sync: the open daily page counts down to it at once, not to the sync's stamp.
TEST_F(GrowupTaskPagesTest, TheQuerysRefreshStampRedrawsTheOpenCountdownAfterAReconnect) {
    task<DailyRandomTaskConfig>(10322, 5);
    enterLobby();
    GrowupHUD* g = openGrowup();
    tresk::testsupport::asPressOf(g, [&] { g->setTab(1); });
    const double now = static_cast<double>(ScreenTestHarness::serverSeconds.load());
    taskInfo({{10322, 2, 1}}, now + 3600 + 30);
    ASSERT_EQ(textOf(in(g->page(2), "Tips_1")), "daily 1:0");

    ASSERT_TRUE(h->loseConnection(true));
    ASSERT_TRUE(h->connect());
    taskInfo({{10322, 2, 1}});
    pto::assign::SGetTaskInfo query;
    query.set_refreshstamp(static_cast<uint64_t>(now + 2 * 3600 + 30 * 60 + 30));
    serverSends(query);
    EXPECT_EQ(textOf(in(g->page(2), "Tips_1")), "daily 2:30");
}

TEST_F(GrowupTaskPagesTest, TheGoButtonJumpsByTheTaskRecordAndClosesTheWindow) {
    task<MainlineTaskConfig>(10320, 5, {7001}, 4100);
    task<MainlineTaskConfig>(780320, 5, {7001}, 2300);
    task<MainlineTaskConfig>(30320, 5, {7001}, 0);
    enterLobby();
    GrowupHUD* g = openGrowup();
    auto go = [&](int id) {
        auto* b = engine::ui::Button::create();
        b->setTag(id);
        tresk::testsupport::asPressOf(g, [&] { g->onClickTaskGotoUIButton(b, kEnded); });
    };
    // No record, another class, jump type 0: nothing, the window stays.
    for (int id : {40320, 10324, 30320}) go(id);
    EXPECT_TRUE(jumps.calls.empty());
    EXPECT_TRUE(g->root()->isVisible());
    go(10320);
    EXPECT_EQ(jumps.calls, (std::vector<std::string>{"jump 4100 p10320"}));
    EXPECT_FALSE(g->root()->isVisible());
    EXPECT_TRUE(sent<pto::common::CUpdateGuideStep>().empty());
}

TEST_F(GrowupTaskPagesTest, ThePetUpgradeTaskStartsItsTutorialOnlyWhenSwitchedOnAndNotStarted) {
    task<MainlineTaskConfig>(780320, 5, {7001}, 2300);
    enterLobby();
    jumps.opens = [this] { tresk::testsupport::standInWindowOnScene(lobby(), "EnhancePanel", "EnhancePanel", 10); };
    struct Case {
        bool ini;
        int step;
        bool sent;
    };
    const Case cases[] = {{true, 1, false}, {false, 0, false}, {true, 0, true}};
    size_t count = 0;
    for (const Case& c : cases) {
        ReadIniConfig::OPEN_USER_GUIDE = c.ini;
        CUserGuideMgr::Instance()->petUpgradeStep = c.step;
        GrowupHUD* g = openGrowup();
        auto* b = engine::ui::Button::create();
        b->setTag(780320);
        tresk::testsupport::asPressOf(g, [&] { g->onClickTaskGotoUIButton(b, kEnded); });
        if (c.sent) ++count;
        if (c.sent) waitSent<pto::common::CUpdateGuideStep>(count);
        h->frames(2);
        EXPECT_EQ(sent<pto::common::CUpdateGuideStep>().size(), count) << c.ini << c.step;
    }
    auto steps = sent<pto::common::CUpdateGuideStep>();
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].step(), 1u);
    EXPECT_EQ(static_cast<int>(steps[0].type()), 3);
    EXPECT_EQ(steps[0].guideversion(), 3u);
    EXPECT_TRUE(linkingShown());
}

TEST_F(GrowupTaskPagesTest, ARefusedTutorialStepShowsNoWaitingBox) {
    enterLobby();
    h->disconnect();
    EXPECT_FALSE(tresk::testsupport::asPressOf(lobby(), [&] { return GrowupHUD::showGuide(lobby()); }));
    EXPECT_FALSE(linkingShown());
    EXPECT_EQ(lastTip(), "T3004");
}

// The tutorial's waiting box belongs to the window the task's jump opened, which shows the
// guide: the server's answer ends it, and so do that window's close and a lost connection, so
// the box never stays over the next window nor hides the box of the next one's own request.
TEST_F(GrowupTaskPagesTest, TheTutorialsWaitEndsWithItsAnswerOrTheWindowThatShowsTheGuide) {
    task<MainlineTaskConfig>(780320, 5, {7001}, 2300);
    enterLobby();
    CUserGuideMgr::Instance()->Init();  // the guide's syncs, as the app listens
    ReadIniConfig::OPEN_USER_GUIDE = true;
    enum class Then { Answer, WindowCloses, ConnectionLost, NoWindow };
    struct Case {
        const char* name;
        Then then;
    };
    // The server's answer to the step: the guide's sync at step 1.
    auto answer = [this] {
        pto::common::SSyncUserGuide sync;
        sync.set_step(CUserGuideMgr::kFinished);
        sync.set_guideversion(CUserGuideMgr::kGuideVersion);
        sync.set_petupgradestep(1);
        return h->deliver(data::LogicLink::idOf<pto::common::SSyncUserGuide>(), sync);
    };
    size_t steps = 0;
    for (const Case& c : {Case{"answer", Then::Answer}, Case{"window closes", Then::WindowCloses},
                          Case{"connection lost", Then::ConnectionLost}, Case{"no window", Then::NoWindow}}) {
        SCOPED_TRACE(c.name);
        if (!h->connected()) {
            ASSERT_TRUE(h->connect());
        }
        CUserGuideMgr::Instance()->petUpgradeStep = 0;
        engine::Node* target = nullptr;
        jumps.opens = [&] {
            if (c.then == Then::NoWindow) return;
            target = tresk::testsupport::standInWindowOnScene(lobby(), "EnhancePanel", "EnhancePanel", 10);
        };
        GrowupHUD* g = openGrowup();
        ASSERT_NE(g, nullptr);
        auto* b = engine::ui::Button::create();
        b->setTag(780320);
        tresk::testsupport::asPressOf(g, [&] { g->onClickTaskGotoUIButton(b, kEnded); });
        waitSent<pto::common::CUpdateGuideStep>(++steps);
        ASSERT_EQ(sent<pto::common::CUpdateGuideStep>().size(), steps);
        h->frames(2);
        EXPECT_EQ(linkingShown(), c.then != Then::NoWindow);
        int other = 0;
        switch (c.then) {
            case Then::Answer: {
                ASSERT_TRUE(answer());
                h->frames(2);
                EXPECT_EQ(CUserGuideMgr::Instance()->petUpgradeStep, 1);
                EXPECT_NE(lobby()->getChildByName("EnhancePanel"), nullptr);
                break;
            }
            case Then::WindowCloses:
                tresk::testsupport::closeAsPress(target);
                EXPECT_FALSE(linkingShown());
                // The next window's own wait is not ended by the closed one's late answer.
                other = PopBoxesManager::Instance()->holdLinkingBox("other", false);
                ASSERT_TRUE(answer());
                h->frames(2);
                EXPECT_TRUE(linkingShown());
                tresk::testsupport::asPressOf(lobby(), [&] { PopBoxesManager::Instance()->releaseLinkingBox(other); });
                break;
            case Then::ConnectionLost:
                ASSERT_TRUE(h->loseConnection(true));
                h->frames(2);
                break;
            case Then::NoWindow:
                EXPECT_TRUE(h->logs.contains("no waiting box"));
                break;
        }
        EXPECT_FALSE(linkingShown());
        tresk::testsupport::closeAsPress(lobby()->getChildByName("EnhancePanel"));
        h->frames(2);
    }
}

// --- group chains

class GrowupGroupTest : public GrowupTest {
protected:
    // Chain (2, 1) of four tasks, chain (2, 2) of two, chain (3, 1) of one.
    void chains() {
        for (int i = 1; i <= 4; ++i) groupTask(i * 10000 + 323, 2, 1);
        groupTask(50323, 2, 2);
        groupTask(60323, 2, 2);
        groupTask(70323, 3, 1);
    }
    GrowupHUD* openGroup() {
        GrowupHUD* g = openGrowup();
        tresk::testsupport::asPressOf(g, [&] { g->setTab(3); });
        return g;
    }
    engine::ui::ListView* list(GrowupHUD* g) { return dynamic_cast<engine::ui::ListView*>(in(g->page(4), "List_1")); }
};

TEST_F(GrowupGroupTest, ThePageOpensOnTheFirstBigTypeWithAClaimableChain) {
    chains();
    enterLobby();
    taskInfo({{70323, 3, 5}});
    EXPECT_EQ(openGroup()->currentGroupTab(), 3);
    taskInfo({});
    tresk::testsupport::closeAsPress(lobby()->getChildByName("GrowupHUD"));
    EXPECT_EQ(openGroup()->currentGroupTab(), 1);
}

TEST_F(GrowupGroupTest, RowsShowTheCurrentTaskAndExpandIntoTheEarlierOnes) {
    chains();
    enterLobby();
    taskInfo({{10323, 3, 5, true}, {20323, 3, 5, true}, {30323, 3, 5, true}, {40323, 3, 2}, {50323, 3, 1}});
    GrowupHUD* g = openGroup();
    click(in(g->page(4), "Tab_2"));
    ASSERT_EQ(g->currentGroupTab(), 2);
    engine::ui::ListView* l = list(g);
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(l->getItems().size(), 2u);
    engine::Node* fourth = l->getItem(0);
    EXPECT_EQ(textOf(in(fourth, "Title")), "about 40323");
    EXPECT_EQ(textOf(in(fourth, "Num")), "2/5");
    EXPECT_TRUE(shown(in(fourth, "Btn_Open")));
    EXPECT_FALSE(shown(in(fourth, "Btn_Close")));
    // A chain at its first task has neither.
    engine::Node* first = l->getItem(1);
    EXPECT_EQ(textOf(in(first, "Title")), "about 50323");
    EXPECT_FALSE(shown(in(first, "Btn_Open")));
    EXPECT_FALSE(shown(in(first, "Btn_Close")));
    EXPECT_TRUE(shown(in(first, "Btn_Go")));

    click(in(fourth, "Btn_Open"));
    ASSERT_EQ(l->getItems().size(), 3u);
    auto* sub = dynamic_cast<engine::ui::ListView*>(l->getItem(1));
    ASSERT_NE(sub, nullptr);
    ASSERT_EQ(sub->getItems().size(), 3u);
    EXPECT_EQ(textOf(in(sub->getItem(2), "Title")), "about 30323");
    EXPECT_TRUE(shown(in(sub->getItem(0), "Finish")));
    EXPECT_FALSE(shown(in(sub->getItem(0), "Num")));
    EXPECT_FALSE(sub->isScrollOnOwnPress());
    EXPECT_TRUE(shown(in(l->getItem(0), "Btn_Close")));
    // Collapsing takes the sub-list out of the list without deleting it.
    sub->retain();
    click(in(l->getItem(0), "Btn_Close"));
    EXPECT_EQ(l->getItems().size(), 2u);
    click(in(l->getItem(0), "Btn_Open"));
    EXPECT_EQ(l->getItem(1), sub);
    sub->release();
    EXPECT_FALSE(l->isScrollOnOwnPress());

    // A claimed row hides its counts.
    taskInfo({{10323, 3, 5, true}, {20323, 3, 5, true}, {30323, 3, 5, true}, {40323, 3, 5, true}});
    engine::Node* done = l->getItem(0);
    for (const char* n : {"Tag", "Num", "Num_Finish"}) EXPECT_FALSE(shown(in(done, n))) << n;
    EXPECT_TRUE(shown(in(done, "Finish")));
}

TEST_F(GrowupGroupTest, PressingTheSelectedTabRefreshesNothingAndANewWindowStartsCollapsed) {
    chains();
    enterLobby();
    taskInfo({{10323, 3, 5, true}, {20323, 3, 1}});
    GrowupHUD* g = openGroup();
    click(in(g->page(4), "Tab_2"));
    engine::ui::ListView* l = list(g);
    click(in(l->getItem(0), "Btn_Open"));
    ASSERT_EQ(l->getItems().size(), 3u);
    // The selected tab again: the list is left as it is, even a row changed by hand.
    nodes::setText(in(l->getItem(0), "Title"), "changed");
    click(in(g->page(4), "Tab_2"));
    EXPECT_EQ(textOf(in(l->getItem(0), "Title")), "changed");
    tresk::testsupport::closeAsPress(lobby()->getChildByName("GrowupHUD"));
    h->step();
    g = openGroup();
    click(in(g->page(4), "Tab_2"));
    EXPECT_EQ(list(g)->getItems().size(), 2u);
}

}  // namespace
}  // namespace lobbytest
