// The locked-stage and activity popups, the map chooser with its tabs and cells, the map
// information and the new-map popup, built from table rows and server frames on a loopback
// connection, and the app's makers of them.
#include <climits>
#include <functional>

#include "config/skill/EnhanceRecords.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/media/Particles.h"
#include "tests/petfight/PetStagePopupsFixture.h"
#include "tests/support/OpenedWindows.h"
#include "tests/support/RecordCopy.h"
#include "ui/features/petfight/CPetFightingIdle.h"
#include "ui/features/petfight/CPetFightingMap.h"
#include "ui/features/petfight/CPetFightingMapPopups.h"
#include "ui/features/petfight/CPetFightingStagePopups.h"
#include "ui/features/petfight/CPetFightingStayCheck.h"
#include "ui/neighbours/PetCalls.h"

namespace petstage {
namespace {

// Drives the stage popups end to end: a test writes table rows and sends a progress frame, opens a
// popup on its arguments, presses nodes and reads the node tree back. The helpers here add the
// hub, one opener per popup and the map rows to what the base fixture gives. Rows and progress go
// in before the opening unless a test is about a sync reaching an open popup. A checkpoint reads
// map, stage, difficulty first, so {2, 10, 1, 0} is stage 10 of map 2 at normal.
class PetStageMapTest : public PetStagePopupsTest {
protected:
    // The real hub on map 1 at difficulty 2, two maps open, progress at its stage 4.
    CPetFightingIdle* openHub() {
        // The rows and the progress must be in place before the hub is made, as the hub is opened
        // on map 1, stage 4, difficulty 2 and the tests count on that stage being the current one.
        maps(2);
        model().guidePassed = true;
        state({}, {{1, 25, 1, 0}, {1, 4, 2, 0}});
        return tresk::testsupport::openedOnScene<CPetFightingIdle>(
            scene, "CPetFightingIdleView", kHubZ,
            [](int map, int stage, int difficulty) -> CPetFightingIdle* {
                // Creation and set-up are two steps, and a failure of either gives null, so the
                // tests check the hub before using it.
                CPetFightingIdle* made = CPetFightingIdle::create();
                return made != nullptr && made->initLayer(map, stage, difficulty, false, SweepPara{})
                           ? made
                           : nullptr;
            },
            1, 4, 2);
    }
    // With the defaults the popup opens on the fixture's stage and shows its loot; passing hide as
    // true asks for the loot to stay hidden.
    CPetFightingUnlock* openUnlock(bool hide = false, int stage = kStage) {
        return openWhole<CPetFightingUnlock>(CPetFightingUnlock::kClassName, 4, stage, hide);
    }
    CPetFightingActivePrize* openPrize(int number) {
        return openWhole<CPetFightingActivePrize>(CPetFightingActivePrize::kClassName, number);
    }
    CPetFightingMap* openMap(int difficulty) {
        return openWhole<CPetFightingMap>(CPetFightingMap::kClassName, difficulty);
    }
    CPetFightingNextMap* openNextMap(int map, int difficulty) {
        return openWhole<CPetFightingNextMap>(CPetFightingNextMap::kClassName, map, difficulty);
    }
    // Map rows 1 to `maps` at every difficulty, open; ids 10000 * map + 10 * difficulty.
    static void maps(int count) {
        for (int m = 1; m <= count; ++m)
            for (int d = 1; d <= 3; ++d) {
                // Map 3 at difficulty 2 gets id 30020 and the name "map 3.2", so a test can tell
                // from a shown name both which map and which difficulty's row was drawn.
                auto* r = row<config::petfight::PetFightPveStageInfo>(10000 * m + 10 * d);
                r->StageId = m;
                r->Difficulty = d;
                r->Name = "map " + std::to_string(m) + "." + std::to_string(d);
                r->Info = "about " + std::to_string(m);
                r->MapPicture = "map_" + std::to_string(m) + ".png";
                r->Open = true;
            }
    }
    // The last activity number the model gave.
    static int lastActivity() { return model().activStayprizes.back().number; }
    // A missing bar gives -1, a value no test expects, so it fails the comparison instead of
    // passing for a bar at 0 percent.
    static int percentOf(engine::Node* cell, int difficulty) {
        auto* bar =
            dynamic_cast<engine::ui::Slider*>(cell->getChildByPath("Bar/Bar_" + std::to_string(difficulty)));
        return bar != nullptr ? bar->getPercent() : -1;
    }
};

// --- the locked stage

TEST_F(PetStageMapTest, TheLockedStageShowsTheReducedPowerAndUpToFourLootItems) {
    // The weapon's 25 percent comes off the needed 2000, which gives the 1500 the second rule line
    // must show.
    weapon(402, 25);
    stageRow()->HpNeeded = 2000;
    struct Case {
        std::vector<int> loot;
        std::vector<int> shown;
    };
    // Two loot items leave slots 3 and 4 without one, written as -1. Six items fill the four slots
    // in order, and the fifth and sixth are dropped.
    const Case cases[] = {
        {{kLootA, kLootB}, {kLootA, kLootB, -1, -1}},
        {{kLootA, kLootB, kLootC, kLootD, kLootE, kLootF}, {kLootA, kLootB, kLootC, kLootD}}};
    for (const Case& c : cases) {
        prize(c.loot, 0, 0);
        CPetFightingUnlock* p = openUnlock();
        EXPECT_EQ(textOf(node(p->getRoot(), "Root/Wnd/Rule/Rule_1")), "T90023");
        EXPECT_EQ(textOf(node(p->getRoot(), "Root/Wnd/Rule/Rule_2")), "enemy 1500");
        // Slot names count from 1 while the expected list counts from 0, hence the k - 1.
        for (int k = 1; k <= 4; ++k)
            EXPECT_EQ(itemOf(node(p->getRoot(), "Root/Wnd/Loot/Item_" + std::to_string(k))), c.shown[k - 1])
                << c.loot.size() << " items, slot " << k;
    }
}

TEST_F(PetStageMapTest, TheLockedStageHidesItsLootWhenAskedOrWithoutARecordAndClosesOnItsBackground) {
    // The two ways to hidden loot take turns: the known stage is opened with hide set, then stage
    // 424242, which has no record, with hide off. Neither has a weapon or a needed power set here,
    // and the rule lines must read the same in both.
    for (int stage : {kStage, 424242}) {
        CPetFightingUnlock* p = openUnlock(stage == kStage, stage);
        EXPECT_FALSE(nodes::shown(node(p->getRoot(), "Root/Wnd/Loot"))) << stage;
        EXPECT_EQ(textOf(node(p->getRoot(), "Root/Wnd/Rule/Rule_1")), "rule one") << stage;
        EXPECT_EQ(textOf(node(p->getRoot(), "Root/Wnd/Rule/Rule_2")), "rule two") << stage;
    }
    // The popup of the last pass is still open, and its pointer went out of scope with the loop,
    // so it is found again by its name under the hub.
    press(node(
        static_cast<CPetFightingUnlock*>(hub()->getChildByName(CPetFightingUnlock::kClassName))->getRoot(),
        "Root/Space"));
    EXPECT_EQ(hub()->getChildByName(CPetFightingUnlock::kClassName), nullptr);
}

// --- the activity prize

TEST_F(PetStageMapTest, TheActivityPrizeShowsItsLocalDatesAndItsItem) {
    // The harness pins the time zone eight hours east: midnight of 1 May 2024 there.
    const int64_t may1 = 1714492800LL * 1000;
    // Stamps are in milliseconds, so a day is 86,400,000 of them.
    const int64_t day = 86400LL * 1000;
    struct Case {
        const char* name;
        int64_t start, end;
        std::vector<int> items;
        const char* time;
        int item;
        const char* tips;
        const char* itemName;
    };
    // The first case starts at 01:00 local time on 1 May, which is still 30 April in UTC, so dates
    // made without the zone would fail it; of its two items the first is shown. A start of 0 or an
    // end too far ahead leaves the layout's "time" in place. Item 9999 has no record: its id still
    // reaches the button, while the tips and the name keep the layout's text.
    const Case cases[] = {
        {"a week of May",
         may1 + 3600000,
         may1 + 6 * day + 3600000,
         {kActX, kActY},
         "2024.05.01-2024.05.07",
         kActX,
         "gets item 3001",
         "item 3001"},
        {"no start", 0, may1, {kActX}, "time", kActX, "gets item 3001", "item 3001"},
        {"an item without record", may1, may1 + day, {9999}, "2024.05.01-2024.05.02", 9999, "tips", "name"},
        {"a huge stamp",
         may1,
         static_cast<int64_t>(LLONG_MAX),
         {kActX},
         "time",
         kActX,
         "gets item 3001",
         "item 3001"},
    };
    for (const Case& c : cases) {
        // The activity is sent to the model before the popup opens, because the popup is opened by
        // the number the model gives it, which the test reads back rather than assumes.
        Activity a{c.start, c.end, {0}, {0}, {1}, c.items};
        state({a});
        CPetFightingActivePrize* p = openPrize(lastActivity());
        ASSERT_NE(p, nullptr) << c.name;
        EXPECT_EQ(textOf(node(p->getRoot(), "Root/Wnd/Main/Time")), c.time) << c.name;
        // The item button carries the item id as its tag, which shows the chosen item even when it
        // has no record to draw a name from.
        EXPECT_EQ(node(p->getRoot(), "Root/Wnd/Main/Item/Btn_Hot")->getTag(), c.item) << c.name;
        EXPECT_EQ(textOf(node(p->getRoot(), "Root/Wnd/Main/Tips")), c.tips) << c.name;
        EXPECT_EQ(textOf(node(p->getRoot(), "Root/Wnd/Main/Name")), c.itemName) << c.name;
    }
    // A number 40 past the last one matches no activity. The popup must still open, with the
    // layout's texts and a tag of 0, rather than show another activity's prize.
    CPetFightingActivePrize* unknown = openPrize(lastActivity() + 40);
    EXPECT_EQ(textOf(node(unknown->getRoot(), "Root/Wnd/Main/Time")), "time");
    EXPECT_EQ(node(unknown->getRoot(), "Root/Wnd/Main/Item/Btn_Hot")->getTag(), 0);
    EXPECT_EQ(textOf(node(unknown->getRoot(), "Root/Wnd/Main/Tips")), "tips");
}

TEST_F(PetStageMapTest, DateRangesNeedBothTimesAboveASecondAndAFourDigitYear) {
    // A range within one day still writes both dates.
    EXPECT_EQ(CPetFightingActivePrize::dateRange(1714492800LL * 1000, 1714492800LL * 1000),
              "2024.05.01-2024.05.01");
    // 999 ms is just under the one-second bound and is refused on either side; 1000 ms on both
    // sides, tested below, is the smallest stamp accepted.
    EXPECT_EQ(CPetFightingActivePrize::dateRange(999, 1714492800LL * 1000), "");
    EXPECT_EQ(CPetFightingActivePrize::dateRange(1714492800LL * 1000, 999), "");
    EXPECT_EQ(CPetFightingActivePrize::dateRange(1000, 1000), "1970.01.01-1970.01.01");
    // The largest 64-bit stamp lies millions of years ahead, far past a four-digit year, so it
    // must be refused without upsetting the conversion.
    EXPECT_EQ(CPetFightingActivePrize::dateRange(1000, LLONG_MAX), "");
}

// --- the map chooser

TEST_F(PetStageMapTest, TabsOpenByTheNormalProgressWhateverTabIsShown) {
    // Four map rows, so that a current map of 2 or 3 is one that exists.
    maps(4);
    struct Case {
        PetFightingCheckpoint normal;
        bool hard, hell;
    };
    // What counts is the current normal map: hard opens at map 2, hell at map 3. Finishing stage
    // 25 makes the next map current, so 1-25 opens hard as 2-3 does, and 2-25 opens hell as 3-0
    // does, while 1-24 opens neither.
    const Case cases[] = {{{1, 25, 1, 0}, true, false},
                          {{1, 24, 1, 0}, false, false},
                          {{2, 25, 1, 0}, true, true},
                          {{3, 0, 1, 0}, true, true},
                          {{2, 3, 1, 0}, true, false}};
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.normal.map) + "-" + std::to_string(c.normal.stage);
        // Hard and hell stand at stage 0 of map 1 in every case, so the locks can differ by the
        // normal progress alone.
        state({}, {c.normal, {1, 0, 2, 0}, {1, 0, 3, 0}});
        CPetFightingMap* m = openMap(1);
        EXPECT_FALSE(nodes::shown(node(m->getRoot(), "Root/TabBar/Btn_1/Locked"))) << label;
        EXPECT_EQ(nodes::shown(node(m->getRoot(), "Root/TabBar/Btn_2/Locked")), !c.hard) << label;
        EXPECT_EQ(nodes::shown(node(m->getRoot(), "Root/TabBar/Btn_3/Locked")), !c.hell) << label;
        // The last tip is cleared before each press, so that the tip read afterwards belongs to
        // that press and not to an earlier one.
        MessageTip::deinit();
        press(node(m->getRoot(), "Root/TabBar/Btn_2"));
        // A press on a locked tab leaves the chooser on normal, where it was opened.
        EXPECT_EQ(m->getDifficulty(), c.hard ? 2 : 1) << label;
        EXPECT_EQ(tip(), c.hard ? "" : "T91001") << label;
        MessageTip::deinit();
        press(node(m->getRoot(), "Root/TabBar/Btn_3"));
        // When hell is locked the chooser stays where the press before left it: on hard if that
        // was open, else on normal.
        EXPECT_EQ(m->getDifficulty(), c.hell ? 3 : c.hard ? 2 : 1) << label;
        EXPECT_EQ(tip(), c.hell ? "" : "T91002") << label;
        EXPECT_EQ(nodes::shown(node(m->getRoot(), "Root/Ani/Hell")), c.hell) << label;
        // Normal has no lock to pass, so the chooser can go back to it from whichever tab the
        // presses reached, and the mark must leave the hard tab.
        press(node(m->getRoot(), "Root/TabBar/Btn_1"));
        EXPECT_EQ(m->getDifficulty(), 1) << label;
        EXPECT_TRUE(nodes::shown(node(m->getRoot(), "Root/TabBar/Btn_1/Select"))) << label;
        EXPECT_FALSE(nodes::shown(node(m->getRoot(), "Root/TabBar/Btn_2/Select"))) << label;
    }
}

