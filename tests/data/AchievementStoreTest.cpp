/*
 * Drives the achievement store with hand-built server messages over small config tables and checks
 * the entries, level, red point and events that come out. The fixture writes the tables, loads
 * them, starts the store and watches two of its events; a test then delivers a sync or prize
 * message and reads the store back. The store is a single shared instance, so the fixture empties
 * it after a test, and a test that loops over syncs either clears it between cases or expects the
 * next sync to replace the last.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "assign/assign.pb.h"
#include "config/InitConfigData.h"
#include "data/DataStores.h"
#include "data/achieve/AchievementDataManager.h"
#include "tests/data/StoreFixture.h"
#include "tests/data/StoreTables.h"

namespace achievestoretest {

using storetest::str;

// An achievement row of a kind and weight; `link` names the row whose record gives progress.
std::string achRow(int id, int kind, int weight, bool listed = true, int link = 0) {
    return std::to_string(id) + " 0 " + str("A" + std::to_string(id)) + " " + std::to_string(kind) + " 0 0 10 - " +
           std::to_string(weight) + " x 0 - - - " + std::to_string(link) + " 0 " + (listed ? "o" : "x") + " 0 \n";
}
// The id is level * 10000 + 163, so the row of level 2 is 20163. The tests write such ids out by
// hand as the received award, and they must change together with this formula.
std::string awardRow(int level, int threshold) {
    return std::to_string(level * 10000 + 163) + " " + std::to_string(level) + " " + std::to_string(threshold) +
           " 0 - \n";
}

pto::assign::AchieveInfo record(int id, int value = 1, int64_t when = 1600000000000) {
    pto::assign::AchieveInfo a;
    a.set_achieveid(id);
    a.set_reachedvalue(value);
    a.set_firstreachedtime(when);
    return a;
}

// The received value is an award row's id such as 20163, not a level. The ids in newGet go in as
// given, duplicates included.
pto::assign::SSyncAchieveInfo sync(const std::vector<pto::assign::AchieveInfo>& records, int score = 0,
                                   int received = 0, std::vector<int> newGet = {}, bool openUi = false) {
    pto::assign::SSyncAchieveInfo m;
    for (const auto& r : records) *m.add_achieveinfo() = r;
    m.set_achievescore(score);
    m.set_receiveawardid(received);
    for (int id : newGet) m.add_newget(id);
    m.set_openui(openUi);
    return m;
}

class AchievementStore : public storetest::StoreTest {
protected:
    // The order matters: the tables must be on disk before InitConfigData::init reads them, and
    // the store starts after that because its kind index comes from the rows. EXPECT is used since
    // gtest's ASSERT macros return from the function, which a constructor does not allow.
    AchievementStore() {
        // Kind 1: ids 7, 8, 9 of weights 30, 20, 10 (written out of order). Kind 2: one id.
        // Kind 3: five ids of equal weight, so the larger id comes first: 105 .. 101.
        // Kind 4: one id linked to id 9 for its progress; 50 is not listed.
        root.table("config.achieve.AchievementConfig",
                   achRow(9, 1, 10) + achRow(7, 1, 30) + achRow(8, 1, 20) + achRow(20, 2, 5) + achRow(101, 3, 1) +
                       achRow(102, 3, 1) + achRow(103, 3, 1) + achRow(104, 3, 1) + achRow(105, 3, 1) +
                       achRow(40, 4, 1, true, 9) + achRow(50, 5, 1, false));
        root.table("config.achieve.AchievementAwardConfig", awardRow(1, 100) + awardRow(2, 300) + awardRow(3, 600));
        EXPECT_TRUE(InitConfigData::init());
        store().init();
        recorder.watch(events.OpenAchievement, "Open", storetest::int1);
        recorder.watch(events.NewAchievementChange, "RedPoint");
    }
    // The store outlives the fixture, so its handlers and records are dropped here; otherwise the
    // next test would start with this one's account.
    ~AchievementStore() override {
        store().unregisterHandlers();
        store().clear();
    }
    static AchievementDataManager& store() { return AchievementDataManager::s_Instance; }
    // Gives null when the kind has no awarded entry, which the tests use as an answer in itself.
    // The pointer is borrowed from the store and is good only as long as that entry lives.
    const AwardedAchieve* awardedOf(int kind) {
        for (const auto& e : store().awarded())
            if (e->kind == kind) return e.get();
        return nullptr;
    }
    const LossAchieve* lossOf(int kind) {
        for (const auto& e : store().loss())
            if (e->kind == kind) return e.get();
        return nullptr;
    }
};

// Kind 5 is absent altogether, because its one row, 50, is not listed.
TEST_F(AchievementStore, KindIndexSortsByWeightThenId) {
    const auto& kinds = store().kindIndex();
    EXPECT_EQ(kinds.at(1), (std::vector<int>{7, 8, 9}));
    EXPECT_EQ(kinds.at(3), (std::vector<int>{105, 104, 103, 102, 101}));
    EXPECT_EQ(kinds.count(5), 0u);
}

// The tier is the 1-based place of the id in the sorted kind. Kind 1 sorts to 7, 8, 9, so reaching
// 9 alone gives tier 3 and reaching 8 as well gives tier 2. Kind 3 sorts to 105, 104, 103, 102,
// 101: with 102 reached, the next one up, 103, is the open entry at tier 3.
TEST_F(AchievementStore, EntryOfAKindIsItsBestReachedTierOrTheOpenOne) {
    struct Case {
        const char* name;
        std::vector<int> records;
        int kind;
        bool reached;
        int id, tier;
    };
    const Case cases[] = {
        {"only the lowest tier", {9}, 1, true, 9, 3},
        {"two tiers", {8, 9}, 1, true, 8, 2},
        {"one id, nothing reached", {}, 2, false, 20, 1},
        {"five ids, the fourth reached", {102}, 3, false, 103, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing drops the records of the case before but not the kind index, so init need not
        // run again.
        store().clear();
        std::vector<pto::assign::AchieveInfo> records;
        for (int id : c.records) records.push_back(record(id));
        deliver(sync(records));
        if (c.reached) {
            ASSERT_NE(awardedOf(c.kind), nullptr);
            EXPECT_EQ(awardedOf(c.kind)->id, c.id);
            EXPECT_EQ(awardedOf(c.kind)->tier, c.tier);
            EXPECT_EQ(lossOf(c.kind), nullptr);
        } else {
            ASSERT_NE(lossOf(c.kind), nullptr);
            EXPECT_EQ(lossOf(c.kind)->id, c.id);
            EXPECT_EQ(lossOf(c.kind)->tier, c.tier);
        }
    }
}

// Row 40 links to 9, so the value 42 of record 9 becomes its progress though 40 has no record
// itself. Row 20 has link 0 and no record, and shows 0.
TEST_F(AchievementStore, OpenEntryProgressComesFromTheLinkedRecord) {
    deliver(sync({record(9, 42)}));
    ASSERT_NE(lossOf(4), nullptr);
    EXPECT_EQ(lossOf(4)->progress, 42);
    ASSERT_NE(lossOf(2), nullptr);
    EXPECT_EQ(lossOf(2)->progress, 0);
}

// The level is one more than the number of thresholds reached: 599 passes 100 and 300 and gives 3,
// while 600 meets the third exactly and gives 4.
TEST_F(AchievementStore, LevelByScore) {
    struct Case {
        int score, level;
    };
    // Past the top threshold the level is one above the top row, so its award stays claimable.
    const Case cases[] = {{0, 1}, {99, 1}, {100, 2}, {150, 2}, {300, 3}, {599, 3}, {600, 4}, {10000, 4}};
    for (const Case& c : cases) EXPECT_EQ(AchievementDataManager::getLevelByScore(c.score), c.level) << c.score;
}

TEST_F(AchievementStore, RedPointWhenALevelAwardWaitsOrSomethingIsNew) {
    struct Case {
        int score, received;
        std::vector<int> newGet;
        bool red;
    };
    // Award 20163 belongs to the row with threshold 300. A score of 300 leaves nothing above it to
    // claim, while 600 also reaches the next row. The last case has no award due and is red from
    // the new id alone.
    const Case cases[] = {
        {300, 20163, {}, false},  // level 3: the award of level 3 is taken
        {600, 20163, {}, true},   // level 4: the award of level 3 waits
        {0, 0, {5}, true},
    };
    for (const Case& c : cases) {
        deliver(sync({}, c.score, c.received, c.newGet));
        const auto fired = recorder.take();
        const bool red = std::find(fired.begin(), fired.end(), "RedPoint") != fired.end();
        EXPECT_EQ(red, c.red) << c.score;
        EXPECT_EQ(fired.back(), "Open(0)");
    }
}

TEST_F(AchievementStore, NewIdsAreKeptInArrivalOrderAndNewEntriesComeFirst) {
    deliver(sync({record(9), record(20)}, 0, 0, {20, 20}, true));
    EXPECT_EQ(store().newIds(), (std::vector<int>{20, 20}));
    ASSERT_EQ(store().awarded().size(), 2u);
    EXPECT_EQ(store().awarded()[0]->id, 20);
    EXPECT_TRUE(store().awarded()[0]->isNew);
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"RedPoint", "Open(1)"}));
    // Clearing resets the flag on the entries already built, without a new sync, and fires the red
    // point event but no open event.
    store().clearNewAchieveID();
    EXPECT_TRUE(store().newIds().empty());
    EXPECT_FALSE(store().awarded()[0]->isNew);
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"RedPoint"}));
}

TEST_F(AchievementStore, LoadStateAndPrizeAnswers) {
    deliver(sync({}));
    EXPECT_EQ(store().loadState, 0);
    // The wait is the asking window's: the store ends none.
    EXPECT_EQ(views.linkingBoxHides, 0);
    // A sync moves the state to 2 only from 1; the sync above left 0 as it was.
    store().loadState = 1;
    deliver(sync({}, 0, 10163));
    EXPECT_EQ(store().loadState, 2);
    recorder.take();

    pto::assign::SAchievePrize prize;
    prize.mutable_notice();
    prize.set_achawardid(20163);
    deliver(prize);
    EXPECT_EQ(store().receivedAward, 20163);
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"Open(0)", "RedPoint"}));
    // Without an award id the received award stays.
    prize.clear_achawardid();
    deliver(prize);
    EXPECT_EQ(store().receivedAward, 20163);
}

TEST_F(AchievementStore, LogoutLeavesNothingOfTheFirstAccount) {
    // The logout goes through DataStores, not the store's own clear, so this also proves that the
    // store takes part in the common clearing.
    store().loadState = 1;
    deliver(sync({record(7)}, 350, 20163, {7}));
    data::DataStores::clearData();
    EXPECT_EQ(store().loadState, 0);
    EXPECT_EQ(store().score, 0);
    EXPECT_EQ(store().receivedAward, 0);
    // An emptied store has level 0, which differs from the level 1 that a synced score of 0 gives.
    EXPECT_EQ(store().level, 0);
    EXPECT_TRUE(store().awarded().empty());
    EXPECT_TRUE(store().loss().empty());
    EXPECT_TRUE(store().newIds().empty());
    EXPECT_FALSE(store().findInAchieveInfo(7, nullptr));
    EXPECT_EQ(store().kindIndex().at(1).size(), 3u);

    deliver(sync({record(8)}, 50, 0));
    ASSERT_NE(awardedOf(1), nullptr);
    EXPECT_EQ(awardedOf(1)->id, 8);
    EXPECT_FALSE(awardedOf(1)->isNew);
    EXPECT_EQ(store().level, 1);
}

}  // namespace achievestoretest
