#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "activity/activity.pb.h"
#include "assign/assign.pb.h"
#include "config/InitConfigData.h"
#include "data/DataStores.h"
#include "data/Neighbours.h"
#include "data/activity/ActivityDataManager.h"
#include "data/activity/ActivityModeManager.h"
#include "data/clock/CTimeMgr.h"
#include "data/role/RoleInfoManager.h"
#include "data/task/AssignTaskDataManager.h"
#include "engine/Director.h"
#include "engine/base/UserDefault.h"
#include "logic/logic.pb.h"
#include "logic2/logic2.pb.h"
#include "shop/shop.pb.h"
#include "testkit/AppWays.h"
#include "tests/data/StoreFixture.h"
#include "tests/data/StoreTables.h"

namespace activitystoretest {

using storetest::FakeClock;
using storetest::str;

// Midnight of the server day that FakeClock's default second falls in (offset 0).
constexpr long kDayStart = 1699920000;

// The uid is written to both the sub-activity and its config. The value is the target that
// progress is measured against, and begin and end are times of day written as HHMMSS numbers, so
// 120000 is noon. The message owns the returned pointer.
pto::activity::SDynamicSubActivity* addSub(pto::activity::SDynamicActivityListNotice& m, uint32_t uid, int type,
                                           uint32_t progress, uint32_t value, uint32_t begin = 0, uint32_t end = 0) {
    auto* sub = m.add_subact();
    sub->set_uid(uid);
    sub->set_progress(progress);
    sub->set_istakeaward(false);
    auto* cfg = sub->mutable_actconfig();
    cfg->set_uid(uid);
    cfg->set_subactivitytype(static_cast<pto::activity::DynamicActivityType>(type));
    cfg->set_subactivityvalue(value);
    cfg->set_subbegin(begin);
    cfg->set_subend(end);
    return sub;
}

// The operation number picks what the store does with the notice: 1 is a full list, 2 changes
// nothing, 3 moves times and 4 answers an open request.
pto::activity::SDynamicActivityListNotice list(int opType) {
    pto::activity::SDynamicActivityListNotice m;
    m.set_optype(static_cast<pto::activity::DynamicActivityOpType>(opType));
    return m;
}

// Keeps the addresses in the order asked for and fetches nothing, so a test can compare the whole
// list.
struct Downloads : data::DownloadNeighbour {
    void addDownload(const std::string& url) override { urls.push_back(url); }
    std::vector<std::string> urls;
};

class ActivityStore : public storetest::StoreTest {
protected:
    // Tables come before InitConfigData::init, and the stores start after it. The task store is
    // started too because pieces() delivers a task message. The user id must be set before a seen
    // flag is written or read, as it is part of the flag's key.
    ActivityStore() {
        // Jigsaw pieces 1006 to 10006 (ten), target 1.
        std::string pieces;
        for (int n = 1; n <= 10; ++n)
            pieces += std::to_string(n * 1000 + 6) + " - - - 1 0 0 0 0 x " + std::to_string(n) + " 0 - \n";
        root.table("config.task.AnniversaryJigsawTaskConfig", pieces);
        // An empty table still loads; the game mode test at the end relies on there being no row.
        root.table("config.fight.GameOpenConfig", "");
        EXPECT_TRUE(InitConfigData::init());
        // Seen flags in a settings file of this test's own: tests run side by side.
        previousSettings_ = engine::UserDefault::getInstance().getFilePath();
        engine::UserDefault::getInstance().setFilePath((root.root / "settings.txt").string());
        store().init();
        AssignTaskDataManager::s_pInstance.init();
        korvo_util::Neighbour<data::DownloadNeighbour>::swap(&downloads);
        RoleInfoManager::s_Instance.m_selfInfo.userId = "10001";
        recorder.watch(events.AnniversaryJigsaw, "AnniversaryJigsaw");
        recorder.watch(events.ActivityJigsaw, "ActivityJigsaw");
        recorder.watch(events.CellPrizeDrawInfo, "CellPrizeDrawInfo");
        recorder.watch(events.DrawCellPrize, "DrawCellPrize");
        recorder.watch(events.BlessingDonate, "BlessingDonate");
    }
    // The downloads member dies right after this body, so the neighbour has to be taken out here
    // or it would be left pointing at a dead object. The offset goes back to 0 because one test
    // sets it to an hour.
    ~ActivityStore() override {
        store().unregisterHandlers();
        store().clear();
        AssignTaskDataManager::s_pInstance.unregisterHandlers();
        AssignTaskDataManager::s_pInstance.clearData();
        korvo_util::Neighbour<data::DownloadNeighbour>::install(nullptr);
        RoleInfoManager::s_Instance.m_selfInfo.userId.clear();
        CTimeMgr::Instance()->timeZoneOffset = 0;
        engine::UserDefault::getInstance().setFilePath(previousSettings_);
    }
    static ActivityDataManager& store() { return *ActivityDataManager::Instance(); }
    // Steps one second at a time, moving the clock before the scheduler, so a timer that fires
    // sees the new second. One big step would hide what happens in between.
    void tick(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            ++FakeClock::seconds;
            engine::Director::getInstance().getScheduler().update(1.0f);
        }
    }
    // Piece i (1 to 10) with its status: 1 searching, 2 found and claimable, 3 taken.
    void pieces(const std::vector<int>& status) {
        pto::assign::STaskInfo m;
        m.set_refreshstamp(0);
        m.set_dailytaskresetcount(0);
        for (size_t i = 0; i < status.size(); ++i) {
            if (status[i] == 1) continue;
            auto* p = m.add_infos();
            p->set_taskid(static_cast<uint32_t>((i + 1) * 1000 + 6));
            p->set_progress(1);
            p->set_finish(status[i] == 3);
            p->set_taskenum(pto::assign::TaskEnum_6);
        }
        deliver(m);
    }
    // The flag is for the reward of the whole picture; the pieces' own rewards come through
    // pieces(). All ten piece ids are listed whatever their state.
    pto::activity::SAnniversaryJigsanInfo anniversaryJigsaw(bool taken) {
        pto::activity::SAnniversaryJigsanInfo m;
        m.set_istakeaward(taken);
        for (int n = 1; n <= 10; ++n) m.add_task()->set_taskid(n * 1000 + 6);
        return m;
    }
    Downloads downloads;
    std::string previousSettings_;
};

