// The PvE store: stamina with regeneration, the stage progress and the first-map completion
// signal, the box plans and the free-draw red point, purchase prices, talent costs, PvE tasks,
// the equipment popup queue, logout and messages a broken server could send.
#include <gtest/gtest.h>

#include <sstream>

#include "config/TableRows.h"
#include "config/common/CommonRecords.h"
#include "config/fight/GameModeRecords.h"
#include "config/fight/PveRecords.h"
#include "config/genius/GeniusRecords.h"
#include "config/item/ItemRecords.h"
#include "config/task/TaskRecords.h"
#include "data/DataStores.h"
#include "data/item/Item.h"
#include "data/item/ItemManager.h"
#include "data/pve/CPveStageDataMgr.h"
#include "tests/data/PveMessages.h"
#include "tests/data/StoreFixture.h"
#include "util/KorvoSort.h"

namespace {

using configrows::row;
using storetest::FakeClock;

// world() lists these three ids in this order and Init pairs them two by two, so kFirstMap and
// kFirstHard form one group while kSecondMap stands alone with 0 as its partner.
constexpr int kFirstMap = 5001;
constexpr int kFirstHard = 5002;
constexpr int kSecondMap = 5003;
// Used both as a talent cost and as a stamina purchase currency. A test calls item(kCube) before
// cost() or purchase(), because those look the base row up when they run.
constexpr int kCube = 330110;

// Tests fill config rows in memory, build a store with made(), feed it through deliver() and then
// read its getters, its fields and the recorder. Rows must exist before Init runs, since the store
// takes its settings from the tables there.
class PveStore : public storetest::StoreTest {
protected:
    // The recorder keeps the raised events in order. The box event is also written with its int
    // argument, so "Boxes(1)" and "Boxes(0)" show which sync flag the message carried.
    PveStore() {
        recorder.watch(events.GeniusInfoUpdate, "Talents");
        recorder.watch(events.UserLevelDataUpdate, "Levels");
        recorder.watch(events.EquipBoxData, "Boxes", storetest::int1);
    }
    // own() writes into the one shared ItemManager, so the items are dropped here or the next test
    // would start out owning them.
    ~PveStore() override { ItemManager::s_pItemManager.m_items.clear(); }

