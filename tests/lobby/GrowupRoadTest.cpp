// The growth road's window and level road in the real lobby: the first tab by claimable
// rewards, the time texts, red points, reopening and closing, cached pages reused by a later
// window, a missing main layout, and the level road's pages, roads, preloading and claims.

#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/base/FileUtils.h"
#include "testkit/AppWays.h"
#include "ui/features/growup/GrowupHUD.h"
#include "ui/neighbours/RewardPopupSlots.h"
#include "tests/lobby/GrowupFixture.h"
#include "tests/support/OpenedWindows.h"
#include "tests/support/ActFaults.h"

namespace lobbytest {
namespace {

using config::task::DailyRandomTaskConfig;
using config::task::GroupTaskConfig;
using config::task::LvTaskConfig;
using config::task::MainlineTaskConfig;

class GrowupRoadTest : public GrowupTest {
protected:
    int growupCount() {
        int n = 0;
        for (engine::Node* c : lobby()->getChildren()) n += c->getName() == "GrowupHUD" ? 1 : 0;
        return n;
    }
};

TEST_F(GrowupRoadTest, TheGrowthButtonOpensTheTabOfTheFirstClaimableKind) {
    // Each case: which kinds hold a claimable task (growth, daily, level, group), the tab shown.
    struct Case {
        bool growth, daily, level, group;
        int tab;
    };
    const Case cases[] = {
        {false, false, false, true, 3}, {true, true, false, false, 0}, {false, false, false, false, 0},
        {false, true, true, true, 1},   {false, false, true, true, 2},
    };
    task<MainlineTaskConfig>(10320, 5);
    task<DailyRandomTaskConfig>(10322, 5);
    task<LvTaskConfig>(10321, 5);
    groupTask(10323, 1, 1);
    enterLobby();
    for (const Case& c : cases) {
        taskInfo({{10320, 0, c.growth ? 5 : 0}, {10322, 2, c.daily ? 5 : 0}, {10321, 1, c.level ? 5 : 0},
                  {10323, 3, c.group ? 5 : 0}});
        GrowupHUD* g = openGrowup();
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(shownTab(g), c.tab) << c.growth << c.daily << c.level << c.group;
        // The selected tab's button is the one drawn not bright.
        auto* button = dynamic_cast<engine::ui::Widget*>(at(g, "TabBar/Tab_" + std::to_string(c.tab + 1)));
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->isBright());
    }
    // Opening asked the server for the task state each time.
    EXPECT_EQ(waitSent<pto::assign::CGetTaskInfo>(std::size(cases)).size(), std::size(cases));
    // Reopening replaced the window: one growth road in the lobby.
    EXPECT_EQ(growupCount(), 1);