// The window is judged in server time, and both 12:00:00 and 14:00:00 lie inside it, while
// 11:59:59 and 14:00:01 do not. An end of 0 means no window, so 03:00 counts although the begin is
// noon. Progress has to equal the value: 6 against 5 is not counted even at 13:00.
TEST_F(ActivityStore, FinishedCountFollowsTheServersDailyWindow) {
    CTimeMgr::Instance()->timeZoneOffset = 3600;
    struct Case {
        long timeOfDay;
        uint32_t progress, end;
        int counted;
    };
    const Case cases[] = {
        {12 * 3600, 5, 140000, 1},
        {14 * 3600, 5, 140000, 1},
        {14 * 3600 + 1, 5, 140000, 0},
        {11 * 3600 + 59 * 60 + 59, 5, 140000, 0},
        {3 * 3600, 5, 0, 1},
        {13 * 3600, 6, 140000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeOfDay);
        // The offset is taken off again so that server time lands on the wanted time of day: for
        // noon the clock is set to 11:00 at offset 0, and the offset of 3600 seconds makes it
        // 12:00.
        FakeClock::seconds = kDayStart + c.timeOfDay - 3600;
        auto m = list(1);
        addSub(m, 1, 3, c.progress, 5, 120000, c.end);
        deliver(m);
        EXPECT_EQ(store().getFinishedActivityNum(), c.counted);
    }
}

