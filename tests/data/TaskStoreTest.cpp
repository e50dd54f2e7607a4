/*
 * Checks how the task store combines table rows with the progress the server reports, and how the
 * mission store keeps its reports. Free functions build table rows and messages; the fixture
 * writes the rows, loads the configuration and starts both stores. A test then delivers a full
 * state or an update and reads back lists, counts and indexes. Both stores are global objects, so
 * whatever one test leaves in them has to be removed before the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assign/assign.pb.h"
#include "config/InitConfigData.h"
#include "data/DataStores.h"
#include "data/task/AssignTaskDataManager.h"
#include "data/task/MissionDataManager.h"
#include "testkit/AppWays.h"
#include "tests/data/StoreFixture.h"
#include "tests/data/StoreTables.h"

namespace taskstoretest {

using storetest::str;

// A task row: target, sort order, first prize (none for item 0); `extra` are the table's own
// fields after the shared head.
std::string taskRow(int id, int target, int order, int item = 0, const std::string& extra = "") {
    // The prize field starts with its number of entries: item 101 gives "1 @ 101 1", item 0 gives
    // a bare "0". The title is length-prefixed by str, so id 10321 yields "6 T10321".
    const std::string prizes = item == 0 ? "0" : "1 @ " + std::to_string(item) + " 1";
    return std::to_string(id) + " " + str("T" + std::to_string(id)) + " - - " + std::to_string(target) + " 0 0 " +
           prizes + " 0 x " + std::to_string(order) + " 0 - " + extra + "\n";
}
// Group rows have target 1 and no prize, so progress 1 is enough to make one claimable. The two
// group types follow as the table's own fields, big type first.
std::string groupRow(int id, int order, int big, int small) {
    return taskRow(id, 1, order, 0, std::to_string(big) + " " + std::to_string(small) + " ");
}

// Value and finish are independent. A value at the target with finish false reads back as status
// 2, claimable; with finish true the task no longer counts as claimable. The kind is the server's
// number, which for 0 and 1 differs from the store's own list order.
pto::assign::TaskProgress progress(int id, int value, bool finish, int taskEnum) {
    pto::assign::TaskProgress p;
    p.set_taskid(id);
    p.set_progress(value);
    p.set_finish(finish);
    p.set_taskenum(static_cast<pto::assign::TaskEnum>(taskEnum));
    return p;
}

// Builds the message that replaces the store's whole task state. The daily sequence is separate
// from the progress entries, because it alone gives the order of the daily random list. The two
// stamps are fixed and differ, so a mix-up between them would show.
pto::assign::STaskInfo fullState(const std::vector<pto::assign::TaskProgress>& infos,
                                 const std::vector<int>& dailySequence = {}, int resets = 0) {
    pto::assign::STaskInfo m;
    for (const auto& p : infos) *m.add_infos() = p;
    for (int id : dailySequence) m.add_dailytasksequence(id);
    m.set_refreshstamp(1700003600);
    m.set_dailytaskresetcount(resets);
    m.set_weeklyrefreshstamp(1700600000);
    return m;
}

// Carries changed tasks alone, with no stamps, sequence or reset count, so the handler has to
// merge it into the lists it already holds.
pto::assign::SUpdateTaskProgress update(const std::vector<pto::assign::TaskProgress>& infos) {
    pto::assign::SUpdateTaskProgress m;
    for (const auto& p : infos) *m.add_infos() = p;
    return m;
}

// Reduces a task list to one field, so that a single comparison checks content, order and length
// together.
std::vector<int> ids(const std::vector<AssignTaskData>& list) {
    std::vector<int> out;
    for (const auto& t : list) out.push_back(t.id);
    return out;
}
std::vector<int> statuses(const std::vector<AssignTaskData>& list) {
    std::vector<int> out;
    for (const auto& t : list) out.push_back(t.status);
    return out;
}

// Fixture with small tables for the task kinds under test. Row ids and targets are chosen so that
// a test can make one particular task claimable and leave its neighbours alone.
class TaskStore : public storetest::StoreTest {
protected:
    TaskStore() {
        // Level tasks 1 to 5 (level 1 has target 1), ordered by id.
        std::string levels;
        // For n = 1 this writes id 10321 with target 1 and prize item 101; for n = 5 it writes id
        // 50321 with target 5 and prize item 105.
        for (int n = 1; n <= 5; ++n) levels += taskRow(n * 10000 + 321, n, n, 100 + n);
        root.table("config.task.LvTaskConfig", levels);
        root.table("config.task.MainlineTaskConfig", taskRow(10320, 3, 1, 201) + taskRow(20320, 3, 2));
        // The four daily rows share target 2 and sort order 0, so the order seen in a test cannot
        // come from the table.
        root.table("config.task.DailyRandomTaskConfig",
                   taskRow(10322, 2, 0, 0, "0 0 0 ") + taskRow(20322, 2, 0, 0, "0 0 0 ") +
                       taskRow(30322, 2, 0, 0, "0 0 0 ") + taskRow(40322, 2, 0, 0, "0 0 0 "));
        // Big type 1 with small types 5, 2 and 9; big type 4 with one small group.
        root.table("config.task.GroupTaskConfig", groupRow(10323, 1, 1, 5) + groupRow(20323, 2, 1, 2) +
                                                      groupRow(30323, 3, 1, 9) + groupRow(40323, 4, 1, 9) +
                                                      groupRow(50323, 5, 4, 1) + groupRow(60323, 6, 4, 1));
        root.table("config.task.WeeklyTaskConfig", taskRow(1004, 5, 1, 301));
        root.table("config.task.PetGrowthTaskConfig", taskRow(1007, 4, 1, 0, "x - - x "));
        root.table("config.task.PVETaskConfig", taskRow(1009, 1, 1, 0) + taskRow(2009, 1, 2, 0));
        root.table("config.task.PlayerGuidanceConfig",
                   "11 - - 1002 - 0 - \n12 - - 1001 - 0 - \n13 - - 999 - 0 - \n");
        EXPECT_TRUE(InitConfigData::init());
        // The stores build their lists from the loaded rows, so they start after the
        // configuration. The recorder is attached last and thus misses events raised during the
        // setup.
        store().init();
        MissionDataManager::s_Instance.init();
        recorder.watch(events.TaskInfoUpdate, "TaskInfoUpdate");
    }
    ~TaskStore() override {
        // Handlers go first, so that no message can fill a store again once it has been cleared.
        store().unregisterHandlers();
        store().clearData();
        MissionDataManager::s_Instance.unregisterHandlers();
        MissionDataManager::s_Instance.clear();
    }
    static AssignTaskDataManager& store() { return AssignTaskDataManager::s_pInstance; }
    // Returns a reference into the store, so the content may change with the next message; the
    // tests fetch the list again after each delivery.
    const std::vector<AssignTaskData>& list(int type) { return store().getAssignTasksByType(type); }
};

// Task 50321 stands at 5 of 5 and is claimable, while the four others have no progress and stay at
// status 1, which gives a count of one. The current index is 0 although the claimable task is last
// in the list; with nothing claimable it is -1, as the logout test shows. One full state raises a
// single event, however many lists it fills.
TEST_F(TaskStore, FullStateFillsTheTableListsAndCountsTheClaimableLevelTask) {
    deliver(fullState({progress(50321, 5, false, 1)}));
    EXPECT_EQ(ids(list(Level)), (std::vector<int>{10321, 20321, 30321, 40321, 50321}));
    EXPECT_EQ(statuses(list(Level)), (std::vector<int>{1, 1, 1, 1, 2}));
    EXPECT_EQ(store().getRewardTaskCountByType(Level), 1);
    EXPECT_EQ(store().getCurGrowupAssignTasksIndex(Level), 0);
    EXPECT_EQ(list(Pve).size(), 2u);
    EXPECT_EQ(store().getNextRefreshStamp(), 1700003600.0);
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"TaskInfoUpdate"}));
}

// Kind 0 fills the main-line list and kind 1 the level list. The main-line list holds reported
// tasks alone: 20320 has a table row but does not appear. Level task 10321 has target 1, so
// progress 1 already makes it claimable.
TEST_F(TaskStore, ServerKindsZeroAndOneAreSwapped) {
    deliver(fullState({progress(10320, 1, false, 0), progress(10321, 1, false, 1)}));
    EXPECT_EQ(ids(list(Mainline)), (std::vector<int>{10320}));
    EXPECT_EQ(list(Level)[0].progress, 1);
    EXPECT_EQ(list(Level)[0].status, 2);
    // A main-line id reported as a level task has no level row: dropped.
    deliver(update({progress(20320, 1, false, 1)}));
    EXPECT_EQ(ids(list(Mainline)), (std::vector<int>{10320}));
}

// Which changes raise the new-reward flag.
TEST_F(TaskStore, NewRewardFlag) {
    struct Case {
        const char* name;
        pto::assign::TaskProgress change;
        bool raised;
    };
    const Case cases[] = {
        {"level task of target 1 becoming claimable", progress(10321, 1, false, 1), false},
        {"level task 2 going from 1 to 2", progress(20321, 2, false, 1), true},
        {"level task 2 reported finished", progress(20321, 2, true, 1), false},
        {"a main-line task added already claimable", progress(10320, 3, false, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The empty full state puts every list back to its rows and lowers the flag, so a case
        // does not depend on the one before it.
        deliver(fullState({}));
        EXPECT_FALSE(store().hasNewRewardTask());
        deliver(update({c.change}));
        EXPECT_EQ(store().hasNewRewardTask(), c.raised);
        // This getter is expected to give the same answer as the flag itself.
        EXPECT_EQ(store().getHeroInfoById(0), c.raised);
    }
    // A full state never raises it, even when it carries a claimable task.
    deliver(fullState({progress(20321, 2, false, 1)}));
    EXPECT_FALSE(store().hasNewRewardTask());
}

// The entries arrive with 20322 finished and absent from the sequence, so the list holds the two
// others in sequence order, not by id. Finishing 30322 later takes it out and leaves 10322.
TEST_F(TaskStore, DailyRandomTasksFollowTheSequenceAndLeaveWhenFinished) {
    deliver(fullState({progress(30322, 0, false, 2), progress(10322, 0, false, 2), progress(20322, 2, true, 2)},
                      {30322, 10322}));
    // The finished one that was not listed is never added.
    EXPECT_EQ(ids(list(DailyRandom)), (std::vector<int>{30322, 10322}));
    deliver(update({progress(30322, 2, true, 2)}));
    EXPECT_EQ(ids(list(DailyRandom)), (std::vector<int>{10322}));
    // A PvE task the table does not hold is never added.
    deliver(update({progress(9999, 1, false, 9)}));
    EXPECT_EQ(list(Pve).size(), 2u);
}

// The reset names the task to remove and brings its replacement in the same message. Removing
// 10322 from {10322, 20322} and adding 30322 at the end gives {20322, 30322}.
TEST_F(TaskStore, ResetOfADailyTaskPutsTheNewOneLast) {
    deliver(fullState({progress(10322, 0, false, 2), progress(20322, 0, false, 2)}, {10322, 20322}, 0));
    // Drops the event of the full state, so that the check at the end sees the one raised by the
    // reset.
    recorder.take();
    pto::assign::SResetDailyTask reset;
    reset.set_rmtaskid(10322);
    *reset.mutable_addtask() = progress(30322, 0, false, 2);
    reset.set_dailytaskresetcount(2);
    deliver(reset);
    EXPECT_EQ(ids(list(DailyRandom)), (std::vector<int>{20322, 30322}));
    EXPECT_EQ(store().getDailyTaskResetCount(), 2);
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"TaskInfoUpdate"}));
}

TEST_F(TaskStore, GroupIndexPutsClaimableSmallGroupsFirst) {
    // Big type 1 lists its small types as 5, 2, 9 in the table. Progress 1 on 30323 makes type 9
    // claimable and moves it to index 0; types 2 and 5 follow at 1 and 2. Both tasks of big type 4
    // are finished, so that group has nothing to claim.
    deliver(fullState({progress(30323, 1, false, 3), progress(50323, 1, true, 3), progress(60323, 1, true, 3)}));
    EXPECT_EQ(store().getGroupSmallIndexBySmallType(1, 9), 0);
    EXPECT_EQ(store().getGroupSmallIndexBySmallType(1, 2), 1);
    EXPECT_EQ(store().getGroupSmallIndexBySmallType(1, 5), 2);
    EXPECT_EQ(store().getGroupBigIndexByBigType(4), 1);
    EXPECT_EQ(store().getGroupRewardTaskCountByBigType(1), 1);
    ASSERT_NE(store().getCurGroupTaskByType(1, 9), nullptr);
    EXPECT_EQ(store().getCurGroupTaskByType(1, 9)->id, 30323);
    // All done: the last task is current and nothing counts.
    ASSERT_NE(store().getCurGroupTaskByType(4, 1), nullptr);
    EXPECT_EQ(store().getCurGroupTaskByType(4, 1)->id, 60323);
    EXPECT_EQ(store().getGroupRewardTaskCountByBigType(4), 0);
    // Small groups 5 and 2 have rows of target 1 at progress 0; group count is one per claimable group.
    EXPECT_EQ(store().getRewardTaskCountByType(Group), 1);
    EXPECT_EQ(store().getTotalRewardTaskCount(), 1);
    // Unknown groups are answered with -1 for an index and null for a pointer, so callers have to
    // check before they use the result.
    EXPECT_EQ(store().getGroupBigIndexByBigType(7), -1);
    EXPECT_EQ(store().getGroupTaskIndexsByBigType(7), nullptr);
    EXPECT_EQ(store().getCurGroupTaskIndexByType(1, 3), -1);
}

// Two numbers lie outside the kinds and three are kinds without a current task or a count. The
// list functions return an empty list for an unknown number, while the current-task function
// returns null.
TEST_F(TaskStore, KindsOutsideTheTableAndUncountedKindsAnswerNone) {
    deliver(fullState({progress(1004, 1, false, 4)}));
    for (int kind : {12, -1, int(AnniversaryJigsaw), int(Daily), int(Pve)}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(store().getCurGrowupAssignTasksByType(kind), nullptr);
        EXPECT_EQ(store().getRewardTaskCountByType(kind), 0);
    }
    EXPECT_TRUE(store().getAssignTasksByType(12).empty());
    EXPECT_TRUE(store().getAssignTasksByType(-3).empty());
    // The counter-check: a function that answered null for every kind would pass the loop but fail
    // here.
    ASSERT_NE(store().getCurGrowupAssignTasksByType(Weekly), nullptr);
}

TEST_F(TaskStore, PetGrowthCopiesAndStrategies) {
    deliver(fullState({progress(1007, 4, false, 7)}));
    EXPECT_EQ(store().getPetGrowthTaskData(1007).status, 2);
    // The result is a copy, so an unknown id yields a default task with id 0 and empty fields
    // instead of a null pointer. A caller tells the two apart by the id.
    const AssignTaskData unknown = store().getPetGrowthTaskData(4242);
    EXPECT_EQ(unknown.id, 0);
    EXPECT_TRUE(unknown.title.empty());
    EXPECT_TRUE(unknown.rewards.empty());
    // The row of type code 999 has no list and is skipped.
    EXPECT_EQ(store().getGuildStrategyDataArrayByType(0).size(), 1u);
    EXPECT_EQ(store().getGuildStrategyDataArrayByType(1).size(), 1u);
    EXPECT_EQ(store().getGuildStrategyDataById(13), nullptr);
    ASSERT_NE(store().getGuildStrategyDataById(11), nullptr);
    EXPECT_EQ(store().getGuildStrategyDataById(11)->type, GuildStrategy1);
}

// The send functions are called as if from a button press or an opening window, and the messages
// are then taken from the sent queue. This checks both the returned answer and the task id that
// went out.
TEST_F(TaskStore, SendsAnswerWhetherTheyWereQueued) {
    // The task window asks for its tasks as it opens; its buttons take a prize or reset one.
    auto press = [](auto ask) { return tresk::testsupport::asPressOf(std::string("GrowupHUDTasks"), ask); };
    EXPECT_TRUE(press([] { return store().sendGetTaskPrize(10321); }));
    EXPECT_TRUE(press([] { return store().sendResetDailyTask(10322); }));
    EXPECT_TRUE(tresk::testsupport::asOpeningOf("GrowupHUD", [] { return store().sendGetTaskInfo(); }));
    const auto prizes = takeSent<pto::assign::CGetTaskPrize>();
    ASSERT_EQ(prizes.size(), 1u);
    EXPECT_EQ(prizes[0].taskid(), 10321u);
    // The at() call throws when nothing was sent, so a missing message fails the test instead of
    // reading past the end.
    EXPECT_EQ(takeSent<pto::assign::CResetDailyTask>().at(0).taskid(), 10322);
}

TEST_F(TaskStore, MissionsKeepTheirFirstReport) {
    pto::assign::SQueryAssign m;
    m.set_servertimestamp(1);
    // Appends one mission report. Calling mutable_iteminfos without using the result marks the
    // sub-message as present while leaving it empty.
    auto add = [&](int id, int type, int status, int count) {
        auto* a = m.add_assigninfos();
        a->set_assignid(id);
        a->set_assigntype(static_cast<pto::assign::AssignType>(type));
        a->set_assignstatus(static_cast<pto::assign::AssignStatus>(status));
        a->mutable_iteminfos();
        a->set_assigncount(count);
    };
    // Mission 7 comes twice in one message and the first entry wins, so count 3 and status 1 stay
    // and the 9 is ignored. Three reports thus make two missions. Type 2 also places mission 7
    // among the daily ones, type 1 keeps mission 8 out.
    add(7, 2, 1, 3);
    add(7, 2, 3, 9);
    add(8, 1, 1, 1);
    deliver(m);
    const auto& missions = MissionDataManager::s_Instance.missions();
    ASSERT_EQ(missions.size(), 2u);
    EXPECT_EQ(missions.at(7).count, 3);
    EXPECT_EQ(missions.at(7).status, pto::assign::AssignStatus_1);
    EXPECT_EQ(MissionDataManager::s_Instance.dailyMissions().count(7), 1u);
    EXPECT_EQ(MissionDataManager::s_Instance.dailyMissions().count(8), 0u);
}

TEST_F(TaskStore, LogoutLeavesNothingOfTheFirstAccount) {
    // The limit is set by a call and is not part of the full state, so clearing has to reset it
    // separately from the message data.
    store().setDailyTaskResetLimitNum(5);
    deliver(fullState({progress(50321, 5, false, 1), progress(10322, 0, false, 2)}, {10322}, 3));
    pto::assign::SQueryAssign m;
    m.set_servertimestamp(1);
    auto* a = m.add_assigninfos();
    a->set_assignid(7);
    a->set_assigntype(pto::assign::AssignType_2);
    a->set_assignstatus(pto::assign::AssignStatus_1);
    a->mutable_iteminfos();
    deliver(m);

    // Uses the shared clearing of all data stores, as a logout does, so the test also covers that
    // both stores are reached from there.
    data::DataStores::clearData();
    EXPECT_EQ(store().getDailyTaskResetCount(), 0);
    EXPECT_EQ(store().getWeeklyRefreshStamp(), 0u);
    EXPECT_EQ(store().getDailyTaskResetLimitNum(), 0u);
    EXPECT_EQ(store().getNextRefreshStamp(), 0.0);
    EXPECT_TRUE(list(DailyRandom).empty());
    // The rows only, with no progress: task 5 is no longer claimable.
    EXPECT_EQ(statuses(list(Level)), (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_EQ(list(Level)[4].progress, 0);
    EXPECT_EQ(store().getRewardTaskCountByType(Level), 0);
    EXPECT_EQ(store().getCurGrowupAssignTasksIndex(Level), -1);
    EXPECT_TRUE(MissionDataManager::s_Instance.missions().empty());
    EXPECT_TRUE(MissionDataManager::s_Instance.dailyMissions().empty());

    // The second account's full state keeps its own limit through the rebuild.
    store().setDailyTaskResetLimitNum(2);
    deliver(fullState({progress(20322, 0, false, 2)}, {20322}, 1));
    // Task 10322 of the first account is gone and the level tasks show nothing claimable, so the
    // new state was built on the rows and not on old progress.
    EXPECT_EQ(ids(list(DailyRandom)), (std::vector<int>{20322}));
    EXPECT_EQ(store().getRewardTaskCountByType(Level), 0);
    EXPECT_EQ(store().getDailyTaskResetLimitNum(), 2u);
    EXPECT_EQ(store().getDailyTaskResetCount(), 1);
}

}  // namespace taskstoretest