    // A store picks the value up in Init, so a call made after made() needs another Init before it
    // shows.
    static void setting(int id, const std::string& value) {
        row<config::common::SvrGameConfig>(id)->Value = value;
    }
    // The level count sits inside a JSON string: levelCount(kFirstMap, 10) writes
    // {"V_I_Value_MaxLevel":10}, and getMapIdForMaxLevel(kFirstMap) then gives 10.
    static void levelCount(int mapId, int count) {
        row<config::fight::GameOpenConfig>(mapId)->MapParams =
            "{\"V_I_Value_MaxLevel\":" + std::to_string(count) + "}";
    }
    // The count replaces what was owned before and is not added to it: own(kCube, 5) followed by
    // own(kCube, 4) leaves 4.
    static void own(int itemId, int count) {
        ItemManager::s_pItemManager.m_items[itemId] = std::make_unique<Item>(itemId, count);
    }
    static void item(int id) { row<config::item::BaseItemConfig>(id); }
    // The row id is just the table key; the store is asked by ordinal. After purchase(20452, 2,
    // kCube, 80) it is getCountForCurrency(2) that gives 80.
    static void purchase(int id, int ordinal, int currency, int price) {
        auto* r = row<config::fight::PVEPowerBuyConfig>(id);
        r->BuyIndex = ordinal;
        r->Cost = std::make_unique<config::item::ItemInfo>();
        r->Cost->Item = zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(currency);
        r->Cost->Count = price;
    }
    // The ordinal is the level-up this row pays for, counted from 1: a store with no level-ups
    // done needs the row with ordinal 1. An empty item list makes a level-up that costs nothing.
    static void cost(int id, int ordinal, std::vector<std::pair<int, int>> items) {
        auto* r = row<config::genius::GeniusLevelUpCostConfig>(id);
        r->Level = ordinal;
        for (auto [itemId, count] : items) {
            auto c = std::make_unique<config::item::ItemInfo>();
            c->Item = zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(itemId);
            c->Count = count;
            r->Costs.push_back(std::move(c));
        }
    }
    // Kind 45 is the one getTaskIDForMapid picks up. The map id travels in the first value of the
    // first parameter, and the weight orders the tasks of one map.
    static void task(int id, int kind, int mapId, int weight) {
        auto* t = row<config::task::PVETaskConfig>(id);
        t->ConditionType = kind;
        auto p = std::make_unique<config::task::AbstractTaskConfig::TaskParam>();
        p->Values[0] = mapId;
        t->Params.push_back(std::move(p));
        t->SortWeight = weight;
    }
    // The world's settings: two groups, stamina 10 every 5 minutes, both free draws daily.
    static void world() {
        // Gives "5001|5002|5003", an odd number of pieces on purpose, so that the last group has
        // to be filled up with 0.
        setting(
            CPveStageDataMgr::kStageGroupsSetting,
            std::to_string(kFirstMap) + "|" + std::to_string(kFirstHard) + "|" + std::to_string(kSecondMap));
        setting(CPveStageDataMgr::kMaxPowerSetting, "10");
        // This setting is in minutes while the store counts in seconds, so 5 becomes an interval
        // of 300.
        setting(CPveStageDataMgr::kRecoverMinutesSetting, "5");
        // The free-draw cool-downs are in seconds: 86400 is one day.
        setting(CPveStageDataMgr::kBoxOneFreeSetting, "86400");
        setting(CPveStageDataMgr::kBoxThreeFreeSetting, "86400");
        // The 10 also decides when the first map counts as completed in the completion test.
        levelCount(kFirstMap, 10);
        levelCount(kSecondMap, 7);
    }
    // Gives the test its own store, apart from Instance(). From here on deliver() reaches it
    // without naming it, so it must be made before the first message is sent.
    std::unique_ptr<CPveStageDataMgr> made() {
        auto s = std::make_unique<CPveStageDataMgr>();
        s->Init();
        return s;
    }
    // Sets just the map and its highest level. The other fields stay absent, so the store's
    // defaults for them apply.
    static pto::room2::SShowUserLevelData levels(std::initializer_list<std::pair<int64_t, int>> maxLevels) {
        pto::room2::SShowUserLevelData m;
        for (auto [map, max] : maxLevels) {
            auto* l = m.add_userlevels();
            l->set_mapid(map);
            l->set_maxlevel(max);
        }
        return m;
    }
    static pto::shop::EquipBoxPlan plan(int type, int consumeId, int nums) {
        pto::shop::EquipBoxPlan p;
        p.set_plantype(static_cast<pto::shop::EquipBoxOpenType>(type));
        p.set_consumeitemid(consumeId);
        p.set_consumeitemnums(nums);
        return p;
    }
};

// Regenerated stamina is the stored count plus the whole intervals since the recovery time, cut at
// the maximum. At 1899 s that is 899 / 300 = 2 points, so 5 becomes 7; at 100000 s it stops at 10.
// A stored 12 of 10 is not cut down. An interval of 0 gives nothing and must not divide, and a
// clock behind the recovery time must not take points away: 1000 - 600 would otherwise give 5 - 2
// = 3.
TEST_F(PveStore, StaminaRegeneratesOnePointPerWholeIntervalUpToTheMaximum) {
    struct Case {
        // The interval and the clock are both in seconds, while the message carries milliseconds.
        int stored, maximum, interval;
        long now;
        int expected;
        // True in these rows exactly when the regenerated count has reached the maximum.
        bool enough;
    };
    // Recovery time 1000 s throughout.
    const Case cases[] = {
        {5, 10, 300, 1899, 7, false},       {5, 10, 300, 2500, 10, true},
        {5, 10, 300, 100000, 10, true},     {12, 10, 300, 1000, 12, true},
        {5, 10, 0, 100000, 5, false},       {5, 10, 300, 1000 - 299, 5, false},
        {5, 10, 300, 1000 - 600, 5, false}, {5, 10, 300, 1000 - 100000, 5, false},
        {5, 10, 300, 1000, 5, false},
    };
    auto store = made();
    for (const Case& c : cases) {
        pto::room2::SShowUserLevelData m;
        m.set_powernumber(c.stored);
        m.set_maxpowernumber(c.maximum);
        // The message time is in milliseconds and its 999 ms must be dropped. At 2500 s the gap is
        // then 1500 s, five whole intervals and 10 points; keeping the fraction would leave
        // 1499.001 s, four intervals and 9 points.
        m.set_powerrecovertime(1000 * 1000 + 999);
        deliver(m);
        // The message does not carry the interval and no settings row exists in this test, so the
        // field is set directly.
        store->m_powerRecoverInterval = static_cast<uint32_t>(c.interval);
        FakeClock::seconds = c.now;
        // With true the getter adds the regenerated points; with false it gives the count just as
        // the server sent it.
        EXPECT_EQ(store->getPhysicalNum(true), c.expected) << c.stored << " at " << c.now;
        EXPECT_EQ(store->getPhysicalNum(false), c.stored);
        EXPECT_EQ(store->physicalIsEnough(), c.enough) << c.stored << " at " << c.now;
    }
}

TEST_F(PveStore, TheTablesGiveGroupsLevelCountsPricesAndStaminaSettings) {
    world();
    item(kCube);
    item(20110);
    // The three rows differ in currency so that the test can tell which one the store keeps.
    purchase(10452, 1, kCube, 50);
    purchase(20452, 2, kCube, 80);
    purchase(30452, 3, 20110, 120);
    auto store = made();
    EXPECT_EQ(store->m_stageGroups,
              (std::vector<std::vector<int>>{{kFirstMap, kFirstHard}, {kSecondMap, 0}}));
    EXPECT_EQ(store->getMapIdForMaxLevel(kFirstMap), 10);
    EXPECT_EQ(store->getMapIdForMaxLevel(kSecondMap), 7);
    // A map without a row has a level count of 0.
    EXPECT_EQ(store->getMapIdForMaxLevel(0), 0);
    EXPECT_EQ(store->m_maxPower, 10u);
    EXPECT_EQ(store->m_powerRecoverInterval, 300u);
    EXPECT_EQ(store->m_powerBuyCount, 3);
    // The store keeps a single currency, here that of the third row, although the first two are
    // priced in cubes.
    EXPECT_EQ(store->m_powerBuyCurrency, 20110);

    pto::room2::SShowUserLevelData m;
    m.set_powerbuytimes(3);
    deliver(m);
    // Three purchases out of three are used up, so the comparison that allows another one fails.
    EXPECT_FALSE(store->m_powerBuyTimes < store->m_powerBuyCount);
    EXPECT_EQ(store->getCountForCurrency(1), 50);
    EXPECT_EQ(store->getCountForCurrency(3), 120);
    // There is no fourth row, so the price reads as 0. That 0 does not mean a free purchase; the
    // comparison of times and count above tells that none is left.
    EXPECT_EQ(store->getCountForCurrency(4), 0);
}

TEST_F(PveStore, ABadGroupPieceReadsAsZeroWithALogLine) {
    setting(CPveStageDataMgr::kStageGroupsSetting, "7|x|9");
    auto store = made();
    // The unreadable piece keeps its place as 0. Were it skipped, 9 would move up and become the
    // partner of 7 instead of opening the second group.
    EXPECT_EQ(store->m_stageGroups, (std::vector<std::vector<int>>{{7, 0}, {9, 0}}));
}

TEST_F(PveStore, LevelDataFillOnlyWhatIsPresentAndTheFirstEntryOfAMapWins) {
    auto store = made();
    pto::room2::SShowUserLevelData m;
    // This entry leaves out the level, the cost flag, the time and the reward flag, to show what
    // each getter gives when the server did not send them.
    auto* partial = m.add_userlevels();
    partial->set_mapid(kFirstMap);
    partial->set_maxlevel(4);
    auto* full = m.add_userlevels();
    full->set_mapid(kSecondMap);
    full->set_level(3);
    // Differs from the default, so a false read back later proves that the sent value was stored.
    full->set_iscostpower(false);
    full->set_maxlevel(6);
    full->set_lastdatatime(1234);
    full->set_multireward(true);
    // A repeat of the same map with other values; the checks below expect 3, 6 and true from the
    // earlier entry, not 9, 9 and false.
    auto* again = m.add_userlevels();
    again->set_mapid(kSecondMap);
    again->set_level(9);
    again->set_maxlevel(9);
    again->set_multireward(false);
    deliver(m);
    EXPECT_EQ(recorder.take(), std::vector<std::string>{"Levels"});

    EXPECT_EQ(store->getMapIdForLevel(kFirstMap), 0);
    // Without a sent flag a map counts as costing stamina; the other getters fall back to 0 or
    // false.
    EXPECT_TRUE(store->getNeedCostPower(kFirstMap));
    EXPECT_EQ(store->getMapIdForPassMaxLevel(kFirstMap), 4);
    EXPECT_EQ(store->getMapIdForPlayTime(kFirstMap), 0u);
    EXPECT_FALSE(store->getMapIdForMultiStamina(kFirstMap));

    EXPECT_EQ(store->getMapIdForLevel(kSecondMap), 3);
    EXPECT_FALSE(store->getNeedCostPower(kSecondMap));
    EXPECT_EQ(store->getMapIdForPassMaxLevel(kSecondMap), 6);
    EXPECT_EQ(store->getMapIdForPlayTime(kSecondMap), 1234u);
    EXPECT_TRUE(store->getMapIdForMultiStamina(kSecondMap));

    // The multi-stamina switch changes an entry but makes none.
    store->setMapIdForMultiStamina(kSecondMap, false);
    // kFirstMap got no reward flag from the message, so it has no entry here, and the setter must
    // not create one.
    store->setMapIdForMultiStamina(kFirstMap, true);
    EXPECT_FALSE(store->getMapIdForMultiStamina(kSecondMap));
    EXPECT_EQ(store->m_mapMultiStamina.count(kFirstMap), 0u);

    // The next message replaces the whole list.
    deliver(levels({{kFirstMap, 5}}));
    EXPECT_EQ(store->getMapIdForLevel(kSecondMap), 0);
    EXPECT_EQ(store->getMapIdForPassMaxLevel(kFirstMap), 5);
}

// The signal needs a step between two messages: the earlier highest level is positive and below
// the map's level count, and the new one reaches it.
TEST_F(PveStore, TheFirstMapCompletionIsRaisedOnceAfterAPositiveLevelWasSeen) {
    world();
    auto store = made();
    struct Step {
        int maxLevel;
        bool raised;
    };
    // With 10 levels in the map, 9 is just remembered, the first 10 raises the flag, and the
    // second 10 lowers it because nothing changed since.
    for (const Step& s : {Step{9, false}, Step{10, true}, Step{10, false}}) {
        deliver(levels({{kFirstMap, s.maxLevel}}));
        EXPECT_EQ(store->m_firstMapJustCompleted, s.raised) << s.maxLevel;
        EXPECT_EQ(store->m_firstMapLastMaxLevel, s.maxLevel);
    }
    // A message without the first map leaves both alone.
    store->m_firstMapJustCompleted = true;
    deliver(levels({{kSecondMap, 2}}));
    EXPECT_TRUE(store->m_firstMapJustCompleted);

    store->Clear();
    // After Clear there is no earlier level to compare with, so an account that arrives with the
    // map already done is not told that it has just completed it. The level is still remembered.
    deliver(levels({{kFirstMap, 10}}));
    EXPECT_FALSE(store->m_firstMapJustCompleted);
    EXPECT_EQ(store->m_firstMapLastMaxLevel, 10);
}

// Later plans of a type are merged over earlier ones field by field: a field that was sent
// replaces the old value and an absent one leaves it. The drop items are appended instead.
TEST_F(PveStore, BoxPlansOfOneTypeMergeAndTheirDropsFollowInOrder) {
    auto store = made();
    pto::shop::SEquipBoxData m;
    auto first = plan(2, 100, 10);
    first.set_plandesc("first desc");
    first.set_dropprobdesc("first rates");
    first.set_lastfreeopentime(11);
    // The ids are out of order on purpose, so the result 3, 1, 9, 2 shows that the drops are kept
    // as sent and not sorted.
    for (int id : {3, 1}) first.add_planitem()->set_itemid(id);
    // Has no description and no last free time, so "first desc" and 11 have to survive the merge.
    auto second = plan(2, 200, 20);
    second.set_dropprobdesc("second rates");
    for (int id : {9, 2}) second.add_planitem()->set_itemid(id);
    *m.add_equipboxplandata() = first;
    *m.add_equipboxplandata() = second;
    // Comes back as the event's argument, 1 here and 0 for the messages below.
    m.set_opensyncdata(true);
    deliver(m);
    EXPECT_EQ(recorder.take(), std::vector<std::string>{"Boxes(1)"});

    ASSERT_EQ(store->m_boxPlans.size(), 1u);
    const auto& kept = store->boxPlan(2);
    EXPECT_EQ(kept.consumeitemid(), 200);
    EXPECT_EQ(kept.consumeitemnums(), 20);
    EXPECT_EQ(kept.plandesc(), "first desc");
    EXPECT_EQ(kept.dropprobdesc(), "second rates");
    EXPECT_EQ(kept.lastfreeopentime(), 11);
    std::vector<int> drops;
    for (const auto& d : store->boxDropItems(2)) drops.push_back(d.itemid());
    EXPECT_EQ(drops, (std::vector<int>{3, 1, 9, 2}));
    EXPECT_EQ(store->m_boxTip, "");

    pto::shop::SEquipBoxData tipped;
    tipped.set_tip("Lucky day");
    tipped.set_opensyncdata(false);
    deliver(tipped);
    EXPECT_EQ(recorder.take(), std::vector<std::string>{"Boxes(0)"});
    EXPECT_EQ(store->m_boxTip, "Lucky day");
    // Each message replaces the earlier plans, so one without plans leaves none.
    EXPECT_TRUE(store->m_boxPlans.empty());
    deliver(pto::shop::SEquipBoxData());
    // An absent tip clears the old one and does not keep it.
    EXPECT_EQ(store->m_boxTip, "");
    EXPECT_EQ(recorder.take(), std::vector<std::string>{"Boxes(0)"});
}

TEST_F(PveStore, TheFreeDrawRedPointReadsWithoutInsertingAndDoesNotOverflow) {
    // mallHasFree() is static and reads the shared store, so this test works on Instance() and has
    // to tidy it up itself at the end.
    auto& store = *CPveStageDataMgr::Instance();
    store.Clear();
    store.Init();
    EXPECT_FALSE(CPveStageDataMgr::mallHasFree()) << "no cool-down rows";

    world();
    store.Init();
    EXPECT_TRUE(CPveStageDataMgr::mallHasFree()) << "never opened";
    // Asking about a box that has no plan must not create an empty plan for it, as a plain map
    // lookup with [] would.
    EXPECT_TRUE(store.m_boxPlans.empty());

    const int now = static_cast<int>(FakeClock::seconds);
    store.m_boxPlans[pto::shop::EquipBoxOpenType_1] = plan(1, 1, 1);
    store.m_boxPlans[pto::shop::EquipBoxOpenType_1].set_lastfreeopentime(now);
    store.m_boxPlans[pto::shop::EquipBoxOpenType_3] = plan(3, 1, 1);
    // Its day ends exactly now, since now - 86400 + 86400 = now. The draw is free once the clock
    // is past that moment, so one second later it counts.
    store.m_boxPlans[pto::shop::EquipBoxOpenType_3].set_lastfreeopentime(now - 86400);
    EXPECT_FALSE(CPveStageDataMgr::mallHasFree()) << "box 2 due exactly now is not due yet";
    FakeClock::seconds = now + 1;
    EXPECT_TRUE(CPveStageDataMgr::mallHasFree());

    // The largest last-open time plus a day stays in the future instead of wrapping.
    store.m_boxPlans[pto::shop::EquipBoxOpenType_1].set_lastfreeopentime(2147483647);
    store.m_boxPlans[pto::shop::EquipBoxOpenType_3].set_lastfreeopentime(2147483647);
    EXPECT_FALSE(CPveStageDataMgr::mallHasFree());

    setting(CPveStageDataMgr::kBoxThreeFreeSetting, "x");
    store.Clear();
    store.Init();
    // Clear dropped the plans, so the last opening reads as 0 again; with a cool-down of 0 the
    // draw is due at once.
    EXPECT_TRUE(CPveStageDataMgr::mallHasFree()) << "a bad cool-down reads as 0";
    // The store outlives this test, so its registration and its data are both taken back.
    store.Deinit();
    store.Clear();
}

TEST_F(PveStore, TalentLevelUpNeedsTheNextCostRowAndEveryItemOwned) {
    item(kCube);
    item(340110);
    cost(10, 1, {{kCube, 5}, {340110, 2}});
    // A free level-up. If row 21 with its 999 cubes were used for ordinal 2, the case with one
    // level-up and no items would fail.
    cost(20, 2, {});
    cost(21, 2, {{kCube, 999}});  // a later row of the same ordinal loses
    auto store = made();
    struct Case {
        uint32_t levelUps;
        int cubes, points;
        bool canUp;
    };
    // The first three cases need 5 cubes and 2 points and miss by one in turn. With one level-up
    // done, the free row 20 applies. With two done there is no row of ordinal 3, so the answer is
    // no however much is owned.
    for (const Case& c : {Case{0, 5, 2, true}, Case{0, 4, 2, false}, Case{0, 5, 1, false},
                          Case{1, 0, 0, true}, Case{2, 100, 100, false}}) {
        own(kCube, c.cubes);
        own(340110, c.points);
        store->m_levelUpTimes = c.levelUps;
        EXPECT_EQ(store->talentCanUp(), c.canUp) << c.levelUps << " " << c.cubes << " " << c.points;
    }
}

TEST_F(PveStore, InitReadsTheTablesOfTheLatestLoad) {
    // Built before the world's rows exist, as a store made early is.
    auto store = made();
    // Init on empty tables must give empty settings and not fail.
    EXPECT_TRUE(store->m_stageGroups.empty());
    world();
    cost(10, 1, {});
    store->Init();
    EXPECT_EQ(store->m_stageGroups, (std::vector<std::vector<int>>{{kFirstMap, kFirstHard}, {kSecondMap, 0}}));
    EXPECT_EQ(store->m_maxPower, 10u);
    // The cost row is there but asks for nothing, so it can be paid without owning an item.
    EXPECT_TRUE(store->talentCanUp());

    // The tables are released (a reload drops them): the cost row is gone, never read freed.
    zeph::xconf::TableConfigs::releaseAllForTesting();
    // The store was not initialised again, so this shows that it looks the row up when asked
    // instead of keeping a pointer into the released table.
    EXPECT_FALSE(store->talentCanUp());
    // The next load says otherwise; start-up reads it.
    item(kCube);
    cost(11, 1, {{kCube, 3}});
    setting(CPveStageDataMgr::kStageGroupsSetting, "6001|6002");
    store->Init();
    EXPECT_EQ(store->m_stageGroups, (std::vector<std::vector<int>>{{6001, 6002}}));
    // The new load has no stamina setting, so the value goes back to 0 and does not keep the
    // earlier 10.
    EXPECT_EQ(store->m_maxPower, 0u);
    // Nothing is owned yet and the new row asks for 3 cubes; owning exactly 3 is enough.
    EXPECT_FALSE(store->talentCanUp());
    own(kCube, 3);
    EXPECT_TRUE(store->talentCanUp());
}

TEST_F(PveStore, TalentMessagesReplaceTheListAndKeepTheCountWithoutOne) {
    auto store = made();
    pto::equip::SGeniusInfo m;
    auto* a = m.add_levelinfos();
    a->set_geniusid(7);
    a->set_level(2);
    // Sent without a level, which must read as 0 and not take over the 2 of the entry before it.
    m.add_levelinfos()->set_geniusid(8);
    m.set_leveluptimes(4);
    deliver(m);
    ASSERT_EQ(store->m_geniusLevels.size(), 2u);
    EXPECT_EQ(store->m_geniusLevels[1].GeniusId, 8u);
    EXPECT_EQ(store->m_geniusLevels[1].Level, 0u);
    EXPECT_EQ(store->m_levelUpTimes, 4u);
    pto::equip::SGeniusInfo later;
    // This message has no level-up count. The list is replaced, but the count must stay 4, because
    // talentCanUp() finds the next cost row by it.
    later.add_levelinfos()->set_geniusid(9);
    deliver(later);
    EXPECT_EQ(store->m_geniusLevels.size(), 1u);
    EXPECT_EQ(store->m_levelUpTimes, 4u);
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"Talents", "Talents"}));
}