TEST_F(ActivityStore, OnlineTimeSubActivitySendsOnceWhenItsMinutesAreReached) {
    auto m = list(1);
    addSub(m, 77, ActivityDataManager::kOnlineActivityType, 10, 12);
    deliver(m);
    // Progress is in minutes and the clock in milliseconds, so 10 minutes already spent put the
    // start 10 * 60 * 1000 = 600000 before now.
    EXPECT_EQ(store().onlineStartTimes().at(77), CTimeMgr::Instance()->GetCurTime() - 600000);
    // The store keeps no timer of its own: the lobby's counts its seconds.
    tick(5);
    EXPECT_EQ(store().getPictureCacheData()->subact(0).progress(), 10u);
    auto online = [this](int seconds) {
        for (int i = 0; i < seconds; ++i) {
            tick(1);
            // The lobby's own second timer counts it.
            tresk::testsupport::asTimerOf("MainScene", [] { store().updateOnlineActivity(1.0f); });
        }
    };
    // 600 + 5 + 114 = 719 seconds, which is 11 whole minutes and one second short of the target.
    // The next second makes 720, or 12 minutes, and the message goes out.
    online(114);
    EXPECT_TRUE(takeSent<pto::activity::CDynamicSubActivityTimeFinish>().empty());
    EXPECT_EQ(store().getPictureCacheData()->subact(0).progress(), 11u);
    online(1);
    const auto sent = takeSent<pto::activity::CDynamicSubActivityTimeFinish>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].uid(), 77u);
    EXPECT_EQ(store().getPictureCacheData()->subact(0).progress(), 12u);
    // Three more minutes bring no second message, as the target has been met.
    online(180);
    EXPECT_TRUE(takeSent<pto::activity::CDynamicSubActivityTimeFinish>().empty());
}

TEST_F(ActivityStore, ListNoticeOperations) {
    auto full = list(1);
    auto* act = full.add_act();
    act->set_uid(5);
    act->mutable_actconfig()->set_uid(5);
    act->mutable_actconfig()->set_icon("https://cdn/banner.png");
    act->mutable_actconfig()->set_desc("https://cdn/desc.txt");
    act->mutable_actconfig()->set_activitybegin(10);
    act->mutable_actconfig()->set_title("Spring");
    // The uid differs from the cached 5 on purpose: the new times still land on the first
    // activity, which shows that they are matched by position and not by uid.
    auto times = list(3);
    auto* moved = times.add_act();
    moved->set_uid(99);
    moved->mutable_actconfig()->set_uid(99);
    moved->mutable_actconfig()->set_activitybegin(20);
    moved->mutable_actconfig()->set_activityend(30);

    struct Case {
        const char* name;
        pto::activity::SDynamicActivityListNotice notice;
        std::vector<std::string> lobbyCalls;
        uint32_t begin;  // of the cached first activity, 0 without a cache
    };
    // The full list the server sends unasked opens the panel; the open request's answer opens
    // nothing here: both go to the lobby's ask, which opens the panel on the page it asked for.
    const Case cases[] = {
        {"1 full list", full, {"openActivityPanel(-1)"}, 10},
        {"2 nothing", list(2), {}, 10},
        {"3 times by position", times, {}, 20},
        {"4 open", list(4), {}, 20},
    };
    // A separate recorder, so the answer event can be checked without touching the fixture's list.
    storetest::EventRecorder answers;
    answers.watch(events.StoreAnswer, "Answer");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lobby.calls.clear();
        deliver(c.notice);
        EXPECT_EQ(lobby.calls, c.lobbyCalls);
        const int op = static_cast<int>(c.notice.optype());
        EXPECT_EQ(answers.take(), (op == 1 || op == 4 ? std::vector<std::string>{"Answer"} : std::vector<std::string>{}));
        EXPECT_TRUE(store().activityListReceived);
        ASSERT_NE(store().getPictureCacheData(), nullptr);
        EXPECT_EQ(store().getPictureCacheData()->act(0).actconfig().activitybegin(), c.begin);
        // Only the times move: the title stays.
        EXPECT_EQ(store().getPictureCacheData()->act(0).actconfig().title(), "Spring");
    }
    // Checked after all four notices: both addresses were asked for once, by the full list, with
    // the icon before the description.
    EXPECT_EQ(downloads.urls, (std::vector<std::string>{"https://cdn/banner.png", "https://cdn/desc.txt"}));
}

