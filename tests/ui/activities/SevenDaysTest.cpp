// The seven-day sign-in and the seven-day quest window on the data the server sends.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "config/item/ItemRecords.h"
#include "data/activity/SevenDaysActivityMgr.h"
#include "data/activity/SevenDaysInfoManager.h"
#include "data/clock/CTimeMgr.h"
#include "events/LogicEventSystem.h"
#include "tests/support/InsideAFrame.h"
#include "tests/ui/activities/ActivityFixture.h"
#include "ui/features/activities/SevenDaysActivityView.h"
#include "ui/features/activities/SevenDaysHUD.h"

namespace sevendaystest {

using activitytest::ActivityWindowsTest;

// Fixture for two windows, each backed by its own singleton store: the sign-in by
// SevenDaysInfoManager, the quests by SevenDaysActivityMgr. signIn() and week() build a server
// message and deliver it with serverSends, so the stores fill as in play. Sent before a window
// opens, a message sets what it first shows; sent while one is open, it tests the redraw.
class SevenDaysTest : public ActivityWindowsTest {
protected:
    void SetUp() override {
        ActivityWindowsTest::SetUp();
        SevenDaysInfoManager::s_pSevenDaysInfoManager.init();
        SevenDaysActivityMgr::Instance()->init();
        // Only these two reward items are known to the item table. signIn() also sends item 999,
        // which is left out here on purpose.
        for (int id : {1001, 1002}) {
            auto* r = new config::item::BaseItemConfig;
            r->Id = id;
            zeph::xconf::TableConfigs::registerConf(config::item::BaseItemConfig::runtime_typeid(), r);
        }
    }
    void TearDown() override {
        // The stores outlive the test, so both let go of their handlers and data here, before the
        // base fixture is taken down.
        SevenDaysInfoManager::s_pSevenDaysInfoManager.unregisterHandlers();
        SevenDaysInfoManager::s_pSevenDaysInfoManager.clear();
        SevenDaysActivityMgr::Instance()->unregisterHandlers();
        SevenDaysActivityMgr::Instance()->clear();
        ActivityWindowsTest::TearDown();
    }
    // signedDays counts the days already signed, and `today` says whether one more can be signed
    // now. So (1, true) makes day 2 the one to claim, and (3, false) means day 3 was signed today.
    // `days` is how many days the message lists, which may be fewer than the window's 7 cells.
    void signIn(int signedDays, bool today, int days = 7) {
        pto::activity::SSevenDayActivityInfo m;
        m.set_signtimes(static_cast<uint32_t>(signedDays));
        m.set_todaycansign(today);
        for (int d = 0; d < days; ++d) {
            auto* day = m.add_dayreward();
            auto* normal = day->add_iteminfos();
            normal->set_itemid(1001);
            normal->set_itemnums(2);
            normal->set_isspecial(false);
            auto* special = day->add_iteminfos();
            special->set_itemid(1002);
            special->set_itemnums(1);
            // d counts from 0, so the special reward is on day 2 alone; the other days send the
            // same item without the mark.
            special->set_isspecial(d == 1);
            auto* unknown = day->add_iteminfos();
            // Not in the item table, so the window must hide its slot.
            unknown->set_itemid(999);
            unknown->set_itemnums(1);
            unknown->set_isspecial(false);
        }
        serverSends(m);
    }
    // The window stands on the scene under the name "SevenDays", and the tests look it up by that
    // and not by its class name.
    SevenDaysHUD* openSignIn() { return open<SevenDaysHUD>(SevenDaysHUD::kClassName, 0, "SevenDays", 500); }
    // k is the day, counted from 1.
    static std::string cellPath(int k) { return "Root/Wnd/Main/ScrollView/Layout/Cell_" + std::to_string(k); }

