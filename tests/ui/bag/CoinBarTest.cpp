/*
 * Exercises the currency bar through its inputs: store messages, taps and holds, the back key, the
 * server clock and the events of its gain effects. A test usually registers records, syncs counts,
 * shows the bar and then reads a cell's label, its tag or the calls the doubles recorded. The tag
 * holds the amount as a number and moves while a count-up runs, so the write and gain tests lean
 * on it. Direct calls into the bar are wrapped as a press, a redraw or a timer, whichever would
 * make them in play.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "engine/Timeline.h"
#include "engine/base/FileUtils.h"
#include "engine/media/Skeleton.h"
#include "engine/media/SpriteFrame.h"
#include "engine/ui/Controls.h"
#include "recharge/recharge.pb.h"
#include "testkit/AppWays.h"
#include "tests/ui/bag/CoinBarFixture.h"
#include "ui/common/BackKeyListener.h"
#include "ui/features/bag/BuyConform.h"
#include "ui/neighbours/WindowOpening.h"
#include "ui/features/bag/BuyPhysicalView.h"

namespace coinbartest {

using engine::ui::TouchEventType;

constexpr int kCoin = ItemManager::kCoin;
constexpr int kBooty = ItemManager::kBooty;

std::string frameOf(engine::Node* c) {
    auto* icon = c != nullptr ? c->getChildByPathAs<engine::ui::ImageView>("Bar/Icon") : nullptr;
    return icon != nullptr ? icon->getTextureFile() : "<none>";
}

// -1 lies outside the 0 to 100 of a real bar, so a node of the wrong kind cannot pass for an empty
// one.
float percentOf(engine::Node* n) {
    auto* b = dynamic_cast<engine::ui::LoadingBar*>(n);
    return b != nullptr ? b->getPercent() : -1.f;
}

// The visible ones among the widgets a type may show.
std::string visibleWidgets(engine::Node* c) {
    std::string out;
    for (const char* path : {"Bar/Btn_Add", "Bar/Num", "Bar/Info", "Bar/Time", "Tips/Limit", "Tips/Level",
                             "Tips/ProcessBar", "ValueUp"}) {
        engine::Node* n = c->getChildByPath(path);
        // This reads the widget's own flag and not its parents'. That is why "Tips/Limit" is
        // listed for a cell whose Tips panel is still closed. Names come out in the order of the
        // list above, and expected strings must follow it.
        if (n != nullptr && n->isVisible()) out += std::string(out.empty() ? "" : " ") + path;
    }
    return out;
}

std::string animationOf(engine::Node* root) {
    auto* t = root != nullptr ? dynamic_cast<engine::Timeline*>(root->getActionByTag(-1)) : nullptr;
    return t != nullptr ? t->getCurrentAnimation() : "<none>";
}

// The name alone is set, as the bar's callback is driven here by nothing but the event's name.
engine::SkeletonEvent named(const char* name) {
    engine::SkeletonEvent e;
    e.name = name;
    return e;
}

// --- cells

TEST_F(CoinBarTest, TypesGoToTheCellsRightToLeftAndALaterShowReshowsAndRefills) {
    currencyRows();
    syncItems({{kCoin, 500}, {kBooty, 70}});
    showBar(3, 2, 1);
    EXPECT_EQ(bar->getCellType(2), COINBAR_LEVEL);
    EXPECT_EQ(bar->getCellType(1), COINBAR_BOOTY);
    EXPECT_EQ(bar->getCellType(0), COINBAR_COIN);
    EXPECT_EQ(cell(0)->getName(), "Cell_1");
    EXPECT_EQ(num(cell(0)), "500");
    EXPECT_EQ(num(cell(1)), "70");
    EXPECT_EQ(frameOf(cell(2)), "coin_0.png");

    // Type 0 hides its cell, here the leftmost, and leaves the others standing.
    showBar(0, 2, 1);
    EXPECT_FALSE(cell(2)->isVisible());
    EXPECT_TRUE(cell(1)->isVisible());

    // Changed while the bar was not listening for them: a show refills every cell.
    ItemManager::s_pItemManager.m_items[kCoin]->itemNum = 650;
    // The count above is written into the store's map without a message, so no event announces it
    // and the new figure can come from the show alone. Ten seconds left on the month card still
    // count as a started day.
    RechargeManager::s_Instance.m_rechargeData.monthCardEnd = h.serverSeconds + 10;
    showBar(4, 2, 1);
    EXPECT_TRUE(cell(2)->isVisible());
    EXPECT_EQ(textAt(cell(2), "Bar/Info"), "1 days");
    EXPECT_EQ(num(cell(0)), "650");
    EXPECT_EQ(bar->getRoot()->getName(), CoinBar::kRootName);
    EXPECT_TRUE(bar->isCascadeOpacityEnabled());
    EXPECT_TRUE(cell(0)->getChildByPath("Bar/Icon")->isCascadeOpacityEnabled());
}

TEST_F(CoinBarTest, EachTypeShowsItsIconTipsWidgetsAndPlus) {
    struct Case {
        int type;
        const char* icon;
        const char* title;
        const char* info;
        const char* widgets;
    };
    currencyRows();
    // Types 8, 9 and 12 to 14 take title and description from the item's record, hence "Item" and
    // "About" with the id; the rest use fixed texts. The widget lists also fix which types get a
    // plus button: 3, 6 and 7 have none.
    const Case cases[] = {
        {1, "coin_1.png", "T5028", "T5029", "Bar/Btn_Add Bar/Num Tips/Limit"},
        {2, "coin_2.png", "T5026", "T5027", "Bar/Btn_Add Bar/Num"},
        {3, "coin_0.png", "T5024", "T5025", "Bar/Num Tips/Limit Tips/Level Tips/ProcessBar"},
        {4, "coin_4.png", "T5034", "T5035", "Bar/Btn_Add Bar/Info"},
        {5, "coin_5.png", "T5032", "T5033", "Bar/Btn_Add Bar/Num"},
        {6, "coin_6.png", "T5042", "T5040", "Bar/Num"},
        {7, "coin_7.png", "T5043", "T5041", "Bar/Num"},
        {8, "coin_21.png", "Item 900010110", "About 900010110", "Bar/Btn_Add Bar/Num"},
        {9, "coin_22.png", "Item 910440110", "About 910440110", "Bar/Btn_Add Bar/Num"},
        {10, "wi_icon-low_a.png", "T93502", "T93503", "Bar/Btn_Add Bar/Num"},
        {11, "wi_icon-high_a.png", "T93504", "T93505", "Bar/Btn_Add Bar/Num"},
        {12, "icon_chicken.png", "Item 310110", "About 310110", "Bar/Btn_Add Bar/Num"},
        {13, "icon_world.png", "Item 330110", "About 330110", "Bar/Btn_Add Bar/Num"},
        {14, "slot_small.png", "Item 600720110", "About 600720110", "Bar/Btn_Add Bar/Num"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // One bar goes through all the types in the same cell, so a widget or icon left over from
        // the type before would show up here.
        showBar(0, 0, c.type);
        engine::Node* cl = cell(0);
        EXPECT_TRUE(cl->isVisible());
        EXPECT_EQ(frameOf(cl), c.icon);
        EXPECT_EQ(textAt(cl, "Tips/Name"), c.title);
        EXPECT_EQ(textAt(cl, "Tips/Info"), c.info);
        EXPECT_EQ(visibleWidgets(cl), c.widgets);
        EXPECT_FALSE(cl->getChildByName("Tips")->isVisible());
        EXPECT_EQ(percentOf(cl->getChildByName("Bar")), c.type == 3 ? 100.f : 0.f);  // no level rows: full
        ASSERT_NE(CoinBar::typeRow(c.type), nullptr);
        // The type table's plus flag has to agree with the button actually shown.
        EXPECT_EQ(CoinBar::typeRow(c.type)->plus,
                  std::string(c.widgets).find("Btn_Add") != std::string::npos);
    }
    // The table covers 1 to 14, and its neighbours on both sides give null.
    EXPECT_EQ(CoinBar::typeRow(0), nullptr);
    EXPECT_EQ(CoinBar::typeRow(15), nullptr);
}

// A bar made before any screen loaded the icons' sheet shows them all the same: its window
// opened first shows what one opened after that screen shows.
TEST_F(CoinBarTest, TheBarLoadsTheSheetOfItsCurrencyIcons) {
    ASSERT_TRUE(engine::FileUtils::getInstance().isFileExist(CoinBar::kIconSheet));
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    // Checks that the frames the fixture loaded are really gone, so that a frame found after the
    // show must have been loaded by the bar.
    ASSERT_FALSE(engine::SpriteFrameCache::getInstance().hasSpriteFrame("coin_1.png"));
    currencyRows();
    showBar(0, 2, 1);
    EXPECT_EQ(frameOf(cell(0)), "coin_1.png");
    EXPECT_EQ(frameOf(cell(1)), "coin_2.png");
}

TEST_F(CoinBarTest, AMissingItemRecordGivesEmptyTipsAndAValueAbove14ShowsABareCell) {
    currencyRows(CoinBar::kSlotRewardItem);
    // Type 14 sits in cell 0 without its record: the tips and icon are empty, not left from
    // elsewhere. Type 15 in cell 1 has no table row, so the cell shows but none of its listed
    // widgets do.
    showBar(0, 15, 14);
    EXPECT_EQ(textAt(cell(0), "Tips/Name"), "");
    EXPECT_EQ(textAt(cell(0), "Tips/Info"), "");
    EXPECT_EQ(frameOf(cell(0)), "");
    EXPECT_TRUE(cell(1)->isVisible());
    EXPECT_EQ(visibleWidgets(cell(1)), "");
    EXPECT_EQ(textAt(cell(1), "Tips/Name"), "");
}

TEST_F(CoinBarTest, StoreMessagesReachEveryCellOfTheirType) {
    struct Case {
        int type;
        int item;
    };
    currencyRows();
    for (const Case c :
         {Case{1, kCoin}, Case{2, kBooty}, Case{5, kLotteryItem}, Case{6, ItemManager::kChickenCoin},
          Case{7, ItemManager::kDragonCoin}, Case{8, CoinBar::kChickenKeyItem},
          Case{9, CoinBar::kExpMushItem}, Case{10, ItemManager::kGem}, Case{11, ItemManager::kJade},
          Case{13, CoinBar::kCubeItem}, Case{14, CoinBar::kSlotRewardItem}}) {
        SCOPED_TRACE(c.type);
        // The type stands in two cells at once, so an update that stopped at the first match would
        // leave cell 1 behind.
        showBar(0, c.type, c.type);
        // 40 plus the type gives each case its own figure, 54 for type 14, so a number left by the
        // case before cannot pass. Types 3, 4 and 12 are absent because role data, the month card
        // and the stamina model fill them.
        syncItems({{c.item, 40 + c.type}});
        EXPECT_EQ(num(cell(0)), std::to_string(40 + c.type));
        EXPECT_EQ(num(cell(1)), std::to_string(40 + c.type));
        EXPECT_EQ(shown(cell(1)), 40 + c.type);
    }
}

// The item store's clear (a logout, another account) takes the bag's counts with it: every
// cell that reads the bag shows 0 at once, as a bar opened after it does.
TEST_F(CoinBarTest, TheItemStoresClearRedrawsEveryCellThatReadsTheBag) {
    currencyRows();
    for (const auto& [type, item] :
         {std::pair{5, kLotteryItem}, std::pair{6, ItemManager::kChickenCoin}, std::pair{7, ItemManager::kDragonCoin},
          std::pair{8, CoinBar::kChickenKeyItem}, std::pair{10, ItemManager::kGem}, std::pair{11, ItemManager::kJade},
          std::pair{13, CoinBar::kCubeItem},
          std::pair{14, CoinBar::kSlotRewardItem}}) {
        SCOPED_TRACE(type);
        showBar(0, type, type);
        syncItems({{item, 40 + type}});
        // Makes sure there is a figure other than 0 to lose; otherwise the zeros after the clear
        // would prove nothing.
        ASSERT_EQ(num(cell(1)), std::to_string(40 + type));
        ItemManager::s_pItemManager.clear();
        EXPECT_EQ(num(cell(0)), "0");
        EXPECT_EQ(num(cell(1)), "0");
    }
}

// --- writes

TEST_F(CoinBarTest, AnAnimatedWriteCountsUpOnlyFromAWrittenAmountMoreThanOneBelow) {
    // A count-up needs three things: animation on, an amount written before, and a rise of at
    // least two. From 500, 501 is written at once and 502 is counted up to; a fall to 400 is
    // written at once.
    struct Case {
        const char* what;
        bool animate;
        int from;  // -1: never written
        int to;
        bool countsUp;
    };
    currencyRows();
    for (const Case c :
         {Case{"a rise of one", true, 500, 501, false}, Case{"a rise of two", true, 500, 502, true},
          Case{"never written", true, -1, 600, false}, Case{"gains not animated", false, 500, 600, false},
          Case{"a fall", true, 500, 400, false}}) {
        SCOPED_TRACE(c.what);
        if (bar) tresk::testsupport::closeAsPress(bar.get());
        // A new bar is made for each case, so neither a count-up nor a written amount carries over
        // from the last.
        bar.reset();
        showBar(0, 0, 1, c.animate);
        if (c.from >= 0)
            tresk::testsupport::asRedrawOf(bar.get(), [&] { bar->setCoinNum(c.from, false); });
        else
            cell(0)->getChildByPath("Bar/Num")->setTag(-1);  // the layout's unset tag
        EXPECT_EQ(shown(cell(0)), c.from);
        tresk::testsupport::asRedrawOf(bar.get(), [&] { bar->setCoinNum(c.to, true); });
        EXPECT_EQ(bar->isScheduled(CoinBar::kCoinCountKey), c.countsUp);
        // When a count-up starts, the label keeps the old amount until the first timer frame;
        // otherwise the new one is there on return.
        EXPECT_EQ(shown(cell(0)), c.countsUp ? c.from : c.to);
    }
}

TEST_F(CoinBarTest, WithUpdatesOffMoneyEventsWaitAndSwitchingOnRefreshesTheMoneyCells) {
    currencyRows();
    syncItems({{kCoin, 100}, {kBooty, 10}, {ItemManager::kGem, 1}});
    showBar(10, 2, 1);
    bar->setUpdateView(false);
    // With updates off the coin and booty cells ignore their events, while the gem cell takes its
    // new count at once. Switching on again reads the store, so the changes held back are not
    // lost.
    syncItems({{kCoin, 900}, {kBooty, 90}, {ItemManager::kGem, 9}});
    EXPECT_EQ(num(cell(0)), "100");
    EXPECT_EQ(num(cell(1)), "10");
    EXPECT_EQ(num(cell(2)), "9");  // not a money event
    bar->setUpdateView(true);
    EXPECT_EQ(num(cell(0)), "900");
    EXPECT_EQ(num(cell(1)), "90");

    // The chicken and dragon coin cells wait in the same way as coins and booty.
    showBar(14, 7, 6);
    bar->setUpdateView(false);
    syncItems({{ItemManager::kChickenCoin, 6}, {ItemManager::kDragonCoin, 7}});
    EXPECT_EQ(num(cell(0)), "0");
    EXPECT_EQ(num(cell(1)), "0");
    ItemManager::s_pItemManager.m_items[CoinBar::kSlotRewardItem] =
        std::make_unique<Item>(CoinBar::kSlotRewardItem, 14);
    // The type 14 item was put into the store without a message, so the 14 shown next to the two
    // coin figures can come from this refresh alone.
    bar->setUpdateView(true);
    EXPECT_EQ(num(cell(0)), "6");
    EXPECT_EQ(num(cell(1)), "7");
    EXPECT_EQ(num(cell(2)), "14");
}

// --- level, month card, stamina

TEST_F(CoinBarTest, TheLevelCellShowsTheShareOfTheLevelReached) {
    // The share is experience past the level's start over the distance to the next: 1500 between
    // 1000 and 2000 gives 500/1000, 50 percent. The bar stays within 0 and 100 while the numbers
    // do not, so 900 reads "-100/1000" at 0. Without both rows the bar is full and a fixed text
    // stands in. Equal starts give a distance of 0, which also shows a full bar and must not be
    // divided by.
    struct Case {
        const char* what;
        uint32_t level, exp;
        float percent;
        const char* numbers;
    };
    levelRow(5, 1000);
    levelRow(6, 2000);
    levelRow(8, 3000);
    levelRow(9, 3000);
    // 268435461 * 10000 + 100 wraps in 32 bits onto row 50100 and its next onto 60100.
    for (const Case c :
         {Case{"below the start", 5, 900, 0.f, "-100/1000"}, Case{"half way", 5, 1500, 50.f, "500/1000"},
          Case{"beyond the next start", 5, 2500, 100.f, "1500/1000"}, Case{"no rows", 7, 10, 100.f, "T5058"},
          Case{"ids beyond the int range", 268435461u, 1500, 100.f, "T5058"},
          Case{"equal starts", 8, 3000, 100.f, "0/0"}}) {
        SCOPED_TRACE(c.what);
        // 268435456 times 10000 is a multiple of 2 to the 32nd, so a 32-bit id for level 268435461
        // would keep only the 5 and find level 5's rows. Expecting the fixed text shows that the
        // id is not cut down.
        syncRole(c.level, c.exp);
        showBar(3, 0, 0);
        EXPECT_EQ(percentOf(cell(2)->getChildByName("Bar")), c.percent);
        EXPECT_EQ(percentOf(cell(2)->getChildByPath("Tips/ProcessBar")), c.percent);
        EXPECT_EQ(textAt(cell(2), "Tips/ProcessBar/Num"), c.numbers);
    }
    // The role message alone refreshes the cell.
    syncRole(5, 1750);
    // 750 of 1000 gives 75, with no showBar between the message and the check.
    EXPECT_EQ(percentOf(cell(2)->getChildByName("Bar")), 75.f);
}

TEST_F(CoinBarTest, WeeklyLimitsFollowTheDailyData) {
    showBar(3, 0, 1);
    // Sent after the show, so the labels must follow the message itself. The first pair goes to
    // the coin cell and the second to the level cell.
    syncWeek(120, 5000, 30, 800);
    EXPECT_EQ(textAt(cell(0), "Tips/Limit"), "coins 120/5000");
    EXPECT_EQ(textAt(cell(2), "Tips/Limit"), "exp 30/800");
}

TEST_F(CoinBarTest, MonthCardDaysCountTheStartedDay) {
    // Days are the whole days left plus the one already started: 86399 seconds give 1 and 86400
    // give 2. At 0 or below the card is over and a fixed text shows. The last case is 3456000000
    // seconds, more than a 32-bit int holds, and gives 40000 + 1 days.
    struct Case {
        int64_t left;
        bool bought;
        const char* text;
    };
    for (const Case c : {Case{1, true, "1 days"}, Case{86399, true, "1 days"}, Case{86400, true, "2 days"},
                         Case{0, true, "T10906"}, Case{-5, true, "T10906"}, Case{0, false, "T10906"},
                         Case{int64_t{400} * 86400 * 100, true, "40001 days"}}) {
        SCOPED_TRACE(c.left);
        // The end is set relative to the harness's server clock; 0 stands for a card never bought.
        RechargeManager::s_Instance.m_rechargeData.monthCardEnd = c.bought ? h.serverSeconds + c.left : 0;
        showBar(4, 0, 0);
        EXPECT_EQ(textAt(cell(2), "Bar/Info"), c.text);
    }
}

TEST_F(CoinBarTest, TheStaminaCountdownRunsOnTheServerClock) {
    // Points grown are the seconds since the base time over the interval. 650 seconds at 300 a
    // point give two points, so 3 becomes 5, and 50 seconds into the third leave 250, shown as
    // 00:04:10. 6000 seconds would add twenty, but the amount stops at 10 and the countdown hides.
    struct Case {
        const char* what;
        int stored, maximum;
        int64_t interval, sinceBase;
        const char* num;
        const char* time;  // null: hidden
    };
    for (const Case c : {Case{"below the maximum", 3, 10, 300, 100, "3/10", "00:03:20"},
                         Case{"grown two points", 3, 10, 300, 650, "5/10", "00:04:10"},
                         Case{"grown to the maximum", 8, 10, 300, 6000, "10/10", nullptr},
                         Case{"at the maximum", 10, 10, 300, 100, "10/10", nullptr},
                         Case{"no recovery interval", 3, 10, 0, 100, "3/10", nullptr},
                         Case{"stored time ahead of the clock", 3, 10, 300, -50, "3/10", "00:05:00"}}) {
        SCOPED_TRACE(c.what);
        // An interval of 0 must not be divided by: the amount stays and no time shows. A base time
        // 50 seconds ahead of the clock takes no points away, and the wait is held at one full
        // interval, 00:05:00 and not 00:05:50.
        stage.model = {c.stored, c.maximum, c.interval, h.serverSeconds - c.sinceBase};
        showBar(12, 13, 2);
        engine::Node* time = cell(2)->getChildByPath("Bar/Time");
        EXPECT_EQ(num(cell(2)), c.num);
        EXPECT_EQ(time->isVisible(), c.time != nullptr);
        if (c.time != nullptr) {
            EXPECT_EQ(textAt(cell(2), "Bar/Time"), c.time);
        }
    }
}

TEST_F(CoinBarTest, TheStaminaCellTicksEverySecondUntilStoppedOrOffTheScene) {
    stage.model = {3, 10, 300, h.serverSeconds - 100};
    showBar(0, 12, 0);
    // 100 seconds into a 300 second interval leave 200. The server clock moves on here at once,
    // but the label is redrawn once a second, so the half step below still reads 00:03:20.
    ++h.serverSeconds;
    h.step(0.5f);
    EXPECT_EQ(textAt(cell(1), "Bar/Time"), "00:03:20");
    h.step(0.5f);
    EXPECT_EQ(textAt(cell(1), "Bar/Time"), "00:03:19");
    // The stamina event refreshes the amount at once.
    stage.model.stored = 4;
    fire(*events()->UserLevelDataUpdate);
    EXPECT_EQ(num(cell(1)), "4/10");

    // Stops the ticking while the server clock runs on, so the label stands still.
    tresk::testsupport::asOpeningOf("CoinBar", [&] { bar->setPhysicalTimeSchedule(false); });
    ++h.serverSeconds;
    h.step(1.f);
    EXPECT_EQ(textAt(cell(1), "Bar/Time"), "00:03:19");
    tresk::testsupport::asOpeningOf("CoinBar", [&] { bar->setPhysicalTimeSchedule(true); });
    h.step(1.f);
    // Two seconds have passed since the first reading, and the label jumps by both. The time is
    // worked out from the clock at each tick rather than counted down, so a pause loses nothing.
    EXPECT_EQ(textAt(cell(1), "Bar/Time"), "00:03:18");

    tresk::testsupport::closeAsPress(bar.get());
    // The bar is off the scene but kept alive by the fixture, so its label can still be read: the
    // clock moves and the text does not.
    ++h.serverSeconds;
    h.step(1.f);
    EXPECT_EQ(textAt(cell(1), "Bar/Time"), "00:03:18");
}

// --- tips

TEST_F(CoinBarTest, ATapOpensTheTipsOnReleaseAndSpaceClosesThemAll) {
    showBar(3, 2, 1);
    engine::Node* space = bar->getRoot()->getChildByName("Space");
    // Pressing down opens nothing yet; the release does.
    down(cell(1), "Btn_Hot");
    EXPECT_FALSE(shownAt(cell(1), "Tips"));
    up(cell(1), "Btn_Hot");
    EXPECT_TRUE(shownAt(cell(1), "Tips"));
    EXPECT_TRUE(space->isVisible());
    // 0.9 is the icon's resting size, to which it returns after the press.
    EXPECT_EQ(cell(1)->getChildByPath("Bar/Icon")->getScaleX(), 0.9f);
    // Tips already open on one cell do not stop a second cell from opening its own, and one tap on
    // Space then closes both.
    tap(cell(0), "Btn_Hot");
    EXPECT_TRUE(shownAt(cell(0), "Tips"));
    tap(bar->getRoot(), "Space");
    EXPECT_FALSE(shownAt(cell(0), "Tips"));
    EXPECT_FALSE(shownAt(cell(1), "Tips"));
    EXPECT_FALSE(space->isVisible());
}

// A window that draws its bar again (its store changed) keeps the tips the player opened on a
// cell whose currency stays; a cell given another currency starts closed. The hold's start is
// the bar's own, not a tag on the cell's button.
TEST_F(CoinBarTest, TipsOpenedByThePlayerStayThroughARedrawOfTheSameCurrency) {
    showBar(3, 2, 1);
    // The tag is read before the first touch, so the later comparison catches a bar that stores
    // the time of the press in it.
    const int buttonTag = widget(cell(1), "Btn_Hot")->getTag();
    tap(cell(1), "Btn_Hot");
    tap(cell(2), "Btn_Hot");
    ASSERT_TRUE(shownAt(cell(1), "Tips"));
    EXPECT_EQ(widget(cell(1), "Btn_Hot")->getTag(), buttonTag);
    // Cell 1 keeps booty and so keeps its open tips. Cell 2 changes from level to coin, and its
    // tips would describe the old currency.
    showBar(1, 2, 1);
    EXPECT_TRUE(shownAt(cell(1), "Tips"));
    EXPECT_FALSE(shownAt(cell(2), "Tips")) << "another currency in that cell now";
}

TEST_F(CoinBarTest, AHoldOpensTheTipsAfter800Ms) {
    showBar(3, 2, 1);
    down(cell(2), "Btn_Hot");
    const engine::Vec2 at = middle(widget(cell(2), "Btn_Hot"));
    // No server time has passed since the press, so this move is too early to count as a hold. The
    // time is looked at when a move arrives, which is why a second move follows the clock change.
    dispatcher().touchMoved(1, at);
    EXPECT_FALSE(shownAt(cell(2), "Tips"));
    // The server clock counts whole seconds, so one step is 1000 ms and passes the 800.
    ++h.serverSeconds;
    dispatcher().touchMoved(1, at);
    EXPECT_TRUE(shownAt(cell(2), "Tips"));
    EXPECT_TRUE(shownAt(bar->getRoot(), "Space"));
    // The release after a hold must leave the tips as the hold opened them.
    dispatcher().touchEnded(1, at);
    EXPECT_TRUE(shownAt(cell(2), "Tips"));
}

TEST_F(CoinBarTest, AHardPressRunsTheBuyRouteOnceAndOpensNoTips) {
    // Type 8 leads to the store opener, whose recorded calls show how often the route ran.
    showBar(0, 0, 8);
    down(cell(0), "Btn_Hot");
    const engine::Vec2 at = middle(widget(cell(0), "Btn_Hot"));
    // Three moves at 3.5 must give one call: the route runs once a press however long the finger
    // stays firm. The release afterwards is spent and opens no tips.
    for (int i = 0; i < 3; ++i) dispatcher().touchMoved(1, at, 3.5f);
    EXPECT_EQ(features.calls, std::vector<std::string>{"store 0 0 900010110 true"});
    dispatcher().touchEnded(1, at);
    EXPECT_FALSE(shownAt(cell(0), "Tips"));
    // A firm touch of exactly 3.0 is no hard press.
    down(cell(0), "Btn_Hot");
    // The limit itself is excluded, so this press ends as an ordinary tap: still one recorded
    // call, and the tips open.
    dispatcher().touchMoved(1, at, 3.0f);
    dispatcher().touchEnded(1, at);
    EXPECT_EQ(features.calls.size(), 1u);
    EXPECT_TRUE(shownAt(cell(0), "Tips"));
}

TEST_F(CoinBarTest, TheBackKeyClosesTheTipsAndIsConsumedOnlyWhileTheyShow) {
    showBar(3, 2, 1);
    int below = 0;
    // The listener counts the presses that get past the bar. With no tips open the key goes
    // through; with two open, one press closes both and is kept from the listener; the next goes
    // through again.
    ui::common::addBackKeyListener(scene, [&below] { ++below; });
    h.key(engine::KeyCode::Back);
    EXPECT_EQ(below, 1);
    tap(cell(0), "Btn_Hot");
    tap(cell(2), "Btn_Hot");
    h.key(engine::KeyCode::Back);
    EXPECT_EQ(below, 1);
    EXPECT_FALSE(shownAt(cell(0), "Tips"));
    EXPECT_FALSE(shownAt(cell(2), "Tips"));
    EXPECT_FALSE(shownAt(bar->getRoot(), "Space"));
    h.key(engine::KeyCode::Back);
    EXPECT_EQ(below, 2);
}

// --- buy routes

TEST_F(CoinBarTest, ShopRoutesOpenTheirDialogOnTheLobbyOnly) {
    // Types 1, 5 and 14 share the dialog's name, so mode and opening animation tell them apart.
    // Type 5 buys the same thing as type 1 but opens with "Birth" instead of "Birth_CoinBar".
    struct Case {
        int type;
        const char* child;
        const char* opening;
        int mode;  // -1: the stamina dialog
    };
    shopRows();
    for (const Case c : {Case{1, "BuyConform", "Birth_CoinBar", BuyConform::BuyItem_Mushroom},
                         Case{5, "BuyConform", "Birth", BuyConform::BuyItem_Mushroom},
                         Case{10, "BuyPetGem", "Birth_CoinBar", 1},
                         Case{11, "BuyPetJade", "Birth_CoinBar", 2}, Case{13, "CUBE", "Birth_CoinBar", 3},
                         Case{14, "BuyConform", "Birth_CoinBar", 6}, Case{12, "BuyPhysicalView", "", -1}}) {
        SCOPED_TRACE(c.type);
        showBar(0, 0, c.type);
        lobby.main = nullptr;
        // Without a lobby the route must do nothing. The call goes straight to the bar, and the
        // tap below then takes the same route through the button.
        tresk::testsupport::asPressOf(bar.get(), [&] { bar->showBuyOneItem(static_cast<COINBAR_TYPE>(c.type)); });
        EXPECT_EQ(scene->getChildByName(c.child), nullptr);
        lobby.main = scene;
        tap(cell(0), "Bar/Btn_Add");
        engine::Node* dialog = scene->getChildByName(c.child);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getLocalZOrder(), 200);
        // A copy made again from how it opened is the same dialog.
        ASSERT_NE(dialog->windowRecord(), nullptr);
        // Builds the dialog again from its record of how it was opened. The mode, or the title for
        // the stamina dialog, must come out the same, so the record has to carry what the route
        // passed in.
        const engine::RefPtr<engine::Node> copy(tresk::testsupport::asOpeningOf("BuyConform", [&] { return ui::neighbours::WindowClasses::again(*dialog->windowRecord(), scene); }));
        ASSERT_NE(copy.get(), nullptr) << dialog->windowRecord()->describe();
        if (c.mode >= 0) {
            auto* buy = dynamic_cast<BuyConform*>(dialog);
            ASSERT_NE(buy, nullptr);
            EXPECT_EQ(buy->getMode(), c.mode);
            EXPECT_EQ(animationOf(buy->getRoot()), c.opening);
            auto* again = dynamic_cast<BuyConform*>(copy.get());
            ASSERT_NE(again, nullptr);
            EXPECT_EQ(again->getMode(), c.mode);
        } else {
            auto* stamina = dynamic_cast<BuyPhysicalView*>(dialog);
            ASSERT_NE(stamina, nullptr);
            EXPECT_EQ(textAt(stamina->getRoot(), "Wnd/Title"), "T10820");
            auto* again = dynamic_cast<BuyPhysicalView*>(copy.get());
            ASSERT_NE(again, nullptr);
            EXPECT_EQ(textAt(again->getRoot(), "Wnd/Title"), "T10820");
        }
        // Closed before the next case, because a dialog left open under a shared name would be
        // found and reused instead of made.
        tresk::testsupport::closeAsPress(dialog);
    }
}

TEST_F(CoinBarTest, AnOpenBuyDialogIsReusedAndTheStaminaDialogReplaced) {
    shopRows();
    showBar(12, 12, 1);
    tap(cell(0), "Bar/Btn_Add");
    auto* first = dynamic_cast<BuyConform*>(scene->getChildByName("BuyConform"));
    ASSERT_NE(first, nullptr);
    // The dialog now covers the bar: the second press comes from the code.
    tresk::testsupport::asPressOf(bar.get(), [&] { bar->showBuyOneItem(COINBAR_COIN); });
    // The same object is returned for a second request, and it plays "Birth" in place of the
    // opening used from the bar.
    EXPECT_EQ(scene->getChildByName("BuyConform"), first);
    EXPECT_EQ(animationOf(first->getRoot()), "Birth");

    tresk::testsupport::asPressOf(bar.get(), [&] { bar->showBuyOneItem(COINBAR_PHYSICAL); });
    engine::Node* stamina = scene->getChildByName("BuyPhysicalView");
    ASSERT_NE(stamina, nullptr);
    int dialogs = 0;
    // Adds 1 for each child with that name, so the sum is the number of stamina dialogs on the
    // scene.
    for (engine::Node* n : scene->getChildren()) dialogs += n->getName() == "BuyPhysicalView";
    EXPECT_EQ(dialogs, 1);
    // Holding the old dialog keeps its memory in use, so the new one cannot get the same address
    // and pass for it. It also lets the parent be read after the dialog was taken off the scene.
    engine::RefPtr<engine::Node> kept(stamina);
    tresk::testsupport::asPressOf(bar.get(), [&] { bar->showBuyOneItem(COINBAR_PHYSICAL); });
    EXPECT_NE(scene->getChildByName("BuyPhysicalView"), stamina);
    EXPECT_EQ(stamina->getParent(), nullptr);
}

TEST_F(CoinBarTest, WithoutTheRecordOrSettingShopRoutesOpenNothing) {
    // The currencies have their rows but shopRows is not called, so the shop settings and shop
    // items are absent. A press must then end without a dialog.
    currencyRows();
    for (int type : {1, 5, 10, 11, 13, 14}) {
        SCOPED_TRACE(type);
        showBar(0, 0, type);
        tap(cell(0), "Bar/Btn_Add");
        for (const char* name : {"BuyConform", "BuyPetGem", "BuyPetJade", "CUBE"})
            EXPECT_EQ(scene->getChildByName(name), nullptr);
    }
}

TEST_F(CoinBarTest, OtherRoutesReachTheStoreTheJumpAndTheRecharge) {
    // The sink keeps a reference to this local list, so the previous sink has to be put back
    // before the test ends. The checks here are all EXPECTs, which do not return early on failure.
    std::vector<int> sent;
    const auto previous = data::LogicLink::setSendSink(
        [&sent](int id, const google::protobuf::MessageLite&) { sent.push_back(id); });
    const int fieldsId = data::LogicLink::idOf<pto::recharge::CGetRechargeFields>();

    showBar(8, 9, 4);
    lobby.main = nullptr;
    // The store route needs a lobby and does nothing here, while the month card route sends its
    // recharge request without one.
    tresk::testsupport::asPressOf(bar.get(), [&] { bar->showBuyOneItem(COINBAR_CHICKEN_KEY); });
    EXPECT_TRUE(features.calls.empty());
    tresk::testsupport::asPressOf(bar.get(), [&] { bar->showBuyOneItem(COINBAR_MONTH_CARD); });
    EXPECT_EQ(std::count(sent.begin(), sent.end(), fieldsId), 1);
    lobby.main = scene;
    tap(cell(2), "Bar/Btn_Add");
    EXPECT_EQ(features.calls, std::vector<std::string>{"store 0 0 900010110 true"});

    // Type 9 asks first: the jump is made when the player presses Yes and not when the box opens.
    tap(cell(1), "Bar/Btn_Add");
    EXPECT_EQ(confirmText(), "T245");
    EXPECT_TRUE(jumps.calls.empty());
    tap(PopBoxesManager::Instance()->m_pConfirmBox->getRoot(), "Root/Wnd/Btn_Yes");
    EXPECT_EQ(jumps.calls, std::vector<std::string>{"31000 '' null"});

    showBar(3, 7, 2);
    tresk::testsupport::asPressOf(bar.get(), [&] { bar->showBuyOneItem(COINBAR_BOOTY); });
    EXPECT_EQ(std::count(sent.begin(), sent.end(), fieldsId), 2);
    const size_t before = sent.size();
    // Types 7 and 3 have no plus button, so their hidden one is triggered directly. It must
    // neither send nor open anything.
    for (int i : {1, 2}) bar->touchAdd(widget(cell(i), "Bar/Btn_Add"), TouchEventType::Ended);
    EXPECT_EQ(sent.size(), before);
    EXPECT_EQ(scene->getChildByName("BuyConform"), nullptr);
    data::LogicLink::setSendSink(previous);
}

TEST_F(CoinBarTest, AMarkedShortagePresetsTheMissingCountAndAPressByHandClearsIt) {
    // The preset is the price less the gems owned, held between 1 and what the coins can buy. 8 -
    // 1 = 7 with 1000 coins, but 50 coins at 10 each allow 5. A discounted price of 3 replaces the
    // 8 and leaves 2. Owning 9 leaves nothing missing, so the count is 1.
    struct Case {
        const char* what;
        int consume, discount, owned, coins;
        int count;
    };
    shopRows();
    currencyRows();
    for (const Case c :
         {Case{"capped at the maximum", 8, 0, 1, 50, 5}, Case{"below the maximum", 8, 0, 1, 1000, 7},
          Case{"the discounted price", 8, 3, 1, 1000, 2}, Case{"none missing", 8, 0, 9, 1000, 1}}) {
        SCOPED_TRACE(c.what);
        pets.plans.clear();
        auto& plan = pets.plans.emplace_back();
        plan.set_plantype(pto::shop::EGGSYS_OPEN_TYPE_2);
        plan.set_consumeitemid(ItemManager::kGem);
        plan.set_consumeitemnums(c.consume);
        // The field is left unset when there is no discount, instead of being sent as 0.
        if (c.discount > 0) plan.set_discountnums(c.discount);
        syncItems({{ItemManager::kGem, c.owned}, {kCoin, c.coins}});
        showBar(0, 10, 0);
        // Marks a shortage for the plan of this type, as the pet egg screen's store would hold it.
        // A call from code uses the mark to find the plan.
        pets.mark = 2;
        tresk::testsupport::asPressOf(bar.get(), [&] { bar->showBuyOneItem(COINBAR_BEKON_GEM); });
        auto* dialog = dynamic_cast<BuyConform*>(scene->getChildByName("BuyPetGem"));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getBuyCount(), c.count);
        // A copy made again from how it opened presets the same count, the mark cleared or not.
        const engine::RefPtr<engine::Node> copy(tresk::testsupport::asOpeningOf("BuyConform", [&] { return ui::neighbours::WindowClasses::again(*dialog->windowRecord(), scene); }));
        auto* again = dynamic_cast<BuyConform*>(copy.get());
        ASSERT_NE(again, nullptr);
        // The mark is not what the copy relies on: the count has to travel in the dialog's record.
        EXPECT_EQ(again->getBuyCount(), c.count);
        tresk::testsupport::closeAsPress(dialog);

        // A press by hand is a plain purchase, so the mark is cleared and the count starts at 1
        // although gems may still be missing.
        tap(cell(1), "Bar/Btn_Add");
        dialog = dynamic_cast<BuyConform*>(scene->getChildByName("BuyPetGem"));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(pets.mark, CoinBar::kNoShortage);
        EXPECT_EQ(dialog->getBuyCount(), 1);
        tresk::testsupport::closeAsPress(dialog);
    }
}

// --- gain effects

TEST_F(CoinBarTest, ACoinGainFliesDropsTheCellAndCountsUpOnTheSkeletonsEvents) {
    currencyRows();
    syncItems({{kCoin, 600}});
    showBar(3, 2, 1);
    // The store already holds 600, so the cell steps back by the gain to 500 and returns to 600
    // when the effect's events arrive.
    rewardClosed(100, 0);
    EXPECT_EQ(num(cell(0)), "500");
    engine::SkeletonAnimation* first = bar->getFirstEffect(0);
    engine::SkeletonAnimation* second = bar->getSecondEffect(0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->getJsonFile(), "Spine/HuoDeHuoBi/Jinbi_dh.json");
    EXPECT_EQ(second->getAtlasFile(), "Spine/HuoDeHuoBi/Jinbi_glow.atlas");
    EXPECT_EQ(first->getParent(), cell(0)->getChildByName("Bar"));
    EXPECT_EQ(first->getLocalZOrder(), CoinBar::kEffectZOrder);
    EXPECT_EQ(first->getPosition(), cell(0)->getChildByPath("Bar/Icon")->getPosition());
    for (auto* e : {first, second}) {
        ASSERT_NE(e->getCurrent(0), nullptr);
        EXPECT_EQ(e->getCurrent(0)->animation, "animation");
        EXPECT_FALSE(e->getCurrent(0)->loop);
    }
    EXPECT_EQ(sounds.played, std::vector<std::string>{"69"});
    // A booty part of 0 starts no effect in the booty cell.
    EXPECT_EQ(bar->getFirstEffect(1), nullptr);  // coins only

    // Steps frames until the skeleton's own events have done the work, with a limit so that a
    // missing event fails the check instead of hanging.
    for (int i = 0; i < 120 && num(cell(0)) != "600"; ++i) h.step();
    EXPECT_EQ(num(cell(0)), "600");
    EXPECT_EQ(textAt(cell(0), "ValueUp"), "+100");
    EXPECT_TRUE(shownAt(cell(0), "ValueUp"));
    EXPECT_EQ(bar->getValueUpTimeline(0)->getCurrentAnimation(), "ValueUp");
    EXPECT_EQ(bar->getHitTimeline(0)->getCurrentAnimation(), "Hit");
    // The first sound belongs to the start of the flight and the second to the coins' arrival.
    EXPECT_EQ(sounds.played, (std::vector<std::string>{"69", "event:/UI/gaingold"}));
    // The level cell took no part, so its hit timeline has played nothing.
    EXPECT_EQ(bar->getHitTimeline(2)->getCurrentAnimation(), "");
}

// A money change while a gain plays leaves the figure to the gain: the cell keeps it while the
// coins fly, and the count-up climbs to the amount held at the last change, even one made while
// it counts.
TEST_F(CoinBarTest, AMoneyChangeWhileAGainPlaysIsCountedUpTo) {
    currencyRows();
    syncItems({{kCoin, 600}});
    showBar(0, 0, 1);
    rewardClosed(100, 0);
    EXPECT_EQ(num(cell(0)), "500");
    syncItems({{kCoin, 700}});
    EXPECT_EQ(num(cell(0)), "500");
    // Fires the arrival by hand, so the test does not depend on where the skeleton's file places
    // it.
    tresk::testsupport::asTimerOf(bar.get(), [&] { bar->CoinAnimationSpineEventCallback(nullptr, named("hit_jinbi")); });
    ASSERT_TRUE(bar->isScheduled(CoinBar::kCoinCountKey));
    h.step();
    const int climbing = shown(cell(0));
    EXPECT_GT(climbing, 500);
    syncItems({{kCoin, 800}});
    EXPECT_EQ(shown(cell(0)), climbing) << "the count goes on from where it is";
    // Waits for both the count and the effect, as the gain is over when neither is left. While one
    // still ran, the change to 650 below would not be written at once.
    for (int i = 0; i < 300 && (bar->isScheduled(CoinBar::kCoinCountKey) || bar->getFirstEffect(0) != nullptr); ++i)
        h.step();
    EXPECT_EQ(num(cell(0)), "800");
    // With the gain over, a change is written at once.
    syncItems({{kCoin, 650}});
    EXPECT_EQ(num(cell(0)), "650");
}

TEST_F(CoinBarTest, TheCountUpAddsNinePercentOfWhatIsLeftPlusOneEachFrame) {
    // Each step is 9 percent of the rest, cut to a whole number, plus 1. From 100 left: 9 + 1 =
    // 10, then 8 + 1 = 9 of 90, then 7 + 1 = 8 of 81. Without the plus 1 the count would stall
    // with 11 or fewer left, where 9 percent cuts to 0.
    struct Case {
        int gain;
        size_t frames;
        std::vector<int> firstSteps;
    };
    currencyRows();
    for (const Case& c :
         {Case{100, 30, {10, 9, 8, 7, 6, 6, 5, 5, 4}}, Case{1000, 54, {91, 82, 75}}, Case{2, 2, {1, 1}}}) {
        SCOPED_TRACE(c.gain);
        syncItems({{kCoin, 500 + c.gain}});
        showBar(0, 1, 1);
        // Puts the starting figure back to 500 while the store holds the target, so the climb
        // covers exactly the gain.
        tresk::testsupport::asRedrawOf(bar.get(), [&] { bar->setCoinNum(500, false); });
        tresk::testsupport::asTimerOf(bar.get(), [&] { bar->CoinAnimationSpineEventCallback(nullptr, named("hit_jinbi")); });
        std::vector<int> steps;
        for (int i = 0; i < 200 && bar->isScheduled(CoinBar::kCoinCountKey); ++i) {
            const int before = shown(cell(0));
            h.step();
            // Both coin cells run on one count and must agree after each frame.
            EXPECT_EQ(shown(cell(1)), shown(cell(0)));
            // Frames that change nothing are left out, so steps holds the real increments and its
            // size is the number of frames the climb took.
            if (shown(cell(0)) != before) steps.push_back(shown(cell(0)) - before);
        }
        EXPECT_EQ(shown(cell(0)), 500 + c.gain);
        EXPECT_EQ(steps.size(), c.frames);
        ASSERT_GE(steps.size(), c.firstSteps.size());
        EXPECT_EQ(std::vector<int>(steps.begin(), steps.begin() + c.firstSteps.size()), c.firstSteps);
    }
}

TEST_F(CoinBarTest, ABootyGainPlaysTheBootyRow) {
    currencyRows();
    syncItems({{kBooty, 80}});
    showBar(0, 2, 1);
    rewardClosed(0, 30);
    EXPECT_EQ(bar->getFirstEffect(0), nullptr);
    ASSERT_NE(bar->getFirstEffect(1), nullptr);
    EXPECT_EQ(bar->getFirstEffect(1)->getJsonFile(), "Spine/HuoDeHuoBi/zuanshi_dh.json");
    EXPECT_EQ(num(cell(1)), "50");
    EXPECT_EQ(sounds.played, std::vector<std::string>{"68"});
    // The number event writes the "+30"; the plain event below plays the hit and starts the count.
    // They are separate names, so each is checked for its own result.
    tresk::testsupport::asTimerOf(bar.get(), [&] { bar->CoinAnimationSpineEventCallback(nullptr, named("hit_zuanshi_shuzi")); });
    EXPECT_EQ(textAt(cell(1), "ValueUp"), "+30");
    tresk::testsupport::asTimerOf(bar.get(), [&] { bar->CoinAnimationSpineEventCallback(nullptr, named("hit_zuanshi")); });
    EXPECT_EQ(bar->getHitTimeline(1)->getCurrentAnimation(), "Hit");
    EXPECT_TRUE(bar->isScheduled(CoinBar::kBootyCountKey));
    EXPECT_EQ(sounds.played, (std::vector<std::string>{"68", "event:/UI/gaincrystle"}));
}

TEST_F(CoinBarTest, WithGainsNotAnimatedOnlyExperienceFlies) {
    currencyRows();
    syncItems({{kCoin, 600}, {kBooty, 60}, {CoinBar::kExpMushItem, 6}});
    // The last argument turns gains off for coins, booty and mushrooms: no effect, no sound, and
    // the cell keeps the full 600 instead of dropping by the gain.
    showBar(9, 2, 1, false);
    rewardClosed(100, 10);
    IntArgs mush;
    mush.value = 3;
    fire(events()->ExpMushGain, mush);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(bar->getFirstEffect(i), nullptr);
    EXPECT_TRUE(sounds.played.empty());
    EXPECT_EQ(num(cell(0)), "600");
    syncItems({{kCoin, 650}});
    EXPECT_EQ(num(cell(0)), "650");

    showBar(3, 2, 1, false);
    Int2Args exp;
    exp.value1 = 50;
    fire(events()->RoleExpChange, exp);
    ASSERT_NE(bar->getFirstEffect(2), nullptr);
    EXPECT_EQ(bar->getFirstEffect(2)->getJsonFile(), "Spine/HuoDeHuoBi/jingyan_dh.json");
    // The gain waits in the tag of the "+N" label until the number event turns it into text.
    EXPECT_EQ(cell(2)->getChildByName("ValueUp")->getTag(), 50);
    tresk::testsupport::asTimerOf(bar.get(), [&] { bar->CoinAnimationSpineEventCallback(nullptr, named("hit_jingyan_shuzi")); });
    EXPECT_EQ(textAt(cell(2), "ValueUp"), "+50");
    EXPECT_EQ(sounds.played, std::vector<std::string>{"167"});
    tresk::testsupport::asTimerOf(bar.get(), [&] { bar->CoinAnimationSpineEventCallback(nullptr, named("hit_jingyan")); });
    EXPECT_EQ(bar->getHitTimeline(2)->getCurrentAnimation(), "Hit");
    // Experience has no figure to climb, so its hit starts no count.
    EXPECT_FALSE(bar->isScheduled(CoinBar::kBootyCountKey));
    // A change of 0 is no gain and must not overwrite the 50 kept from the last one.
    exp.value1 = 0;
    fire(events()->RoleExpChange, exp);
    EXPECT_EQ(cell(2)->getChildByName("ValueUp")->getTag(), 50);
}

TEST_F(CoinBarTest, AnExpMushroomGainFliesOverItsCell) {
    currencyRows();
    syncItems({{CoinBar::kExpMushItem, 9}});
    showBar(0, 9, 0);
    IntArgs mush;
    mush.value = 4;
    fire(events()->ExpMushGain, mush);
    ASSERT_NE(bar->getFirstEffect(1), nullptr);
    EXPECT_EQ(bar->getFirstEffect(1)->getJsonFile(), "Spine/HuoDeHuoBi/jingyangu_dh.json");
    // 9 held less the gain of 4. The mushroom cell then climbs back to 9 like coins do, with the
    // same starting sound.
    EXPECT_EQ(num(cell(1)), "5");
    EXPECT_EQ(sounds.played, std::vector<std::string>{"69"});
    for (int i = 0; i < 120 && num(cell(1)) != "9"; ++i) h.step();
    EXPECT_EQ(num(cell(1)), "9");
    EXPECT_EQ(bar->getHitTimeline(1)->getCurrentAnimation(), "Hit");
}

TEST_F(CoinBarTest, ASecondGainReusesTheEffectsAndAShowDropsThem) {
    currencyRows();
    syncItems({{kCoin, 600}});
    showBar(0, 0, 1);
    rewardClosed(100, 0);
    engine::SkeletonAnimation* first = bar->getFirstEffect(0);
    ASSERT_NE(first, nullptr);
    // Lets the effect run a little, so that the track time of 0 after the second gain shows a
    // restart.
    h.frames(5);
    EXPECT_GT(first->getCurrent(0)->trackTime, 0.f);
    rewardClosed(50, 0);
    EXPECT_EQ(bar->getFirstEffect(0), first);
    EXPECT_EQ(first->getCurrent(0)->trackTime, 0.f);
    EXPECT_EQ(cell(0)->getChildByName("Bar")->getChildrenCount(), 7u);  // five widgets and two effects

    // The show drops the bar's effects. Holding this one keeps it alive, so its missing parent can
    // be checked.
    engine::RefPtr<engine::SkeletonAnimation> kept(first);
    showBar(0, 0, 1);
    EXPECT_EQ(bar->getFirstEffect(0), nullptr);
    EXPECT_EQ(bar->getSecondEffect(0), nullptr);
    EXPECT_EQ(first->getParent(), nullptr);
    // The show also ends the unfinished gain, and the cell goes straight to the stored amount.
    EXPECT_EQ(num(cell(0)), "600");
}

TEST_F(CoinBarTest, AGainsEffectsAndItsPlusNGoOnceOverAndTheNextGainMakesThemAgain) {
    currencyRows();
    syncItems({{kCoin, 600}});
    showBar(0, 0, 1);
    rewardClosed(100, 0);
    ASSERT_NE(bar->getFirstEffect(0), nullptr);
    // Waits for the effect to finish and be removed; the count it started may still be running at
    // that point.
    for (int i = 0; i < 600 && bar->getFirstEffect(0) != nullptr; ++i) h.step();
    EXPECT_EQ(bar->getFirstEffect(0), nullptr);
    EXPECT_EQ(bar->getSecondEffect(0), nullptr);
    EXPECT_EQ(cell(0)->getChildByName("Bar")->getChildrenCount(), 5u);  // its widgets alone
    // The count the effect started climbs on without it; its "+N" goes once the count is done.
    EXPECT_TRUE(shownAt(cell(0), "ValueUp"));
    for (int i = 0; i < 120 && num(cell(0)) != "600"; ++i) h.step();
    EXPECT_EQ(num(cell(0)), "600");
    h.frames(2);
    EXPECT_FALSE(shownAt(cell(0), "ValueUp"));

    // A gain after the clean-up has to build the effects anew, as none are left to restart.
    syncItems({{kCoin, 650}});
    rewardClosed(50, 0);
    ASSERT_NE(bar->getFirstEffect(0), nullptr);
    EXPECT_EQ(bar->getFirstEffect(0)->getCurrent(0)->animation, "animation");
}

TEST_F(CoinBarTest, ANumberEventWithoutAPositiveDifferenceShowsNothing) {
    currencyRows();
    syncItems({{kCoin, 600}});
    showBar(0, 0, 1);
    // No gain came before these events, so there is no difference to show as "+N". A name the bar
    // does not know is passed over in the same way.
    tresk::testsupport::asTimerOf(bar.get(), [&] { bar->CoinAnimationSpineEventCallback(nullptr, named("hit_jinbi_shuzi")); });
    tresk::testsupport::asTimerOf(bar.get(), [&] { bar->CoinAnimationSpineEventCallback(nullptr, named("hit_zuanshi_shuzi")); });
    tresk::testsupport::asTimerOf(bar.get(), [&] { bar->CoinAnimationSpineEventCallback(nullptr, named("something_else")); });
    EXPECT_FALSE(shownAt(cell(0), "ValueUp"));
    EXPECT_TRUE(sounds.played.empty());
}

}  // namespace coinbartest

namespace coinbartest {

TEST_F(CoinBarTest, TheIconScalesFollowTheSendersCellAndANullSenderIsIgnored) {
    showBar(0, 0, 1);
    engine::Node* hot = cell(0)->getChildByName("Btn_Hot");
    engine::Node* icon = cell(0)->getChildByPath("Bar/Icon");
    // The cell is found from the sender, so a null sender gives no icon to scale. The check below
    // sees that no action was started.
    tresk::testsupport::asPressOf(bar.get(), [&] { bar->scaleBarButtonMax(nullptr); });
    tresk::testsupport::asPressOf(bar.get(), [&] { bar->scaleBarButtonMin(nullptr); });
    tresk::testsupport::asPressOf(bar.get(), [&] { bar->scaleBarButtonReset(nullptr); });
    EXPECT_EQ(icon->getNumberOfRunningActions(), 0u);
    struct Case {
        void (CoinBar::*scale)(engine::Ref*);
        float after;
    };
    for (const Case c : {Case{&CoinBar::scaleBarButtonMax, 1.0f}, Case{&CoinBar::scaleBarButtonMin, 0.9f}}) {
        // 0.5 differs from both end sizes. Starting from the resting 0.9, a call that did nothing
        // would look like a finished scaleBarButtonMin.
        icon->setScale(0.5f);
        tresk::testsupport::asPressOf(bar.get(), [&] { (bar.get()->*c.scale)(hot); });
        h.frames(6);
        EXPECT_FLOAT_EQ(icon->getScaleX(), c.after);
    }
    icon->setScale(0.5f);
    tresk::testsupport::asPressOf(bar.get(), [&] { bar->scaleBarButtonMax(hot); });
    // The reset comes while the growing action still runs: it must stop the action and set 0.9 at
    // once, or the action would go on to 1.0.
    tresk::testsupport::asPressOf(bar.get(), [&] { bar->scaleBarButtonReset(hot); });
    EXPECT_EQ(icon->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(icon->getScaleX(), 0.9f);
    tresk::testsupport::asPressOf(bar.get(), [&] { bar->hide(); });
    // hide takes the bar off its parent, and the fixture's own reference keeps it valid for this
    // check.
    EXPECT_EQ(bar->getParent(), nullptr);
}

}  // namespace coinbartest
