// The running hub against a loopback server: the stage and bar states, the staying loot,
// experience and gold, the reset countdown and the red points, the stage cells and their
// touch, the battle button and its requests, the next-stage search, the battle results, the
// level-reward point, the logic events and the whole road of one battle.
#include "tests/petfight/PetFightHubFixture.h"

#include <cmath>
#include <optional>

#include "assign/assign.pb.h"
#include "config/common/CommonRecords.h"
#include "config/item/ItemRecords.h"
#include "config/pet/PetRecords.h"
#include "config/task/TaskRecords.h"
#include "data/island/PetWeaponDataManager.h"
#include "data/Neighbours.h"
#include "data/mushroomgod/MushRoomGodItemDataManager.h"
#include "data/recharge/RechargeManager.h"
#include "data/StoreSlots.h"
#include "engine/media/SpriteFrame.h"
#include <fstream>
#include "data/task/AssignTaskDataManager.h"
#include "events/LogicEventSystem.h"
#include "tests/support/FireSet.h"
#include "tests/support/RecordCopy.h"
#include "testkit/FreshOpenDraw.h"
#include "testkit/MeantPressReplay.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/features/mushroomgod/MushRoomGodHUD.h"
#include "ui/neighbours/JumpTargetCalls.h"

namespace petfighthub {
namespace {

// The prize of stage 3-s gets the id kPrize + s, so 3-4 uses 7704 and stages do not overwrite each
// other's prize.
constexpr int kPrize = 7700;  // stay prize records

// Counts the analytics events the hub reports.
struct Tracker : data::SceneManagerSlot {
    // Names in the order they were reported; the second argument of the event is dropped.
    std::vector<std::string> events;
    void trackEvent(const std::string& name, const std::string&) override { events.push_back(name); }
};

// Adds what a running hub reads beyond the base bench: price and limit settings, the power each
// stage needs, and a tracker for analytics. Its helpers change rows and stores directly, so
// whichever cache was built from a row has to be emptied along with the change.
class PetFightRunningTest : public PetFightHubTest {
protected:
    PetFightRunningTest() {
        tresk::testsupport::addUiText(90024, "need #1");
        tresk::testsupport::addUiText(94009, "reset in #1");
        tresk::testsupport::addUiText(94010, "pay #1?");
        tresk::testsupport::addUiText(93008, "collect");
        // Takes the place of the base bench's "T3004", so a send the connection refuses reads as
        // "refused" in the tip.
        tresk::testsupport::addUiText(3004, "refused");
        // The settings the model caches are read again from this bench's rows.
        CPetFightingModel& m = model();
        m.resetTableInfo = {};
        m.maxStayingSeconds = 0;
        m.mapOpenCount = 0;
        m.mushGodStageMaxTimes.clear();
        // A request left by an earlier test would make this hub take a foreign battle result for
        // its own.
        m.battleRequested = false;
        // A known starting value: the refusal test checks that a battle that could not be sent
        // leaves it at 1,1,1,0.
        m.lastBattleStage = {1, 1, 1, 0};
        PetWeaponDataManager::Instance()->classTypeRows.clear();
        setting(7210240, "5");
        // The price of a reset as item and count: the cost label shows the 30, and the item
        // decides the coin icon.
        setting(7230240, "20110|30");
        setting(7260240, "24");
        // One power for all 25 stages, so the power check does not depend on the stage a test
        // picks.
        for (int s = 1; s <= 25; ++s) stage(s)->HpNeeded = 10000;
        previousSlot = korvo_util::Neighbour<data::SceneManagerSlot>::swap(&tracker);
    }
    // Runs before the base destructor, while the scene and the rows still exist. The weapon cache
    // is emptied here because the base releases the rows it was built from.
    ~PetFightRunningTest() override {
        korvo_util::Neighbour<data::SceneManagerSlot>::swap(previousSlot);
        PetWeaponDataManager::Instance()->classTypeRows.clear();
        MushRoomGodItemDataManager::Instance()->holdCombShow = false;
        MushRoomGodItemDataManager::Instance()->redPointUids.clear();
    }

    // The bench's record of stage 3-s at difficulty 2, changed in place.
    static config::petfight::PveStageConfig* stage(int s) {
        // The table hands out const rows. Casting that away changes the row in place, so pointers
        // the model already holds see the new values.
        return const_cast<config::petfight::PveStageConfig*>(
            zeph::xconf::TableConfigs::get<config::petfight::PveStageConfig>(kStage + s));
    }
    static void setting(int id, const std::string& v) { row<config::common::SvrGameConfig>(id)->Value = v; }
    // A weapon row at level 0 that carries one special value. The tests use type 405 for
    // experience, 403 for gold and 402 for the needed power. The cache by type has to be emptied
    // each time, or the rates of the previous case stay in force.
    static void weapon(int id, int type, int value) {
        auto* r = row<config::pet::PetWeaponLevelConfig>(id);
        r->Level = 0;
        r->SpecClassType = type;
        r->SpecValue = value;
        PetWeaponDataManager::Instance()->classTypeRows.clear();
    }
    // The stay prize of stage 3-s at difficulty 2.
    static void stayPrize(int s, const std::vector<int32_t>& intervals, int expPerHour = 0, int goldPerHour = 0) {
        petfightkit::stayPrize(kStage + s, kPrize + s, intervals, expPerHour, goldPerHour);
    }

    // Everything the client sent of one kind, once a marker sent after it has arrived.
    template <class M>
    std::vector<M> sent() {
        // The marker travels on the same connection after everything sent so far, so once the
        // server has one marker more than before, the earlier messages are there too. The list
        // covers the whole test, which is why callers compare against an earlier count or take the
        // last entry. It needs a live connection.
        const int marker = data::LogicLink::idOf<pto::logic::CMapOpenInfo>();
        const size_t before = h.sentFrames(marker).size();
        EXPECT_TRUE(petfightkit::sendAsMarker(pto::logic::CMapOpenInfo()));
        EXPECT_TRUE(h.waitForSent(marker, before + 1));
        return h.sentOf<M>(data::LogicLink::idOf<M>());
    }
    template <class M>
    size_t sentCount() {
        return sent<M>().size();
    }
    // Fires one event set of the logic event system, named by member pointer, with no server frame
    // involved. Without arguments the handlers get a plain LogicEventArgs.
    template <class S>
    void fire(S LogicEventSystem::*set, const LogicEventArgs& args = LogicEventArgs()) {
        testsupport::fireSet(Singleton<LogicEventSystem>::ms_Singleton->*set, args);
    }
    // One value gives IntArgs and two give Int2Args. The handlers tell them apart: a stay
    // confirmation takes one int, a map choice takes two, and the wrong kind is ignored.
    static IntArgs ints(int v) {
        IntArgs a;
        a.value = v;
        return a;
    }
    static Int2Args ints(int a, int b) {
        Int2Args r;
        r.value1 = a;
        r.value2 = b;
        return r;
    }
    // Reports the number of lost battles and the server time, in milliseconds, at which they are
    // forgotten.
    void loseState(uint32_t lost, int64_t refreshMs) {
        pto::logic::SResetPetFightPveLoseNum m;
        m.set_num(lost);
        m.set_refreshstamp(static_cast<uint64_t>(refreshMs));
        serverSends(m);
    }
    // The smallest result the hub accepts: a win without players, which is why the recorded
    // playbacks begin with "View 0".
    static pto::logic::PetFightBalanceResult result() {
        pto::logic::PetFightBalanceResult r;
        auto* b = r.mutable_balance();
        b->set_maxhurt(1);
        b->set_overhurt(0);
        b->set_win(true);
        return r;
    }
    // How often exactly this line was recorded since the calls were last cleared.
    int count(const std::string& call) const {
        return static_cast<int>(std::count(windows.calls.begin(), windows.calls.end(), call));
    }
    // A cell as the stage table lays it out, in the hub's redraw.
    static engine::ui::TableViewCell* cellAt(CPetFightingIdle* hub, int i) {
        // Asks the hub for the cell directly, so it works for cells outside the view. The table's
        // own cellAtIndex, used elsewhere, gives just the cells that are drawn.
        return tresk::testsupport::asRedrawOf(hub, [&] { return hub->tableCellAtIndex(hub->getStageTable(), i); });
    }

