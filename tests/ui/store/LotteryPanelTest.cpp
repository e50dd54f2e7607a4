// The slot machine page: the ring and its buttons from the server's data, draws and their
// lock, the reel landing on each won cell, the reward list, and the faults that must leave the
// page usable and unlocked.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "testkit/AppWays.h"
#include "tests/support/OpenedWindows.h"
#include "tests/support/RecordCopy.h"
#include "tests/ui/store/MallFixture.h"
#include "ui/features/bag/BuyConform.h"
#include "ui/features/bag/CoinBar.h"
#include "ui/features/store/GetItemPanel.h"
#include "ui/neighbours/WindowOpening.h"

namespace malltest {
namespace {

class LotteryPanelTest : public MallTest {
protected:
    static bool cellShown(LotteryPanel* p, int index, const char* child) {
        return nodes::shown(nodes::child(p->getRoot(), "Root/Wnd/Items/Cell_" + std::to_string(index + 1) + "/" + child));
    }
    static engine::Node* cellNode(LotteryPanel* p, int index) {
        return nodes::child(p->getRoot(), "Root/Wnd/Items/Cell_" + std::to_string(index + 1));
    }
    static std::string cellAnim(LotteryPanel* p, int index) { return playing(cellNode(p, index), -1); }
    std::vector<int> wonCells(LotteryPanel* p) {
        std::vector<int> out;
        for (int i = 0; i < 16; ++i)
            if (cellNode(p, i)->getTag() == 1) out.push_back(i);
        return out;
    }
    // Runs frames until the reel stops; the cell under the light at each landing, in order.
    std::vector<int> runReel(LotteryPanel* p, int maxFrames = 2000) {
        std::vector<int> landings;
        size_t left = p->resultList().size();
        for (int f = 0; f < maxFrames && p->isReelRunning(); ++f) {
            h.step();
            if (p->resultList().size() < left) landings.push_back(p->getCurrIndex());
            left = p->resultList().size();
        }
        return landings;
    }
    CoinBar* coinBar(LotteryPanel* p) { return dynamic_cast<CoinBar*>(nodes::child(p->getRoot(), "Root/CoinBar")); }
};

TEST_F(LotteryPanelTest, TheRingComesFromTheDataWithBonusRepeatsAndGaps) {
    auto d = slotData();
    auto* group = d.mutable_slotmachineconfig(0);
    group->mutable_showitem(2)->set_itemid(777110);  // no item record: cell 3 stays as the layout has it
    for (int pos : {0, 17}) {
        auto* off = group->add_showitem();
        off->set_itemid(prizeOf(1));
        off->set_itemnums(9);
        off->set_showpos(pos);
    }
    LotteryPanel* p = lotteryPage(d);
    ASSERT_EQ(p->bonusList().size(), 1u);
    EXPECT_EQ(p->bonusList()[0]->itemId, kBonusItem);
    EXPECT_EQ(p->bonusList()[0]->configType, 4);
    ASSERT_NE(p->ringSlot(4), nullptr);
    EXPECT_EQ(p->ringSlot(4)->count, 5 + 50);
    EXPECT_EQ(p->ringSlot(4)->configType, 1);
    EXPECT_EQ(p->ringSlot(2), nullptr);
    EXPECT_EQ(p->ringSlot(1)->count, 2);
    EXPECT_EQ(h.logs.count("off the ring"), 2);
    EXPECT_EQ(cellAnim(p, 0), "Nomal");
    EXPECT_EQ(cellAnim(p, 2), "");
    EXPECT_TRUE(cellShown(p, 4, "Root/Back_2"));
    EXPECT_FALSE(cellShown(p, 4, "Root/Back_1"));
    EXPECT_TRUE(cellShown(p, 15, "Root/Back_3"));
    EXPECT_TRUE(cellShown(p, 0, "Root/Back_1"));
    EXPECT_EQ(textAt(p->getRoot(), "Root/Wnd/Btn_1/Tips"), "bonus bonus x2");
    EXPECT_EQ(textAt(p->getRoot(), "Root/Wnd/Btn_2/Tips"), "bonus bonus x10");
    EXPECT_EQ(nodes::getText(nodes::child(p->getRoot(), "Root/Wnd/Luck/Num")), "30");
    EXPECT_EQ(nodes::childAs<engine::ui::Slider>(p->getRoot(), "Root/Wnd/Luck/Pool")->getPercent(), 30);
}

// A change that empties cells (their prizes gone from the machine) draws them as a page opened on
// it does: their backs as the layout has them, not the look of the prize they held.
TEST_F(LotteryPanelTest, ACellAChangeEmptiesShowsItsBacksAsThePageOpenedThenDoes) {
    auto emptied = slotData();
    for (auto& group : *emptied.mutable_slotmachineconfig())
        for (auto& show : *group.mutable_showitem())
            if (show.showpos() == 5 || show.showpos() == 16) show.set_itemid(777110);
    const int cells[] = {4, 15};
    const char* backs[] = {"Root/Back_1", "Root/Back_2", "Root/Back_3"};
    LotteryPanel* fresh = lotteryPage(emptied);
    ASSERT_NE(fresh, nullptr);
    std::vector<bool> layout;
    for (int c : cells)
        for (const char* b : backs) layout.push_back(cellShown(fresh, c, b));
    tresk::testsupport::closeAsPress(fresh);

    LotteryPanel* p = lotteryPage(slotData());
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(cellShown(p, 4, "Root/Back_2"));
    ASSERT_TRUE(cellShown(p, 15, "Root/Back_3"));
    holdSlots(emptied);
    ASSERT_EQ(p->ringSlot(4), nullptr);
    size_t k = 0;
    for (int c : cells)
        for (const char* b : backs) EXPECT_EQ(cellShown(p, c, b), layout[k++]) << "cell " << c << " " << b;
    EXPECT_FALSE(layout[1]);
    EXPECT_FALSE(layout[5]);
}

// Positions and counts at the ends of their range: the positions are off the ring, the counts of
// one cell add up to the largest count.
TEST_F(LotteryPanelTest, PositionsAndCountsAtTheirLimitsNeitherOverflowNorLand) {
    auto d = slotData();
    auto* group = d.mutable_slotmachineconfig(0);
    for (int pos : {INT32_MIN, INT32_MAX}) {
        auto* off = group->add_showitem();
        off->set_itemid(prizeOf(1));
        off->set_itemnums(9);
        off->set_showpos(pos);
    }
    for (int n : {INT32_MAX, INT32_MAX}) {
        auto* big = group->add_showitem();
        big->set_itemid(prizeOf(1));
        big->set_itemnums(n);
        big->set_showpos(2);
    }
    LotteryPanel* p = lotteryPage(d);
    EXPECT_EQ(h.logs.count("off the ring"), 2);
    ASSERT_NE(p->ringSlot(1), nullptr);
    EXPECT_EQ(p->ringSlot(1)->count, INT32_MAX);
    tresk::testsupport::closeAsPress(p);

    // The bonus of five draws is five times the server's count, however large.
    for (auto [n, five] : {std::pair{INT32_MAX, "bonus bonus x10737418235"}, {INT32_MIN, "bonus bonus x-10737418240"}}) {
        auto withBonus = slotData();
        for (auto& g : *withBonus.mutable_slotmachineconfig())
            if (g.configtype() == 4) g.mutable_showitem(0)->set_itemnums(n);
        p = lotteryPage(withBonus);
        EXPECT_EQ(textAt(p->getRoot(), "Root/Wnd/Btn_2/Tips"), five) << n;
        tresk::testsupport::closeAsPress(p);
    }
}

TEST_F(LotteryPanelTest, FreeDrawsShowTheFreeButtonInPlaceOfTheOneDraw) {
    for (int free : {0, 2}) {
        LotteryPanel* p = lotteryPage(slotData(free));
        EXPECT_EQ(nodes::shown(nodes::child(p->getRoot(), "Root/Wnd/Btn_1")), free == 0);
        EXPECT_EQ(nodes::shown(nodes::child(p->getRoot(), "Root/Wnd/Btn_VIP")), free > 0);
        EXPECT_TRUE(nodes::shown(nodes::child(p->getRoot(), "Root/Wnd/Btn_2")));
        EXPECT_EQ(LotteryPanel::IsCanDoLottery(), free > 0);
        tresk::testsupport::closeAsPress(p);
    }
    LotteryDataManager::s_Instance.clear();
    EXPECT_FALSE(LotteryPanel::IsCanDoLottery());
}

TEST_F(LotteryPanelTest, FiveDrawsCostTheDiscountInSinglePrecisionRoundedUp) {
    struct Case {
        int one;
        double discount;
        int five;
    };
    for (const Case c : {Case{10, 9, 45}, Case{3, 7, 11}, Case{2, 9, 9}, Case{0, 9, 0}, Case{7, 10, 35}})
        EXPECT_EQ(LotteryPanel::fiveDrawCost(c.one, c.discount), c.five) << c.one << " " << c.discount;
    LotteryPanel* p = lotteryPage(slotData());
    EXPECT_EQ(textAt(p->getRoot(), "Root/Wnd/Btn_1/Cost"), "2");
    EXPECT_EQ(textAt(p->getRoot(), "Root/Wnd/Btn_2/Cost"), "9");
}

// A one-draw cost and discount whose five-draw product lies past an int: the cost holds at the
// largest, so short tickets still open the purchase dialog instead of sending a draw.
TEST_F(LotteryPanelTest, FiveDrawCostsPastAnIntHoldAtTheLimits) {
    struct Case {
        int one;
        double discount;
        int five;
    };
    for (const Case c : {Case{INT32_MAX, 9, INT32_MAX}, Case{INT32_MAX / 4, 10, INT32_MAX},
                         Case{INT32_MIN, 9, INT32_MIN}, Case{1, 1e300, INT32_MAX}})
        EXPECT_EQ(LotteryPanel::fiveDrawCost(c.one, c.discount), c.five) << c.one << " " << c.discount;

    markettest::setting(LotteryPanel::kOneCostSetting, std::to_string(INT32_MAX));
    holdSlots(slotData());
    open(STORE_TAB_LOTTERY);
    LotteryPanel* p = lottery();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(textAt(p->getRoot(), "Root/Wnd/Btn_2/Cost"), std::to_string(INT32_MAX));
    setBalance(kTicket, 4);
    setBalance(10110, 1000);
    tresk::testsupport::asPressOf(p, [&] { p->doLottery(5); });
    auto* dialog = dynamic_cast<BuyConform*>(view()->getChildByName(LotteryPanel::kBuyDialogName));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getBuyCount(), 1);
    EXPECT_TRUE(sentOf<pto::recharge::COpenSlotMachine>().empty());
    EXPECT_FALSE(p->isDrawing());
}

TEST_F(LotteryPanelTest, ShortTicketsOpenThePurchaseDialogInTheStore) {
    holdSlots(slotData());
    open(STORE_TAB_LOTTERY);
    LotteryPanel* p = lottery();
    ASSERT_NE(p, nullptr);
    setBalance(kTicket, 4);
    setBalance(10110, 1000);  // coins enough for the offered packs
    tresk::testsupport::asPressOf(p, [&] { p->doLottery(5); });
    auto* dialog = dynamic_cast<BuyConform*>(view()->getChildByName(LotteryPanel::kBuyDialogName));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getBuyCount(), 3);
    EXPECT_EQ(dialog->getLocalZOrder(), 10);
    {
        // A copy made again from how it opened presets the same count.
        const engine::RefPtr<engine::Node> copy(tresk::testsupport::asOpeningOf(
            "BuyConform", [&] { return ui::neighbours::WindowClasses::again(*dialog->windowRecord(), view()); }));
        auto* again = dynamic_cast<BuyConform*>(copy.get());
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->getBuyCount(), 3);
    }
    EXPECT_TRUE(sentOf<pto::recharge::COpenSlotMachine>().empty());
    EXPECT_FALSE(p->isDrawing());

    // A second shortage replaces the dialog; a one-draw shortage presets nothing.
    setBalance(kTicket, 1);
    tresk::testsupport::asPressOf(p, [&] { p->doLottery(1); });
    dialog = dynamic_cast<BuyConform*>(view()->getChildByName(LotteryPanel::kBuyDialogName));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getBuyCount(), 1);

    // Without the offered item's setting no dialog opens.
    tresk::testsupport::closeAsPress(view()->getChildByName(LotteryPanel::kBuyDialogName));
    zeph::xconf::TableConfigs::registerConf(config::common::SvrGameConfig::runtime_typeid(), [] {
        auto* r = new config::common::SvrGameConfig();
        r->Id = LotteryPanel::kBuyItemSetting;
        r->Value = "0";
        return r;
    }());
    LotteryPanel* other = lotteryPage(slotData());
    tresk::testsupport::asPressOf(other, [&] { other->doLottery(5); });
    EXPECT_EQ(view()->getChildByName(LotteryPanel::kBuyDialogName), nullptr);
    EXPECT_TRUE(h.logs.contains("no purchase dialog"));
}