// A later entry of the same type is ignored, even if it is still running when the first has ended.
// The end is exclusive: an end equal to the current second is already closed. The third case also
// shows that a notice replaces the one before, since type 3 was open until then.
TEST_F(ActivityStore, FirstDoubleRewardEntryOfATypeDecides) {
    EXPECT_FALSE(store().isDoubleRewardOpen(3));
    const uint32_t future = static_cast<uint32_t>(FakeClock::seconds + 60);
    struct Case {
        std::vector<std::pair<int, uint32_t>> entries;  // type, end
        int asked;
        bool open;
    };
    const Case cases[] = {
        {{{3, 0}, {3, future}}, 3, false},
        {{{3, future}, {3, 0}}, 3, true},
        {{{8, future}}, 3, false},
        {{{8, static_cast<uint32_t>(FakeClock::seconds)}}, 8, false},
        {{{8, future}}, 8, true},
    };
    for (const Case& c : cases) {
        pto::logic2::SDoubleReward m;
        for (auto [type, end] : c.entries) {
            auto* info = m.add_doubleinfo();
            info->set_type(static_cast<pto::logic2::RewardType>(type));
            info->set_endtime(end);
        }
        deliver(m);
        EXPECT_EQ(store().isDoubleRewardOpen(c.asked), c.open);
    }
}

// The point is red when a piece can be claimed, or when nine pieces are taken and the picture's
// reward is not. Nine are enough although the table has ten; eight are not.
TEST_F(ActivityStore, AnniversaryJigsawPointFromThePieceTasks) {
    struct Case {
        const char* name;
        std::vector<int> pieces;
        bool pictureTaken;
        bool red;
    };
    const Case cases[] = {
        {"one piece claimable", {2}, false, true},
        {"nine taken, picture open", {3, 3, 3, 3, 3, 3, 3, 3, 3}, false, true},
        {"nine taken, picture taken", {3, 3, 3, 3, 3, 3, 3, 3, 3}, true, false},
        {"eight taken", {3, 3, 3, 3, 3, 3, 3, 3}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pieces(c.pieces);
        // The picture message follows the pieces, so the point is worked out with both states of
        // the case in place.
        deliver(anniversaryJigsaw(c.pictureTaken));
        EXPECT_EQ(store().jigsawRedPoint, c.red);
        EXPECT_EQ(store().getAnniversaryRedPoint(1), c.red ? 1 : 0);
    }
    // The lobby's points redraw on the store's event; the store calls nothing of the lobby.
    const std::vector<std::string> fired = recorder.take();
    ASSERT_FALSE(fired.empty());
    EXPECT_EQ(fired.back(), "AnniversaryJigsaw");
    EXPECT_TRUE(lobby.calls.empty());
}

// No anniversary message comes in this test, so the piece tasks have no picture to belong to. A
// claimable piece then neither lowers the point that the activity jigsaw raised nor fires an
// event.
TEST_F(ActivityStore, TaskUpdateWithoutAnniversaryRecordKeepsTheActivityJigsawPoint) {
    pto::activity::SActivityJigsawInfo jigsaw;
    jigsaw.set_uid(12);
    jigsaw.set_mapurl("https://cdn/map.png");
    jigsaw.set_isshowui(true);
    deliver(jigsaw);
    // Never opened: the point shows though no task is done.
    EXPECT_EQ(store().getAnniversaryRedPoint(1), 1);
    EXPECT_FALSE(store().jigsawRedPoint);
    // The page opens for the lobby's ask, not from the store; the lobby's point redraws on the event.
    EXPECT_TRUE(lobby.calls.empty());
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"ActivityJigsaw"}));
    EXPECT_EQ(downloads.urls, (std::vector<std::string>{"https://cdn/map.png"}));

    pieces({2});
    EXPECT_EQ(store().getAnniversaryRedPoint(1), 1);
    EXPECT_TRUE(recorder.take() == (std::vector<std::string>{}));

    // Seen, with a done task whose reward is open: red from the activity jigsaw alone.
    store().setLocalAnniversaryPointData(ActivityDataManager::kJigsawSeen, "12", true);
    // Progress 3 meets the value 3, so the task is done, and its reward is not marked as taken.
    auto* task = jigsaw.add_taskinfos();
    task->mutable_taskconfig()->set_uid(1);
    task->mutable_taskconfig()->set_subactivityvalue(3);
    task->set_progress(3);
    jigsaw.set_isshowui(false);
    deliver(jigsaw);
    pieces({1});
    EXPECT_TRUE(store().jigsawRedPoint);
    EXPECT_EQ(store().getAnniversaryRedPoint(1), 1);
    // The flag lives in the settings and not in the store, so emptying the store would not remove
    // it.
    store().setLocalAnniversaryPointData(ActivityDataManager::kJigsawSeen, "12", false);
}