    // The level opener opens the level road whatever the counts, dropping the cached pages.
    GrowupLayoutCache* before = GrowupLayoutCache::getInstance();
    ASSERT_FALSE(before->levelPages().empty());
    tresk::testsupport::asPressOf(lobby(), [&] { lobby()->touchGrowupToLevel(nullptr, kEnded); });
    GrowupHUD* level = growup();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(shownTab(level), 2);
    EXPECT_EQ(level->getLocalZOrder(), 100);
    EXPECT_EQ(growupCount(), 1);
}


// A window that chose its tab follows the claimable rewards a later task state brings, as one
// opened then chooses; a tab the player pressed, or one the opener named, stays.
TEST_F(GrowupRoadTest, TheChosenTabFollowsTheRewardsUntilATabIsPressed) {
    task<MainlineTaskConfig>(10320, 5);
    task<DailyRandomTaskConfig>(10322, 5);
    enterLobby();
    taskInfo({{10320, 0, 0}, {10322, 2, 0}});
    GrowupHUD* g = openGrowup();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(shownTab(g), 0);
    taskInfo({{10320, 0, 0}, {10322, 2, 5}});
    EXPECT_EQ(shownTab(g), 1) << "the daily reward came";
    auto* daily = dynamic_cast<engine::ui::Widget*>(at(g, "TabBar/Tab_2"));
    auto* growth = dynamic_cast<engine::ui::Widget*>(at(g, "TabBar/Tab_1"));
    ASSERT_NE(daily, nullptr);
    ASSERT_NE(growth, nullptr);
    EXPECT_FALSE(daily->isBright());
    EXPECT_TRUE(growth->isBright());

    click(at(g, "TabBar/Tab_5"));
    ASSERT_EQ(shownTab(g), 4);
    taskInfo({{10320, 0, 5}, {10322, 2, 5}});
    EXPECT_EQ(shownTab(g), 4) << "the pressed tab stays";

    tresk::testsupport::asPressOf(lobby(), [&] { lobby()->touchGrowupToLevel(nullptr, kEnded); });
    GrowupHUD* level = growup();
    ASSERT_NE(level, nullptr);
    taskInfo({{10320, 0, 0}, {10322, 2, 5}});
    EXPECT_EQ(shownTab(level), 2) << "the opener's tab stays";
}
TEST_F(GrowupRoadTest, TimeTextsShowHoursAndMinutesUntilTheDailyRefresh) {
    enterLobby();
    GrowupHUD* g = openGrowup();
    ASSERT_NE(g, nullptr);
    const std::pair<double, const char*> cases[] = {
        {3599, "daily 0:59"}, {3600, "daily 1:0"}, {59, "daily 0:0"}, {59.9, "daily 0:0"},
        // A stamp near the top of the server's uint64 is past the range of long: held at its top.
        {1.8e19, "daily 2562047788015215:30"}, {std::numeric_limits<double>::infinity(), "daily 2562047788015215:30"},
        {std::numeric_limits<double>::quiet_NaN(), "daily 0:0"}};
    for (const auto& [seconds, shownText] : cases) {
        g->formatTimeString(seconds, GrowupHUD::kTextDailyTimer);
        EXPECT_EQ(g->timeText(), shownText) << seconds;
    }
    const long now = ScreenTestHarness::serverSeconds.load();
    taskInfo({}, static_cast<double>(now + 7260));
    EXPECT_NEAR(GrowupHUD::getCurrExpireTime(), 7260, 1);
    taskInfo({}, static_cast<double>(now - 100));
    EXPECT_EQ(GrowupHUD::getCurrExpireTime(), 0);
    taskInfo({}, 1.8e19);
    g->formatTimeString(GrowupHUD::getCurrExpireTime(), GrowupHUD::kTextDailyTimer);
    EXPECT_EQ(g->timeText(), "daily 2562047788015215:30");
    taskInfo({}, static_cast<double>(now - 100));
    // Without daily tasks the daily page's countdown is the "none" text, refreshed each second.
    tresk::testsupport::asPressOf(g, [&] { g->setTab(1); });
    engine::Node* none = at(g, "Page/PageLayout_2/Page_2/Page/Page_2/Tips");
    EXPECT_TRUE(shown(none));
    EXPECT_EQ(textOf(none), "none 0:0");
    EXPECT_FALSE(shown(at(g, "Page/PageLayout_2/Page_2/Page/Page_2/Tips_1")));
    taskInfo({}, static_cast<double>(now + 3600 * 5 + 60 * 7 + 30));
    h->frames(31);
    EXPECT_EQ(textOf(none), "none 5:7");
}

TEST_F(GrowupRoadTest, RedPointsCountClaimableTasksAndTheGuideTabHasNone) {
    task<MainlineTaskConfig>(10320, 5);
    task<MainlineTaskConfig>(20320, 5);
    for (int i = 1; i <= 3; ++i) task<DailyRandomTaskConfig>(i * 10000 + 322, 5);
    groupTask(10323, 2, 1);
    enterLobby();
    taskInfo({{10320, 0, 5}, {20320, 0, 9}, {10322, 2, 5}, {20322, 2, 1}, {30322, 2, 5}, {10323, 3, 5}});
    GrowupHUD* g = openGrowup();
    ASSERT_NE(g, nullptr);
    const std::pair<int, int> counts[] = {{1, 2}, {2, 2}, {3, 0}, {4, 1}, {5, 0}};
    for (const auto& [tab, count] : counts) {
        engine::Node* point = at(g, "TabBar/Tab_" + std::to_string(tab) + "/Point");
        EXPECT_EQ(shown(point), count > 0) << tab;
        EXPECT_EQ(textOf(in(point, "Num")), std::to_string(count)) << tab;
    }
    // The group page's own tabs count the chains of their big type.
    tresk::testsupport::asPressOf(g, [&] { g->setTab(3); });
    engine::Node* page = g->page(4);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(shown(in(page, "Tab_1/Point")));
    EXPECT_TRUE(shown(in(page, "Tab_2/Point")));
    EXPECT_EQ(textOf(in(page, "Tab_2/Point/Num")), "1");
}

TEST_F(GrowupRoadTest, ClosingHidesAtOnceAndRemovesTheWindowAMomentLater) {
    enterLobby();
    GrowupHUD* g = openGrowup();
    ASSERT_NE(g, nullptr);
    click(at(g, "_Title/Btn_Close"));
    EXPECT_FALSE(g->root()->isVisible());
    EXPECT_NE(growup(), nullptr);
    h->step(0.02f);
    EXPECT_EQ(growup(), nullptr);

    // The back key closes it the same way.
    g = openGrowup();
    ASSERT_NE(g, nullptr);
    h->key(engine::KeyCode::Back);
    h->step(0.02f);
    EXPECT_EQ(growup(), nullptr);
}

TEST_F(GrowupRoadTest, TheTutorialsExitRewardButtonClosesTheWindowOnlyWhileItExists) {
    enterLobby();
    CUserGuideMgr::Instance()->mainStep = 100;
    ASSERT_NE(openGrowup(), nullptr);
    EXPECT_TRUE(guide.exitReward.empty());
    CUserGuideMgr::Instance()->mainStep = 12;
    GrowupHUD* g = openGrowup();
    ASSERT_EQ(guide.exitReward.size(), 1u);
    tresk::testsupport::asPressOf("UserGuide", [&] { guide.exitReward[0](nullptr, kEnded); });
    EXPECT_FALSE(g->root()->isVisible());
    h->step(0.02f);
    EXPECT_EQ(growup(), nullptr);
    // The overlay outlives the window: its button then does nothing.
    tresk::testsupport::asPressOf("UserGuide", [&] { guide.exitReward[0](nullptr, kEnded); });
    h->step();
}

TEST_F(GrowupRoadTest, AReopenedWindowReusesTheCachedPagesAndOnlyItReceivesTheirTouches) {
    task<DailyRandomTaskConfig>(10322, 5);
    levelTasks(3);
    enterLobby();
    taskInfo({{10322, 2, 5}, {321, 1, 5}});
    GrowupHUD* first = openGrowup();
    ASSERT_NE(first, nullptr);
    tresk::testsupport::asPressOf(first, [&] { first->setTab(1); });
    engine::Node* daily = first->page(2);
    ASSERT_NE(daily, nullptr);
    tresk::testsupport::asPressOf(first, [&] { first->setTab(2); });
    engine::Node* level = first->page(3);
    ASSERT_NE(level, nullptr);
    click(at(first, "_Title/Btn_Close"));
    h->step(0.02f);
    ASSERT_EQ(growup(), nullptr);

    // The next window shows the very same page nodes.
    GrowupHUD* second = openGrowup();
    ASSERT_NE(second, nullptr);
    tresk::testsupport::asPressOf(second, [&] { second->setTab(1); });
    EXPECT_EQ(second->page(2), daily);
    click(in(daily, "Cell_1/Btn_Get"));
    EXPECT_EQ(waitSent<pto::assign::CGetTaskPrize>().size(), 1u);
    EXPECT_EQ(sent<pto::assign::CGetTaskPrize>()[0].taskid(), 10322u);
    tresk::testsupport::asPressOf(second, [&] { second->setTab(2); });
    EXPECT_EQ(second->page(3), level);
    ASSERT_NE(second->pageView(), nullptr);
    engine::Node* station = in(second->pageView()->getPages()[0], "Level_1/Level/Item/Btn_Hot");
    ASSERT_TRUE(shown(station));
    click(station);
    EXPECT_EQ(waitSent<pto::assign::CGetTaskPrize>(2).size(), 2u);
    EXPECT_EQ(sent<pto::assign::CGetTaskPrize>()[1].taskid(), 321u);
}

TEST_F(GrowupRoadTest, BindingsTheNewWindowDoesNotSetAreDropped) {
    task<DailyRandomTaskConfig>(10322, 5);
    groupTask(10323, 1, 1);
    enterLobby();
    tasks().setDailyTaskResetLimitNum(3);
    taskInfo({{10322, 2, 1}, {10323, 3, 0}});
    GrowupHUD* first = openGrowup();
    tresk::testsupport::asPressOf(first, [&] { first->setTab(1); });
    engine::Node* daily = first->page(2);
    ASSERT_NE(daily, nullptr);
    auto* replace = dynamic_cast<engine::ui::Widget*>(in(daily, "Cell_1/Btn_close"));
    ASSERT_NE(replace, nullptr);
    ASSERT_TRUE(replace->getTouchEventListener());
    tresk::testsupport::closeAsPress(lobby()->getChildByName("GrowupHUD"));
    h->step();
    // The daily task is gone: the next window leaves the cell unbound, and nothing of the old
    // window stays bound to it.
    taskInfo({{10323, 3, 0}});
    GrowupHUD* second = openGrowup();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->page(2), nullptr);
    tresk::testsupport::asPressOf(second, [&] { second->setTab(1); });
    EXPECT_EQ(second->page(2), daily);
    EXPECT_FALSE(shown(in(daily, "Cell_1")));
    EXPECT_FALSE(replace->getTouchEventListener());
    // The group page's tabs are bound to the new window when it attaches them.
    tresk::testsupport::asPressOf(second, [&] { second->setTab(3); });
    auto* tab = dynamic_cast<engine::ui::Widget*>(in(second->page(4), "Tab_2"));
    ASSERT_NE(tab, nullptr);
    click(tab);
    EXPECT_EQ(second->currentGroupTab(), 2);
}