    Tracker tracker;
    // Whatever tracker was installed before, put back in the destructor so that no pointer to this
    // test's member remains.
    data::SceneManagerSlot* previousSlot = nullptr;
};

// --- stage and bar states

TEST_F(PetFightRunningTest, CellStatesFollowTheProgressAndTheShownMap) {
    struct Case {
        const char* what;
        Stage progress;
        int map, selected;
        std::string states;  // 25 cells: 0 current, 1 locked, 2 open
    };
    // Progress counts stages won, so map 2 at 10 leaves cells 0 to 9 open, cell 10 current and the
    // 14 after it locked. After all 25, the current cell is the first of map 3, while map 2 itself
    // stays on its last cell, 24. A map before the progress is open but selects cell 0, and a map
    // after it reads 0 in each cell. The INT32_MAX row checks that working out the map after the
    // progress does not overflow.
    const Case cases[] = {
        {"map 2 at 10", {2, 10, 1}, 2, 10, "2222222222" "0" "11111111111111"},
        {"map 3 after a finished map 2", {2, 25, 1}, 3, 0, "0" + std::string(24, '1')},
        {"map 2 finished", {2, 25, 1}, 2, 24, std::string(24, '2') + "0"},
        {"an earlier map", {3, 4, 1}, 1, 0, "0" + std::string(24, '2')},
        {"a later map", {2, 10, 1}, 4, 0, std::string(25, '0')},
        {"a map before the last an int names", {INT32_MAX, 4, 1}, 1, 0, "0" + std::string(24, '2')},
    };
    for (const Case& c : cases) {
        state({c.progress}, {1, 0, 1}, 0, {1, 0, 1}, 0);
        CPetFightingIdle* hub = open();
        // Shows the map as a choice in the map screen would; the progress itself does not move.
        fire(&LogicEventSystem::PetFightingMapCellClick, ints(c.map, 1));
        std::string states;
        const int selected = hub->getSelectedStage();
        // Turns the states 0, 1 and 2 into digits, so one string shows the whole map when a case
        // fails.
        for (int i = 0; i < 25; ++i) states += static_cast<char>('0' + hub->getCellState(i));
        EXPECT_EQ(selected, c.selected) << c.what;
        EXPECT_EQ(states, c.states) << c.what;
        closeHub(hub);
    }
}

TEST_F(PetFightRunningTest, ACellShowsItsStateNumberStayAndUncollectedPrize) {
    // Ten stages won, a stay on 3-4 and an uncollected prize on 3-2. Cell indexes are one below
    // the stage number, so these show on cells 3 and 1, and the next stage to win is cell 10,
    // "3-11".
    state({{3, 10, 2}}, {3, 4, 2}, nowMs() - 5000, {1, 0, 1}, 0);
    pto::logic::SPetFightStayPrizeList prizes;
    put(prizes.add_stage(), {3, 2, 2});
    serverSends(prizes);
    CPetFightingIdle* hub = open();
    ASSERT_EQ(hub->getSelectedStage(), 10) << "the next stage after the search check";
    struct Row {
        int index;
        bool normal, select, locked, active, point;
        const char* num;
    };
    // A locked cell hides its Normal node, so its highlight and number are not looked at; the null
    // number skips that check.
    const Row rows[] = {{3, true, false, false, true, false, "3-4"},
                        {10, true, true, false, false, false, "3-11"},
                        {1, true, false, false, false, true, "3-2"},
                        {11, false, false, true, false, false, nullptr}};
    for (const Row& r : rows) {
        engine::Node* body = cellAt(hub, r.index)->getChildByName("Cell");
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->isVisible());
        EXPECT_EQ(body->getChildByName("Normal")->isVisible(), r.normal) << r.index;
        // The touch handler learns the cell's index from this tag, so a refilled cell has to carry
        // its new index.
        EXPECT_EQ(body->getChildByName("Normal")->getTag(), r.index);
        if (r.normal) {
            EXPECT_EQ(body->getChildByPath("Normal/Select")->isVisible(), r.select) << r.index;
        }
        if (r.num != nullptr) {
            EXPECT_EQ(textOf(body->getChildByPath("Normal/Num")), r.num);
        }
        EXPECT_EQ(body->getChildByName("Locked")->isVisible(), r.locked) << r.index;
        EXPECT_EQ(body->getChildByName("Active")->isVisible(), r.active) << r.index;
        EXPECT_EQ(body->getChildByName("Point")->isVisible(), r.point) << r.index;
        EXPECT_NE(body->getChildByPath("Active/addAnim"), nullptr) << "the highlight goes in whatever the state";
    }
    // Refilling a cell replaces its highlight rather than adding one more.
    engine::ui::TableViewCell* again = cellAt(hub, 3);
    ASSERT_NE(again->getChildByName("Cell"), nullptr);
    EXPECT_EQ(again->getChildByName("Cell")->getChildByName("Active")->getChildren().size(), 1u);
}

TEST_F(PetFightRunningTest, BarStatesSearchStayAndNextStage) {
    // Searching 3-11 (60 s): 1 through 60 s, 0 from 61 s.
    state({{3, 10, 2}}, {1, 0, 1}, 0, {3, 11, 2}, nowMs() - 60000);
    // The stamp is 60 seconds old and the stage takes 60, so the search still counts as running;
    // one second later it is over and the battle is ready.
    CPetFightingIdle* hub = open();
    ASSERT_EQ(hub->getSelectedStage(), 10);
    EXPECT_EQ(hub->getBarState(), 1);
    // Moves the server clock and nothing else: the state is worked out from the stamp when asked,
    // so no frame or message is needed.
    ScreenTestHarness::serverSeconds += 1;
    EXPECT_EQ(hub->getBarState(), 0);
    closeHub(hub);

    struct Case {
        const char* what;
        Stage progress;
        Stage stay;
        Stage at;  // opened at this stage (map 0: opened plainly, then shown map 3)
        int bar;
    };
    // Bar 0 is a stage that can be fought, 2 one that cannot: already passed, stayed on, or not
    // reached yet. The last two rows differ by one win: with 25 on map 2 the first stage of map 3
    // is next, with 24 it is not.
    const Case cases[] = {{"the next stage", {3, 10, 2}, {1, 0, 1}, {0, 0, 0}, 0},
                          {"a passed stage", {4, 10, 2}, {1, 0, 1}, {3, 4, 2}, 2},
                          {"staying", {4, 10, 2}, {3, 4, 2}, {0, 0, 0}, 2},
                          {"first stage after a finished map", {2, 25, 2}, {1, 0, 1}, {0, 0, 0}, 0},
                          {"first stage, previous map not finished", {2, 24, 2}, {1, 0, 1}, {0, 0, 0}, 2}};
    for (const Case& c : cases) {
        state({{1, 0, 1}, c.progress}, c.stay, c.stay.stage > 0 ? nowMs() - 5000 : 0, {1, 0, 1}, 0);
        hub = c.at.map > 0 ? openAt(c.at) : open();
        // Opened plainly, a hub picks its own map, so the cases about map 3 move it there; a stay
        // already brings the hub to its own stage.
        if (c.at.map == 0 && c.stay.stage == 0) fire(&LogicEventSystem::PetFightingMapCellClick, ints(3, 2));
        EXPECT_EQ(hub->getBarState(), c.bar) << c.what;
        closeHub(hub);
    }
}

// --- staying loot, experience and gold, the reset countdown

TEST_F(PetFightRunningTest, TheLootWalkCountsIntervalsStrictlyBelowTheRemainder) {
    // The walk takes the intervals in order and counts one when it is strictly shorter than the
    // seconds left, then takes it off. An interval that is too long is passed over and the walk
    // goes on. The clock and slider then describe the interval whose index equals the count.
    struct Case {
        const char* what;
        std::vector<int32_t> intervals;
        int64_t seconds;
        const char *count, *time;
        int percent;
    };
    // With three times 600 and 1500 seconds, two are taken off and 300 remain: "2/3", five minutes
    // to go, 50 percent. With {900, 300} and 500 seconds the 900 is passed over and the 300
    // counted, leaving 200. The clock then runs on index 1, so 300 - 200 is 1:40 and 200 of 300 is
    // 66 percent. 400000 - 10 seconds gives 111 hours, 6 minutes and 30 seconds, with no cut at
    // two digits.
    const Case cases[] = {
        {"two of three", {600, 600, 600}, 1500, "2/3", "00:05:00", 50},
        {"exactly on the third", {600, 600, 600}, 1800, "2/3", "00:00:00", 100},
        {"past the third", {600, 600, 600}, 1801, "3/3", "00:00:00", 100},
        {"a long interval skipped", {900, 300}, 500, "1/3", "00:01:40", 66},
        {"more intervals than the cap", {100, 100, 100, 100}, 1000, "3/3", "00:00:00", 0},
        {"a list shorter than the cap", {600}, 700, "1/3", "00:00:00", 100},
        {"an interval of 0 counts at once", {0, 600, 600}, 300, "1/3", "00:05:00", 50},
        {"an interval of 0 as the next one", {600, 0, 600}, 100, "1/3", "00:00:00", 100},
        {"hours are not limited", {400000}, 10, "0/3", "111:06:30", 0},
        {"a short interval far passed after a skipped long one", {2000000000, 1, 1}, 1000000000, "2/3", "00:00:00",
         100},
    };
    for (const Case& c : cases) {
        stayPrize(4, c.intervals);
        state({{3, 10, 2}}, {3, 4, 2}, nowMs() - c.seconds * 1000, {1, 0, 1}, 0);
        CPetFightingIdle* hub = open();
        // The loot panel is drawn in the hub's frame update, so the labels are current only after
        // a step.
        h.step();
        EXPECT_TRUE(node(hub, "Root/Preview/Loot_Info")->isVisible()) << c.what;
        EXPECT_EQ(textOf(node(hub, "Root/Preview/Loot_Info/Num")), c.count) << c.what;
        EXPECT_EQ(textOf(node(hub, "Root/Preview/Loot_Info/Time")), c.time) << c.what;
        auto* slider = dynamic_cast<engine::ui::Slider*>(node(hub, "Root/Preview/Loot_Info/Slider_1"));
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->getPercent(), c.percent) << c.what;
        // The mark on the box follows the count alone: one full interval is enough to show it.
        EXPECT_EQ(node(hub, "Root/Panel_Box/Btn/FileNode_Loot")->isVisible(), c.count[0] != '0') << c.what;
        EXPECT_EQ(hub->getStayingSeconds(), c.seconds) << c.what;
        closeHub(hub);
    }
    // Not staying: the panel and the mark go.
    state({{3, 10, 2}}, {3, 4, 2}, 0, {1, 0, 1}, 0);
    // The stay stage is still 3-4, but its stamp is 0, and that alone means there is no stay.
    CPetFightingIdle* hub = open();
    h.step();
    EXPECT_FALSE(node(hub, "Root/Preview/Loot_Info")->isVisible());
    EXPECT_FALSE(node(hub, "Root/Panel_Box/Btn/FileNode_Loot")->isVisible());
    EXPECT_EQ(hub->getStayingSeconds(), 0);
}

// The loot cap is the stores' under an open hub: a month card bought since it came up raises it
// as on a hub opened now, and its end lowers it again.
TEST_F(PetFightRunningTest, TheLootCapFollowsAMonthCardUnderTheOpenHub) {
    // Five intervals, so the list is longer than the usual cap of 3 and the cap can be seen to
    // rise. After 1500 seconds two are full and 300 seconds remain, which leaves the count at 2
    // throughout.
    stayPrize(4, {600, 600, 600, 600, 600});
    state({{3, 10, 2}}, {3, 4, 2}, nowMs() - 1500 * 1000, {1, 0, 1}, 0);
    // The card adds this many boxes to the cap: 3 + 2 gives the "2/5" below.
    setting(CPetFightingModel::kPrizeCardSetting, "2");
    CPetFightingIdle* hub = open();
    h.step();
    EXPECT_EQ(textOf(node(hub, "Root/Preview/Loot_Info/Num")), "2/3");
    // Writes the recharge store directly, without an event, so the hub has to read the cap again
    // on its next frame. The store is static; setting it back to 0 also keeps the card out of
    // later tests.
    int64_t& cardEnd = RechargeManager::s_Instance.m_rechargeData.monthCardEnd;
    cardEnd = INT64_MAX / 2;
    h.step();
    EXPECT_EQ(textOf(node(hub, "Root/Preview/Loot_Info/Num")), "2/5");
    cardEnd = 0;
    h.step();
    EXPECT_EQ(textOf(node(hub, "Root/Preview/Loot_Info/Num")), "2/3");
    closeHub(hub);
}

TEST_F(PetFightRunningTest, StayingExperienceAndGoldAccrueByTheHourWithTheWeaponRates) {
    struct Case {
        const char* what;
        int expWeapon, goldWeapon;
        int64_t sinceSeconds;  // PetExpStamp this far back (negative: ahead)
        int expPerHour, goldPerHour;
        int exp, gold;  // shown, each with its extra of 7 and 9
    };
    // A weapon value is a percentage on top, held at 100: one hour at 100 with 50 gives 150, and
    // half an hour at 1000 with 150 gives 1000, not 1250. Three days count as 24 hours, so 100 an
    // hour gives 2400. The last row multiplies 200000 by 86400 seconds, well past 32 bits, before
    // it divides down to 4800000.
    const Case cases[] = {
        {"rates below 100", 50, 20, 3600, 100, 1000, 7 + 150, 9 + 1200},
        {"a value of 100 doubles", 100, 150, 1800, 100, 1000, 7 + 100, 9 + 1000},
        {"capped at the staying time", 0, 0, 3 * 86400, 100, 10, 7 + 2400, 9 + 240},
        {"a stamp ahead counts nothing", 0, 0, -600, 100, 10, 7, 9},
        {"beyond 32 bits", 0, 0, 86400, 200000, 100000, 7 + 4800000, 9 + 2400000},
    };
    for (const Case& c : cases) {
        // The rows keep their ids from case to case, so each case replaces the rates of the one
        // before.
        weapon(901, 405, c.expWeapon);
        weapon(902, 403, c.goldWeapon);
        stayPrize(4, {600}, c.expPerHour, c.goldPerHour);
        // Built by hand because state() has no place for the experience stay, whose stamp runs
        // apart from the stay stage's own.
        pto::logic::SPetFightArrayInfo m;
        put(m.add_pveprogress(), {1, 0, 1});
        put(m.add_pveprogress(), {3, 10, 2});
        put(m.mutable_pvestaystage(), {3, 4, 2});
        m.set_pvestaystamp(static_cast<uint64_t>(nowMs() - 5000));
        auto* stay = m.mutable_petexpstayinfo();
        stay->set_petexpstamp(static_cast<uint64_t>(nowMs() - c.sinceSeconds * 1000));
        // The extras are added to whatever accrues, and they are all that shows when the stamp
        // lies ahead of the server's clock.
        stay->set_petexpextranum(7);
        stay->set_goldextranum(9);
        m.add_infos()->set_idx(0);
        serverSends(m);
        CPetFightingIdle* hub = open();
        h.step();
        EXPECT_TRUE(node(hub, "Root/Panel_Box")->isVisible()) << c.what;
        EXPECT_EQ(textOf(node(hub, "Root/Panel_Box/Exp/Num")), std::to_string(c.exp)) << c.what;
        EXPECT_EQ(textOf(node(hub, "Root/Panel_Box/Gold/Num")), std::to_string(c.gold)) << c.what;
        EXPECT_EQ(hub->getShownExp(), c.exp) << c.what;
        EXPECT_EQ(hub->getShownGold(), c.gold) << c.what;
        closeHub(hub);
    }
}

// A stay the server moves to a stage no stay prize is known for counts no box and accrues
// nothing: the open hub draws the server's extras alone, as a hub opened now does, never the
// boxes and the accrual of the stage before.
TEST_F(PetFightRunningTest, AStayMovedToAStageWithNoPrizeDrawsWhatAHubOpenedNowDraws) {
    // Weapon values of 0 leave the plain hourly rates, which keeps the expected sums simple.
    weapon(901, 405, 0);
    weapon(902, 403, 0);
    stayPrize(4, {600, 600, 600}, 100, 200);
    auto stayOn = [&](Stage stage) {
        pto::logic::SPetFightArrayInfo m;
        put(m.add_pveprogress(), {1, 0, 1});
        put(m.add_pveprogress(), {3, 10, 2});
        put(m.mutable_pvestaystage(), stage);
        // 1900 seconds on the stage fill all three intervals, as 700 are left before the last 600.
        // The experience stamp is 1800 seconds old, so half an hour accrues.
        m.set_pvestaystamp(static_cast<uint64_t>(nowMs() - 1900 * 1000));
        auto* stay = m.mutable_petexpstayinfo();
        stay->set_petexpstamp(static_cast<uint64_t>(nowMs() - 1800 * 1000));
        stay->set_petexpextranum(7);
        stay->set_goldextranum(9);
        m.add_infos()->set_idx(0);
        serverSends(m);
    };
    auto shown = [&](CPetFightingIdle* hub) {
        return std::vector<std::string>{textOf(node(hub, "Root/Preview/Loot_Info/Num")),
                                        textOf(node(hub, "Root/Panel_Box/Exp/Num")),
                                        textOf(node(hub, "Root/Panel_Box/Gold/Num"))};
    };
    stayOn({3, 4, 2});
    CPetFightingIdle* hub = open();
    h.step();
    // Half an hour at 100 and 200 gives 50 and 100; with the extras of 7 and 9 that makes 57 and
    // 109.
    ASSERT_EQ(shown(hub), (std::vector<std::string>{"3/3", "57", "109"}));
    // The stay keeps its times and moves to 3-9, which has no stay prize here. A hub that kept the
    // old prize would go on showing "3/3", 57 and 109.
    stayOn({3, 9, 2});
    h.step();
    const std::vector<std::string> expected{"0/3", "7", "9"};
    EXPECT_EQ(shown(hub), expected) << "the hub up through the move";
    closeHub(hub);
    hub = open();
    h.step();
    EXPECT_EQ(shown(hub), expected) << "a hub opened now";
    closeHub(hub);
}