// Rows 30 and 10 share weight 5 and are made in the order 30, 10. The expected 20, 10, 30 shows
// that a tie follows the row id and not the order of creation.
TEST_F(PveStore, PveTasksOfAMapGoByWeightWithTiesInRowOrder) {
    task(30, 45, kFirstMap, 5);
    task(10, 45, kFirstMap, 5);
    task(20, 45, kFirstMap, 1);
    task(40, 44, kFirstMap, 0);  // not a map task
    task(50, 45, kSecondMap, 3);
    auto store = made();
    EXPECT_EQ(store->getTaskIDForMapid(kFirstMap), (std::vector<int>{20, 10, 30}));
    EXPECT_EQ(store->getTaskIDForMapid(kSecondMap), std::vector<int>{50});
    EXPECT_TRUE(store->getTaskIDForMapid(42).empty());

    // A task whose row went away sorts after every existing one.
    std::vector<int> ids = {999, 30, 20};
    // The comparison is tested on its own because getTaskIDForMapid works from existing rows and
    // so gives no id like 999.
    korvo_util::sort(ids.begin(), ids.end(), &CPveStageDataMgr::sortTaskIdByWeight);
    EXPECT_EQ(ids, (std::vector<int>{20, 30, 999}));
}

TEST_F(PveStore, EquipmentPopupsQueueWhileOneIsShownAndOnlyInTheLobby) {
    auto store = made();
    storetest::RecordingViews popups;
    // The popup says it shows as it enters the screen: the store never looks at the lobby.
    notices.hear<data::PveEquipNotice>([&store, &popups](const data::PveEquipNotice& n) {
        popups.made.push_back("GetEquipView(" + std::to_string(n.itemId) + ")");
        store->equipPopupShown(true);
        return true;
    });

    // Outside the lobby the request is dropped and not queued for later; scene type 3 is the lobby
    // here.
    sceneManager.sceneType = 4;
    store->showEquipGet(5, false);
    EXPECT_TRUE(popups.made.empty());
    EXPECT_TRUE(store->m_pendingEquipShows.empty());

    sceneManager.sceneType = 3;
    store->showEquipGet(5, false);
    EXPECT_EQ(popups.made, (std::vector<std::string>{"GetEquipView(5)"}));
    // Four requests leave three entries. A repeat flagged true is left out, while a repeat flagged
    // false is queued a second time.
    store->showEquipGet(7, false);
    store->showEquipGet(7, false);
    store->showEquipGet(8, true);
    store->showEquipGet(8, true);
    ASSERT_EQ(store->m_pendingEquipShows.size(), 3u);
    EXPECT_EQ(store->m_pendingEquipShows[0], std::make_pair(7, false));
    EXPECT_EQ(store->m_pendingEquipShows[2], std::make_pair(8, true));

    // While the popup stands, the next one waits at the tail again.
    store->showNextEquipGet();
    EXPECT_EQ(store->m_pendingEquipShows.size(), 3u);
    store->equipPopupShown(false);
    store->showNextEquipGet();
    // 8 comes before the two 7s because it was queued last.
    EXPECT_EQ(popups.made, (std::vector<std::string>{"GetEquipView(5)", "GetEquipView(8)"}));
    EXPECT_EQ(store->m_pendingEquipShows.size(), 2u);
}