TEST_F(GrowupRoadTest, AMainLayoutThatDoesNotLoadLeavesNoWindowBehind) {
    // A broken copy of the main layout ahead of the sample root.
    const std::filesystem::path dir = h->scratchDir() / "broken";
    std::filesystem::create_directories(dir / "Gui");
    std::ofstream(dir / "Gui" / "Growup_Main.csb") << "{ not a layout";
    auto& files = engine::FileUtils::getInstance();
    std::vector<std::string> paths = files.getSearchPaths();
    std::vector<std::string> broken = paths;
    broken.insert(broken.begin(), dir.string() + "/");
    files.setSearchPaths(broken);
    enterLobby();
    tresk::testsupport::asPressOf(lobby(), [&] { lobby()->touchGrowup(nullptr, kEnded); });
    EXPECT_EQ(growup(), nullptr);
    // Made directly and added first, it takes itself off.
    GrowupHUD* hud = tresk::testsupport::openedInPressOf<GrowupHUD>(lobby(), lobby(), "GrowupHUD", 0,
                                                                     [] { return GrowupHUD::create(); });
    ASSERT_NE(hud, nullptr);
    tresk::testsupport::asPressOf(lobby(), [hud] { hud->show(-1); });
    EXPECT_EQ(growup(), nullptr);
    files.setSearchPaths(paths);
    bool logged = false;
    for (const auto& l : h->logs.lines) logged = logged || l.find("GrowupHUD: Gui/Growup_Main.csb does not load") != std::string::npos;
    EXPECT_TRUE(logged);
}