TEST_F(PetFightRunningTest, TheResetCountdownShowsMinutesAndSecondsAndTheCost) {
    const std::string sheet = (h.scratchDir() / "coins.png").string();
    // The check below compares the name of the icon's frame and not its pixels, so the file behind
    // the frames need not be a real picture.
    std::ofstream(sheet) << "picture";
    for (const char* name : {"coin_1.png", "coin_2.png"})
        engine::SpriteFrameCache::getInstance().addSpriteFrame(engine::SpriteFrame::create(sheet, engine::Rect(0, 0, 40, 40)),
                                                               name);
    state({{3, 10, 2}}, {1, 0, 1}, 0, {1, 0, 1}, 0);
    struct Case {
        const char* what;
        std::string price;
        uint32_t lost;
        int64_t aheadSeconds;
        bool counting;
        const char* icon;
    };
    // The countdown needs both five lost battles and a stamp still ahead; one short on either side
    // hides it. The first number of the price picks the icon, and an item that is neither coin
    // leaves it empty.
    const Case cases[] = {
        {"an hour drops", "20110|30", 5, 3725, true, "coin_2.png"},
        {"the other coin", "10110|30", 6, 59, true, "coin_1.png"},
        {"another item", "555|30", 5, 59, true, ""},
        {"a stamp in the past", "20110|30", 5, -1, false, ""},
        {"fewer lost than the limit", "20110|30", 4, 3725, false, ""},
    };
    for (const Case& c : cases) {
        setting(7230240, c.price);
        // The model keeps the parsed price. Without emptying it the case would still show the
        // price of the one before.
        model().resetTableInfo = {};
        loseState(c.lost, nowMs() + c.aheadSeconds * 1000);
        CPetFightingIdle* hub = open();
        h.step();
        EXPECT_EQ(node(hub, "Root/Preview/Bar/Time")->isVisible(), c.counting) << c.what;
        EXPECT_EQ(node(hub, "Root/Preview/Bar/Btn_Battle/Cost")->isVisible(), c.counting) << c.what;
        // The cost takes the place of the button's usual label, so exactly one of the two is
        // visible.
        EXPECT_EQ(node(hub, "Root/Preview/Bar/Btn_Battle/Tag")->isVisible(), !c.counting) << c.what;
        if (c.counting) {
            EXPECT_EQ(textOf(node(hub, "Root/Preview/Bar/Btn_Battle/Cost/Num")), "30") << c.what;
            auto* icon = dynamic_cast<engine::ui::ImageView*>(node(hub, "Root/Preview/Bar/Time/Icon"));
            ASSERT_NE(icon, nullptr);
            EXPECT_EQ(icon->getTextureFile(), c.icon) << c.what;
        }
        closeHub(hub);
    }
    setting(7230240, "20110|30");
    model().resetTableInfo = {};
    loseState(5, nowMs() + 3725 * 1000);
    CPetFightingIdle* hub = open();
    h.step();
    // 3725 seconds are 1:02:05; the format has minutes and seconds alone, so the hour is not
    // shown.
    EXPECT_EQ(textOf(node(hub, "Root/Preview/Bar/Time/Tag")), "reset in 02:05");
    // The frame cache is shared by the process, so the coins are taken out again.
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
}

// --- red points

TEST_F(PetFightRunningTest, TheActiveStagePointShowsWhileAStageHasTriesLeft) {
    // Pairs of stage and daily maximum: -1 is no limit and 0 allows none. Stage 0 is held against
    // the pvp number in the sync, the others against their own stage record.
    setting(8110240, "0:3;5:-1;6:2;7:0");
    for (int s : {0, 5, 6, 7}) row<config::petfight::PetFightPveActiveStage>(800 + s)->StageId = s;
    struct Case {
        const char* what;
        std::vector<uint32_t> open;
        uint32_t pvpPlayed;
        int stage6Played;  // -1: no record
        bool point;
    };
    // One open stage with tries left is enough. In "one of several" stage 0 is used up at 3 of 3,
    // but stage 6 stands at 1 of 2, so the point shows.
    const Case cases[] = {
        {"pvp below its maximum", {0}, 2, -1, true},
        {"pvp at its maximum", {0}, 3, -1, false},
        {"no limit", {5}, 0, -1, true},
        {"no record of a limited stage", {6}, 0, -1, true},
        {"a record below the maximum", {6}, 0, 1, true},
        {"a record at the maximum", {6}, 0, 2, false},
        {"a maximum of 0 without a record", {7}, 0, -1, false},
        {"one of several", {0, 6}, 3, 1, true},
        {"no stage open", {}, 0, -1, false},
    };
    for (const Case& c : cases) {
        pto::logic::SPetFightArrayInfo m;
        put(m.add_pveprogress(), {3, 10, 1});
        m.add_infos()->set_idx(0);
        for (uint32_t s : c.open) m.add_mushroomgodstage(s);
        m.set_dailymushroomgodpvpnum(c.pvpPlayed);
        // A missing record is not the same input as a record of 0, so it is left out of the
        // message altogether. It counts as nothing played, which still gives no try on a stage
        // whose maximum is 0.
        if (c.stage6Played >= 0) {
            auto* r = m.add_mushroomgodpvestageinfo();
            r->set_stageid(6);
            r->set_dailynum(static_cast<uint32_t>(c.stage6Played));
            r->set_progress(0);
        }
        serverSends(m);
        CPetFightingIdle* hub = open();
        h.step();
        EXPECT_EQ(node(hub, "Root/Btn_Active/Point")->isVisible(), c.point) << c.what;
        closeHub(hub);
    }
}

TEST_F(PetFightRunningTest, TheMushroomGodPointFollowsTheNewComponents) {
    // The list is changed in the store with no event fired, so the point must follow on the next
    // frame, both when it appears and when it goes.
    state({{3, 10, 2}}, {1, 0, 1}, 0, {1, 0, 1}, 0);
    CPetFightingIdle* hub = open();
    h.step();
    EXPECT_FALSE(node(hub, "Root/Preview/Btn_Loot/Point")->isVisible());
    MushRoomGodItemDataManager::Instance()->redPointUids = {17};
    h.step();
    EXPECT_TRUE(node(hub, "Root/Preview/Btn_Loot/Point")->isVisible());
    MushRoomGodItemDataManager::Instance()->redPointUids.clear();
    h.step();
    EXPECT_FALSE(node(hub, "Root/Preview/Btn_Loot/Point")->isVisible());
}

// --- the stage cells

TEST_F(PetFightRunningTest, TheStageActionFollowsTheCellsState) {
    struct Case {
        const char* what;
        Stage stay;
        int64_t stayStamp;
        Stage search;
        Stage at;   // opened at (map 0: opened plainly, then shown map 3 at difficulty 2)
        int index;
        const char* call;  // "" opens nothing
        int searches;
    };
    const int64_t ago = nowMs() - 5000;
    // Index i stands for record 9301 + i, so cell 5 logs 9306 and cell 15 logs 9316. The next
    // stage to win is searched at once and opens no window, other open stages open the stay check,
    // and locked ones the unlock window. The first digit after the record is 1 when the stay can
    // be acted on; it is 0 for a stage being searched, ready for battle, or named as the stay
    // without a stamp.
    const Case cases[] = {
        {"the next open stage", {1, 0, 1}, 0, {1, 0, 1}, {3, 4, 2}, 10, "", 1},
        {"another open stage", {1, 0, 1}, 0, {1, 0, 1}, {3, 4, 2}, 5, "StayCheck 5 9306 10 5", 0},
        {"a locked stage", {1, 0, 1}, 0, {1, 0, 1}, {3, 4, 2}, 15, "Unlock 15 9316 0", 0},
        {"current, staying", {3, 4, 2}, ago, {1, 0, 1}, {3, 4, 2}, 3, "StayCheck 3 9304 10 5", 0},
        {"current, the stay stage without a stamp", {3, 4, 2}, 0, {1, 0, 1}, {3, 4, 2}, 3, "StayCheck 3 9304 00 5", 0},
        {"current, searched", {1, 0, 1}, 0, {3, 4, 2}, {3, 4, 2}, 3, "StayCheck 3 9304 00 5", 0},
        {"current, neither", {1, 0, 1}, 0, {1, 0, 1}, {3, 4, 2}, 3, "StayCheck 3 9304 10 5", 0},
        {"current, battle ready", {1, 0, 1}, 0, {1, 0, 1}, {0, 0, 0}, 10, "StayCheck 10 9311 00 5", 0},
    };
    for (const Case& c : cases) {
        state({{1, 0, 1}, {3, 10, 2}}, c.stay, c.stayStamp, c.search, c.search.stage > 0 ? ago : 0);
        // A hub opened at a stage arrives with cell 4 - 1 = 3 selected; one opened plainly is
        // shown map 3 afterwards and selects its next stage, cell 10.
        CPetFightingIdle* hub = c.at.map > 0 ? openAt(c.at) : open();
        if (c.at.map == 0) fire(&LogicEventSystem::PetFightingMapCellClick, ints(3, 2));
        // The search check selected the next stage; a confirmed stay selects cell 3 again.
        if (c.at.map != 0) fire(&LogicEventSystem::PVEConfirmStay, ints(3));
        h.step();
        // Opening the hub and confirming the stay can send searches of their own, so the count
        // starts here.
        const size_t searchesBefore = sentCount<pto::logic::CPetFightSearch>();
        windows.calls.clear();
        // As the hub's timer after an opening on a stage calls it.
        tresk::testsupport::asTimerOf(hub, [&] { hub->openStayingCheckUi(SweepPara{5, 2}, c.index); });
        EXPECT_EQ(windows.calls.empty() ? std::string() : windows.calls.back(), c.call) << c.what;
        EXPECT_EQ(sentCount<pto::logic::CPetFightSearch>() - searchesBefore, static_cast<size_t>(c.searches)) << c.what;
        // A search also moves the selection and the target: cell 10 becomes 3-11 at difficulty 2.
        if (c.searches > 0) {
            EXPECT_EQ(hub->getSelectedStage(), c.index) << c.what;
            EXPECT_EQ(hub->getTargetStage(), (PetFightingCheckpoint{3, c.index + 1, 2, 0})) << c.what;
        }
        closeHub(hub);
    }
}

TEST_F(PetFightRunningTest, ATouchActsOnlyInsideAVisibleCellsNormalWithAnIndexUpTo24) {
    state({{1, 0, 1}, {3, 10, 2}}, {1, 0, 1}, 0, {1, 0, 1}, 0);
    CPetFightingIdle* hub = openAt({3, 4, 2});
    // The touch is autoreleased, so it lives until the end of the frame, long enough for the
    // handler that receives it.
    auto touchAt = [](const engine::Vec2& at) {
        auto* t = new engine::Touch();
        t->autorelease();
        t->setTouchInfo(0, at);
        return t;
    };
    // A bounding box is given in the parent's space, so its corner is converted through the parent
    // and not through the node itself.
    auto centre = [](engine::ui::TableViewCell* cell) {
        engine::Node* normal = cell->getChildByPath("Cell/Normal");
        const engine::Rect box = normal->getBoundingBox();
        const engine::Vec2 o = normal->getParent()->convertToWorldSpace(box.origin);
        return engine::Vec2(o.x + box.size.width / 2, o.y + box.size.height / 2);
    };
    struct Case {
        const char* what;
        int index;
        bool outside, hidden;
        int tag;  // -1: the cell's own
        bool opens;
    };
    // Each row but the first breaks one condition: the point lies 1000 units off, the cell's body
    // is hidden, or the tag is 25, one past the last cell.
    const Case cases[] = {{"inside", 5, false, false, -1, true},
                          {"outside Normal", 5, true, false, -1, false},
                          {"a hidden cell", 5, false, true, -1, false},
                          {"a tag above 24", 5, false, false, 25, false}};
    for (const Case& c : cases) {
        windows.calls.clear();
        // A stay check opened by an earlier case would still be found by name and hide a case that
        // opens nothing.
        tresk::testsupport::closeAsPress(hub->getChildByName("CPetFightingStayCheck"));
        engine::ui::TableViewCell* cell = cellAt(hub, c.index);
        engine::Vec2 at = centre(cell);
        if (c.outside) at.x += 1000;
        // Set in each case and not just in the hidden one, since the table may hand the same cell
        // out again.
        cell->getChildByName("Cell")->setVisible(!c.hidden);
        if (c.tag >= 0) cell->getChildByPath("Cell/Normal")->setTag(c.tag);
        tresk::testsupport::asPressOf(hub, [&] { hub->tableCellTouched(hub->getStageTable(), cell, touchAt(at)); });
        EXPECT_EQ(hub->getChildByName("CPetFightingStayCheck") != nullptr, c.opens) << c.what;
        if (c.opens) {
            EXPECT_EQ(windows.calls.back(), "StayCheck 5 9306 10 -1") << c.what << ": no sweep target";
        }
    }
}