TEST_F(PetStageMapTest, CellsShowProgressLocksAndTheCurrentMap) {
    maps(5);
    struct Case {
        const char* name;
        std::vector<PetFightingCheckpoint> progress;  // empty: none recorded
        std::vector<int> percent;                     // per cell at difficulty 2
        int current;                                  // 0-based cell of the current map
    };
    // The percentage is the stage out of 25, so stage 10 gives 40. Maps before the recorded one
    // count as full and later ones as 0. Finishing map 2 makes map 3 current, cell 2. With nothing
    // recorded, the first map is current.
    const Case cases[] = {
        {"map 2 finished", {{1, 25, 1, 0}, {2, 25, 2, 0}}, {100, 100, 0, 0, 0}, 2},
        {"map 2 at stage 10", {{1, 25, 1, 0}, {2, 10, 2, 0}}, {100, 40, 0, 0, 0}, 1},
        {"no progress", {}, {0, 0, 0, 0, 0}, 0},
        // The server's unsigned values at and past an int's end.
        {"the last map an int names finished", {{1, 25, 1, 0}, {INT32_MAX, 25, 2, 0}}, {100, 100, 100, 100, 100},
         INT32_MAX - 1},
        {"a map past an int, finished", {{1, 25, 1, 0}, {-1, 25, 2, 0}}, {100, 100, 100, 100, 100}, INT32_MAX - 1},
        {"map 2 past its last stage", {{1, 25, 1, 0}, {2, INT32_MAX, 2, 0}}, {100, 100, 0, 0, 0}, 1},
    };
    // The int-limit cases must neither overflow nor wrap: finishing the highest map an int can
    // name has no next one to move to, so the current map stays there, far past the five cells. No
    // cell is then locked or animated. A stage past the last caps the bar at 100 but leaves map 2
    // current.
    for (const Case& c : cases) {
        state({}, c.progress);
        CPetFightingMap* m = openMap(2);
        ASSERT_EQ(m->getMapCount(), 5) << c.name;
        for (int i = 0; i < 5; ++i) {
            engine::Node* cell = node(m->getRoot(), "Root/Map/List/Cell_" + std::to_string(i + 1));
            EXPECT_EQ(percentOf(cell, 2), c.percent[i]) << c.name << ", cell " << i;
            // Cells after the current one are locked; the current one and those before it are
            // open. The animation belongs to the current cell alone.
            EXPECT_EQ(nodes::shown(cell->getChildByName("Locked")), i > c.current)
                << c.name << ", cell " << i;
            EXPECT_EQ(nodes::shown(cell->getChildByName("MapAni")), i == c.current)
                << c.name << ", cell " << i;
            // A cell holds a bar and a background for each difficulty, and the one of the
            // chooser's difficulty is to be seen.
            EXPECT_TRUE(nodes::shown(cell->getChildByPath("Bar/Bar_2"))) << c.name;
            EXPECT_FALSE(nodes::shown(cell->getChildByPath("Bar/Bar_1"))) << c.name;
            EXPECT_TRUE(nodes::shown(cell->getChildByPath("Back/Back_2"))) << c.name;
            EXPECT_EQ(textOf(cell->getChildByName("Name")), "map " + std::to_string(i + 1) + ".2") << c.name;
        }
    }
    EXPECT_EQ(rooms.calls.back(), "CoinBar 8 2 1");
}