TEST_F(LotteryPanelTest, CostsOfZeroNeedNoTickets) {
    markettest::setting(LotteryPanel::kOneCostSetting, "0");
    markettest::setting(LotteryPanel::kDiscountSetting, "0");
    markettest::setting(LotteryPanel::kTicketSetting, "0");
    holdSlots(slotData());
    open(STORE_TAB_LOTTERY);
    // Costs of 0 need no ticket: the draw goes out.
    tresk::testsupport::asPressOf(lottery(), [&] { lottery()->doLottery(5); });
    EXPECT_EQ(sentOf<pto::recharge::COpenSlotMachine>().size(), 1u);
}

TEST_F(LotteryPanelTest, ADrawLightsTheCellsSendsAndLocksTheStore) {
    holdSlots(slotData());
    open(STORE_TAB_LOTTERY);
    h.frames(12);  // the page comes in with the store
    LotteryPanel* p = lottery();
    ASSERT_TRUE(p->isVisible());
    setBalance(kTicket, 20);
    sceneCalls.played.clear();
    tap(p->getRoot(), "Root/Wnd/Btn_2");
    const auto sentDraws = sentOf<pto::recharge::COpenSlotMachine>();
    ASSERT_EQ(sentDraws.size(), 1u);
    EXPECT_EQ(sentDraws[0].opentimes(), 5);
    EXPECT_EQ(sentDraws[0].slotmachineplanid(), 77);
    EXPECT_EQ(sceneCalls.played, (std::vector<int>{LotteryPanel::kDrawSound}));
    EXPECT_EQ(lotteryStates, (std::vector<int>{1}));
    EXPECT_EQ(view()->getLotteryState(), 1);
    EXPECT_EQ(cellAnim(p, 7), "Light");
    EXPECT_TRUE(p->isDrawing());

    // Pressed again while drawing: nothing.
    tap(p->getRoot(), "Root/Wnd/Btn_2");
    EXPECT_TRUE(sentOf<pto::recharge::COpenSlotMachine>().empty());

    pto::recharge::SOpenSlotMachineResult failed;
    failed.set_openresult(false);
    deliver(failed);
    EXPECT_FALSE(p->isDrawing());
    EXPECT_EQ(view()->getLotteryState(), 0);
    EXPECT_EQ(lotteryStates, (std::vector<int>{1, 0}));
}

