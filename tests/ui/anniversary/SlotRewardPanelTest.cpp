// The anniversary lucky-draw board: the board and its cost from the draw info, a draw from the
// press to the gain popup, the light's run round the board, and the faults that must leave the
// board usable: a refused draw, a result that never comes, tuning the light cannot run on.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "testkit/AppWays.h"
#include "tests/support/OpenedWindows.h"
#include "tests/support/RecordCopy.h"
#include "tests/ui/anniversary/AnniversaryFixture.h"
#include "ui/features/bag/BuyConform.h"
#include "ui/features/bag/CommonRulerTipsView.h"
#include "ui/neighbours/WindowOpening.h"

namespace annivtest {
namespace {

class SlotRewardPanelTest : public AnniversaryTest {
protected:
    SlotRewardPanelTest() {
        tresk::testsupport::addUiText(SlotRewardPanel::kRefusedTip, "not sent");
        writeSpin(spinEntries());
    }
    static bool got(SlotRewardPanel* p, int index) { return nodes::shown(nodes::child(p->cell(index), "Root/Got")); }
    // A draw pressed and its result delivered; the light then runs.
    void drawTo(SlotRewardPanel* p, int showPos) {
        tap(p->getRoot(), "Root/Wnd/Buy/Btn_Buy");
        ASSERT_TRUE(p->isBusy());
        tresk::testsupport::deliverEncoded(prize(showPos));
    }
    // The draw's whole run: the light, then the half second before the popup.
    void finishDraw(SlotRewardPanel* p) {
        runSpin(p);
        h.frames(20);
    }
};

TEST_F(SlotRewardPanelTest, PrizeCountsPastAnIntShowWhole) {
    const std::pair<uint32_t, const char*> counts[] = {
        {2147483647u, "2147483647"}, {2147483648u, "2147483648"}, {3000000000u, "3000000000"}, {4294967295u, "4294967295"}};
    auto info = drawInfo({});
    for (int i = 0; i < 4; ++i) info.mutable_allprize(i)->set_itemnum(counts[i].first);
    SlotRewardPanel* p = board(info);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(counts[i].first);
        engine::Node* num = nodes::child(p->cell(i), "Root/Item/ItemCell/Num");
        ASSERT_NE(num, nullptr);
        EXPECT_TRUE(nodes::shown(num));
        EXPECT_EQ(nodes::getText(num), counts[i].second);
    }
}

TEST_F(SlotRewardPanelTest, TheBoardTakesTheFirstPrizeOfACellAndSkipsWhatCannotBePlaced) {
    auto info = drawInfo({3});
    auto* twin = info.add_allprize();  // a second prize on cell 2: the first stays
    twin->set_itemid(boardPrize(11));
    twin->set_showpos(2);
    for (uint32_t pos : {0u, 11u}) {
        auto* off = info.add_allprize();
        off->set_itemid(boardPrize(12));
        off->set_showpos(pos);
    }
    info.mutable_allprize(9)->set_itemid(777110);  // cell 10: no item record
    SlotRewardPanel* p = board(info);
    ASSERT_NE(p->slot(1), nullptr);
    EXPECT_EQ(p->slot(1)->itemId, boardPrize(2));
    EXPECT_EQ(p->slot(9), nullptr);
    EXPECT_EQ(h.logs.count("is not on the board"), 3);
    EXPECT_TRUE(got(p, 2));
    EXPECT_FALSE(got(p, 1));
    EXPECT_EQ(cellAnim(p, 0), "Nomal");
    EXPECT_EQ(cellAnim(p, 9), "");
    for (int i : {4, 7}) {
        EXPECT_TRUE(nodes::shown(nodes::child(p->cell(i), "Root/Back_2"))) << i;
        EXPECT_FALSE(nodes::shown(nodes::child(p->cell(i), "Root/Back_1"))) << i;
    }
    EXPECT_TRUE(nodes::shown(nodes::child(p->cell(0), "Root/Back_1")));
    EXPECT_EQ(textAt(p->getRoot(), "Root/Wnd/Title"), "Lucky draw");
    EXPECT_NE(nodes::child(p->getRoot(), "Root/CoinBar"), nullptr);
}

// An end past the signed range is far off: the board shows a countdown, not an empty time.
TEST_F(SlotRewardPanelTest, AnEndPastTheSignedRangeStillCountsDown) {
    auto info = drawInfo();
    info.set_endtime(UINT64_MAX);
    SlotRewardPanel* p = board(info);
    EXPECT_NE(textAt(p->getRoot(), "Root/Wnd/Time"), "");
}

TEST_F(SlotRewardPanelTest, TheCostFollowsTheWonCount) {
    struct Case {
        std::vector<int> won;
        std::vector<int> costs;
        int count;
        bool all;
    };
    const Case cases[] = {
        {{}, {1, 2, 3}, 1, false},
        {{1}, {1, 2, 3}, 2, false},
        {{1, 2, 3, 4, 5}, {1, 2, 3}, 3, false},  // past the list: its last entry
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 2, 3}, 3, true},
        {{2}, {}, 0, false},  // no costs at all
    };
    for (const Case& c : cases) {
        SlotRewardPanel* p = board(drawInfo(c.won, c.costs));
        EXPECT_EQ(p->getCostCount(), c.count) << c.won.size();
        EXPECT_EQ(p->getCostItem(), c.costs.empty() ? 0 : kCostItem);
        EXPECT_EQ(textAt(p->getRoot(), "Root/Wnd/Buy/Btn_Buy/Cost/Num"), std::to_string(c.count));
        EXPECT_EQ(shownAt(p->getRoot(), "Root/Wnd/Buy/All"), c.all);
        EXPECT_EQ(shownAt(p->getRoot(), "Root/Wnd/Buy/Btn_Buy"), !c.all);
        tresk::testsupport::closeAsPress(p);
    }
}