// A sync of the pet fight while the chooser is up: its cells and its tabs' locks show the new
// progress, on the difficulty it shows.
TEST_F(PetStageMapTest, TheOpenChooserRedrawsItsProgressOnThePetFightsSync) {
    maps(3);
    // Stage 10 of 25 at both difficulties: the first cell's bar stands at 40 and the normal
    // progress is too low to open hard.
    state({}, {{1, 10, 1, 0}, {1, 10, 2, 0}});
    CPetFightingMap* m = openMap(2);
    ASSERT_NE(m, nullptr);
    // The cell is looked up afresh at each call, so the checks hold whether a sync updates the
    // cells or builds them again.
    auto cell = [m](int i) { return node(m->getRoot(), "Root/Map/List/Cell_" + std::to_string(i + 1)); };
    ASSERT_EQ(percentOf(cell(0), 2), 40);
    // The chooser was opened on hard although hard's tab is locked: the lock stops presses, not
    // the difficulty the chooser is opened with.
    ASSERT_TRUE(nodes::shown(node(m->getRoot(), "Root/TabBar/Btn_2/Locked")));
    // The new frame arrives with the chooser open and nothing else is called, so the changes below
    // can come from the sync alone. Hard at 2-10 fills map 1, puts map 2 at 40 and leaves map 3
    // locked.
    state({}, {{2, 25, 1, 0}, {2, 10, 2, 0}});
    EXPECT_EQ(percentOf(cell(0), 2), 100);
    EXPECT_EQ(percentOf(cell(1), 2), 40);
    EXPECT_FALSE(nodes::shown(cell(1)->getChildByName("Locked")));
    EXPECT_TRUE(nodes::shown(cell(2)->getChildByName("Locked")));
    // Normal's map 2 finished makes map 3 current: both harder tabs open.
    EXPECT_FALSE(nodes::shown(node(m->getRoot(), "Root/TabBar/Btn_2/Locked")));
    EXPECT_FALSE(nodes::shown(node(m->getRoot(), "Root/TabBar/Btn_3/Locked")));
}