// Puts the account's state into one string so that whole stores can be compared. A new account
// field has to be added here, or the logout test will not notice that Clear forgets it.
// Regenerated stamina can depend on the clock, so compare strings taken at the same fake time.
std::string describe(const CPveStageDataMgr& s) {
    std::ostringstream o;
    for (const auto& g : s.m_geniusLevels) o << g.GeniusId << ':' << g.Level << ',';
    o << '|' << s.m_levelUpTimes << '|' << s.m_mapLevel.size() << s.m_mapIsCostPower.size()
      << s.m_mapMaxLevel.size() << s.m_mapLastPlayTime.size() << s.m_mapMultiStamina.size() << '|'
      << s.m_maxPower << ',' << s.m_powerRecoverInterval << ',' << s.m_powerBuyTimes << ','
      << s.m_powerRecoverTime << ',' << s.m_powerNumber << ',' << s.getPhysicalNum(true) << '|';
    // The partial form also writes out plans whose required fields were not set.
    for (const auto& [t, p] : s.m_boxPlans) o << t << '=' << p.SerializePartialAsString() << ';';
    o << s.m_boxDropItems.size() << '|' << s.m_boxTip << '|' << s.m_pendingEquipShows.size()
      << s.m_equipCanCompose << s.m_firstMapLastMaxLevel << s.m_firstMapJustCompleted;
    return o.str();
}