// The board draws the draw info the activity store holds now: a later one (another title, a
// cell's prize gone, every prize won, then prizes again at another cost or none) redraws its
// title, cells and cost both ways, and a copy made from its record draws as it does.
TEST_F(SlotRewardPanelTest, ALaterDrawInfoRedrawsTheBoardAsACopyDoes) {
    SlotRewardPanel* p = board(drawInfo());
    ASSERT_NE(p, nullptr);
    auto fewer = drawInfo({1});
    fewer.set_title("Second draw");
    fewer.mutable_allprize()->DeleteSubrange(2, 1);  // cell 3 emptied
    auto allWon = drawInfo({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    allWon.set_title("All gone");
    auto again = drawInfo({}, {4});
    again.set_title("New issue");
    auto free = drawInfo({}, {});
    free.set_title("No cost");
    struct Step {
        const char* what;
        const pto::shop::SGetCellPrizeDrawInfo& info;
        bool third;
        bool all;
        int cost;
    };
    const Step steps[] = {
        {"a cell emptied, one won", fewer, false, false, 2},
        {"every prize won", allWon, true, true, 3},
        {"prizes again", again, true, false, 4},
        {"no cost asked", free, true, false, 0},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        tresk::testsupport::deliverEncoded(st.info);
        EXPECT_EQ(textAt(p->getRoot(), "Root/Wnd/Title"), st.info.title());
        EXPECT_EQ(p->slot(2) != nullptr, st.third);
        EXPECT_EQ(shownAt(p->cell(2), "Root/Item"), st.third);
        EXPECT_EQ(got(p, 0), st.info.allprize(0).havedrop());
        EXPECT_EQ(shownAt(p->getRoot(), "Root/Wnd/Buy/All"), st.all);
        EXPECT_EQ(shownAt(p->getRoot(), "Root/Wnd/Buy/Btn_Buy"), !st.all);
        EXPECT_EQ(textAt(p->getRoot(), "Root/Wnd/Buy/Btn_Buy/Cost/Num"), std::to_string(st.cost));
        tresk::testsupport::expectCopyDrawsAsWindow(p, scene);
    }
}

TEST_F(SlotRewardPanelTest, ADrawRunsFromThePressToTheGainPopup) {
    setBalance(kCostItem, 10);
    SlotRewardPanel* p = board(drawInfo());
    tap(p->getRoot(), "Root/Wnd/Buy/Btn_Buy");
    EXPECT_EQ(sentOf<pto::shop::CDrawCellPrize>().size(), 1u);
    EXPECT_TRUE(p->isBusy());
    EXPECT_TRUE(lotteryStates.empty());  // the board is no page of the store window: it tells it nothing
    EXPECT_EQ(sceneCalls.played, std::vector<int>{SlotRewardPanel::kDrawSound});
    for (int i = 0; i < 10; ++i) EXPECT_EQ(cellAnim(p, i), "Light") << i;
    // Busy: a second press and the close button do nothing.
    tap(p->getRoot(), "Root/Wnd/Buy/Btn_Buy");
    tap(p->getRoot(), "Root/Btn_Close");
    EXPECT_TRUE(sentOf<pto::shop::CDrawCellPrize>().empty());
    EXPECT_EQ(p->getParent(), scene);

    tresk::testsupport::deliverEncoded(prize(4));
    EXPECT_TRUE(p->isSpinning());
    EXPECT_TRUE(h.logs.contains("m_iResult:4"));
    runSpin(p);
    EXPECT_FALSE(p->isSpinning());
    EXPECT_EQ(p->getCurrIndex(), 3);
    EXPECT_EQ(cellAnim(p, 3), "Active");
    EXPECT_EQ(p->cell(3)->getTag(), 1);
    EXPECT_TRUE(views.gains.empty());
    EXPECT_TRUE(p->isBusy());
    h.frames(16);  // 0.5 s after the arrival
    EXPECT_FALSE(p->isBusy());
    ASSERT_EQ(views.gains.size(), 1u);
    ASSERT_EQ(views.gains[0].itemlist_size(), 1);
    EXPECT_EQ(views.gains[0].itemlist(0).itemid(), static_cast<uint32_t>(boardPrize(4)));
    EXPECT_EQ(views.gains[0].itemlist(0).itemnums(), 2u);
    // One prize won now: the next draw costs the second entry, and the cell shows it won.
    EXPECT_EQ(textAt(p->getRoot(), "Root/Wnd/Buy/Btn_Buy/Cost/Num"), "2");
    EXPECT_TRUE(got(p, 3));
    // Free again: close works.
    tap(p->getRoot(), "Root/Btn_Close");
    EXPECT_EQ(scene->getChildByName("board"), nullptr);
}

TEST_F(SlotRewardPanelTest, TheLightPassesEveryCellOnceAndStopsOnTheTarget) {
    setBalance(kCostItem, 10);
    SlotRewardPanel* p = board(drawInfo());
    drawTo(p, 8);  // from cell 0 to cell 7
    finishDraw(p);
    ASSERT_EQ(p->getCurrIndex(), 7);
    const int firstArrival = p->getSound();
    h.logs.clear();
    sceneCalls.played.clear();
    sceneCalls.stopped.clear();
    sceneCalls.handles.clear();
    // Start 7, target 2, three rounds: 2 + 30 - 7 = 25 cells.
    drawTo(p, 3);
    runSpin(p);
    std::vector<int> expected;
    for (int k = 8; k <= 32; ++k) expected.push_back(k % 10);
    EXPECT_EQ(litCells(), expected);
    // At two cells a frame while cruising, some frames passed several cells.
    EXPECT_LT(h.logs.count("SlotRewardAnimStep:"), 25);
    EXPECT_EQ(p->getRound(), 3);
    EXPECT_EQ(cellAnim(p, 2), "Active");
    EXPECT_EQ(p->cell(2)->getTag(), 1);
    for (int i : {0, 1, 3, 9}) EXPECT_NE(cellAnim(p, i), "Active") << i;
    // Each sound of the run stopped by its handle before the next one, the last draw's arrival first.
    EXPECT_EQ(sceneCalls.played,
              (std::vector<int>{SlotRewardPanel::kDrawSound, SlotRewardPanel::kSpeedUpSound, SlotRewardPanel::kCruiseSound,
                                SlotRewardPanel::kSlowDownSound, SlotRewardPanel::kArrivalSound}));
    EXPECT_EQ(sceneCalls.stopped,
              (std::vector<int>{firstArrival, sceneCalls.handles[1], sceneCalls.handles[2], sceneCalls.handles[3]}));
    // The arrival sound is stopped with the board.
    const int arrival = p->getSound();
    tresk::testsupport::closeAsPress(p);
    EXPECT_EQ(sceneCalls.stopped.back(), arrival);
}

TEST_F(SlotRewardPanelTest, TooFewCostItemsOpenTheBuyDialogOnTheLobbyInstead) {
    setBalance(kCostItem, 0);
    SlotRewardPanel* p = board(drawInfo());
    tresk::testsupport::asPressOf(p, [&] { p->doSlotReward(1); });
    auto* dialog = dynamic_cast<BuyConform*>(scene->getChildByName(BuyConform::kName));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getLocalZOrder(), 200);
    EXPECT_FALSE(p->isBusy());
    EXPECT_TRUE(sentOf<pto::shop::CDrawCellPrize>().empty());
    EXPECT_FALSE(p->IsCanDoSlotReward());
    // A second shortage reuses the open dialog.
    tresk::testsupport::asPressOf(p, [&] { p->doSlotReward(1); });
    int dialogs = 0;
    for (engine::Node* c : scene->getChildren()) dialogs += c->getName() == BuyConform::kName;
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(scene->getChildByName(BuyConform::kName), dialog);
    setBalance(kCostItem, 1);
    EXPECT_TRUE(p->IsCanDoSlotReward());
}

TEST_F(SlotRewardPanelTest, ARefusedDrawShowsTheTipAndLeavesTheBoardFree) {
    setBalance(kCostItem, 10);
    SlotRewardPanel* p = board(drawInfo());
    refuse();
    tap(p->getRoot(), "Root/Wnd/Buy/Btn_Buy");
    EXPECT_EQ(tipText(), "not sent");
    EXPECT_FALSE(p->isBusy());
    EXPECT_TRUE(lotteryStates.empty());
    EXPECT_TRUE(sceneCalls.played.empty());
    EXPECT_EQ(cellAnim(p, 0), "Nomal");
}

TEST_F(SlotRewardPanelTest, AResultThatNeverComesFreesTheBoardAndALateOneIsStillShown) {
    setBalance(kCostItem, 10);
    SlotRewardPanel* p = board(drawInfo());
    tap(p->getRoot(), "Root/Wnd/Buy/Btn_Buy");
    h.frames(static_cast<int>(SlotRewardPanel::kResultTimeout * 30) - 3);
    EXPECT_TRUE(p->isBusy());
    h.frames(6);
    EXPECT_FALSE(p->isBusy());
    EXPECT_EQ(cellAnim(p, 0), "Nomal");
    // The late result holds the board again while it is shown.
    tresk::testsupport::deliverEncoded(prize(2));
    EXPECT_TRUE(p->isBusy());
    finishDraw(p);
    EXPECT_FALSE(p->isBusy());
    EXPECT_EQ(views.gains.size(), 1u);
    // And the board takes a new draw.
    tap(p->getRoot(), "Root/Wnd/Buy/Btn_Buy");
    EXPECT_EQ(sentOf<pto::shop::CDrawCellPrize>().size(), 2u);
}

TEST_F(SlotRewardPanelTest, TuningTheLightCannotRunOnShowsTheResultAtOnce) {
    struct Case {
        const char* what;
        std::string entries;  // empty: no tuning file at all
    };
    const Case cases[] = {
        {"no file", ""},
        {"IntervalDis 0", spinEntries(0)},
        {"no cruising speed", spinEntries(10, 0)},
        {"IntervalDis not a number", spinEntries(std::nanf(""))},
    };
    setBalance(kCostItem, 100);
    for (const Case& c : cases) {
        if (c.entries.empty()) {
            std::filesystem::remove_all(h.scratchDir() / "spin");
            useSpinFolder();
        } else {
            writeSpin(c.entries);
        }
        lotteryStates.clear();
        views.gains.clear();
        SlotRewardPanel* p = board(drawInfo());
        drawTo(p, 6);
        EXPECT_FALSE(p->isSpinning()) << c.what;
        EXPECT_EQ(cellAnim(p, 5), "Active") << c.what;
        EXPECT_EQ(p->getCurrIndex(), 0) << c.what;
        h.frames(16);
        EXPECT_FALSE(p->isBusy()) << c.what;
        EXPECT_EQ(views.gains.size(), 1u) << c.what;
        tresk::testsupport::closeAsPress(p);
    }
}

TEST_F(SlotRewardPanelTest, WithoutDrawInfoTheLayoutShowsAndNothingRuns) {
    const engine::RefPtr<SlotRewardPanel> bare(SlotRewardPanel::create());
    EXPECT_FALSE(tresk::testsupport::asOpeningOf("SlotRewardPanel", [&] { return bare->initLayer(""); }));
    // The hub's copy of a board whose draw went: made on what the store holds, none.
    SlotRewardPanel* p = tresk::testsupport::openedOnScene<SlotRewardPanel>(scene, "board", 0, [] {
        SlotRewardPanel* made = SlotRewardPanel::create();
        if (made != nullptr) made->initLayer("");
        return made;
    });
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->getRoot(), nullptr);
    EXPECT_EQ(p->getChildByName(SlotRewardPanel::kRootName), p->getRoot());
    tresk::testsupport::asPressOf(p, [&] { p->doSlotReward(1); });
    EXPECT_FALSE(p->isBusy());
    EXPECT_FALSE(p->IsCanDoSlotReward());
    EXPECT_EQ(nodes::child(p->getRoot(), "Root/CoinBar"), nullptr);
}