// The tab the player chose shows while the normal progress keeps it open: a sync that closes it
// shows the last chosen tab still open, else the difficulty the chooser opened on, as a chooser
// opened then with the same presses would; one that opens it again shows it again.
TEST_F(PetStageMapTest, AChosenTabShowsWhileItIsOpenAndComesBackWhenItOpensAgain) {
    maps(3);
    const PetFightingCheckpoint hard{1, 10, 2, 0}, hell{1, 10, 3, 0};
    // Normal at map 3 opens both harder tabs, so the two presses below are accepted and the
    // chooser remembers hard, then hell.
    state({}, {{3, 0, 1, 0}, hard, hell});
    CPetFightingMap* m = openMap(1);
    ASSERT_NE(m, nullptr);
    press(node(m->getRoot(), "Root/TabBar/Btn_2"));
    press(node(m->getRoot(), "Root/TabBar/Btn_3"));
    ASSERT_EQ(m->getDifficulty(), 3);
    struct Case {
        PetFightingCheckpoint normal;
        int shown;
    };
    // The cases run in order on the one chooser. At 2-3 hell closes and hard, pressed before it,
    // shows. At 1-3 both are closed and the opening difficulty, 1, shows. At 3-0 hell is back
    // without a new press. At 1-25 map 2 is current, so hard is the last choice still open.
    const Case cases[] = {{{2, 3, 1, 0}, 2}, {{1, 3, 1, 0}, 1}, {{3, 0, 1, 0}, 3}, {{1, 25, 1, 0}, 2}};
    for (const Case& c : cases) {
        state({}, {c.normal, hard, hell});
        const std::string label = std::to_string(c.normal.map) + "-" + std::to_string(c.normal.stage);
        EXPECT_EQ(m->getDifficulty(), c.shown) << label;
        // The tab marks must follow the difficulty shown, with just one of the three marked after
        // each sync.
        for (int tab = 1; tab <= 3; ++tab)
            EXPECT_EQ(nodes::shown(node(m->getRoot(), "Root/TabBar/Btn_" + std::to_string(tab) + "/Select")), tab == c.shown)
                << label << ", tab " << tab;
    }
}