TEST_F(LotteryPanelTest, ARefusedDrawShowsTheRefusalWithoutLocking) {
    holdSlots(slotData(1));
    open(STORE_TAB_LOTTERY);
    refuse();
    sceneCalls.played.clear();
    tresk::testsupport::asPressOf(lottery(), [&] { lottery()->doLottery(-1); });
    EXPECT_EQ(tipText(), "T3004");
    EXPECT_FALSE(lottery()->isDrawing());
    EXPECT_TRUE(lotteryStates.empty());
    EXPECT_TRUE(sceneCalls.played.empty());
}

TEST_F(LotteryPanelTest, NoResultInTimeOrAClosedConnectionUnlocks) {
    holdSlots(slotData(1));
    open(STORE_TAB_LOTTERY);
    tresk::testsupport::asPressOf(lottery(), [&] { lottery()->doLottery(-1); });
    h.frames(static_cast<int>(LotteryPanel::kDrawTimeout * 30) - 5);
    EXPECT_TRUE(lottery()->isDrawing());
    h.frames(10);
    EXPECT_FALSE(lottery()->isDrawing());
    EXPECT_EQ(view()->getLotteryState(), 0);
    EXPECT_EQ(tipText(), "T3004");

    tresk::testsupport::asPressOf(lottery(), [&] { lottery()->doLottery(-1); });
    EXPECT_EQ(view()->getLotteryState(), 1);
    tresk::testsupport::asHandlingOf("the logic connection's loss", [] {
        Singleton<LogicEventSystem>::ms_Singleton->LogicNetClosed.FireEvent(engine::doors::key(), LogicEventArgs(), true);
    });
    EXPECT_FALSE(lottery()->isDrawing());
    EXPECT_EQ(view()->getLotteryState(), 0);
    EXPECT_EQ(lotteryStates, (std::vector<int>{1, 0, 1, 0}));

    // A late result is the lottery store's to keep; the page it no longer waits for starts no
    // reel.
    LotteryDataManager::s_Instance.processSSlotMachineData(slotData(1));
    deliver(result({4}, 0, 9, 10));
    EXPECT_FALSE(lottery()->isReelRunning());
    EXPECT_TRUE(lottery()->resultList().empty());
    ASSERT_NE(LotteryDataManager::s_Instance.data(), nullptr);
    EXPECT_EQ(LotteryDataManager::s_Instance.data()->curopentimes(), 9);
    EXPECT_EQ(LotteryDataManager::s_Instance.data()->havefreesoltmachine(), 0);
    EXPECT_EQ(lotteryStates.size(), 4u);
}