// --- the battle button

TEST_F(PetFightRunningTest, TheBattleButtonNeedsThePowerLessTheWeaponsShare) {
    // A value of 15 takes 15 percent off, so 10000 needed becomes 8500.
    weapon(903, 402, 15);
    struct Case {
        float hp;
        const char* tip;
        size_t battles;
    };
    // Half a point below the limit is refused although it would round up to it; exactly the limit
    // is enough. The refusal names the lowered figure and sends nothing.
    const Case cases[] = {{8499.5f, "need 8500", 0}, {8500.f, "", 1}};
    CPetFightingIdle* hub = nullptr;
    for (const Case& c : cases) {
        // The tip of the first case would otherwise still be readable in the second, which expects
        // none.
        MessageTip::deinit();
        if (hub != nullptr) closeHub(hub);
        // The search began 120 seconds ago and takes 60, so the bar is ready and the press goes to
        // the battle check.
        state({{1, 0, 1}, {3, 10, 2}}, {1, 0, 1}, 0, {3, 11, 2}, nowMs() - 120000, {}, c.hp);
        hub = open();
        ASSERT_EQ(hub->getSelectedStage(), 10);
        ASSERT_EQ(hub->getBarStateShown(), 0);
        const size_t before = sentCount<pto::logic::CStartPetFightPve>();
        press(node(hub, "Root/Preview/Bar/Btn_Battle"));
        EXPECT_EQ(tip(), c.tip) << c.hp;
        EXPECT_EQ(sentCount<pto::logic::CStartPetFightPve>() - before, c.battles) << c.hp;
    }
    // The second case sent the one battle there is, so the last entry is the press with 8500.
    const auto battle = sent<pto::logic::CStartPetFightPve>().back();
    EXPECT_EQ(battle.arrayidx(), 0u);
    EXPECT_EQ(battle.stage().stageid(), 3u);
    EXPECT_EQ(battle.stage().substageid(), 11u);
    EXPECT_EQ(battle.stage().difficult(), 2);
    EXPECT_FALSE(battle.stage().has_type()) << "the stage type is never set";
    EXPECT_EQ(battle.usebuffitems_size(), 0);
    // The flag and the stage are kept once the request has gone out; the hub uses the flag to
    // recognise the result as its own.
    EXPECT_TRUE(model().battleRequested);
    EXPECT_EQ(model().lastBattleStage, (PetFightingCheckpoint{3, 11, 2, 0}));
    closeHub(hub);
    EXPECT_FALSE(model().battleRequested) << "the hub that asked is gone: nothing would clear it";
}

// A battle asked for whose result went with the connection no longer holds the level-up popups
// back while the hub stays open; a battle whose playback runs keeps holding them.
TEST_F(PetFightRunningTest, ABattleWhoseResultWentWithTheConnectionIsNoLongerAwaited) {
    // The same question the level-up popups ask through the data layer, so the test sees what
    // holds them back.
    auto& pets = data::Neighbour<data::PetFightingNeighbour>::get();
    // Ends the connection from one side or the other and connects anew. An assertion in here
    // leaves just the lambda, not the test.
    auto lose = [this](bool serverHangsUp) {
        ASSERT_TRUE(h.loseConnection(serverHangsUp));
        ASSERT_TRUE(h.connect());
    };
    for (bool serverHangsUp : {false, true}) {
        SCOPED_TRACE(serverHangsUp ? "server hangs up" : "client closes");
        state({{1, 0, 1}, {3, 10, 2}}, {1, 0, 1}, 0, {3, 11, 2}, nowMs() - 120000, {}, 20000.f);
        CPetFightingIdle* hub = open();
        const size_t before = sentCount<pto::logic::CStartPetFightPve>();
        press(node(hub, "Root/Preview/Bar/Btn_Battle"));
        // The request reached the server and no result has come, which is the state in which the
        // connection is lost.
        ASSERT_EQ(sentCount<pto::logic::CStartPetFightPve>(), before + 1);
        ASSERT_TRUE(pets.isBattleStarted());
        lose(serverHangsUp);
        // A result would have come over the connection that is gone, so the flag must fall or the
        // popups wait for as long as the hub is open.
        EXPECT_FALSE(pets.isBattleStarted()) << "no result will come for that battle";

        // Asked again on the new connection, the result's playback holds them across a close.
        press(node(hub, "Root/Preview/Bar/Btn_Battle"));
        ASSERT_EQ(sentCount<pto::logic::CStartPetFightPve>(), before + 2);
        pto::logic::SPetFightPveBalance balance;
        *balance.mutable_result() = result();
        put(balance.mutable_stage(), {3, 11, 2});
        serverSends(balance);
        // The result is here and its playback is open, so this second loss takes nothing away and
        // the battle still counts as started.
        ASSERT_NE(hub->getChildByName("CPetFightingView"), nullptr);
        lose(serverHangsUp);
        EXPECT_TRUE(pets.isBattleStarted()) << "the playback's result is still to show";
        closeHub(hub);
    }
}

TEST_F(PetFightRunningTest, TooManyLostBattlesAskToPayForTheReset) {
    state({{1, 0, 1}, {3, 10, 2}}, {1, 0, 1}, 0, {3, 11, 2}, nowMs() - 120000, {}, 20000.f);
    // Five losses reach the limit and the refresh is a minute ahead: both are needed for the
    // question to come up.
    loseState(5, nowMs() + 60000);
    CPetFightingIdle* hub = open();
    // One confirm box serves all the questions and belongs to the manager, so the pointer stays
    // good while hubs come and go.
    auto* box = PopBoxesManager::Instance()->m_pConfirmBox;
    press(node(hub, "Root/Preview/Bar/Btn_Battle"));
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(sentCount<pto::logic::CStartPetFightPve>(), 0u);
    // Yes pays for the reset and does no more; the battle is not started along with it.
    tresk::testsupport::asPressOf(box->getRoot(), [&] { box->onClickSure(nullptr, TouchEventType::Ended); });
    EXPECT_EQ(sentCount<pto::logic::CResetPetFightPveLoseNum>(), 1u);
    EXPECT_EQ(sentCount<pto::logic::CStartPetFightPve>(), 0u);

    // Cancelled: nothing.
    press(node(hub, "Root/Preview/Bar/Btn_Battle"));
    tresk::testsupport::asPressOf(box->getRoot(), [&] { box->onClickCancel(nullptr, TouchEventType::Ended); });
    // The counts run over the whole test, so staying at 1 means nothing new was sent.
    EXPECT_EQ(sentCount<pto::logic::CResetPetFightPveLoseNum>(), 1u);

    // A box whose hub is gone sends nothing.
    press(node(hub, "Root/Preview/Bar/Btn_Battle"));
    // The box stays open after its hub has closed, so its Yes has to find out that the hub is gone
    // before it sends.
    closeHub(hub);
    h.step();
    tresk::testsupport::asPressOf(box->getRoot(), [&] { box->onClickSure(nullptr, TouchEventType::Ended); });
    EXPECT_EQ(sentCount<pto::logic::CResetPetFightPveLoseNum>(), 1u);

    // The losses stop barring the stage while the box is open (a sync of the count): the Yes
    // pays for nothing, sends nothing and says why.
    hub = open();
    press(node(hub, "Root/Preview/Bar/Btn_Battle"));
    ASSERT_TRUE(box->isVisible());
    loseState(0, nowMs() + 60000);
    // Emptied so that the message found below comes from this Yes and not from an earlier press.
    h.logs.clear();
    tresk::testsupport::asPressOf(box->getRoot(), [&] { box->onClickSure(nullptr, TouchEventType::Ended); });
    EXPECT_EQ(sentCount<pto::logic::CResetPetFightPveLoseNum>(), 1u);
    EXPECT_TRUE(h.logs.contains("no longer holds (the lost battles no longer bar the stage)"));
    closeHub(hub);
    h.step();

    // The refresh passed: the battle starts.
    ScreenTestHarness::serverSeconds += 61;
    hub = open();
    press(node(hub, "Root/Preview/Bar/Btn_Battle"));
    EXPECT_EQ(sentCount<pto::logic::CStartPetFightPve>(), 1u);
}

TEST_F(PetFightRunningTest, TheChosenBuffGoesOnceAndOnlyWhenHeld) {
    // The event carries an index into the model's list of buff items, not an item id. The row is
    // added so that the item sync knows the item.
    const int buff = model().buffItemIds[4];
    row<config::item::BaseItemConfig>(buff);
    struct Case {
        uint32_t held;
        int sentItems;
    };
    // Two held still send a single item, and none held sends none, even though the card stays
    // chosen.
    for (const Case& c : {Case{2, 1}, Case{0, 0}}) {
        pto::backpack::SSynItem items;
        auto* i = items.add_info();
        i->set_itemid(static_cast<uint32_t>(buff));
        i->set_itemnum(c.held);
        // Zero is sent as an amount as well, so the second case also overwrites the two items of
        // the first.
        serverSends(items);
        state({{1, 0, 1}, {3, 10, 2}}, {1, 0, 1}, 0, {3, 11, 2}, nowMs() - 120000, {}, 20000.f);
        CPetFightingIdle* hub = open();
        fire(&LogicEventSystem::PVEBuffIndex, ints(4));
        EXPECT_EQ(hub->getBuffItemId(), buff);
        press(node(hub, "Root/Preview/Bar/Btn_Battle"));
        const auto battle = sent<pto::logic::CStartPetFightPve>().back();
        ASSERT_EQ(battle.usebuffitems_size(), c.sentItems) << c.held;
        if (c.sentItems == 1) {
            EXPECT_EQ(battle.usebuffitems(0), static_cast<uint32_t>(buff));
        }
        closeHub(hub);
    }
}

TEST_F(PetFightRunningTest, AStageNotSearchedIsSearchedInsteadAndARefusalChangesNothing) {
    // Neither stay nor search: the stage on the bar is ready by progress, but the server has not
    // searched it yet.
    state({{1, 0, 1}, {3, 10, 2}}, {1, 0, 1}, 0, {1, 0, 1}, 0, {}, 20000.f);
    CPetFightingIdle* hub = open();
    fire(&LogicEventSystem::PetFightingMapCellClick, ints(3, 2));
    h.step();
    ASSERT_EQ(hub->getBarStateShown(), 0);
    // Counted after the map was shown, because that can already send a search; the press has to
    // add exactly one.
    const size_t before = sentCount<pto::logic::CPetFightSearch>();
    press(node(hub, "Root/Preview/Bar/Btn_Battle"));
    const auto searches = sent<pto::logic::CPetFightSearch>();
    ASSERT_EQ(searches.size(), before + 1);
    // The search names a direction and a difficulty and no stage.
    EXPECT_TRUE(searches.back().start());
    EXPECT_EQ(searches.back().diff(), 2);
    EXPECT_EQ(sentCount<pto::logic::CStartPetFightPve>(), 0u);
    closeHub(hub);

    // The connection refuses: tip 3004, no flag, no stage, no selection moved.
    state({{1, 0, 1}, {3, 10, 2}}, {1, 0, 1}, 0, {3, 11, 2}, nowMs() - 120000, {}, 20000.f);
    hub = openAt({3, 4, 2});
    // Selects cell 3 while the connection is still up; what follows must leave the hub there.
    fire(&LogicEventSystem::PVEConfirmStay, ints(3));
    h.step();
    h.disconnect();
    press(node(hub, "Root/Preview/Bar/Btn_Battle"));  // bar 2 on a passed stage: nothing
    EXPECT_EQ(tip(), "");
    tresk::testsupport::asTimerOf(hub, [&] { hub->openStayingCheckUi(SweepPara{}, 10); });  // the next stage's search
    // The send failed before anything else moved: the selection and the target are still the
    // stay's, cell 3 and stage 3-4.
    EXPECT_EQ(tip(), "refused");
    EXPECT_EQ(hub->getSelectedStage(), 3);
    EXPECT_EQ(hub->getTargetStage(), (PetFightingCheckpoint{3, 4, 2, 0}));
    MessageTip::deinit();
    // A stay on cell 6 is refused in the same way, and the selection does not run ahead to a stage
    // the server never heard of.
    fire(&LogicEventSystem::PVEConfirmStay, ints(6));
    EXPECT_EQ(tip(), "refused");
    EXPECT_EQ(hub->getSelectedStage(), 3);
    closeHub(hub);
    // The hub opens from the stores alone, so it comes up with its battle ready even without a
    // connection.
    hub = open();
    ASSERT_EQ(hub->getBarStateShown(), 0);
    MessageTip::deinit();
    press(node(hub, "Root/Preview/Bar/Btn_Battle"));
    EXPECT_EQ(tip(), "refused");
    // The flag is set after a successful send. Were it set here, the popups would wait for a
    // battle that was never asked for.
    EXPECT_FALSE(model().battleRequested);
    EXPECT_EQ(model().lastBattleStage, (PetFightingCheckpoint{1, 1, 1, 0}));
}