// The jigsaw tab's point, cleared where the jigsaw is seen, stays down at a task update while no
// reward waits, and comes back with the event the panel and the lobby redraw on when one does.
TEST_F(ActivityStore, ASeenJigsawsClearedPointStaysDownAtATaskUpdateUnlessARewardWaits) {
    pto::activity::SActivityJigsawInfo jigsaw;
    jigsaw.set_uid(12);
    deliver(jigsaw);
    ASSERT_EQ(store().getAnniversaryRedPoint(1), 1);
    recorder.take();
    // As the panel shown on the jigsaw does.
    store().setLocalAnniversaryPointData(ActivityDataManager::kJigsawSeen, "12", true);
    store().setAnniversaryRedPoint(1, 0);
    // An empty task update makes the store work the point out again; as the jigsaw is seen and has
    // no task, it stays at 0 and no event fires.
    pieces({1});
    EXPECT_EQ(store().getAnniversaryRedPoint(1), 0);
    EXPECT_TRUE(recorder.take().empty());

    auto* task = jigsaw.add_taskinfos();
    task->mutable_taskconfig()->set_uid(1);
    task->mutable_taskconfig()->set_subactivityvalue(3);
    task->set_progress(3);
    deliver(jigsaw);
    // Lowered by hand and the events dropped, so that the rise and the event checked below can
    // come only from the task update.
    store().setAnniversaryRedPoint(1, 0);
    recorder.take();
    pieces({1});
    EXPECT_EQ(store().getAnniversaryRedPoint(1), 1);
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"AnniversaryJigsaw"}));
    store().setLocalAnniversaryPointData(ActivityDataManager::kJigsawSeen, "12", false);
}

// The key is the word, the number and the user id run together with no separator:
// "anniversary_slot", "12" and "10001". The number is the issue of the draw, so a new issue has a
// key of its own and starts unseen.
TEST_F(ActivityStore, SeenFlagKeyJoinsWordNumberAndUser) {
    EXPECT_EQ(ActivityDataManager::seenFlagKey("anniversary_slot", "12"), "anniversary_slot1210001");
    pto::shop::SGetCellPrizeDrawInfo draw;
    draw.set_issue(12);
    auto* prize = draw.add_allprize();
    prize->set_showpos(4);
    deliver(draw);
    EXPECT_EQ(store().getAnniversaryRedPoint(3), 1);
    store().setLocalAnniversaryPointData(ActivityDataManager::kSlotSeen, "12", true);
    EXPECT_TRUE(engine::UserDefault::getInstance().getBoolForKey("anniversary_slot1210001"));
    // The same notice again, now with the flag set, brings point 3 down; the point is worked out
    // when the notice comes, not when the flag is written.
    deliver(draw);
    EXPECT_EQ(store().getAnniversaryRedPoint(3), 0);
    store().setLocalAnniversaryPointData(ActivityDataManager::kSlotSeen, "12", false);

    // The result names the cell by show position 4, that of the listed prize, and the reward count
    // becomes 1.
    pto::shop::SDrawCellPrize result;
    result.mutable_prize()->set_showpos(4);
    result.mutable_prize()->set_havedrop(true);
    deliver(result);
    EXPECT_EQ(store().getSlotRewardCount(), 1);
    // Writing the flag twice added nothing to this list: the three events come from the three
    // deliveries.
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"CellPrizeDrawInfo", "CellPrizeDrawInfo", "DrawCellPrize"}));
}