TEST_F(LotteryPanelTest, TheReelLandsOnEachWonCellInAscendingOrderWithALapPerRepeat) {
    writeReel(reelEntries());
    holdSlots(slotData());
    open(STORE_TAB_LOTTERY);
    LotteryPanel* p = lottery();
    setBalance(kTicket, 20);
    tresk::testsupport::asPressOf(p, [&] { p->doLottery(5); });
    sceneCalls.played.clear();
    sceneCalls.handles.clear();
    deliver(result({13, 4, 10, 4, 13}));
    EXPECT_EQ(p->resultList(), (std::vector<int>{12, 12, 9, 3, 3}));
    EXPECT_EQ(coinBar(p)->isUpdateView(), false);
    ASSERT_TRUE(p->isReelRunning());
    EXPECT_EQ(sceneCalls.played.front(), LotteryPanel::kSpeedUpSound);

    std::vector<int> landings;
    std::vector<int> roundsAtFirst;
    size_t left = p->resultList().size();
    int frames = 0, pauseFrames = 0;
    bool firstSeen = false;
    for (; frames < 3000 && p->isReelRunning(); ++frames) {
        const int before = p->getCurrIndex();
        h.step();
        if (p->resultList().size() < left || (!firstSeen && p->getPhase() == 4)) {
            landings.push_back(p->getCurrIndex());
            if (!firstSeen) roundsAtFirst.push_back(p->getRound());
            firstSeen = true;
        } else if (p->getPhase() == 4 && p->getCurrIndex() == before) {
            ++pauseFrames;
        }
        left = p->resultList().size();
    }
    EXPECT_LT(frames, 30 * 10) << "lands within a few seconds";
    EXPECT_EQ(roundsAtFirst, (std::vector<int>{2}));
    EXPECT_EQ(landings, (std::vector<int>{3, 3, 9, 12, 12}));
    EXPECT_GE(pauseFrames, 4 * 9) << "an s4 pause per landing after the first";
    EXPECT_EQ(wonCells(p), (std::vector<int>{3, 9, 12}));
    // Every running sound is stopped before the next starts.
    ASSERT_FALSE(sceneCalls.handles.empty());
    for (size_t i = 0; i + 1 < sceneCalls.handles.size(); ++i)
        EXPECT_NE(std::find(sceneCalls.stopped.begin(), sceneCalls.stopped.end(), sceneCalls.handles[i]),
                  sceneCalls.stopped.end())
            << "sound " << sceneCalls.played[i] << " left running";

    EXPECT_EQ(lotteryStates.back(), 1);
    h.frames(16);
    EXPECT_EQ(lotteryStates.back(), 0);
    auto* list = dynamic_cast<GetItemPanel*>(scene->getChildByName(GetItemPanel::kName));
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(p->isMultiplied()) << "the type 2 group only added to cell 5's type 1 record";
    // The list opened on the store's record of the draw, one cell per prize.
    ASSERT_NE(LotteryDataManager::s_Instance.draw(p->wonDraw()), nullptr);
    EXPECT_EQ(LotteryDataManager::s_Instance.draw(p->wonDraw())->prizes.size(), 5u);
    EXPECT_EQ(nodes::childAs<engine::ui::ListView>(list->getRoot(), "Root/Items")->getItems().size(), 5u);
    EXPECT_FALSE(coinBar(p)->isUpdateView());
    tresk::testsupport::asPressOf(list, [&] { list->close(); });
    EXPECT_TRUE(coinBar(p)->isUpdateView());
}