// A press on a locked tab tips and changes nothing shown, but it is the player's choice: once a
// sync opens that tab it shows, as on a chooser opened then with the same presses.
TEST_F(PetStageMapTest, ATabPressedWhileLockedShowsOnceASyncOpensIt) {
    maps(3);
    const PetFightingCheckpoint hard{1, 10, 2, 0}, hell{1, 10, 3, 0};
    // Normal at 1-10 leaves both harder tabs locked, yet the chooser opens on hell because it is
    // asked to.
    state({}, {{1, 10, 1, 0}, hard, hell});
    CPetFightingMap* m = openMap(3);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->getDifficulty(), 3);
    MessageTip::deinit();
    press(node(m->getRoot(), "Root/TabBar/Btn_2"));
    EXPECT_EQ(tip(), "T91001");
    EXPECT_EQ(m->getDifficulty(), 3);
    // Map 3 opens both harder tabs at once. Hard shows, since it was pressed, although hell is
    // open too and was on show until now.
    state({}, {{3, 0, 1, 0}, hard, hell});
    EXPECT_EQ(m->getDifficulty(), 2);
    for (int tab = 1; tab <= 3; ++tab)
        EXPECT_EQ(nodes::shown(node(m->getRoot(), "Root/TabBar/Btn_" + std::to_string(tab) + "/Select")), tab == 2)
            << "tab " << tab;
    // The background animation changes with the tab, so a sync that moved the mark alone would
    // fail here.
    EXPECT_TRUE(nodes::shown(node(m->getRoot(), "Root/Ani/Hard")));
    EXPECT_FALSE(nodes::shown(node(m->getRoot(), "Root/Ani/Hell")));
}

// The bars only show, on the cells of the open maps and on those past them: a tap moves none.
TEST_F(PetStageMapTest, NoCellsBarTakesATouch) {
    // Two maps are fewer than the layout has cells, so the loop below also reaches cells that no
    // map fills.
    maps(2);
    CPetFightingMap* m = openMap(1);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->getMapCount(), 2);
    int cells = 0;
    // The loop ends at the first cell name that is not found, so it covers as many cells as the
    // layout holds.
    for (int i = 1; engine::Node* cell = m->getRoot()->getChildByPath("Root/Map/List/Cell_" + std::to_string(i)); ++i, ++cells)
        for (int d = 1; d <= 3; ++d) {
            auto* bar = dynamic_cast<engine::ui::Widget*>(cell->getChildByPath("Bar/Bar_" + std::to_string(d)));
            ASSERT_NE(bar, nullptr) << "cell " << i << ", bar " << d;
            EXPECT_FALSE(bar->isTouchEnabled()) << "cell " << i << ", bar " << d;
        }
    // Without this the test would pass having found no cells, or just those of the two maps.
    EXPECT_GT(cells, 2);
}

// No map rows are written here, so the count is 0 and the cells stay unfilled.
TEST_F(PetStageMapTest, WithoutMapsTheChooserHasTabsAndNoActiveCells) {
    CPetFightingMap* m = openMap(1);
    EXPECT_EQ(m->getMapCount(), 0);
    engine::Node* cell = node(m->getRoot(), "Root/Map/List/Cell_1");
    EXPECT_TRUE(nodes::shown(cell->getChildByName("MapAni")));  // left as the layout has it
    // A cell without a map gets no touch listener, so a tap on it can choose nothing. The tabs are
    // wired whatever the number of maps.
    EXPECT_FALSE(static_cast<bool>(
        dynamic_cast<engine::ui::Widget*>(cell->getChildByName("Btn_Hot"))->getTouchEventListener()));
    EXPECT_TRUE(static_cast<bool>(
        dynamic_cast<engine::ui::Widget*>(node(m->getRoot(), "Root/TabBar/Btn_1"))->getTouchEventListener()));
}

TEST_F(PetStageMapTest, AnOpenMapIsChosenAndClosesTheChooserAClosedOneIsRefused) {
    maps(4);
    // Hard at 2-25 makes map 3 current: cell 3 is open and cell 4 locked.
    state({}, {{1, 25, 1, 0}, {2, 25, 2, 0}});
    Heard chosen;
    chosen.hear(events().PetFightingMapCellClick);
    CPetFightingMap* m = openMap(2);
    MessageTip::deinit();
    // The locked cell has to be pressed first, as the accepted press further down closes the
    // chooser.
    press(node(m->getRoot(), "Root/Map/List/Cell_4/Btn_Hot"));
    EXPECT_EQ(tip(), "T91005");
    EXPECT_EQ(chosen.count, 0);
    EXPECT_NE(hub()->getChildByName(CPetFightingMap::kClassName), nullptr);
    press(node(m->getRoot(), "Root/Map/List/Cell_3/Btn_Hot"));
    EXPECT_EQ(chosen.count, 1);
    // The event carries the map, then the difficulty, which is what its hearer needs to move
    // there.
    EXPECT_EQ(chosen.values, (std::vector<int>{3, 2}));
    EXPECT_EQ(hub()->getChildByName(CPetFightingMap::kClassName), nullptr);
}