// Every piece of account state checked below is given a value first, so an empty answer after the
// logout means it was cleared and not that it was never filled.
TEST_F(ActivityStore, LogoutEmptiesTheAccountButKeepsTheInviteSwitch) {
    store().setIsInviteRewardEnable(true);
    auto m = list(1);
    addSub(m, 77, ActivityDataManager::kOnlineActivityType, 1, 12);
    deliver(m);
    pto::activity::SActivityJigsawInfo jigsaw;
    jigsaw.set_uid(3);
    deliver(jigsaw);
    pto::activity::SActivityBulletinTextNotice texts;
    texts.add_bulletin();
    store().setActivityTextCacheData(texts);
    // A point holds a count, not just on or off, and the sum checked after the logout covers all
    // of them.
    store().setAnniversaryRedPoint(4, 2);
    store().setIsNeedOpenSevenDays(true);
    store().luckyDrawOpened = true;

    data::DataStores::clearData();
    EXPECT_EQ(store().getPictureCacheData(), nullptr);
    EXPECT_TRUE(store().onlineStartTimes().empty());
    EXPECT_TRUE(store().bulletinTexts().empty());
    EXPECT_EQ(store().anniversaryRedPointSum(), 0);
    EXPECT_FALSE(store().jigsawRedPoint);
    EXPECT_EQ(store().activityJigsawInfo(), nullptr);
    EXPECT_FALSE(store().getIsNeedOpenSevenDays());
    EXPECT_FALSE(store().luckyDrawOpened);
    EXPECT_FALSE(store().activityListReceived);
    EXPECT_TRUE(store().getIsInviteRewardEnable());
    // The switch outlives clearing, so it has to be turned off by hand or later tests in the same
    // process would find it on.
    store().setIsInviteRewardEnable(false);
}

// The anniversary runs while its system is open and the clock is inside its times, as judged
// when its state comes; each state is told as a change of the activity list, and the logout
// ends it with the account.
TEST_F(ActivityStore, TheAnniversaryRunsWhileOpenAndInsideItsTimes) {
    recorder.watch(events.ActivityListChange, "ActivityListChange");
    // Times are in milliseconds here, so an hour is 3600 * 1000. They are set around the current
    // time so that the cases do not depend on the clock's default.
    const auto now = static_cast<uint64_t>(CTimeMgr::Instance()->GetCurTime());
    constexpr uint64_t kHour = 3600ULL * 1000;
    struct Case {
        const char* what;
        bool open;
        uint64_t start, end;
        bool running;
    };
    const Case cases[] = {
        {"open, now inside", true, now - kHour, now + kHour, true},
        {"not open", false, now - kHour, now + kHour, false},
        {"open, not begun", true, now + kHour, now + 2 * kHour, false},
        {"open, over", true, now - 2 * kHour, now - kHour, false},
    };
    for (const Case& c : cases) {
        pto::activity::SSyncAnniversarySystemOpen m;
        m.set_opensystem(c.open);
        m.set_openstarttime(c.start);
        m.set_openendtime(c.end);
        store().setAnniversarySystemOpen(m);
        EXPECT_EQ(store().anniversaryRunning(), c.running) << c.what;
        // The event is expected for every state, also where running stays false from one case to
        // the next.
        EXPECT_EQ(recorder.take(), (std::vector<std::string>{"ActivityListChange"})) << c.what;
    }
    pto::activity::SSyncAnniversarySystemOpen running;
    running.set_opensystem(true);
    running.set_openstarttime(now - kHour);
    running.set_openendtime(now + kHour);
    store().setAnniversarySystemOpen(running);
    ASSERT_TRUE(store().anniversaryRunning());
    data::DataStores::clearData();
    EXPECT_FALSE(store().anniversaryRunning());
    EXPECT_EQ(store().anniversarySystemOpen(), nullptr);
}

// With the open table empty, both lookups answer null, with or without a map id, so callers must
// check before using the row.
TEST_F(ActivityStore, GameModeWithoutOpenRowIsNone) {
    EXPECT_EQ(ActivityModeManager::s_Instance.getGameOpenConfig(), nullptr);
    EXPECT_EQ(ActivityModeManager::s_Instance.getGameOpenConfigByMapId(3), nullptr);
}

}  // namespace activitystoretest