TEST_F(LotteryPanelTest, OneWonCellLandsAtTheFirstLanding) {
    writeReel(reelEntries());
    LotteryPanel* p = lotteryPage(slotData(1));
    tresk::testsupport::asPressOf(p, [&] { p->doLottery(-1); });
    deliver(result({8}));
    EXPECT_FALSE(p->isMultiplied());
    EXPECT_TRUE(runReel(p).empty()) << "a single cell lands without a landing after it";
    EXPECT_EQ(p->getCurrIndex(), 7);
    EXPECT_EQ(p->getPhase(), 3);
    EXPECT_EQ(wonCells(p), (std::vector<int>{7}));
    EXPECT_EQ(cellAnim(p, 7), "Active");
    EXPECT_EQ(cellAnim(p, 6), "Nomal");
}

TEST_F(LotteryPanelTest, SkipLightsTheWonCellsAtOnceAndTheListFollowsHalfASecondLater) {
    auto d = slotData(1);
    d.mutable_slotmachineconfig()->SwapElements(0, 1);  // cell 5 defined by the type 2 group
    LotteryPanel* p = lotteryPage(d);
    EXPECT_EQ(p->ringSlot(4)->configType, 2);
    auto* check = nodes::childAs<engine::ui::CheckBox>(p->getRoot(), "Root/Check_Skip");
    ASSERT_NE(check, nullptr);
    tresk::testsupport::asPressOf(p, [&] { p->onClickSkip(true); });
    tresk::testsupport::asPressOf(p, [&] { p->doLottery(-1); });
    deliver(result({5, 10}));
    EXPECT_FALSE(p->isReelRunning());
    EXPECT_TRUE(p->isMultiplied());
    EXPECT_EQ(wonCells(p), (std::vector<int>{4, 9}));
    h.frames(13);
    EXPECT_EQ(lotteryStates, (std::vector<int>{1}));
    EXPECT_EQ(scene->getChildByName(GetItemPanel::kName), nullptr);
    h.frames(3);
    EXPECT_EQ(lotteryStates, (std::vector<int>{1, 0}));
    EXPECT_NE(scene->getChildByName(GetItemPanel::kName), nullptr);
}