TEST_F(PetStageMapTest, InfoOpensTheMapInformationWithTheRecordIdLockedMapsToo) {
    maps(3);
    // Map 4 has no row at difficulty 2; an open row of map 9 there keeps four maps open.
    for (int id : {40010, 40030, 90020}) {
        auto* r = row<config::petfight::PetFightPveStageInfo>(id);
        // The id is taken apart the way it was built: 90020 gives map 90020 / 10000 = 9 and
        // difficulty 20 / 10 = 2.
        r->StageId = id / 10000;
        r->Difficulty = id % 100 / 10;
        r->Open = true;
    }
    // Hard at 1-3 makes map 1 current, so cells 3 and 4, whose information is opened below, are
    // both locked.
    state({}, {{1, 25, 1, 0}, {1, 3, 2, 0}});
    CPetFightingMap* m = openMap(2);
    // The count goes by the open rows at difficulty 2, those of maps 1, 2, 3 and 9, which makes
    // four and so gives cell 4 a button although map 4 has no row there.
    ASSERT_EQ(m->getMapCount(), 4);
    // The information opens on the record id, by the map chooser.
    auto openedOn = [&] {
        // The window record names the class, its arguments and its opener, so one comparison
        // checks all three; no window, or one without a record, gives a text that matches neither
        // expectation.
        const engine::Node* shown = m->getChildByName(CPetFightingMap::kInfoName);
        return shown != nullptr && shown->windowRecord() != nullptr ? shown->windowRecord()->describe() : std::string();
    };
    press(node(m->getRoot(), "Root/Map/List/Cell_3/Btn_Info"));
    EXPECT_EQ(openedOn(), "CPetFightingStageInfo(int 30020) by CPetFightingMap");
    auto* info = dynamic_cast<CPetFightingStageInfo*>(m->getChildByName(CPetFightingMap::kInfoName));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(textOf(node(info->getRoot(), "Root/Wnd/Enemy/Name")), "map 3.2");
    // With no row for map 4 at hard, the id handed on is 0. The press comes while the first
    // information is open, and a new window must stand under the same name.
    press(node(m->getRoot(), "Root/Map/List/Cell_4/Btn_Info"));
    EXPECT_EQ(openedOn(), "CPetFightingStageInfo(int 0) by CPetFightingMap");
    EXPECT_NE(m->getChildByName(CPetFightingMap::kInfoName), info);
    EXPECT_NE(m->getChildByName(CPetFightingMap::kInfoName), nullptr);
}

TEST_F(PetStageMapTest, TheBackKeyClosesTheChooserOnlyWhileItIsShown) {
    maps(2);
    CPetFightingMap* m = openMap(1);
    h.step();
    // Hidden by a press on the hub under it.
    tresk::testsupport::asPressOf(hub(), [m] { m->setVisible(false); });
    h.key(engine::KeyCode::Back);
    // Back must pass a hidden chooser by, leaving it in the hub to be shown again.
    EXPECT_NE(hub()->getChildByName(CPetFightingMap::kClassName), nullptr);
    m->setVisible(true);
    h.key(engine::KeyCode::Back);
    EXPECT_EQ(hub()->getChildByName(CPetFightingMap::kClassName), nullptr);
}

// --- the map information and the new map

TEST_F(PetStageMapTest, TheMapInformationFillsItsRewardsOrKeepsTheLayoutWithoutARow) {
    maps(1);
    // The row written by maps(1) is changed in place, before the popup reads it.
    auto* r = edit<config::petfight::PetFightPveStageInfo>(10010);
    r->LootItems = {zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(kLootA),
                    zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(kLootB)};
    // 10010 is the row of map 1 at normal; 999 matches no row, so the popup must open on what the
    // layout holds.
    for (int id : {10010, 999}) {
        auto* info = openWhole<CPetFightingStageInfo>(CPetFightingStageInfo::kClassName, id);
        ASSERT_NE(info, nullptr);
        engine::Node* root = info->getRoot();
        // The second loot group and the confirm button are hidden with or without a row, unlike
        // the checks below that turn on it.
        EXPECT_FALSE(nodes::shown(node(root, "Root/Wnd/Loot_2"))) << id;
        EXPECT_FALSE(nodes::shown(node(root, "Root/Wnd/Btn_Yes"))) << id;
        const bool has = id == 10010;
        if (has) {
            EXPECT_EQ(itemOf(node(root, "Root/Wnd/Loot_1/Item_1")), kLootA);
            EXPECT_EQ(itemOf(node(root, "Root/Wnd/Loot_1/Item_2")), kLootB);
        }
        // Two loot items leave slots 3 and 4 hidden. Without a row they stay visible, because
        // nothing has touched the layout's slots.
        for (int k = 3; k <= 4; ++k)
            EXPECT_EQ(nodes::shown(node(root, "Root/Wnd/Loot_1/Item_" + std::to_string(k))), !has)
                << id << " " << k;
        EXPECT_EQ(textOf(node(root, "Root/Wnd/Enemy/Name")), has ? "map 1.1" : "name") << id;
        EXPECT_EQ(textOf(node(root, "Root/Wnd/Enemy/Info")), has ? "about 1" : "info") << id;
        EXPECT_EQ(nodes::shown(node(root, "Root/Wnd/Enemy/Power")), !has) << id;
        press(node(root, "Root/Wnd/Btn_Close"));
        EXPECT_EQ(hub()->getChildByName(CPetFightingStageInfo::kClassName), nullptr) << id;
    }
}