TEST_F(SlotRewardPanelTest, TheRulesButtonOpensOneRulesPopup) {
    SlotRewardPanel* p = board(drawInfo());
    tap(p->getRoot(), "Root/Wnd/Info");
    // A second press (the popup covers the button) replaces the popup.
    tresk::testsupport::asPressOf(p,
                                  [&] { p->onClickRulerButton(nullptr, engine::ui::TouchEventType::Ended); });
    int popups = 0;
    for (engine::Node* c : p->getChildren()) popups += c->getName() == CommonRulerTipsView::kRootName;
    EXPECT_EQ(popups, 1);
    engine::Node* rules = p->getChildByName(CommonRulerTipsView::kRootName);
    // A copy made again from how the rules opened shows the same texts.
    tresk::testsupport::expectCopyShowsTheSameTexts(rules, p);
}

// The line shown is the channel's current one the notice store keeps: a board opened later
// shows it too.
TEST_F(SlotRewardPanelTest, TheBroadcastShowsTheNextNoticeOfItsChannel) {
    SlotRewardPanel* p = board(drawInfo());
    NoticeMgr::getInstance()->getContentList(SlotRewardPanel::kNoticeChannel).push_back({"big win"});
    h.frames(62);
    EXPECT_EQ(textAt(p->getRoot(), "Root/Broadcast/Tag"), "big win");
    EXPECT_TRUE(NoticeMgr::getInstance()->getContentList(SlotRewardPanel::kNoticeChannel).empty());
    tresk::testsupport::expectCopyDrawsAsWindow(p, scene);
}

// The same draw against a server on 127.0.0.1: the press goes out as a frame, the server's
// result frame comes back, and the board runs on the manual clock to the gain popup.
TEST_F(SlotRewardPanelTest, AScriptedDrawOverTheLogicConnection) {
    setBalance(kCostItem, 10);
    SlotRewardPanel* p = board(drawInfo());
    refuse();
    ASSERT_TRUE(h.connect());
    tap(p->getRoot(), "Root/Wnd/Buy/Btn_Buy");
    const int drawId = data::LogicLink::idOf<pto::shop::CDrawCellPrize>();
    ASSERT_TRUE(h.waitForSent(drawId));
    ASSERT_TRUE(h.deliver(data::LogicLink::idOf<pto::shop::SDrawCellPrize>(), prize(9)));
    h.handleAll();
    for (int f = 0; f < 3000 && views.gains.empty(); ++f) h.step();
    ASSERT_EQ(views.gains.size(), 1u);
    EXPECT_EQ(views.gains[0].itemlist(0).itemid(), static_cast<uint32_t>(boardPrize(9)));
    EXPECT_EQ(p->getCurrIndex(), 8);
    EXPECT_FALSE(p->isBusy());
    h.disconnect();
}

}  // namespace
}  // namespace annivtest