// --- the level road

class GrowupLevelTest : public GrowupTest {
protected:
    GrowupHUD* openLevel() {
        tresk::testsupport::asPressOf(lobby(), [&] { lobby()->touchGrowupToLevel(nullptr, kEnded); });
        return growup();
    }
    static engine::Node* map(GrowupHUD* g, size_t p) {
        return g->pageView() != nullptr && p < g->pageView()->getPageCount() ? g->pageView()->getPages()[p] : nullptr;
    }
    static std::string visibleOf(engine::Node* m, const std::vector<std::string>& names) {
        std::string out;
        for (const auto& n : names) out += shown(in(m, n)) ? '1' : '0';
        return out;
    }
};

TEST_F(GrowupLevelTest, TwelveTasksMakeThreePagesAndTheLastShowsTwoStations) {
    levelTasks(12);
    enterLobby();
    std::vector<Progress> progress;
    for (int i = 0; i < 12; ++i) progress.push_back({i * 10000 + 321, 1, i < 6 ? 5 : 0, i < 5});
    taskInfo(progress);
    GrowupHUD* g = openLevel();
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g->pageView(), nullptr);
    ASSERT_EQ(g->pageView()->getPageCount(), 3u);
    engine::Node* last = map(g, 2);
    EXPECT_EQ(visibleOf(last, {"Level_1", "Level_2", "Level_3", "Level_4", "Level_5"}), "11000");
    EXPECT_EQ(visibleOf(last, {"Road_1", "Road_2", "Road_3", "Road_4", "Road_5", "Road_6"}), "100001");
    // Page 1: task 5 reached (claimable), the rest in progress.
    engine::Node* second = map(g, 1);
    EXPECT_EQ(visibleOf(second, {"Road_6_Finish", "Road_1_Finish", "Road_2_Finish", "Road_5_Finish"}), "1000");
    EXPECT_EQ(textOf(in(second, "Level_1/Level/Tag")), "name 50321");
    EXPECT_TRUE(shown(in(second, "Level_1/Level/Item/Btn_Hot")));
    // The first unclaimed task is the sixth: the view opens on page 1.
    EXPECT_EQ(g->pageView()->getCurrentPageIndex(), 1);
    // Three page dots; after a turn only the current one is not bright.
    auto* dots = dynamic_cast<engine::ui::ListView*>(in(g->page(3), "List"));
    ASSERT_NE(dots, nullptr);
    ASSERT_EQ(dots->getItems().size(), 3u);
    g->pageView()->setCurrentPageIndex(2);
    g->pageViewEvent(g->pageView(), engine::ui::PageView::EventType::Turning);
    std::string bright;
    for (auto* d : dots->getItems()) bright += dynamic_cast<engine::ui::Widget*>(in(d, "CheckBox_1"))->isBright() ? '1' : '0';
    EXPECT_EQ(bright, "110");
}