// The enemy is the card store's card of the row's hero: drawn from the store as it is now, under
// the open popup too (a card sync brings it, a sync without it takes it away), as a popup
// opened after each change draws it.
TEST_F(PetStageMapTest, TheMapInformationsEnemyFollowsTheCardStore) {
    maps(1);
    constexpr int kEnemy = 2120170;
    // The enemy's card needs a record of its own under the hero's id for its picture, beside the
    // id in the map's row.
    row<config::skill::EnhanceConfig>(kEnemy)->Icon = "enemy.png";
    edit<config::petfight::PetFightPveStageInfo>(10010)->HeroId = kEnemy;
    auto sync = [&](bool held) {
        // Another card alone when the enemy's is not held.
        serverSends(petfightkit::cardSync({held ? kEnemy : kEnemy + 1}));
    };
    // Boils the icon down to one text, so a single comparison tells whether a card is drawn and
    // whether it has its star and its quality.
    auto drawn = [&](CPetFightingStageInfo* info) {
        engine::Node* icon = node(info->getRoot(), "Root/Wnd/Enemy/Icon");
        if (!nodes::shown(icon)) return std::string("none");
        return std::string("card") + (nodes::shown(node(icon, "Item/Star")) ? " star" : "") +
               (nodes::shown(node(icon, "Item/Quality")) ? " quality" : "");
    };
    auto open = [&] {
        return openWhole<CPetFightingStageInfo>(CPetFightingStageInfo::kClassName, 10010);
    };
    // Starts from a store that holds a card but not the enemy's, so the popup opens with the icon
    // hidden and the first step has to bring it.
    sync(false);
    CPetFightingStageInfo* info = open();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(drawn(info), "none");
    // The last step repeats the first, to show that an icon once taken away can be drawn again on
    // the same popup.
    const struct {
        bool held;
        const char* drawn;
    } steps[] = {{true, "card quality"}, {false, "none"}, {true, "card quality"}};
    for (const auto& step : steps) {
        sync(step.held);
        EXPECT_EQ(drawn(info), step.drawn) << step.held;
    }
    // A popup opened now must agree with the one that lived through the syncs.
    CPetFightingStageInfo* again = open();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(drawn(again), "card quality");
}

TEST_F(PetStageMapTest, TheNewMapShowsItsDifficultyAndStartsItsParticlesAtTheLvEvent) {
    maps(3);
    CPetFightingNextMap* p = openNextMap(3, 2);
    engine::Node* root = p->getRoot();
    EXPECT_FALSE(nodes::shown(node(root, "Root/Back/Back_1")));
    EXPECT_TRUE(nodes::shown(node(root, "Root/Back/Back_2")));
    EXPECT_FALSE(nodes::shown(node(root, "Root/Back/Back_3")));
    EXPECT_EQ(textOf(node(root, "Root/Name")), "map 3.2");
    // The three effects must be hidden until the timeline's event comes.
    for (const char* name : {"Root/lv", "Root/lan", "Root/hong"})
        EXPECT_FALSE(nodes::shown(node(root, name))) << name;
    auto* lan = dynamic_cast<engine::ParticleSystem*>(node(root, "Root/lan"));
    ASSERT_NE(lan, nullptr);
    // The system is stopped by hand so that being active later proves the event started it, and
    // not that it has been running since the layout was loaded.
    lan->stopSystem();
    h.frames(30);  // the timeline passes its "lv" event
    EXPECT_TRUE(nodes::shown(lan));
    EXPECT_TRUE(lan->isActive());
    // The event's name does not pick the node: at difficulty 2 it shows "Root/lan", and "Root/lv"
    // stays hidden.
    EXPECT_FALSE(nodes::shown(node(root, "Root/lv")));
    // An event whose name merely begins with "lv" must not bring up the other effect.
    tresk::testsupport::asTimerOf(p, [&] { p->onFrameEvent("lvx", 0); });
    EXPECT_FALSE(nodes::shown(node(root, "Root/lv")));

    // Map 7 has no row, so the name stays as the layout has it, while the background still follows
    // the difficulty.
    CPetFightingNextMap* missing = openNextMap(7, 1);
    EXPECT_EQ(textOf(node(missing->getRoot(), "Root/Name")), "new map");
    EXPECT_TRUE(nodes::shown(node(missing->getRoot(), "Root/Back/Back_1")));
}