TEST_F(PetFightRunningTest, WithoutATeamTheButtonSendsNothingAndThePowerIsZero) {
    pto::logic::SPetFightArrayInfo m;
    put(m.add_pveprogress(), {1, 0, 1});
    put(m.add_pveprogress(), {3, 10, 2});
    put(m.mutable_searchstage(), {3, 11, 2});
    m.set_startsearchstamp(static_cast<uint64_t>(nowMs() - 120000));
    // Team 2 is named as the one in use but only team 0 exists. Its 50000 power would pass the
    // check, so a hub that fell back on it would start the battle.
    m.set_useteamidx(2);
    auto* only = m.add_infos();
    only->set_idx(0);
    only->set_hp(50000.f);
    serverSends(m);
    CPetFightingIdle* hub = open();
    ASSERT_EQ(hub->getBarStateShown(), 0);
    h.logs.clear();
    press(node(hub, "Root/Preview/Bar/Btn_Battle"));
    EXPECT_TRUE(h.logs.contains("no team at index 2"));
    // Neither a battle nor a search: the missing team ends the press before either is considered.
    EXPECT_EQ(sentCount<pto::logic::CStartPetFightPve>() + sentCount<pto::logic::CPetFightSearch>(), 0u);
    fire(&LogicEventSystem::PetLevelChange);
    EXPECT_EQ(textOf(node(hub, "Root/Preview/Power_Info/Num")), "0");
}

// A full sync tells the whole state: one that leaves the team in use out means the first team, as
// after a fresh login, whichever team an earlier sync named.
TEST_F(PetFightRunningTest, AFullSyncWithoutTheTeamInUseTakesTheFirstTeam) {
    // With nullopt the field is left unset rather than set to 0, so the message does not name a
    // team at all.
    auto teams = [](std::optional<uint32_t> inUse) {
        pto::logic::SPetFightArrayInfo m;
        put(m.add_pveprogress(), {1, 0, 1});
        for (uint32_t i = 0; i < 3; ++i) {
            auto* team = m.add_infos();
            team->set_idx(i);
            team->set_hp(1000.f * static_cast<float>(i + 1));
        }
        if (inUse) m.set_useteamidx(*inUse);
        return m;
    };
    serverSends(teams(2));
    // The earlier choice must be in the store first, or the reset to 0 below would prove nothing.
    ASSERT_EQ(model().UseTeamIdx, 2);
    serverSends(teams(std::nullopt));
    EXPECT_EQ(model().UseTeamIdx, 0);
    // Index 0 also has to lead to a real team, since the power and the battle request are taken
    // from it.
    ASSERT_NE(model().currentTeam(), nullptr);
    EXPECT_EQ(model().currentTeam()->idx, 0);
    serverSends(teams(1));
    EXPECT_EQ(model().UseTeamIdx, 1);
}

// --- the next stage's search

TEST_F(PetFightRunningTest, TheNextStageIsSelectedAndSearchedWhenNotYetSearched) {
    struct Case {
        const char* what;
        Stage progress;
        Stage search;
        int map;
        bool pickOther;  // select another cell before searching
        int selected;
        size_t searches;
    };
    // With 24 won on map 2 the next stage is 2-25, cell 24; with 25 won it is 3-1, cell 0 of map
    // 3. A search goes out when the shown map holds that stage, it is the selected cell, and the
    // server's search is not on it yet. Picking cell 4 or showing the finished map 2 breaks one of
    // these, so nothing is sent.
    const Case cases[] = {
        {"the 25th cell", {2, 24, 1}, {1, 0, 1}, 2, false, 24, 1},
        {"the 25th cell already searched", {2, 24, 1}, {2, 25, 1}, 2, false, 24, 0},
        {"the first cell of the next map", {2, 25, 1}, {1, 0, 1}, 3, false, 0, 1},
        {"that cell already searched", {2, 25, 1}, {3, 1, 1}, 3, false, 0, 0},
        {"another cell of the next map", {2, 25, 1}, {1, 0, 1}, 3, true, 4, 0},
        {"a finished map", {2, 25, 1}, {1, 0, 1}, 2, false, 24, 0},
    };
    for (const Case& c : cases) {
        state({c.progress}, {1, 0, 1}, 0, c.search, c.search.stage > 0 ? nowMs() - 1000 : 0);
        CPetFightingIdle* hub = open();
        fire(&LogicEventSystem::PetFightingMapCellClick, ints(c.map, 1));
        if (c.pickOther) {
            // A confirmed stay is the way to move the selection to another cell without opening a
            // window.
            fire(&LogicEventSystem::PVEConfirmStay, ints(4));
        }
        // Taken after the map was shown, which may itself have searched. The server sends no
        // answer here, so the model still counts the stage as not searched and the direct call
        // sends again.
        const size_t before = sentCount<pto::logic::CPetFightSearch>();
        // As the map chooser's cell click heard by the hub does it again.
        tresk::testsupport::asNoticeTo(engine::Node::nameWindowOf(hub), [&] { hub->searchNextHurdles(); });
        EXPECT_EQ(hub->getSelectedStage(), c.selected) << c.what;
        EXPECT_EQ(sentCount<pto::logic::CPetFightSearch>() - before, c.searches) << c.what;
        closeHub(hub);
    }
}

// --- battle results

// Only the hub's own battle plays back: a result no hub asked for, or one asked by a hub closed
// since, opens nothing on the hub open now.
TEST_F(PetFightRunningTest, OnlyTheHubsOwnBattleResultPlaysBack) {
    struct Case {
        const char* name;
        bool asked;
        bool reopened;
        bool plays;
    };
    // The three cases differ in who asked: the hub itself, nobody, or a hub closed before the
    // result came. The result message is the same in all of them.
    for (const Case& c : {Case{"its own", true, false, true}, Case{"unasked", false, false, false},
                          Case{"a closed hub's", true, true, false}}) {
        SCOPED_TRACE(c.name);
        state({{1, 0, 1}, {3, 10, 2}}, {1, 0, 1}, 0, {3, 11, 2}, nowMs() - 120000, {}, 20000.f);
        CPetFightingIdle* hub = open();
        if (c.asked) {
            const size_t before = sentCount<pto::logic::CStartPetFightPve>();
            press(node(hub, "Root/Preview/Bar/Btn_Battle"));
            ASSERT_EQ(sentCount<pto::logic::CStartPetFightPve>(), before + 1);
        }
        // Closing drops the request flag and the new hub does not set it, so the same result now
        // belongs to nobody.
        if (c.reopened) {
            closeHub(hub);
            hub = open();
        }
        pto::logic::SPetFightPveBalance balance;
        *balance.mutable_result() = result();
        put(balance.mutable_stage(), {3, 11, 2});
        serverSends(balance);
        EXPECT_EQ(hub->getChildByName("CPetFightingView") != nullptr, c.plays);
        closeHub(hub);
    }
}

// The playback as a battle's ask hands its result to the hub.
TEST_F(PetFightRunningTest, ABalanceOpensThePlaybackWithItsStageOrTheDefault) {
    state({{1, 0, 1}, {3, 10, 2}}, {1, 0, 1}, 0, {1, 0, 1}, 0);
    CPetFightingIdle* hub = open();
    // Optional parts are left unset, not set to their defaults, so the playback has to supply the
    // stage 1,1,1,0 itself.
    auto balance = [hub](bool withStage, bool withType) {
        pto::logic::SPetFightPveBalance m;
        *m.mutable_result() = result();
        if (withStage) {
            put(m.mutable_stage(), {3, 11, 2});
            if (withType) m.mutable_stage()->set_type(pto::logic::PET_FIGHT_PVE_TYPE_1);
        }
        // The battle has to be in the store before the hub handles it, because the playback is
        // handed just a serial and looks the battle up there.
        petfightkit::keepBattle(m);
        tresk::testsupport::asReactionOf(engine::Node::nameWindowOf(hub), [&] { hub->processSPetFightPveBalance(m); });
    };
    balance(false, false);
    EXPECT_EQ(windows.calls.back(), "View 0 1,1,1,0 ''");
    ASSERT_NE(hub->getChildByName("CPetFightingView"), nullptr);
    EXPECT_EQ(hub->getChildByName("CPetFightingView")->getLocalZOrder(), 10);
    // The flag keeps other displays back while a stage battle plays; the pvp reply below must
    // leave it alone.
    EXPECT_TRUE(MushRoomGodItemDataManager::Instance()->holdCombShow);
    EXPECT_EQ(tracker.events, (std::vector<std::string>{"PetFight_3"}));
    balance(true, true);
    EXPECT_EQ(windows.calls.back(), "View 0 3,11,2,1 ''");
    EXPECT_EQ(hub->getChildren().size(), hub->getChildren().size());
    int views = 0;
    // Adds one for each child with this name. Looking a child up by name would find the first and
    // miss a second playback.
    for (engine::Node* n : hub->getChildren()) views += n->getName() == "CPetFightingView";
    EXPECT_EQ(views, 1) << "the earlier playback is replaced";

    // Lowered by hand so that the check after the pvp reply can tell whether that reply raised it.
    MushRoomGodItemDataManager::Instance()->holdCombShow = false;
    pto::logic::SPetFightMushroomGodPvpBalance pvp;
    *pvp.mutable_result() = result();
    pvp.set_guid("rival-7");
    petfightkit::keepBattle(pvp);
    tresk::testsupport::asReactionOf(engine::Node::nameWindowOf(hub), [&] { hub->processSPetFightMushroomGodPvpBalance(pvp); });
    EXPECT_EQ(windows.calls.back(), "View 0 1,1,1,0 'rival-7'");
    EXPECT_FALSE(MushRoomGodItemDataManager::Instance()->holdCombShow) << "only the stage reply holds them back";
    // Two stage replies were tracked, and the pvp reply adds no event.
    EXPECT_EQ(tracker.events.size(), 2u);
}

TEST_F(PetFightRunningTest, ABalanceWithoutARunningSceneOrPlaybackShowsNothing) {
    state({{1, 0, 1}, {3, 10, 2}}, {1, 0, 1}, 0, {1, 0, 1}, 0);
    CPetFightingIdle* hub = open();
    // With the maker gone the hub asks for a playback and gets none, which it has to log and
    // survive.
    ui::neighbours::WindowMakers::remove("CPetFightingView");
    pto::logic::SPetFightPveBalance m;
    *m.mutable_result() = result();
    h.logs.clear();
    tresk::testsupport::asReactionOf(engine::Node::nameWindowOf(hub), [&] { hub->processSPetFightPveBalance(m); });
    EXPECT_TRUE(h.logs.contains("no battle playback"));
    EXPECT_EQ(hub->getChildByName("CPetFightingView"), nullptr);
    // Put back so that the second half fails for want of a scene and not for want of a playback.
    Windows::installStandIns();

    // Without a running scene the result is ignored.
    hub->retain();
    scene->retain();
    engine::Director::getInstance().reset();
    windows.calls.clear();
    tracker.events.clear();
    hub->processSPetFightPveBalance(m);
    pto::logic::SPetFightMushroomGodPvpBalance pvp;
    *pvp.mutable_result() = result();
    hub->processSPetFightMushroomGodPvpBalance(pvp);
    EXPECT_TRUE(windows.calls.empty());
    EXPECT_TRUE(tracker.events.empty());
    // The scene runs again before the references are given up, so the destructor finds it alive.
    h.runScene(scene);
    scene->release();
    hub->release();
}