    // Progress p of target v, with the reward taken `taken` of `times` times. Progress at or past
    // the target is claimable while takes are left: (4, 5, 3, 1, 2) is, (3, 3, 3, 1) is finished.
    // The title "T" plus the uid lets a test read the row order, and `jump` is the target of the
    // go button.
    static pto::activity::TaskInfo task(uint32_t uid, uint32_t p, uint32_t v, uint32_t taken = 0, uint32_t times = 1,
                                        const std::string& jump = "") {
        pto::activity::TaskInfo t;
        auto* c = t.mutable_task();
        c->set_uid(uid);
        c->set_subtitle("T" + std::to_string(uid));
        c->set_subactivityvalue(v);
        c->set_avliabletimes(times);
        c->set_subcontent(jump);
        t.set_progress(p);
        t.set_rewardtimes(taken);
        return t;
    }
    // The offsets are milliseconds from now, negative for the past: a start of -86400000 is one
    // day ago. The tasks all go to day 1, and each stage gets one reward item.
    void week(int64_t startOffsetMs, int64_t endOffsetMs, std::vector<pto::activity::TaskInfo> day1,
              std::vector<uint32_t> stages = {}) {
        // Taken from the game's own clock, the one the offsets have to be relative to for the
        // expected countdowns to hold.
        const int64_t now = CTimeMgr::Instance()->GetCurTime();
        pto::activity::SWeeklyActivity m;
        m.set_type(static_cast<pto::activity::WeeklyActivityType>(1));
        m.set_starttime(static_cast<uint64_t>(now + startOffsetMs));
        m.set_endtime(static_cast<uint64_t>(now + endOffsetMs));
        auto* d = m.add_taskinfo();
        d->set_dayindex(1);
        for (const auto& t : day1) *d->add_task() = t;
        for (uint32_t s : stages) {
            auto* r = m.add_totalreward();
            r->set_stage(s);
            auto* item = r->add_iteminfos();
            item->set_itemid(1001);
            item->set_itemnum(1);
        }
        serverSends(m);
    }
    SevenDaysActivityView* openQuests() {
        return open<SevenDaysActivityView>(SevenDaysActivityView::kClassName, 0, "SevenDaysActivityView");
    }
    // The titles from the top row down.
    static std::vector<std::string> rowTitles(SevenDaysActivityView* v) {
        std::vector<std::string> out;
        for (auto* row : v->taskList()->getItems()) out.push_back(textAt(row, "Title"));
        return out;
    }
};

// A cell can carry two marks at once, as the day signed today does with "PT", so the marks are
// joined per cell and compared as one string.
TEST_F(SevenDaysTest, SignInDayStates) {
    struct Case {
        int signedDays;
        bool today;
        std::string marks;  // per cell: H claim button, P signed, T today, N coming
        // The next day while today can still be signed (0 signed gives 1), otherwise the last
        // signed one (3 gives 3). With all 7 signed it stays at 7.
        int focus;
    } cases[] = {
        {0, true, "HT N N N N N N", 1},
        {3, false, "P P PT N N N N", 3},
        {7, false, "P P P P P P PT", 7},
    };
    for (const Case& c : cases) {
        signIn(c.signedDays, c.today);
        SevenDaysHUD* hud = openSignIn();
        ASSERT_NE(hud, nullptr);
        std::string marks;
        for (int k = 1; k <= 7; ++k) {
            if (k > 1) marks += " ";
            const engine::Node* cell = at(hud->root(), cellPath(k));
            // The order of these four checks is the order of letters in the expected strings;
            // swapping them would turn "HT" into "TH".
            if (shownAt(cell, "Btn_Hot")) marks += "H";
            if (shownAt(cell, "Pass")) marks += "P";
            if (shownAt(cell, "Today")) marks += "T";
            if (shownAt(cell, "Normal")) marks += "N";
        }
        EXPECT_EQ(marks, c.marks) << c.signedDays;
        EXPECT_EQ(hud->focusDay(), c.focus) << c.signedDays;
        tresk::testsupport::closeAsPress(hud);
    }
}

TEST_F(SevenDaysTest, SignInRewardsAndClaim) {
    // One day signed and today open, so day 2 is both the day to claim and the one with the
    // special reward. Five days are sent, so cells 6 and 7 have nothing to show.
    signIn(1, true, 5);
    SevenDaysHUD* hud = openSignIn();
    ASSERT_NE(hud, nullptr);
    EXPECT_FALSE(shownAt(hud->root(), cellPath(6)));
    EXPECT_FALSE(shownAt(hud->root(), cellPath(7)));
    const engine::Node* second = at(hud->root(), cellPath(2));
    // The item's normal scale is read from the window, so the checks hold whatever it is: 1.2
    // times as large for the special item, unchanged for the others.
    const float base = hud->itemBaseScale();
    EXPECT_FLOAT_EQ(at(second, "Item_2")->getScale(), base * 1.2f);
    EXPECT_TRUE(shownAt(second, "Item_2/Crown"));
    EXPECT_FLOAT_EQ(at(second, "Item_1")->getScale(), base);
    EXPECT_FALSE(shownAt(second, "Item_1/Crown"));
    EXPECT_FALSE(shownAt(second, "Item_3"));  // not in the item table
    // The focus day scrolls into view.
    auto* scroll = dynamic_cast<engine::ui::ScrollView*>(at(hud->root(), "Root/Wnd/Main/ScrollView"));
    // The height of one cell with its gap. Positive, because y grows upwards and day 1 stands
    // above day 2.
    const float step = at(hud->root(), cellPath(1))->getPosition().y - at(hud->root(), cellPath(2))->getPosition().y;
    // Content height minus inner height is the position that shows the top of the list. Moving the
    // inner container up by one step puts day 2 there: with heights 400 and 700 and a step of 100,
    // -300 becomes -200.
    EXPECT_FLOAT_EQ(scroll->getInnerContainerPosition().y,
                    scroll->getContentSize().height - scroll->getInnerContainerSize().height + step);

    pressAt(hud->root(), cellPath(2) + "/Btn_Hot");
    EXPECT_EQ(sent<pto::activity::CReceiveSevenDayReward>().size(), 1u);
    // The same press without a connection must give the network tip.
    h->disconnect();
    pressAt(hud->root(), cellPath(2) + "/Btn_Hot");
    EXPECT_EQ(tipText(), "3004:#1,#2,#3");

    // The lobby's refresh, then the item-gain popup's close: gone 0.01 s later.
    ui::neighbours::Neighbour<ui::neighbours::LobbyFeatureCalls>::get().refreshPanel(SevenDaysHUD::kClassName, hud);
    Int3Args closed;
    events()->RewardPopupClosed.FireEvent(closed, true);
    // The close is delayed, so directly after the event the window is still on the scene; the step
    // of 0.02 s is long enough to take it off.
    EXPECT_EQ(scene->getChildByName("SevenDays"), hud);
    h->step(0.02f);
    EXPECT_EQ(scene->getChildByName("SevenDays"), nullptr);
}

// The open window draws every day anew when the store's state changes under it: a sync that
// says today can be signed (a reconnect after midnight), one with fewer days, and the claim's
// answer; none of them opens a second window.
TEST_F(SevenDaysTest, TheOpenWindowRedrawsWholeOnEveryChangeOfTheSignIn) {
    signIn(3, false);
    SevenDaysHUD* hud = openSignIn();
    ASSERT_NE(hud, nullptr);
    // One letter per cell, read anew at each call: "-" for a hidden cell, then the claim button
    // before the signed mark, "N" when neither shows.
    auto marks = [&] {
        std::string out;
        for (int k = 1; k <= 7; ++k) {
            const engine::Node* cell = at(hud->root(), cellPath(k));
            out += !shownAt(hud->root(), cellPath(k)) ? "-" : shownAt(cell, "Btn_Hot") ? "H" : shownAt(cell, "Pass") ? "P" : "N";
        }
        return out;
    };
    EXPECT_EQ(marks(), "PPPNNNN");
    signIn(3, true);
    EXPECT_EQ(marks(), "PPPHNNN");
    // Four signed and today open make day 5 the one to claim, and with 5 days sent the last two
    // cells must disappear from the open window.
    signIn(4, true, 5);
    EXPECT_EQ(marks(), "PPPPH--");
    pto::activity::SResultCode signedCode;
    // The answer to a claim is a bare code without a day or a count, so the store itself has to
    // move on from 4 signed to 5 before the window can show "P" on day 5.
    signedCode.set_code(static_cast<pto::activity::ResultCode>(SevenDaysInfoManager::kSigned));
    serverSends(signedCode);
    EXPECT_EQ(marks(), "PPPPP--");
    // Counted over all children, since a lookup by name returns one node and would not reveal a
    // second window.
    int windows = 0;
    for (engine::Node* child : scene->getChildren()) windows += child->getName() == "SevenDays" ? 1 : 0;
    EXPECT_EQ(windows, 1);
}

TEST_F(SevenDaysTest, ADragFromTheClaimButtonScrolls) {
    signIn(0, true);
    SevenDaysHUD* hud = openSignIn();
    ASSERT_NE(hud, nullptr);
    auto* scroll = dynamic_cast<engine::ui::ScrollView*>(at(hud->root(), "Root/Wnd/Main/ScrollView"));
    // Scrolled to the top first, so that the list has room to move when it is dragged upwards.
    scroll->setInnerContainerPosition(engine::Vec2(0, scroll->getContentSize().height - scroll->getInnerContainerSize().height));
    h->step();
    engine::Node* hot = at(hud->root(), cellPath(1) + "/Btn_Hot");
    const engine::Size size = hot->getContentSize();
    // The middle of the button in world coordinates, which is what the event dispatcher takes.
    const engine::Vec2 from = hot->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    const float before = scroll->getInnerContainerPosition().y;
    auto& d = engine::Director::getInstance().getEventDispatcher();
    // The touches go through the dispatcher, so the button and the scroll view around it compete
    // for them as with a real finger.
    d.touchBegan(0, from);
    // Moved in two parts, 20 and then 60 from the start, before the finger lifts.
    d.touchMoved(0, from + engine::Vec2(0, 20));
    d.touchMoved(0, from + engine::Vec2(0, 60));
    d.touchEnded(0, from + engine::Vec2(0, 60));
    EXPECT_GT(scroll->getInnerContainerPosition().y, before);
    // The drag began on the claim button, yet it must count as a scroll and not as a press, so no
    // claim goes out.
    EXPECT_TRUE(h->sentFrames(data::LogicLink::idOf<pto::activity::CReceiveSevenDayReward>()).empty());
}

// The number of open days is the full days since the start plus one: 1 day in gives 2, 6 days in
// give 7. Half a second after the start still counts as none, and from one full second on day 1 is
// open.
TEST_F(SevenDaysTest, QuestTabsLockUntilTheirDay) {
    struct Case {
        const char* what;
        int64_t startOffsetMs;
        int openDays;
    } cases[] = {
        {"before the start", 5000, 0}, {"half a second in", -500, 0}, {"one second in", -1000, 1},
        {"one day in", -86400000, 2}, {"six days in", -6 * 86400000LL, 7},
    };
    for (const Case& c : cases) {
        week(c.startOffsetMs, 7 * 86400000LL, {task(1, 0, 1)});
        SevenDaysActivityView* v = openQuests();
        ASSERT_NE(v, nullptr);
        h->step(1.0f);
        for (int k = 1; k <= 7; ++k) {
            engine::Node* tab = at(v->root(), "Root/Main/Tab_" + std::to_string(k));
            EXPECT_EQ(shownAt(tab, "Lock"), k > c.openDays) << c.what << " day " << k;
            // The tag tells the tap handler which day a tab stands for: its own day when open, 0
            // when locked.
            EXPECT_EQ(tab->getTag(), k > c.openDays ? 0 : k) << c.what;
        }
        // Day 7 is open in the last case alone. In the others the tap must leave day 1 selected
        // and show the tip, even before the start when day 1 is locked too.
        tresk::testsupport::asPressOf(v, [&] { v->onClickTabBtn(at(v->root(), "Root/Main/Tab_7")); });
        EXPECT_EQ(v->selectedDay(), c.openDays == 7 ? 7 : 1) << c.what;
        if (c.openDays < 7) {
            EXPECT_EQ(tipText(), "191101:#1,#2,#3") << c.what;
        }
        tresk::testsupport::closeAsPress(v);
    }
}

TEST_F(SevenDaysTest, QuestRowsOrderStagesAndTimes) {
    // The week ends in 1 day, 2 hours, 5 minutes and half a second. Task 4 was taken once of
    // twice, so it still belongs to the claimable rows, and task 6 has a target of 0. The stages
    // are sent out of order.
    week(-1000, 86400000 + 2 * 3600000 + 5 * 60000 + 500,
         {task(1, 0, 3), task(2, 3, 3), task(3, 3, 3, 1), task(4, 5, 3, 1, 2), task(5, 9, 3, 0, 1, "hero"),
          task(6, 0, 0, 1), task(7, 3, 3, 1)},
         {10, 3, 6});
    SevenDaysActivityView* v = openQuests();
    ASSERT_NE(v, nullptr);
    // Claimable first (the last on top), then open in order, then finished.
    EXPECT_EQ(rowTitles(v), (std::vector<std::string>{"T5", "T4", "T2", "T1", "T3", "T6", "T7"}));
    // Row 0 is T5, with progress 9 of 3: the text caps the progress at the target.
    engine::Node* above = v->taskList()->getItem(0);
    EXPECT_EQ(textAt(above, "Num_Finish"), "15033:3,3,3");  // P above V shows V
    EXPECT_TRUE(shownAt(above, "Btn_Get"));
    EXPECT_TRUE(shownAt(v->taskList()->getItem(1), "Btn_Get"));  // taken once of twice
    engine::Node* zero = v->taskList()->getItem(5);
    EXPECT_TRUE(shownAt(zero, "Finish"));  // a target of 0 is reached
    // T6 has a target of 0, where a plain progress / target would divide by zero; the bar has to
    // be full.
    EXPECT_FLOAT_EQ(dynamic_cast<engine::ui::LoadingBar*>(at(zero, "Jindu"))->getPercent(), 100.f);
    // Row 3 is T1, at 0 of 3.
    EXPECT_FLOAT_EQ(dynamic_cast<engine::ui::LoadingBar*>(at(v->taskList()->getItem(3), "Jindu"))->getPercent(), 0.f);

    // Sent as 10, 3, 6 and shown in ascending order.
    const std::vector<std::string> stageTexts = {"3", "6", "10"};
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(textAt(v->root(), "Root/Reward/Jd_" + std::to_string(k) + "/Tips"), stageTexts[k - 1]);

    h->step(1.0f);
    // Days and hours are the values to watch here. The closing 3 is not the minutes, of which
    // there are 5.
    EXPECT_EQ(textAt(v->root(), "Root/Main/Time/Time"), "190013:1,2,3");
    // The handler gets just the button, and the request must still name task 5, the one of that
    // row.
    tresk::testsupport::asPressOf(v, [&] { v->onClickTaskGetButton(at(above, "Btn_Get")); });
    auto takes = sent<pto::activity::CDrawWeeklyActivityTaskReward>();
    ASSERT_EQ(takes.size(), 1u);
    EXPECT_EQ(takes[0].task(), 5u);
    EXPECT_TRUE(shownAt(v->root(), "Root/Reward/Check_1"));  // 3 finished reach stage 3
    // The tag holds the stage's value, 3, and not its place in the row, 1; the request below sends
    // the same value.
    EXPECT_EQ(at(v->root(), "Root/Reward/Check_1")->getTag(), 3);
    tresk::testsupport::asPressOf(v, [&] { v->onClickStageRewardGetButton(at(v->root(), "Root/Reward/Check_1")); });
    auto stages = sent<pto::activity::CDrawTotalFinishedTaskReward>();
    ASSERT_EQ(stages.size(), 1u);
    EXPECT_EQ(stages[0].task(), 3u);
}

// Start and end times past the signed range are far off: every day stays locked before such a
// start, and such an end counts down in days.
TEST_F(SevenDaysTest, TimesPastTheSignedRangeAreFarOff) {
    const uint64_t now = static_cast<uint64_t>(CTimeMgr::Instance()->GetCurTime());
    // Takes absolute unsigned times, because week() adds signed offsets to the clock and cannot
    // express a time past the signed range.
    auto weekOf = [this](uint64_t start, uint64_t end) {
        pto::activity::SWeeklyActivity m;
        m.set_type(static_cast<pto::activity::WeeklyActivityType>(1));
        m.set_starttime(start);
        m.set_endtime(end);
        m.add_taskinfo()->set_dayindex(1);
        serverSends(m);
    };
    // 2^63 is the first value a signed 64-bit time cannot hold, and UINT64_MAX would turn into -1.
    // Read as signed, both would lie in the distant past and open the tabs.
    for (uint64_t far : {uint64_t{1} << 63, UINT64_MAX}) {
        weekOf(far, far);
        SevenDaysActivityView* v = openQuests();
        ASSERT_NE(v, nullptr);
        h->step(1.0f);
        for (int k = 1; k <= 7; ++k)
            EXPECT_TRUE(shownAt(at(v->root(), "Root/Main/Tab_" + std::to_string(k)), "Lock")) << far << " " << k;
        tresk::testsupport::closeAsPress(v);

        // A start one second ago makes the week run, so this half tests the end time alone.
        weekOf(now - 1000, far);
        v = openQuests();
        ASSERT_NE(v, nullptr);
        h->step(1.0f);
        // 190013 is the text with days. Only the start of the string is compared, as the number of
        // days depends on the clock.
        EXPECT_EQ(textAt(v->root(), "Root/Main/Time/Time").rfind("190013:", 0), 0u) << far;
        tresk::testsupport::closeAsPress(v);
    }
}

// The time left is the store's week at each draw: a week that comes while the window is up is
// counted down at once, as a window opened then draws it, and one that is over shows no time
// left, not the last one counted.
TEST_F(SevenDaysTest, TheTimeLeftIsDrawnFromTheWeekTheStoreHoldsNow) {
    // Opened before any week was sent, so the window has to cope with an empty store first.
    SevenDaysActivityView* v = openQuests();
    ASSERT_NE(v, nullptr);
    h->step(1.0f);
    week(-1000, 86400000 + 2 * 3600000 + 5 * 60000 + 500, {});
    // Checked without a step in between: the message itself must redraw the time, not the timer's
    // next run.
    EXPECT_EQ(textAt(v->root(), "Root/Main/Time/Time"), "190013:1,2,3");
    // This week ended a second ago. The old countdown has to go at once, and the timer that runs
    // in the step below must not bring it back.
    week(-3000, -1000, {});
    EXPECT_EQ(textAt(v->root(), "Root/Main/Time/Time"), "");
    h->step(1.0f);
    EXPECT_EQ(textAt(v->root(), "Root/Main/Time/Time"), "");
    tresk::testsupport::closeAsPress(v);
}

TEST_F(SevenDaysTest, QuestTimeTextsAndJumps) {
    struct Time {
        int64_t leftMs;
        // Both times are under a day and use other texts than the one with days: 59 min 59.5 s
        // gives minutes and seconds, 45.5 s gives 45 seconds. The part below a full second is
        // dropped.
        std::string text;
    } times[] = {{59 * 60000 + 59000 + 500, "190015:59,59,3"}, {45500, "190016:45,2,3"}};
    for (const Time& t : times) {
        week(-1000, t.leftMs, {});
        SevenDaysActivityView* v = openQuests();
        ASSERT_NE(v, nullptr);
        // Runs the window's timer once; the expected text still shows the full 45 or 59 seconds.
        h->step(1.0f);
        EXPECT_EQ(textAt(v->root(), "Root/Main/Time/Time"), t.text);
        tresk::testsupport::closeAsPress(v);
    }
    struct Jump {
        // `target` is the jump text sent with the task, `call` the single entry it must leave in
        // the fixture's call log.
        std::string target, call;
    } jumpsTable[] = {{"hero", "touchTrain 0"}, {"15000", "jump 15000 "}, {"R1", "touchBattleType 0"}};
    for (const Jump& j : jumpsTable) {
        // Progress 0 of 3 keeps the task open, so its row offers the go button.
        week(-1000, 86400000, {task(1, 0, 3, 0, 1, j.target)});
        SevenDaysActivityView* v = openQuests();
        ASSERT_NE(v, nullptr);
        // Emptied after the window has opened, so that what the log holds later comes from the
        // jump alone.
        calls.log.clear();
        auto* go = dynamic_cast<engine::ui::Widget*>(at(v->taskList()->getItem(0), "Btn_Go"));
        ASSERT_NE(go, nullptr);
        EXPECT_EQ(go->getStringTag(), j.target);
        tresk::testsupport::asPressOf(v, [&] { v->onClickTaskGotoUIButton(go); });
        // One frame passes before the log is read, so a jump that is put off to the next frame
        // counts as well.
        h->step();
        EXPECT_EQ(calls.log, std::vector<std::string>{j.call}) << j.target;
        EXPECT_EQ(v->getParent(), scene);  // the window stays
        tresk::testsupport::closeAsPress(v);
    }
}

// The platform's logout notice is read in a frame's step and clears the stores while the quest
// window stays up to the scene switch: the scene is cut, so the window draws nothing more, a tap
// queued for that frame on a row or a stage it showed asks nothing of the server, and its timer
// changes nothing.
TEST_F(SevenDaysTest, TheQuestWindowAfterALogoutInsideAFrameAsksNothingOfTheLastAccountsWeek) {
    // T2 was taken once of twice: its row can still be claimed, and stage 1 is reached. Both
    // presses further down would therefore send a request if the week still counted.
    week(-1000, 86400000, {task(1, 0, 3), task(2, 3, 3, 1, 2)}, {1});
    SevenDaysActivityView* v = openQuests();
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(rowTitles(v), (std::vector<std::string>{"T2", "T1"}));
    ASSERT_TRUE(shownAt(v->root(), "Root/Reward/Check_1"));
    // Keeps the row alive in case the logout rebuilds the list, so its button can still be tapped
    // afterwards.
    engine::RefPtr<engine::Node> row(v->taskList()->getItem(0));
    // The logout runs while h->step() is under way and not between two frames, which is when the
    // notice arrives in play.
    ASSERT_EQ(tresk::testsupport::runInsideAFrame([] { SceneManager::logoutCallBack(false); }, [this] { h->step(); }), 1);
    ASSERT_EQ(scene->getChildByName("SevenDaysActivityView"), v) << "the window stays to the switch";

    EXPECT_EQ(rowTitles(v), (std::vector<std::string>{"T2", "T1"})) << "a cut scene's window draws nothing more";
    // The frame's queued taps on what the window showed, then its timer.
    tresk::testsupport::asPressOf(v, [&] { v->onClickTaskGetButton(at(row.get(), "Btn_Get")); });
    // The stage button is still on the window, since a cut scene is not redrawn, so its handler
    // has to notice for itself that the week is gone.
    tresk::testsupport::asPressOf(v, [&] { v->onClickStageRewardGetButton(at(v->root(), "Root/Reward/Check_1")); });
    // A full second, long enough for the window's timer to run; the rows must stay as they were.
    h->step(1.0f);
    EXPECT_EQ(rowTitles(v), (std::vector<std::string>{"T2", "T1"}));
    EXPECT_TRUE(h->sentFrames(data::LogicLink::idOf<pto::activity::CDrawWeeklyActivityTaskReward>()).empty());
    EXPECT_TRUE(h->sentFrames(data::LogicLink::idOf<pto::activity::CDrawTotalFinishedTaskReward>()).empty());
    EXPECT_EQ(tipText(), "3004:#1,#2,#3") << "a tap that cannot go says so";
}

// Only the popup of the window's own claim closes the sign-in: a reward popup of another window
// that closes while it is up leaves it there.
TEST_F(SevenDaysTest, ARewardPopupClosingBeforeAnyClaimLeavesTheSignInUp) {
    signIn(1, true);
    SevenDaysHUD* hud = openSignIn();
    ASSERT_NE(hud, nullptr);
    Int3Args closed;
    // Nothing has been claimed yet, so this popup belongs to some other window.
    events()->RewardPopupClosed.FireEvent(closed, true);
    // Longer than the 0.01 s delay of the close, so a close started by mistake would show in the
    // next check.
    h->step(0.02f);
    EXPECT_EQ(scene->getChildByName("SevenDays"), hud);
    pressAt(hud->root(), cellPath(2) + "/Btn_Hot");
    // The same event as before; the claim pressed in between is the one difference, and now the
    // window closes.
    events()->RewardPopupClosed.FireEvent(closed, true);
    h->step(0.02f);
    EXPECT_EQ(scene->getChildByName("SevenDays"), nullptr);
}

// The quest window draws the whole week again on every change: a clear leaves no row, no stage
// and no count of the last week, and a week that comes back is drawn on the day in front. A
// stage taken meanwhile is judged at the press: its tap asks nothing.
TEST_F(SevenDaysTest, TheQuestWindowDrawsTheWholeWeekOnEveryChange) {
    // T1 was taken once of twice, which is enough to reach stage 1 and show its button.
    week(-1000, 86400000, {task(1, 3, 3, 1, 2), task(2, 0, 3)}, {1});
    SevenDaysActivityView* v = openQuests();
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(shownAt(v->root(), "Root/Reward/Check_1"));
    // The node is kept so that it can be pressed later, when it is hidden, as a tap already under
    // way would do.
    engine::Node* check = at(v->root(), "Root/Reward/Check_1");
    // Cleared directly in the store with the window open. No step follows, so the checks below see
    // what the clear itself redrew.
    SevenDaysActivityMgr::Instance()->clear();
    EXPECT_TRUE(rowTitles(v).empty());
    EXPECT_FALSE(shownAt(v->root(), "Root/Reward/Check_1"));
    EXPECT_FALSE(shownAt(v->root(), "Root/Reward/Reward_1"));
    EXPECT_EQ(textAt(v->root(), "Root/Reward/QuestNumber/Number"), "0");
    EXPECT_EQ(textAt(v->root(), "Root/Reward/Jd_1/Tips"), "");
    tresk::testsupport::asPressOf(v, [&] { v->onClickStageRewardGetButton(check); });
    EXPECT_TRUE(h->sentFrames(data::LogicLink::idOf<pto::activity::CDrawTotalFinishedTaskReward>()).empty());

    // The new week has the same stage, but its one task stands at 0 of 3. The reward shows again
    // while the button to take it stays hidden.
    week(-1000, 86400000, {task(3, 0, 3)}, {1});
    EXPECT_EQ(rowTitles(v), (std::vector<std::string>{"T3"}));
    EXPECT_TRUE(shownAt(v->root(), "Root/Reward/Reward_1"));
    EXPECT_EQ(textAt(v->root(), "Root/Reward/Jd_1/Tips"), "1");
    EXPECT_FALSE(shownAt(v->root(), "Root/Reward/Check_1")) << "no task finished in the new week";
    // The kept button is pressed once more: stage 1 exists again but is not reached, so this tap
    // too must send nothing.
    tresk::testsupport::asPressOf(v, [&] { v->onClickStageRewardGetButton(check); });
    EXPECT_TRUE(h->sentFrames(data::LogicLink::idOf<pto::activity::CDrawTotalFinishedTaskReward>()).empty());
}

}  // namespace sevendaystest