TEST_F(PetStageMapTest, EnterRemovesTheNewMapBeforeTheHubHearsIt) {
    maps(2);
    CPetFightingNextMap* p = openNextMap(2, 1);
    // Set inside the callback, so it records the state at the moment the event is heard. It starts
    // false, and so the test also fails if the event never comes.
    bool goneWhenHeard = false;
    Heard heard;
    events().PetFightingNextMap.RegisterCallback(engine::doors::key(), &heard, [this, &goneWhenHeard](const LogicEventArgs&) {
        goneWhenHeard = hub()->getChildByName(CPetFightingNextMap::kClassName) == nullptr;
        return true;
    });
    press(node(p->getRoot(), "Root/Btn_Enter"));
    EXPECT_TRUE(goneWhenHeard);
    EXPECT_EQ(hub()->getChildByName(CPetFightingNextMap::kClassName), nullptr);
    // The first popup is gone, so a second one is opened to check the other way out, the back
    // button.
    CPetFightingNextMap* q = openNextMap(2, 1);
    press(node(q->getRoot(), "_Back"));
    EXPECT_EQ(hub()->getChildByName(CPetFightingNextMap::kClassName), nullptr);
}

// Each stage popup opens whole on its ids and numbers, so a copy made again from its record
// draws as it does; made bare by its name, none comes up for anyone to set up after.
TEST_F(PetStageMapTest, TheStagePopupsOpenWholeOnTheirArgumentsAndACopyFromTheRecordDrawsTheSame) {
    maps(2);
    Activity activity{0, 0, {0}, {0}, {1}, {kActX}};
    // This state and the rows and loot around it give each popup below something to draw, so a
    // copy that lost its arguments would look different.
    state({activity}, {{1, 25, 1, 0}, {1, 4, 2, 0}});
    prize({kLootA, kLootB}, 0, 0);
    // The openers are stored as functions, so each popup is opened in its own turn of the loop and
    // not while the table is built.
    const struct {
        const char* name;
        std::function<engine::Node*()> open;
    } cases[] = {
        {"CPetFightingStayCheck",
         [&]() -> engine::Node* {
             return openWhole<CPetFightingStayCheck>("CPetFightingStayCheck", 3, kStage, true, false, -1, -1);
         }},
        {"CPetFightingUnlock", [&]() -> engine::Node* { return openUnlock(); }},
        {"CPetFightingMap", [&]() -> engine::Node* { return openMap(2); }},
        {"CPetFightingNextMap", [&]() -> engine::Node* { return openNextMap(2, 1); }},
        {"CPetFightingStageInfo",
         [&]() -> engine::Node* { return openWhole<CPetFightingStageInfo>("CPetFightingStageInfo", 10010); }},
        {"CPetFightingActivePrize", [&]() -> engine::Node* { return openPrize(lastActivity()); }},
    };
    for (const auto& c : cases) {
        engine::Node* w = c.open();
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_STREQ(w->getKind(), c.name);
        tresk::testsupport::expectCopyDrawsAsWindow(w, hub());
        // The bare name carries no map, stage or number to open on, so the maker must give null
        // rather than a half-made popup.
        EXPECT_EQ(tresk::testsupport::asPressOf(hub(), [&] { return ui::neighbours::WindowMakers::make(c.name); }), nullptr)
            << c.name;
    }
}

}  // namespace
}  // namespace petstage

namespace petstage {
namespace {

TEST_F(PetStageMapTest, TheHubsMapButtonOpensTheChooserAtTheHubsDifficulty) {
    CPetFightingIdle* idle = openHub();
    ASSERT_NE(idle, nullptr);
    press(node(idle->getRoot(), "Root/Preview/Btn_Map"));
    auto* m = dynamic_cast<CPetFightingMap*>(idle->getChildByName(CPetFightingMap::kClassName));
    ASSERT_NE(m, nullptr);
    // The hub stands on difficulty 2 here, so a chooser that fell back to normal would be caught.
    EXPECT_EQ(m->getDifficulty(), idle->getCurrentDifficulty());
    EXPECT_EQ(m->getMapCount(), 2);
}

// The hub's own stage cells reach the app's popups: a passed stage opens the stay check with the
// sweep target handed on, a locked one the unlock popup.
TEST_F(PetStageMapTest, TheHubsStageCellsOpenTheAppsStagePopups) {
    CPetFightingIdle* idle = openHub();
    ASSERT_NE(idle, nullptr);

    // As the hub's timer after an opening on a stage calls it.
    const auto openOnTimer = [idle](int cell, SweepPara target) {
        tresk::testsupport::asTimerOf(idle, [&] { idle->openStayingCheckUi(target, cell); });
    };
    // Stage 1 lies behind the current stage 4, so it counts as passed. Item 7 and amount 3 are
    // values the popup could not hold by chance, so finding them there shows the target was handed
    // on.
    openOnTimer(1, SweepPara{7, 3});
    auto* stay = dynamic_cast<CPetFightingStayCheck*>(idle->getChildByName(CPetFightingStayCheck::kClassName));
    ASSERT_NE(stay, nullptr);
    EXPECT_EQ(stay->getIndex(), 1);
    EXPECT_EQ(stay->getSweepTarget().targetItemId, 7);
    EXPECT_EQ(stay->getSweepTarget().targetItemNum, 3);

    // Stage 9 lies past the current stage 4 and is still locked, so the same call leads to the
    // other popup.
    openOnTimer(9, SweepPara{});
    EXPECT_NE(dynamic_cast<CPetFightingUnlock*>(idle->getChildByName(CPetFightingUnlock::kClassName)), nullptr);
}

}  // namespace
}  // namespace petstage