TEST_F(GrowupLevelTest, TenTasksMarkRoadFiveAndSixByTheSixthTask) {
    levelTasks(10);
    enterLobby();
    std::vector<Progress> progress;
    for (int i = 0; i < 10; ++i) progress.push_back({i * 10000 + 321, 1, i == 5 ? 5 : 0});
    taskInfo(progress);
    GrowupHUD* g = openLevel();
    ASSERT_EQ(g->pageView()->getPageCount(), 2u);
    EXPECT_EQ(visibleOf(map(g, 0), {"Road_5", "Road_5_Finish"}), "11");
    EXPECT_EQ(visibleOf(map(g, 1), {"Road_6", "Road_6_Finish", "Road_5", "Road_5_Finish"}), "1100");
    // In progress: the mark follows the task.
    taskInfo({{50321, 1, 1}});
    EXPECT_EQ(visibleOf(map(g, 0), {"Road_5", "Road_5_Finish"}), "10");
    EXPECT_EQ(visibleOf(map(g, 1), {"Road_6", "Road_6_Finish"}), "10");
}

TEST_F(GrowupLevelTest, AllClaimedOpensTheLastPage) {
    levelTasks(7);
    enterLobby();
    std::vector<Progress> progress;
    for (int i = 0; i < 7; ++i) progress.push_back({i * 10000 + 321, 1, 5, true});
    taskInfo(progress);
    GrowupHUD* g = openLevel();
    EXPECT_EQ(g->pageView()->getCurrentPageIndex(), 1);
}