TEST_F(PveStore, LogoutLeavesNothingOfTheAccountStaminaIncluded) {
    world();
    auto store = made();
    const std::string fresh = describe(*store);

    pto::equip::SGeniusInfo talents;
    talents.add_levelinfos()->set_geniusid(3);
    talents.set_leveluptimes(2);
    deliver(talents);
    auto progress = levels({{kFirstMap, 9}});
    progress.set_powerbuytimes(2);
    progress.set_powerrecovertime(5000);
    progress.set_powernumber(7);
    // The server's maximum goes before the table's 10 while the account is in, and Clear has to
    // bring the 10 back.
    progress.set_maxpowernumber(30);
    deliver(progress);
    pto::shop::SEquipBoxData boxes;
    *boxes.add_equipboxplandata() = plan(1, 2, 3);
    boxes.mutable_equipboxplandata(0)->add_planitem()->set_itemid(4);
    boxes.set_tip("tip");
    deliver(boxes);
    // Set directly because none of the messages above fills these two.
    store->m_pendingEquipShows.emplace_back(1, true);
    store->m_equipCanCompose = true;
    // Makes sure that the messages did change the store; otherwise the comparison after Clear
    // would prove nothing.
    ASSERT_NE(describe(*store), fresh);

    store->Clear();
    EXPECT_EQ(describe(*store), fresh);
    EXPECT_EQ(store->m_maxPower, 10u);
    // What the tables gave stays.
    EXPECT_EQ(store->m_stageGroups.size(), 2u);

    // The logout's list reaches the app's store.
    CPveStageDataMgr::Instance()->m_boxTip = "account A";
    // The step is found by its name. If it were renamed or dropped from the list, the tip would
    // stay and the check below would fail.
    for (const auto& step : data::DataStores::clearSteps())
        if (std::string(step.name) == "CPveStageDataMgr::Clear" && step.run != nullptr) step.run();
    EXPECT_EQ(CPveStageDataMgr::Instance()->m_boxTip, "");
}

TEST_F(PveStore, WrongEmptyAndNullMessagesChangeNothing) {
    world();
    auto store = made();
    const std::string fresh = describe(*store);
    // Goes through each id the store handles, so an id added to pveMessageIds() is covered here
    // without further work.
    for (int id : storetest::pveMessageIds())
        storetest::dispatchOddMessages<pto::shop::COpenEquipBox>(id, sceneManager, {3, 4});
    EXPECT_EQ(describe(*store), fresh);

    // A message of another class leaves a filled store alone too.
    deliver(levels({{kFirstMap, 3}}));
    const std::string filled = describe(*store);
    pto::shop::COpenEquipBox wrong;
    // The object is real but of another class, so a handler has to check the type before it reads
    // any field.
    for (int id : storetest::pveMessageIds()) data::LogicLink::dispatch(engine::doors::key(), id, &wrong);
    EXPECT_EQ(describe(*store), filled);
}

}  // namespace