TEST_F(PetFightRunningTest, AWonResultSearchesOnAndFlagsTheNextMapWhenMoreAreOpen) {
    struct Case {
        int openMaps;
        bool flag;
    };
    // Map 3 is finished, so the next is map 4. It exists when five maps are open and does not when
    // three are.
    for (const Case& c : {Case{5, true}, Case{3, false}}) {
        model().mapOpenCount = c.openMaps;
        state({{3, 25, 1}}, {1, 0, 1}, 0, {1, 0, 1}, 0);
        CPetFightingIdle* hub = open();
        ASSERT_EQ(hub->getCurrentMap(), 3);
        // A positive value is a won battle. The win just sets a flag; the window waits until the
        // player has closed the list of items won.
        fire(&LogicEventSystem::PetFightingResultClosed, ints(1));
        EXPECT_EQ(hub->opensNextMapOnItemsClosed(), c.flag) << c.openMaps;
        windows.calls.clear();
        fire(&LogicEventSystem::GetItemsViewClosed);
        // Finished map 3 leads to "NextMap 4 1": the following map at the same difficulty. The
        // point on the map button goes with the same condition.
        EXPECT_EQ(count("NextMap 4 1"), c.flag ? 1 : 0) << c.openMaps;
        EXPECT_EQ(node(hub, "Root/Preview/Btn_Map/Point")->isVisible(), c.flag) << c.openMaps;
        EXPECT_FALSE(hub->opensNextMapOnItemsClosed()) << "cleared either way";
        closeHub(hub);
    }

    // A won result on map 2 at 7 searches stage 8 and scrolls there a tenth of a second later;
    // a lost one only drops the buff.
    state({{2, 7, 1}}, {1, 0, 1}, 0, {1, 0, 1}, 0);
    CPetFightingIdle* hub = openAt({2, 3, 1});
    // Lets the scroll that belongs to the opening finish, so the movement measured later comes
    // from the win.
    run(0.2f);
    fire(&LogicEventSystem::PVEBuffIndex, ints(2));
    EXPECT_TRUE(node(hub, "Root/Preview/Btn_Buff/Card")->isVisible());
    size_t before = sentCount<pto::logic::CPetFightSearch>();
    // A negative value is a lost battle: the buff goes, but no search is sent.
    fire(&LogicEventSystem::PetFightingResultClosed, ints(-2));
    EXPECT_EQ(hub->getBuffItemId(), 0);
    EXPECT_FALSE(node(hub, "Root/Preview/Btn_Buff/Card")->isVisible());
    EXPECT_EQ(sentCount<pto::logic::CPetFightSearch>(), before);
    fire(&LogicEventSystem::PetFightingResultClosed, ints(1));
    // Seven won makes 2-8 the next stage, which is cell 7.
    EXPECT_EQ(hub->getSelectedStage(), 7);
    EXPECT_EQ(sentCount<pto::logic::CPetFightSearch>(), before + 1);
    const float offsetBefore = hub->getStageTable()->getContentOffset().x;
    // 0.05 seconds are two frames at 30 a second, still short of the delay; the next 0.1 adds
    // three and passes it.
    run(0.05f);
    EXPECT_EQ(hub->getStageTable()->getContentOffset().x, offsetBefore) << "not before 0.1 s";
    run(0.1f);
    // Cells are 100 wide and the table leaves one cell before the selected one: cell 7 scrolls by
    // 6 * 100.
    EXPECT_EQ(hub->getStageTable()->getContentOffset().x, -100.f * 6);
}

TEST_F(PetFightRunningTest, AStayMovedToAStageWithoutAPrizeShowsNothingEarned) {
    // The hourly rates are high enough that a single hour left over from 3-4 could not be
    // overlooked.
    stayPrize(4, {600}, 3600, 7200);
    // Stage 3-5 has its record but no prize, so the lookup succeeds and the pointer in it is null.
    stage(5)->StayPrize = nullptr;
    auto sync = [&](int stayAt) {
        pto::logic::SPetFightArrayInfo m;
        put(m.add_pveprogress(), {3, 10, 2});
        put(m.mutable_pvestaystage(), {3, stayAt, 2});
        m.set_pvestaystamp(static_cast<uint64_t>(nowMs() - 5000));
        auto* stay = m.mutable_petexpstayinfo();
        stay->set_petexpstamp(static_cast<uint64_t>(nowMs() - 3600 * 1000));
        // Extras of 0, so whatever the labels show has accrued from the prize.
        stay->set_petexpextranum(0);
        stay->set_goldextranum(0);
        m.add_infos()->set_idx(0);
        serverSends(m);
    };
    sync(4);
    CPetFightingIdle* hub = open();
    h.step();
    // One hour at 7200 is on show before the stay moves, so the zeros below mean it was taken away
    // again.
    ASSERT_EQ(textOf(node(hub, "Root/Panel_Box/Gold/Num")), "7200");
    sync(5);
    h.step();
    EXPECT_EQ(textOf(node(hub, "Root/Panel_Box/Exp/Num")), "0");
    EXPECT_EQ(textOf(node(hub, "Root/Panel_Box/Gold/Num")), "0");
    EXPECT_EQ(hub->getShownGold(), 0);
    closeHub(hub);
}

// --- the level-reward point

TEST_F(PetFightRunningTest, TheRewardPointCountsTheTasksOfTheShownMapAndDifficulty) {
    for (int id : {5010110, 5020110, 5030110}) {
        row<config::item::BaseItemConfig>(id)->Name = "item " + std::to_string(id);
    }
    tresk::testsupport::addUiText(93008, "collect");
    // Clears the parameters and prizes before filling them, so a row keeps nothing of an earlier
    // use.
    auto task = [](int id, const std::vector<std::vector<int>>& params, int reward, const std::string& title) {
        auto* r = row<config::task::PetFightTaskConfig>(id);
        r->Title = title;
        r->TargetCount = 10;
        r->Params.clear();
        // Each inner list becomes one parameter entry. In the tasks that count, the first value is
        // the map times 1000 plus a number and the second is the difficulty: 4500 and 2 are map 4
        // at difficulty 2.
        for (const auto& p : params) {
            auto e = std::make_unique<config::task::AbstractTaskConfig::TaskParam>();
            for (size_t i = 0; i < p.size(); ++i) e->Values[i] = p[i];
            r->Params.push_back(std::move(e));
        }
        r->Prizes.clear();
        auto prize = std::make_unique<config::task::AbstractTaskConfig::TaskPrize>();
        prize->ItemId = reward;
        prize->Count = 1;
        r->Prizes.push_back(std::move(prize));
    };
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> tasks;  // task id, progress (10: claimable, 11: claimed)
        bool point;
        const char *item, *tag;
    };
    // 1..3 count on map 4 at difficulty 2; 4..6 never do.
    task(1, {{4001, 2}}, 5010110, "first");
    task(2, {{4999, 2}}, 5020110, "second");
    task(3, {{4500, 2}}, 5030110, "third");
    task(4, {{5001, 2}}, 5010110, "other map");
    task(5, {{4001, 1}}, 5010110, "other difficulty");
    task(6, {{4001, 2}, {7, 0}}, 5010110, "three values");
    // A claimable task goes before a running one, a running one before those already collected,
    // and with only collected ones the last is shown. In the first case task 1 is still running,
    // but task 2 can be claimed, so its item and "collect" appear. Tasks 4 to 6 could all be
    // claimed and still give no point, as they do not count for this map and difficulty.
    const Case cases[] = {
        {"one claimable", {{1, 3}, {2, 10}, {4, 10}, {5, 10}, {6, 10}}, true, "item 5020110", "collect"},
        {"running after collected", {{1, 11}, {2, 11}, {3, 3}}, false, "item 5030110", "third"},
        {"only collected: the last", {{1, 11}, {2, 11}}, false, "item 5020110", "second"},
        {"nothing that counts", {{4, 10}, {5, 10}, {6, 10}}, false, "", ""},
    };
    state({{4, 10, 2}}, {1, 0, 1}, 0, {1, 0, 1}, 0);
    for (const Case& c : cases) {
        pto::assign::STaskInfo info;
        info.set_refreshstamp(0);
        info.set_dailytaskresetcount(0);
        for (const auto& [id, progress] : c.tasks) {
            auto* t = info.add_infos();
            t->set_taskid(static_cast<uint32_t>(id));
            t->set_taskenum(pto::assign::TaskEnum(5));
            // The 11 that marks a claimed task is sent as full progress of 10 together with the
            // finish flag.
            t->set_progress(static_cast<uint32_t>(std::min(progress, 10)));
            t->set_finish(progress == 11);
        }
        serverSends(info);
        CPetFightingIdle* hub = open();
        fire(&LogicEventSystem::PetFightingMapCellClick, ints(4, 2));
        ASSERT_EQ(hub->getCurrentMap(), 4);
        ASSERT_EQ(hub->getCurrentDifficulty(), 2);
        EXPECT_EQ(node(hub, "Root/Preview/Btn_Reward/Point")->isVisible(), c.point) << c.what;
        EXPECT_EQ(node(hub, "Root/Preview/Btn_Reward/Ani_1")->isVisible(), c.point) << c.what;
        // The item's place is used even with no task to show; its name and label are then empty.
        EXPECT_FALSE(node(hub, "Root/Preview/Btn_Reward/Icon")->isVisible()) << c.what;
        EXPECT_TRUE(node(hub, "Root/Preview/Btn_Reward/Item")->isVisible()) << c.what;
        EXPECT_EQ(textOf(node(hub, "Root/Preview/Btn_Reward/Item/Name")), c.item) << c.what;
        EXPECT_EQ(textOf(node(hub, "Root/Preview/Btn_Reward/Tag")), c.tag) << c.what;
        closeHub(hub);
    }
}

TEST_F(PetFightRunningTest, TheRewardItemOfTasksThatLeftGoesWithThem) {
    const std::string sheet = (h.scratchDir() / "items.png").string();
    std::ofstream(sheet) << "picture";
    // The icon has to name a frame that is in the cache, or the image would be empty before the
    // task leaves as well.
    engine::SpriteFrameCache::getInstance().addSpriteFrame(engine::SpriteFrame::create(sheet, engine::Rect(0, 0, 40, 40)),
                                                           "reward.png");
    auto* item = row<config::item::BaseItemConfig>(5010110);
    item->Name = "Coin";
    item->Icon = "reward.png";
    auto* r = row<config::task::PetFightTaskConfig>(1);
    r->Title = "first";
    r->TargetCount = 10;
    r->Params.clear();
    auto param = std::make_unique<config::task::AbstractTaskConfig::TaskParam>();
    param->Values[0] = 4001;
    param->Values[1] = 2;
    r->Params.push_back(std::move(param));
    r->Prizes.clear();
    auto prize = std::make_unique<config::task::AbstractTaskConfig::TaskPrize>();
    prize->ItemId = 5010110;
    prize->Count = 1;
    r->Prizes.push_back(std::move(prize));
    // Without the task the message still goes out, with an empty list: the store learns that the
    // task is gone.
    auto tasks = [&](bool held) {
        pto::assign::STaskInfo info;
        info.set_refreshstamp(0);
        info.set_dailytaskresetcount(0);
        if (held) {
            auto* t = info.add_infos();
            t->set_taskid(1);
            t->set_taskenum(pto::assign::TaskEnum(5));
            t->set_progress(3);
            t->set_finish(false);
        }
        serverSends(info);
    };
    state({{4, 10, 2}}, {1, 0, 1}, 0, {1, 0, 1}, 0);
    tasks(true);
    CPetFightingIdle* hub = open();
    fire(&LogicEventSystem::PetFightingMapCellClick, ints(4, 2));
    // The same image is looked at before and after, so the old picture has to be removed from it.
    auto* icon = dynamic_cast<engine::ui::ImageView*>(node(hub, "Root/Preview/Btn_Reward/Item/Icon"));
    ASSERT_NE(icon, nullptr);
    ASSERT_EQ(textOf(node(hub, "Root/Preview/Btn_Reward/Item/Name")), "Coin");
    ASSERT_EQ(icon->getTextureFile(), "reward.png");
    tasks(false);
    // No frame is stepped between the sync and this check: the panel is redrawn on the sync's own
    // event.
    EXPECT_EQ(textOf(node(hub, "Root/Preview/Btn_Reward/Item/Name")), "");
    EXPECT_EQ(icon->getTextureFile(), "");
    closeHub(hub);
    // The process-wide cache would otherwise keep a frame whose file belongs to this test.
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
}

// --- the logic events