TEST_F(LotteryPanelTest, TuningThatCannotLandShowsTheResultDirectly) {
    struct Case {
        const char* name;
        std::string entries;
        std::vector<int> won;
    };
    const std::vector<Case> cases = {
        {"IntervalDis 0", reelEntries(0), {4}},
        {"v4 0 with two cells", reelEntries(10, 0), {4, 9}},
        {"no file keys", "", {4}},
        {"not a number", reelEntries(10, 200, 0.3f) + "<key>v2</key><real>nan</real>", {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeReel(c.entries);
        h.logs.clear();
        LotteryPanel* p = lotteryPage(slotData(1));
        tresk::testsupport::asPressOf(p, [&] { p->doLottery(-1); });
        deliver(result(c.won));
        EXPECT_FALSE(p->isReelRunning());
        EXPECT_TRUE(h.logs.contains("cannot land"));
        h.frames(16);
        EXPECT_FALSE(p->isDrawing());
        tresk::testsupport::closeAsPress(p);
        tresk::testsupport::closeAsPress(scene->getChildByName(GetItemPanel::kName));
    }
}

// Tuning the landing check lets through can still run the light off its range: a speeding-up
// phase that slows into reverse drives it ever further below the ring. The result shows at once.
TEST_F(LotteryPanelTest, ALightRunBackwardsOffItsRangeShowsTheResult) {
    writeReel(reelEntries() + "<key>a1</key><real>-1e12</real>");
    LotteryPanel* p = lotteryPage(slotData(1));
    tresk::testsupport::asPressOf(p, [&] { p->doLottery(-1); });
    deliver(result({4}));
    ASSERT_TRUE(p->isReelRunning());
    h.frames(30);
    EXPECT_FALSE(p->isReelRunning());
    EXPECT_TRUE(h.logs.contains("the reel ran off its range"));
}

TEST_F(LotteryPanelTest, WonPositionsOffTheRingAreDroppedAndCountsWithoutACycleLeaveTheMeterEmpty) {
    writeReel(reelEntries());
    LotteryPanel* p = lotteryPage(slotData(1, 3, 0));
    EXPECT_EQ(nodes::childAs<engine::ui::Slider>(p->getRoot(), "Root/Wnd/Luck/Pool")->getPercent(), 0);
    tresk::testsupport::asPressOf(p, [&] { p->doLottery(-1); });
    deliver(result({20, 0}, 0, 4, 0));
    EXPECT_TRUE(p->resultList().empty());
    EXPECT_FALSE(p->isReelRunning());
    h.frames(16);
    EXPECT_FALSE(p->isDrawing());
    EXPECT_EQ(h.logs.count("off the ring; dropped"), 2);
}

// The luck meter of counts at the edges of what the server can send: full, empty, or its share.
TEST_F(LotteryPanelTest, TheLuckMeterHoldsCountsAtTheirEdges) {
    struct Case {
        int openTimes, cycle, percent;
    };
    const Case cases[] = {
        {3, 10, 30},           {10, 10, 100},     {25, 10, 100},     {-3, 10, 0},
        {INT_MIN, 1, 0},       {INT_MAX, 1, 100}, {INT_MAX, -1, 0},  {INT_MIN, -1, 100},
        {1, INT_MAX, 0},       {7, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.openTimes << " of " << c.cycle);
        LotteryPanel* p = lotteryPage(slotData(1, c.openTimes, c.cycle));
        EXPECT_EQ(nodes::childAs<engine::ui::Slider>(p->getRoot(), "Root/Wnd/Luck/Pool")->getPercent(), c.percent);
        tresk::testsupport::closeAsPress(p);
    }
}

// The meter shows the store's count alone: a player's drag across it leaves it there.
TEST_F(LotteryPanelTest, TheLuckMeterTakesNoDrag) {
    LotteryPanel* p = lotteryPage(slotData(0, 3, 10));
    auto* pool = nodes::childAs<engine::ui::Slider>(p->getRoot(), "Root/Wnd/Luck/Pool");
    ASSERT_NE(pool, nullptr);
    const engine::Size& size = pool->getContentSize();
    auto& events = engine::Director::getInstance().getEventDispatcher();
    events.touchBegan(1, pool->convertToWorldSpace(engine::Vec2(size.width * 0.1f, size.height / 2)));
    events.touchMoved(1, pool->convertToWorldSpace(engine::Vec2(size.width * 0.9f, size.height / 2)));
    events.touchEnded(1, pool->convertToWorldSpace(engine::Vec2(size.width * 0.9f, size.height / 2)));
    h.step();
    EXPECT_EQ(pool->getPercent(), 30);
}

// A cell the machine no longer fills is drawn as on a page opened now, after the ring's lights
// of the page's opening ended.
TEST_F(LotteryPanelTest, ACellEmptiedByAChangeIsDrawnAsOnAPageOpenedNow) {
    LotteryPanel* p = lotteryPage(slotData());
    h.frames(20);
    auto emptied = slotData();
    emptied.mutable_slotmachineconfig(0)->mutable_showitem()->DeleteSubrange(2, 1);
    holdSlots(emptied);
    ASSERT_EQ(p->ringSlot(2), nullptr);
    LotteryPanel* now = tresk::testsupport::openedOnScene<LotteryPanel>(scene, "lotteryPageNow", 0, []() -> LotteryPanel* {
        LotteryPanel* made = LotteryPanel::create();
        return made != nullptr && made->initLayer("Gui/Mall_SlotMachine.csb") ? made : nullptr;
    });
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(cellNode(p, 2)->getTag(), cellNode(now, 2)->getTag());
    EXPECT_EQ(cellAnim(p, 2), cellAnim(now, 2));
    EXPECT_EQ(cellNode(p, 0)->getTag(), cellNode(now, 0)->getTag());
}

// A cell without a prize is as the layout has it whatever a draw does: a change that empties a
// cell while the draw's lights run takes its light, as a page opened then draws it, and a draw
// lights only the cells with a prize; the others keep their lights.
TEST_F(LotteryPanelTest, ACellEmptiedWhileTheLightsRunIsDrawnAsTheLayoutHasIt) {
    LotteryPanel* p = lotteryPage(slotData());
    h.frames(20);
    setBalance(kTicket, 20);
    tap(p->getRoot(), "Root/Wnd/Btn_2");
    ASSERT_TRUE(p->isAwaitingResult());
    ASSERT_EQ(cellAnim(p, 2), "Light");
    auto emptied = slotData();
    emptied.mutable_slotmachineconfig(0)->mutable_showitem()->DeleteSubrange(2, 1);
    holdSlots(emptied);
    ASSERT_EQ(p->ringSlot(2), nullptr);
    EXPECT_EQ(cellNode(p, 2)->getTag(), engine::Node::kInvalidTag);
    EXPECT_NE(cellAnim(p, 2), "Light");
    EXPECT_EQ(cellAnim(p, 7), "Light") << "a cell with a prize keeps the draw's light";
    // The next draw leaves the empty cell alone.
    pto::recharge::SOpenSlotMachineResult failed;
    failed.set_openresult(false);
    deliver(failed);
    ASSERT_FALSE(p->isDrawing());
    tap(p->getRoot(), "Root/Wnd/Btn_2");
    ASSERT_TRUE(p->isAwaitingResult());
    EXPECT_EQ(cellNode(p, 2)->getTag(), engine::Node::kInvalidTag);
    EXPECT_EQ(cellAnim(p, 7), "Light");
}

TEST_F(LotteryPanelTest, WithoutABonusTheExtraListAndTipsAreEmpty) {
    auto d = slotData(1);
    d.mutable_slotmachineconfig()->RemoveLast();
    LotteryPanel* p = lotteryPage(d);
    EXPECT_TRUE(p->bonusList().empty());
    EXPECT_EQ(textAt(p->getRoot(), "Root/Wnd/Btn_1/Tips"), "");
    tresk::testsupport::asPressOf(p, [&] { p->onClickSkip(true); });
    tresk::testsupport::asPressOf(p, [&] { p->doLottery(-1); });
    deliver(result({2}));
    h.frames(16);
    EXPECT_NE(scene->getChildByName(GetItemPanel::kName), nullptr);
}

TEST_F(LotteryPanelTest, ASecondPanelsHandlerSurvivesTheFirst) {
    LotteryPanel* first = lotteryPage(slotData(1));
    LotteryPanel* second = lotteryPage(slotData(1));
    tresk::testsupport::asPressOf(second, [&] { second->onClickSkip(true); });
    tresk::testsupport::asPressOf(second, [&] { second->doLottery(-1); });
    tresk::testsupport::closeAsPress(first);
    h.step();
    deliver(result({6}));
    EXPECT_EQ(wonCells(second), (std::vector<int>{5}));
}

// The results come in the order of the draws: the first one answers the draw of a panel closed
// since, and the next panel, whose own draw is still out, plays only its own.
TEST_F(LotteryPanelTest, AClosedPanelsLateResultIsNotTheNextPanelsDraw) {
    LotteryPanel* first = lotteryPage(slotData(1));
    tresk::testsupport::asPressOf(first, [&] { first->doLottery(-1); });
    tresk::testsupport::closeAsPress(first);
    h.step();
    LotteryPanel* second = lotteryPage(slotData(1));
    tresk::testsupport::asPressOf(second, [&] { second->onClickSkip(true); });
    tresk::testsupport::asPressOf(second, [&] { second->doLottery(-1); });
    deliver(result({3}));
    EXPECT_TRUE(wonCells(second).empty()) << "the closed panel's draw";
    EXPECT_TRUE(second->isDrawing());
    deliver(result({6}));
    EXPECT_EQ(wonCells(second), (std::vector<int>{5}));
}

// The store window's page draws the machine as the slot machine store holds it after each of its
// changes, as a page opened then does.
TEST_F(LotteryPanelTest, ThePageDrawsTheMachineTheStoreHoldsAfterEachChange) {
    struct Case {
        const char* name;
        std::function<void()> change;
        const char* luck;  // the luck count drawn after it
    };
    auto sync = [](const std::function<void(pto::recharge::SSlotMachineData&)>& edit) {
        return [edit] {
            auto d = slotData();
            edit(d);
            holdSlots(d);
        };
    };
    const Case cases[] = {
        {"a prize moved and the counts on", sync([](auto& d) {
             d.mutable_slotmachineconfig(0)->mutable_showitem(2)->set_itemid(prizeOf(7));
             d.mutable_slotmachineconfig(0)->mutable_showitem(2)->set_itemnums(9);
             d.set_curopentimes(6);
         }),
         "60"},
        {"a prize gone", sync([](auto& d) { d.mutable_slotmachineconfig(0)->mutable_showitem()->DeleteSubrange(2, 1); }), "30"},
        {"another bonus", sync([](auto& d) { d.mutable_slotmachineconfig(2)->mutable_showitem(0)->set_itemnums(7); }), "30"},
        {"a free draw", sync([](auto& d) { d.set_havefreesoltmachine(1); }), "30"},
        // A result no draw of this page waits for: the store keeps its counts.
        {"another draw's result", [] { deliver(result({}, 1, 8, 10)); }, "80"},
        // The won cell glows on: the store's last draw won it.
        {"new data after a draw landed",
         [this] {
             LotteryPanel* p = lottery();
             setBalance(kTicket, 20);
             tresk::testsupport::asPressOf(p, [&] { p->onClickSkip(true); });
             tresk::testsupport::asPressOf(p, [&] { p->doLottery(1); });
             deliver(result({6}));
             h.frames(20);
             ASSERT_EQ(wonCells(p), (std::vector<int>{5}));
             ASSERT_FALSE(p->isDrawing());
             holdSlots(slotData());
         },
         "30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        holdSlots(slotData());
        open(STORE_TAB_LOTTERY);
        LotteryPanel* p = lottery();
        ASSERT_NE(p, nullptr);
        c.change();
        EXPECT_EQ(nodes::getText(nodes::child(p->getRoot(), "Root/Wnd/Luck/Num")), c.luck);
        tresk::testsupport::expectCopyDrawsAsWindow(p, view());
    }
}

// A page whose draw landed and that then lived through a change draws its cells as a page opened
// after the change that made the same draw: the won cells are the store's last draw, whatever
// the page drew before.
TEST_F(LotteryPanelTest, AfterAChangeTheWonCellsAreDrawnAsOnAPageThatMadeTheDrawSince) {
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"the machine again", [] { holdSlots(slotData()); }},
        {"another plan", [] {
             auto d = slotData();
             d.set_slotmachineplanid(78);
             holdSlots(d);
         }},
        {"a free draw given", [] { holdSlots(slotData(1)); }},
        {"a draw that failed", [this] {
             LotteryPanel* p = lottery();
             tresk::testsupport::asPressOf(p, [&] { p->doLottery(1); });
             pto::recharge::SOpenSlotMachineResult failed;
             failed.set_openresult(false);
             deliver(failed);
         }},
    };
    auto looks = [](LotteryPanel* p) {
        std::vector<std::string> out;
        for (int i = 0; i < 16; ++i) out.push_back(std::to_string(cellNode(p, i)->getTag()) + " " + cellAnim(p, i));
        return out;
    };
    auto drawOn = [this](LotteryPanel* p) {
        tresk::testsupport::asPressOf(p, [&] { p->onClickSkip(true); });
        tresk::testsupport::asPressOf(p, [&] { p->doLottery(1); });
        deliver(result({6, 11}));
        h.frames(20);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        holdSlots(slotData());
        open(STORE_TAB_LOTTERY);
        LotteryPanel* aged = lottery();
        ASSERT_NE(aged, nullptr);
        setBalance(kTicket, 20);
        drawOn(aged);
        ASSERT_EQ(wonCells(aged), (std::vector<int>{5, 10}));
        c.change();
        h.frames(20);
        const std::vector<std::string> agedLooks = looks(aged);
        EXPECT_EQ(wonCells(aged), (std::vector<int>{5, 10}));
        tresk::testsupport::expectCopyDrawsAsWindow(aged, view());

        LotteryPanel* now = lotteryPage(*LotteryDataManager::s_Instance.data());
        drawOn(now);
        EXPECT_EQ(looks(now), agedLooks);
        tresk::testsupport::closeAsPress(now);
        tresk::testsupport::closeAsPress(scene->getChildByName(GetItemPanel::kName));
    }
}

// The reward list opens on the draw's number: a copy made again from its record lists the
// prizes the store keeps for that draw, later draws or not. Once the store keeps that draw no
// more the list goes, the page's currency bar counting again, and no copy opens on it.
TEST_F(LotteryPanelTest, TheRewardListOpensOnItsDrawSoACopyListsTheSamePrizes) {
    LotteryPanel* p = lotteryPage(slotData(1));
    tresk::testsupport::asPressOf(p, [&] { p->onClickSkip(true); });
    tresk::testsupport::asPressOf(p, [&] { p->doLottery(-1); });
    deliver(result({2, 9}));
    h.frames(16);
    auto* list = dynamic_cast<GetItemPanel*>(scene->getChildByName(GetItemPanel::kName));
    ASSERT_NE(list, nullptr);
    auto* items = nodes::childAs<engine::ui::ListView>(list->getRoot(), "Root/Items");
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(items->getItems().size(), 2u);
    EXPECT_EQ(items->getItems()[1]->getChildByPath("Item/Cell/Btn_Hot")->getTag(), prizeOf(8));
    EXPECT_TRUE(nodes::shown(nodes::child(list->getRoot(), "Root/GetItem"))) << "the bonus beside them";
    tresk::testsupport::expectCopyDrawsAsWindow(list, p);

    // Another draw's result: the list and its copy still show their own draw.
    deliver(result({4}));
    EXPECT_EQ(items->getItems().size(), 2u);
    tresk::testsupport::expectCopyDrawsAsWindow(list, p);

    const std::shared_ptr<const engine::WindowRecord> record = list->sharedWindowRecord();
    for (size_t k = 2; k < LotteryDataManager::kKeptDraws; ++k) deliver(result({4}));
    ASSERT_NE(scene->getChildByName(GetItemPanel::kName), nullptr) << "its draw is kept yet";
    EXPECT_FALSE(coinBar(p)->isUpdateView());
    deliver(result({4}));
    EXPECT_EQ(scene->getChildByName(GetItemPanel::kName), nullptr);
    EXPECT_TRUE(coinBar(p)->isUpdateView());
    h.logs.clear();
    const engine::RefPtr<engine::Node> again(tresk::testsupport::asOpeningOf(
        "GetItemPanel", [&] { return ui::neighbours::WindowClasses::again(*record, p); }));
    EXPECT_EQ(again.get(), nullptr);
    EXPECT_TRUE(h.logs.contains("keeps no draw"));
}

TEST_F(LotteryPanelTest, TheBroadcastShowsChannelSixEveryTwoSecondsOnlyWhileVisible) {
    LotteryPanel* p = lotteryPage(slotData());
    auto& list = NoticeMgr::getInstance()->getContentList(LotteryPanel::kNoticeChannel);
    NoticeInfo a, b;
    a.text = "first";
    b.text = "second";
    list.push_back(a);
    list.push_back(b);
    h.frames(61);
    EXPECT_EQ(textAt(p->getRoot(), "Root/Broadcast/Tag"), "first");
    // The channel's current line, as the notice store keeps it: a panel opened now shows it too.
    tresk::testsupport::expectCopyShowsTheSameTexts(p, view());
    tresk::testsupport::asPressOf(p, [p] { p->setVisible(false); });
    h.frames(61);
    EXPECT_EQ(textAt(p->getRoot(), "Root/Broadcast/Tag"), "first");
    EXPECT_EQ(NoticeMgr::getInstance()->getContentList(LotteryPanel::kNoticeChannel).size(), 1u);
    p->setVisible(true);
    h.frames(61);
    EXPECT_EQ(textAt(p->getRoot(), "Root/Broadcast/Tag"), "second");
}

}  // namespace
}  // namespace malltest