TEST_F(GrowupLevelTest, PagesArePreloadedOnePerHalfSecondThenTheTimerStops) {
    levelTasks(12);
    enterLobby();
    taskInfo({});
    GrowupHUD* g = openGrowup();  // the growth tab: the level page is not shown
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(shownTab(g), 0);
    GrowupLayoutCache* cache = GrowupLayoutCache::getInstance();
    EXPECT_TRUE(cache->levelPages().empty());
    for (size_t pages : {1u, 2u, 3u}) {
        h->step(0.5f);
        EXPECT_EQ(cache->levelPages().size(), pages);
        // The tick that makes the last page ends the preloading; the next one stops the timer.
        EXPECT_EQ(g->preloadPending(), pages < 3) << pages;
    }
    h->step(0.5f);
    EXPECT_EQ(cache->levelPages().size(), 3u);
    // The level tab then uses the preloaded pages.
    engine::ui::Widget* firstPage = cache->levelPages()[0];
    tresk::testsupport::asPressOf(g, [&] { g->setTab(2); });
    EXPECT_EQ(map(g, 0), firstPage);
}

TEST_F(GrowupLevelTest, AClaimWhileTheRewardPopupIsOpenSendsNothing) {
    levelTasks(2);
    enterLobby();
    taskInfo({{321, 1, 5}});
    GrowupHUD* g = openLevel();
    engine::Node* hot = in(map(g, 0), "Level_1/Level/Item/Btn_Hot");
    ASSERT_TRUE(shown(hot));
    EXPECT_EQ(hot->getTag(), 321);
    engine::Node* popup = tresk::testsupport::standInWindowOnScene(lobby(), "GetItemsCommon", "GetItemsCommon");
    ASSERT_NE(popup, nullptr);
    auto& isPopup = ui::neighbours::RewardPopupSlots::get().isItemsPopup;
    const auto realIsPopup = isPopup;
    isPopup = [popup](engine::Node* n) { return n == popup; };
    click(hot);
    h->frames(3);
    EXPECT_TRUE(sent<pto::assign::CGetTaskPrize>().empty());
    tresk::testsupport::closeAsPress(lobby()->getChildByName("GetItemsCommon"));
    isPopup = realIsPopup;
    click(hot);
    ASSERT_EQ(waitSent<pto::assign::CGetTaskPrize>().size(), 1u);
    // The server's answer turns the station to claimed.
    pto::assign::SUpdateTaskProgress update;
    auto* t = update.add_infos();
    t->set_taskid(321);
    t->set_taskenum(pto::assign::TaskEnum_1);
    t->set_progress(5);
    t->set_finish(true);
    serverSends(update);
    EXPECT_FALSE(shown(in(map(g, 0), "Level_1/Level/back_off")));
    EXPECT_EQ(tasks().getRewardTaskCountByType(0), 0);
}

TEST_F(GrowupLevelTest, ARefusedClaimShowsTheNotSentTip) {
    levelTasks(1);
    enterLobby();
    taskInfo({{321, 1, 5}});
    GrowupHUD* g = openLevel();
    h->disconnect();
    click(in(map(g, 0), "Level_1/Level/Item/Btn_Hot"));
    EXPECT_EQ(lastTip(), "T3004");
}

}  // namespace
}  // namespace lobbytest