TEST_F(PetFightRunningTest, EachLogicEventHasItsEffect) {
    // One hub goes through all the rows below in order, and later rows build on what earlier ones
    // left: the search stamp, the chosen stage, the buff and the open team screen. A row cannot be
    // moved without checking those after it.
    state({{1, 0, 1}, {2, 25, 1}, {3, 10, 2}}, {1, 0, 1}, 0, {3, 11, 2}, nowMs() - 120000, {}, 20000.f);
    CPetFightingIdle* hub = open();
    ASSERT_EQ(hub->getSelectedStage(), 10);
    ASSERT_EQ(hub->getBarStateShown(), 0);
    using E = LogicEventSystem;
    struct Row {
        const char* what;
        std::function<void()> act;
        std::function<void()> check;
    };
    const Row rows[] = {
        {"hurdles update re-reads the search",
         [&] {
             // The same search with a stamp of now: none of its 60 seconds has passed, so the bar
             // goes from ready to searching.
             pto::logic::SPetFightSearch m;
             put(m.mutable_searchstage(), {3, 11, 2});
             m.set_startsearchstamp(static_cast<uint64_t>(nowMs()));
             serverSends(m);
         },
         [&] { EXPECT_EQ(hub->getBarState(), 1); }},
        {"team change shows the power",
         [&] {
             // The store is changed without a message, so the hub shows the new power only because
             // of the event. 1234.2 is rounded up to 1235.
             model().arrayInfos[0].hp = 1234.2f;
             fire(&E::PVEArrayedChange);
         },
         [&] {
             EXPECT_EQ(textOf(node(hub, "Root/Preview/Power_Info/Num")), "1235");
             EXPECT_FLOAT_EQ(hub->getTeamInfo().hp, 1234.2f);
         }},
        {"level change re-copies the team",
         [&] {
             model().arrayInfos[0].hp = 99.f;
             fire(&E::PetLevelChange);
         },
         [&] { EXPECT_EQ(textOf(node(hub, "Root/Preview/Power_Info/Num")), "99"); }},
        {"step change re-copies the team",
         [&] {
             // Also puts the team back to a power that later rows can fight with.
             model().arrayInfos[0].hp = 20000.f;
             fire(&E::PetStepChange);
         },
         [&] { EXPECT_EQ(textOf(node(hub, "Root/Preview/Power_Info/Num")), "20000"); }},
        {"a power past what an int counts shows that most, and one that is no number 0",
         [&] {
             // A float this large does not fit an int, so the label stops at 2147483647. The
             // second half checks a value that compares with nothing.
             model().arrayInfos[0].hp = 1e30f;
             fire(&E::PetStepChange);
             EXPECT_EQ(textOf(node(hub, "Root/Preview/Power_Info/Num")), "2147483647");
             model().arrayInfos[0].hp = std::nanf("");
             fire(&E::PetStepChange);
         },
         [&] { EXPECT_EQ(textOf(node(hub, "Root/Preview/Power_Info/Num")), "0"); }},
        {"stay confirmed sends the stay", [&] { fire(&E::PVEConfirmStay, ints(6)); },
         [&] {
             // Cell 6 is stage 3-7. The request carries map, stage and difficulty and leaves the
             // type unset.
             const auto stays = sent<pto::logic::CPetFightStayPve>();
             ASSERT_EQ(stays.size(), 1u);
             EXPECT_EQ(stays[0].stage().stageid(), 3u);
             EXPECT_EQ(stays[0].stage().substageid(), 7u);
             EXPECT_EQ(stays[0].stage().difficult(), 2);
             EXPECT_FALSE(stays[0].stage().has_type());
             EXPECT_EQ(hub->getSelectedStage(), 6);
             EXPECT_EQ(hub->getTargetStage(), (PetFightingCheckpoint{3, 7, 2, 0}));
         }},
        {"a stay outside the cells, or with two ints, is ignored",
         [&] {
             // One past the last cell, one before the first, and the two-int arguments of a
             // different event. None may send a stay or move the selection from cell 6.
             fire(&E::PVEConfirmStay, ints(25));
             fire(&E::PVEConfirmStay, ints(-1));
             fire(&E::PVEConfirmStay, ints(3, 2));
         },
         [&] {
             EXPECT_EQ(sentCount<pto::logic::CPetFightStayPve>(), 1u);
             EXPECT_EQ(hub->getSelectedStage(), 6);
             EXPECT_TRUE(h.logs.contains("stay on cell 25 ignored"));
             EXPECT_TRUE(h.logs.contains("the stay confirmation came with the wrong arguments"));
         }},
        {"buff card chosen", [&] { fire(&E::PVEBuffIndex, ints(3)); },
         [&] {
             // The index 3 picks from the model's list; the next row's 15 lies past its end and
             // must leave this choice in place.
             EXPECT_EQ(hub->getBuffItemId(), model().buffItemIds[3]);
             EXPECT_TRUE(node(hub, "Root/Preview/Btn_Buff/Card")->isVisible());
         }},
        {"a buff index past the cards keeps the choice", [&] { fire(&E::PVEBuffIndex, ints(15)); },
         [&] { EXPECT_EQ(hub->getBuffItemId(), model().buffItemIds[3]); }},
        {"guide step 2 opens the team", [&] {
             // Step 1 must not open the team screen yet; only step 2 does.
             tresk::testsupport::asPressOf("CPetFightingGuide", [&] { hub->guideStep(1); });
             EXPECT_EQ(hub->getChildByName("CPetFightingNewArrayed"), nullptr);
             tresk::testsupport::asPressOf("CPetFightingGuide", [&] { hub->guideStep(2); });
         },
         [&] { EXPECT_NE(hub->getChildByName("CPetFightingNewArrayed"), nullptr); }},
        {"site unlock asked while the team screen is open: nothing more",
         [&] {
             // The team screen from the guide's step is still open, so asking again must not open
             // a second one.
             windows.calls.clear();
             fire(&E::CreateUnlockSiteView);
         },
         [&] { EXPECT_TRUE(windows.calls.empty()); }},
        {"site unlock opens the team screen",
         [&] {
             // Closed first, since the same event did nothing while it was open.
             tresk::testsupport::closeAsPress(hub->getChildByName("CPetFightingNewArrayed"));
             fire(&E::CreateUnlockSiteView);
         },
         [&] {
             EXPECT_NE(hub->getChildByName("CPetFightingNewArrayed"), nullptr);
             EXPECT_EQ(windows.calls.back(), "NewArrayed");
         }},
        {"next map opens the map chooser", [&] { fire(&E::PetFightingNextMap); },
         [&] { EXPECT_EQ(windows.calls.back(), "Map 2"); }},
        {"prize list refreshes the cells",
         [&] {
             pto::logic::SPetFightStayPrizeList m;
             // The prize is on 3-11, so its point belongs on cell 10.
             put(m.add_stage(), {3, 11, 2});
             serverSends(m);
         },
         [&] {
             // Only the cells in view are drawn: the tenth is brought in first.
             tresk::testsupport::asPressOf(hub, [&] { hub->scrollToCell(10); });
             engine::ui::TableViewCell* cell = hub->getStageTable()->cellAtIndex(10);
             ASSERT_NE(cell, nullptr);
             EXPECT_TRUE(cell->getChildByPath("Cell/Point")->isVisible());
         }},
        {"the task store's sync and the task screen's close refresh the reward point",
         [&] {
             // 3005 with difficulty 2 matches map 3, which the hub is showing, so the task's title
             // appears on the reward button.
             auto* r = row<config::task::PetFightTaskConfig>(77);
             r->Title = "reach 3-5";
             r->TargetCount = 1;
             auto e = std::make_unique<config::task::AbstractTaskConfig::TaskParam>();
             e->Values[0] = 3005;
             e->Values[1] = 2;
             r->Params.push_back(std::move(e));
             pto::assign::STaskInfo info;
             info.set_refreshstamp(0);
             info.set_dailytaskresetcount(0);
             auto* t = info.add_infos();
             t->set_taskid(77);
             t->set_progress(0);
             t->set_finish(false);
             t->set_taskenum(pto::assign::TaskEnum(5));
             serverSends(info);
             EXPECT_EQ(textOf(node(hub, "Root/Preview/Btn_Reward/Tag")), "reach 3-5") << "on the sync's event";
             fire(&E::PetFightingTaskClosed);
         },
         [&] { EXPECT_EQ(textOf(node(hub, "Root/Preview/Btn_Reward/Tag")), "reach 3-5"); }},
        {"guide step 7 presses the battle button",
         [&] {
             // Step 6 must not start the battle; that is left to step 7.
             tresk::testsupport::asPressOf("CPetFightingGuide", [&] { hub->guideStep(6); });
             EXPECT_EQ(sentCount<pto::logic::CStartPetFightPve>(), 0u);
             // The search of 3-11 is over again and the stage chosen is that one.
             model().StartSearchStamp = nowMs() - 120000;
             fire(&E::PetFightHurdlesUpdate);
             // An earlier row moved the selection to cell 6, so cell 10 has to be chosen again for
             // the battle to be on the searched stage.
             fire(&E::PVEConfirmStay, ints(10));
             h.step();
             tresk::testsupport::asPressOf("CPetFightingGuide", [&] { hub->guideStep(7); });
         },
         [&] { EXPECT_EQ(sentCount<pto::logic::CStartPetFightPve>(), 1u); }},
        {"a result closed drops the buff", [&] { fire(&E::PetFightingResultClosed, ints(0)); },
         [&] { EXPECT_EQ(hub->getBuffItemId(), 0); }},
        {"a map chosen shows it",
         [&] {
             // A map below 1, a difficulty of 4 and a single int in place of two are each ignored,
             // so the hub is still on map 3 when the good choice comes.
             fire(&E::PetFightingMapCellClick, ints(0, 1));
             fire(&E::PetFightingMapCellClick, ints(2, 4));
             fire(&E::PetFightingMapCellClick, ints(2));
             EXPECT_EQ(hub->getCurrentMap(), 3);
             fire(&E::PetFightingMapCellClick, ints(2, 1));
         },
         [&] {
             EXPECT_EQ(hub->getCurrentMap(), 2);
             EXPECT_EQ(hub->getCurrentDifficulty(), 1);
             // Map 2 is finished in the progress sent at the start, so its last cell is selected.
             EXPECT_EQ(hub->getSelectedStage(), 24);
             EXPECT_TRUE(h.logs.contains("map 0 at difficulty 1 ignored"));
             EXPECT_TRUE(h.logs.contains("map 2 at difficulty 4 ignored"));
         }},
        {"item view closed without the flag opens nothing",
         [&] {
             windows.calls.clear();
             fire(&E::GetItemsViewClosed);
         },
         [&] { EXPECT_TRUE(windows.calls.empty()); }},
    };
    // The trace names the row, which matters because a failure may come from the state an earlier
    // row left.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        r.act();
        r.check();
    }

    // The ad result copies the share record.
    pto::common::SSyncShareDate m;
    auto* d = m.add_sharedate();
    // The hub listens to one share type; the record must carry it for the cooldown to be taken
    // over.
    d->set_sharetype(static_cast<pto::common::SHARE_TYPE>(CPetFightingIdle::kAdShareType));
    d->set_dailytimes(1);
    d->set_totaltimes(2);
    d->set_sharecdtime(nowMs() + 1000);
    serverSends(m);
    // The server's stamp is taken as it is, not turned into a time span.
    EXPECT_EQ(hub->getAdCooldownStamp(), nowMs() + 1000);
}

TEST_F(PetFightRunningTest, TheJumpDispatcherReachesTheMushroomGodWindowThroughTheApp) {
    ui::neighbours::WindowMakers::install(MushRoomGodHUD::kClassName, [] { return engine::Node::create(); });
    state({{3, 10, 2}}, {1, 0, 1}, 0, {1, 0, 1}, 0);
    CPetFightingIdle* hub = open();
    // A jump runs in the press of the window whose jump button the player pressed.
    tresk::testsupport::asPressOf("CJumpView", [&] { Neighbour<ui::neighbours::JumpTargetCalls>::get().openMushGod(hub); });
    EXPECT_NE(hub->getChildByName(MushRoomGodHUD::kClassName), nullptr);
    ui::neighbours::WindowMakers::remove(MushRoomGodHUD::kClassName);
}

// --- one battle's road

TEST_F(PetFightRunningTest, TheRoadFromTheBattleButtonToTheNextSearch) {
    // Ready to fight from the start: the search of 3-11 is 120 seconds old and the team is above
    // the 10000 needed.
    state({{1, 0, 1}, {3, 10, 2}}, {1, 0, 1}, 0, {3, 11, 2}, nowMs() - 120000, {}, 20000.f);
    // The prize is set before the stay on 3-11 arrives, so that the loot count later in the test
    // has intervals to walk.
    stayPrize(11, {600, 600, 600});
    CPetFightingIdle* hub = open();
    run(0.2f);
    press(node(hub, "Root/Preview/Bar/Btn_Battle"));
    const auto battles = sent<pto::logic::CStartPetFightPve>();
    ASSERT_EQ(battles.size(), 1u);
    EXPECT_EQ(battles[0].stage().substageid(), 11u);
    EXPECT_TRUE(model().battleRequested);

    // The server computes the battle and sends it whole.
    pto::logic::SPetFightPveBalance balance;
    *balance.mutable_result() = result();
    put(balance.mutable_stage(), {3, 11, 2});
    serverSends(balance);
    // The result went through the connection and the store, so this line also shows that the
    // playback was given the serial of that battle.
    EXPECT_EQ(windows.calls.back(), "View 0 3,11,2,0 ''");
    ASSERT_NE(hub->getChildByName("CPetFightingView"), nullptr);

    // The progress moves on; the result screen closes with a win: the next stage is searched.
    state({{1, 0, 1}, {3, 11, 2}}, {1, 0, 1}, 0, {3, 11, 2}, nowMs() - 120000, {}, 20000.f);
    // Counted after the new progress arrived, so the one search below comes from closing the
    // result.
    const size_t searches = sentCount<pto::logic::CPetFightSearch>();
    fire(&LogicEventSystem::PetFightingResultClosed, ints(1));
    EXPECT_EQ(hub->getSelectedStage(), 11);
    EXPECT_EQ(sentCount<pto::logic::CPetFightSearch>(), searches + 1);

    // The playback asks to stay on the won stage; the server's answer refreshes the hub.
    pto::logic::SPetFightStayPve stay;
    put(stay.mutable_stage(), {3, 11, 2});
    // 700 seconds fill one interval of 600 and leave 100, which gives "1/3".
    stay.set_startstamp(static_cast<uint64_t>(nowMs() - 700 * 1000));
    serverSends(stay);
    h.step();
    EXPECT_TRUE(node(hub, "Root/Preview/Loot_Info")->isVisible());
    EXPECT_EQ(textOf(node(hub, "Root/Preview/Loot_Info/Num")), "1/3");
    // The table gives null for a cell it is not drawing, so this also shows that cell 10 is in
    // view after the scroll to stage 12.
    engine::ui::TableViewCell* cell = hub->getStageTable()->cellAtIndex(10);
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->getChildByPath("Cell/Active")->isVisible()) << "the stay stage's cell";
    pto::logic::SPetFightSearch search;
    put(search.mutable_searchstage(), {3, 12, 2});
    search.set_startsearchstamp(static_cast<uint64_t>(nowMs()));
    serverSends(search);
    h.step();
    // The search of 3-12 has just begun, and that is the selected stage, so the bar now shows it
    // running.
    EXPECT_EQ(hub->getBarStateShown(), 1) << "searching the next stage";
}

// A sync that moves the search (or the stay) makes the hub show it, as a hub opened then would
// (on the progress's map, its next stage); one that moves neither keeps the map the player chose.
TEST_F(PetFightRunningTest, ASearchThatMovesIsShownAndOtherSyncsKeepThePlayersMap) {
    state({{1, 0, 1}, {2, 25, 1}, {3, 10, 2}}, {1, 0, 1}, 0, {3, 11, 2}, nowMs() - 120000, {}, 20000.f);
    CPetFightingIdle* hub = open();
    ASSERT_EQ(hub->getCurrentMap(), 3);
    fire(&LogicEventSystem::PetFightingMapCellClick, ints(2, 1));
    ASSERT_EQ(hub->getCurrentMap(), 2);
    // A team change and a card update are unrelated to the search, so the player's choice of map 2
    // must survive both.
    fire(&LogicEventSystem::PVEArrayedChange);
    fire(&LogicEventSystem::EnhanceInfoUpdate);
    EXPECT_EQ(hub->getCurrentMap(), 2);
    EXPECT_EQ(hub->getCurrentDifficulty(), 1);

    pto::logic::SPetFightSearch search;
    // The search moves from 3-11 to 3-12, and that change is what takes the hub away from the
    // chosen map.
    put(search.mutable_searchstage(), {3, 12, 2});
    search.set_startsearchstamp(static_cast<uint64_t>(nowMs()));
    serverSends(search);
    EXPECT_EQ(hub->getCurrentMap(), 3);
    EXPECT_EQ(hub->getCurrentDifficulty(), 2);
    // The searched stage is 3-12, yet with ten won the next to win is 3-11, so cell 10 is selected
    // and the bar is not the running search's.
    EXPECT_EQ(hub->getSelectedStage(), 10) << "the map's next stage to win, as at opening";
    EXPECT_EQ(hub->getBarState(), 0);
}

// A map chosen in the chooser is told by the choice: a copy opened later opens its chooser on the
// difficulty it shows then (a sync moved it) and chooses the same map and difficulty. Once a search
// that moved took the hub from the choice, the copy shows the search as the hub does. Either way
// the copy's chooser goes, as the hub's went with its press.
TEST_F(PetFightRunningTest, AMapChoiceIsToldByWhatItChoseAndACopyMakesItAgain) {
    struct Case {
        const char* what;
        std::optional<Stage> searchAfter;  // the search the server moves to after the choice
        int map, difficulty;               // what the hub shows then
    };
    // The first case keeps the player's map 2 at difficulty 1. In the second the server's search
    // on map 3 at difficulty 2 wins over it.
    const Case cases[] = {
        {"nothing moves after the choice", std::nullopt, 2, 1},
        {"a search that moves takes the hub from it", Stage{3, 12, 2}, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state({{1, 0, 1}, {2, 25, 1}, {3, 10, 2}}, {1, 0, 1}, 0, {3, 11, 2}, nowMs() - 120000, {}, 20000.f);
        CPetFightingIdle* hub = open();
        ASSERT_EQ(hub->getCurrentDifficulty(), 2);
        press(node(hub, "Root/Preview/Btn_Map"));
        engine::Node* chooser = hub->getChildByName("CPetFightingMap");
        ASSERT_NE(chooser, nullptr);
        // As the chooser's cell does: it tells the hub, then goes.
        auto choose = [&](engine::Node* on, int map, int difficulty) {
            // Both happen in one press of the chooser: the hub hears the choice while the chooser
            // is still there, and the chooser then removes itself.
            tresk::testsupport::asPressOf(on, [&] {
                fire(&LogicEventSystem::PetFightingMapCellClick, ints(map, difficulty));
                on->removeFromParentAndCleanup(true);
            });
        };
        choose(chooser, 2, 1);
        const std::string told = tresk::testkit::meaningOfPress(hub, nullptr);
        // What the press meant is told by its outcome, ending in the chosen map 2 and difficulty
        // 1, so it can be repeated without knowing which cell was touched.
        EXPECT_EQ(told, "map 1 2 1");
        // Asked about the map button itself, the hub tells nothing: the choice was made in the
        // chooser, not by that button.
        EXPECT_EQ(tresk::testkit::meaningOfPress(hub, node(hub, "Root/Preview/Btn_Map")), "");
        run(0.1f);
        EXPECT_EQ(tresk::testkit::meaningOfPress(hub, nullptr), "") << "a later press chose nothing";
        if (c.searchAfter) {
            pto::logic::SPetFightSearch search;
            put(search.mutable_searchstage(), *c.searchAfter);
            search.set_startsearchstamp(static_cast<uint64_t>(nowMs()));
            serverSends(search);
        }
        ASSERT_EQ(hub->getCurrentMap(), c.map);
        ASSERT_EQ(hub->getCurrentDifficulty(), c.difficulty);

        // The copy opens on the search, at difficulty 2, so its chooser does too.
        const engine::RefPtr<engine::Node> holder(engine::ScenePartNode::create());
        // The copy gets a parent of its own at the hub's depth, so both are in the scene at once
        // and the copy can be removed in one go.
        scene->addChild(holder.get(), kHubZ);
        const engine::RefPtr<engine::Node> made = tresk::testsupport::madeAgain(hub, scene);
        auto* copy = dynamic_cast<CPetFightingIdle*>(made.get());
        ASSERT_NE(copy, nullptr);
        tresk::testsupport::asOpeningOf(hub->windowName(), [&] { holder->addChild(copy, kHubZ, hub->getName()); });
        {
            // What the copy's presses tell is heard by the copy alone.
            const ui::common::NoticeDoor::Sandbox alone(holder.get());
            // The copy opens its own chooser, as the hub did, so that there is a window for the
            // repeated choice to close.
            press(node(copy, "Root/Preview/Btn_Map"));
            engine::Node* copyChooser = copy->getChildByName("CPetFightingMap");
            ASSERT_NE(copyChooser, nullptr);
            // The choice is put again in terms of what the hub shows now, after whatever the
            // server sent, and if that still says something it is replayed on the copy.
            const std::string now = tresk::testkit::meaningNow(hub, told);
            if (now.empty())
                choose(copyChooser, 2, copy->getCurrentDifficulty());
            else
                EXPECT_TRUE(tresk::testkit::pressByMeaning(copy, now)) << now;
        }
        // Both on the same frames: their bars and points are drawn each frame.
        run(0.1f);
        // A repeated choice that changed the map but left the chooser open would make the copy
        // differ from the hub, whose chooser is gone.
        EXPECT_EQ(copy->getChildByName("CPetFightingMap"), nullptr);
        EXPECT_EQ(copy->getCurrentMap(), hub->getCurrentMap());
        EXPECT_EQ(copy->getCurrentDifficulty(), hub->getCurrentDifficulty());
        EXPECT_EQ(copy->getSelectedStage(), hub->getSelectedStage());
        // The scene's backgrounds scroll by the hub's own clock, which ran longer.
        const std::set<std::string> scrolling{"CPetFightingIdle/Root/Preview/Scene/m_pBackground_1",
                                              "CPetFightingIdle/Root/Preview/Scene/m_pBackground_2"};
        const std::vector<tresk::testkit::DrawDifference> diffs =
            tresk::testkit::compareDrawn(tresk::testkit::drawnOf(hub), tresk::testkit::drawnOf(copy), scrolling);
        // Each difference is reported with its path and both values, so one run shows them all.
        for (const tresk::testkit::DrawDifference& d : diffs)
            ADD_FAILURE() << d.path << ": the hub '" << d.aged << "', its copy '" << d.fresh << "'";
        // Removing the holder takes the copy with it; the hub is closed afterwards and a frame
        // lets both go before the next case.
        tresk::testsupport::asPressOf(copy, [&] { holder->removeFromParent(); });
        closeHub(hub);
        h.step();
    }
}

// A plain hub the player has not chosen on follows the progress as a hub opened now would.
TEST_F(PetFightRunningTest, APlainHubChoosesAsOneOpenedNowUntilThePlayerChooses) {
    state({{1, 5, 1}}, {1, 0, 1}, 0, {1, 0, 1}, 0);
    CPetFightingIdle* hub = open();
    // Five won on map 1 selects cell 5, nine won cell 9; the hub stays open in between and nobody
    // touches it.
    const int first = hub->getSelectedStage();
    state({{1, 9, 1}}, {1, 0, 1}, 0, {1, 0, 1}, 0);
    const int followed = hub->getSelectedStage();
    CPetFightingIdle* now = nullptr;
    // This second hub is made and initialised but not added to the scene, so it serves purely as a
    // measure of what an opening would choose.
    ASSERT_TRUE(tresk::testsupport::asOpeningOf("CPetFightingIdle", [&] {
        now = CPetFightingIdle::create();
        return now->initLayer(false);
    }));
    // With no parent to hold it, the hub needs this reference to live through the checks.
    engine::RefPtr<CPetFightingIdle> keep(now);
    EXPECT_EQ(followed, now->getSelectedStage());
    EXPECT_EQ(hub->getCurrentMap(), now->getCurrentMap());
    // Without this check the test would pass on a hub that ignored the sync, if the opening chose
    // the same cell both times.
    EXPECT_NE(followed, first) << "the progress moved the next stage to win";
}

// A hub an opener asked for a stage shows it whatever the stay and the search do, while the
// progress lets the player play it; once it does not, it chooses as a plain opening would, and
// it comes back to the stage when the progress lets it again: as a hub asked for it then would.
TEST_F(PetFightRunningTest, AHubAskedForAStageKeepsItWhileThePlayerMayPlayIt) {
    state({{2, 10, 1}}, {1, 0, 1}, 0, {1, 0, 1}, 0);
    // Map 1 lies before the progress on map 2, so its stages are all open and 1-5, cell 4, can be
    // asked for.
    CPetFightingIdle* hub = openAt({1, 5, 1});
    ASSERT_EQ(hub->getCurrentMap(), 1);
    ASSERT_EQ(hub->getSelectedStage(), 4);

    pto::logic::SPetFightSearch search;
    // A search on map 2 would take a plainly opened hub there; this one was asked for a stage and
    // stays.
    put(search.mutable_searchstage(), {2, 11, 1});
    search.set_startsearchstamp(static_cast<uint64_t>(nowMs()));
    serverSends(search);
    EXPECT_EQ(hub->getCurrentMap(), 1) << "the search moved: the asked stage stays";
    EXPECT_EQ(hub->getSelectedStage(), 4);

    // The progress falls back to nothing won on map 1, so 1-5 is out of reach. The hub then
    // chooses like a plain opening, which follows the search of 2-11 to cell 10.
    state({{1, 0, 1}}, {1, 0, 1}, 0, {2, 11, 1}, nowMs());
    EXPECT_EQ(hub->getCurrentMap(), 2) << "map 1 is no longer open: the search shows";
    EXPECT_EQ(hub->getSelectedStage(), 10);

    // The asked stage was put aside, not forgotten: with map 2 at ten again, the same open hub
    // returns to it.
    state({{2, 10, 1}}, {1, 0, 1}, 0, {2, 11, 1}, nowMs());
    EXPECT_EQ(hub->getCurrentMap(), 1) << "open again: back on the stage asked for";
    EXPECT_EQ(hub->getSelectedStage(), 4);
}

}  // namespace
}  // namespace petfighthub
