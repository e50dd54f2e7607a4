// The battle pass window: its reward table, the highlighted reward, claims and details, the
// purchase buttons, the task page and its box, the time texts and the level-up popup.

#include "engine/ui/Controls.h"
#include "testkit/AppWays.h"
#include "tests/support/RecordCopy.h"
#include "tests/ui/battlepass/BattlePassFixture.h"
#include "ui/features/battlepass/BattlePassRules.h"
#include "ui/features/battlepass/CBattlePassSuperBoxView.h"
#include "ui/features/battlepass/CBuyLevelView.h"
#include "ui/features/battlepass/CBuyPassView.h"
#include "ui/features/battlepass/CLevelUpView.h"
#include "ui/features/season/RankingListHUD.h"
#include "ui/neighbours/WindowOpening.h"

namespace battlepasstest {
namespace {

using Msg = pto::activity::SBattlePassInfo;
constexpr const char* kLine = "Cell/Cell_";

engine::Node* cellOf(CBattlePassView* v, long line, int column) {
    engine::ui::TableViewCell* cell = v->tableCellAtIndex(v->table(), line);
    return cell != nullptr ? cell->getChildByPath(kLine + std::to_string(column + 1)) : nullptr;
}

TEST_F(BattlePassTest, TheTableHasALinePerLevelOfTheLongerPass) {
    std::vector<Items> two = levelsOf(40, 200110);
    two[0] = {{300110, 1}, {400110, 2}};
    serverSends(passMessage(1, {{1, true, levelsOf(30)}, {2, true, two}}));
    CBattlePassView* v = openPass();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->cellCount(), 120);
    EXPECT_EQ(v->numberOfCellsInTableView(v->table()), 40);
    // Lines 31 to 40 have no normal-pass reward.
    for (long line : {30L, 39L}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(nodes::shown(cellOf(v, line, 0)));
        EXPECT_TRUE(nodes::shown(cellOf(v, line, 1)));
    }
    EXPECT_TRUE(nodes::shown(cellOf(v, 29, 0)));
    // A one-item advanced reward moves to the first cell's x; a two-item one fills columns 1 and 2.
    engine::Node* single = cellOf(v, 3, 1);
    ASSERT_NE(single, nullptr);
    EXPECT_FLOAT_EQ(single->getPositionX(), 10.f);
    EXPECT_FALSE(nodes::shown(cellOf(v, 3, 2)));
    engine::Node* first = cellOf(v, 0, 1);
    engine::Node* second = cellOf(v, 0, 2);
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->getPositionX(), 15.f);
    EXPECT_TRUE(nodes::shown(second));
    EXPECT_EQ(textAt(first, "Num"), "1");
    EXPECT_EQ(textAt(second, "Num"), "2");
    // Lines below the level carry the star; the line text names its level.
    engine::ui::TableViewCell* line = v->tableCellAtIndex(v->table(), 4);
    EXPECT_EQ(textAt(line, "Cell/Dec"), "190505:5,2,3");
}

// Levels at the ends of what the server can send name no line of the table: the window opens
// at its start.
TEST_F(BattlePassTest, LevelsPastTheTableOpenAtItsStart) {
    for (uint32_t level : {0u, 900000934u, 0x7fffffffu, 0xffffffffu}) {
        SCOPED_TRACE(level);
        serverSends(passMessage(static_cast<int>(level), {{1, true, levelsOf(30)}}));
        CBattlePassView* v = openPass();
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->numberOfCellsInTableView(v->table()), 30);
        tresk::testsupport::closeAsPress(v);
    }
}

TEST_F(BattlePassTest, GetDataReadsTheTwoPasses) {
    battlepass::PassInfos passes(3);
    passes[1].unlocked = true;
    passes[1].rewards = {{5, false, {{100110, 3}}}, {6, true, {{101110, 1}}}};
    passes[2].rewards = {{5, false, {{200110, 1}, {201110, 4}}}};
    struct Case {
        const char* what;
        int32_t level;
        long line;
        uint32_t index;
        int32_t id, num, rewardLevel;
        bool reachable, rewarded, claimable;
        int position;
    };
    const Case cases[] = {
        {"reached, unclaimed", 5, 0, 0, 100110, 3, 5, true, false, true, 0},
        {"not reached yet", 4, 0, 0, 100110, 3, 5, false, false, false, 0},
        {"claimed", 9, 1, 3, 101110, 1, 6, true, true, false, 0},
        {"advanced pass not owned", 9, 0, 1, 200110, 1, 5, false, false, false, 2},
        {"its second item", 9, 0, 2, 201110, 4, 5, false, false, false, 0},
        {"no such level", 9, 2, 6, 0, 0, 0, false, false, false, 0},
        {"no line", 9, -1, 0, 0, 0, 0, false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const battlepass::RewardCell d = battlepass::getData(passes, c.level, c.line, c.index);
        EXPECT_EQ(d.itemId, c.id);
        EXPECT_EQ(d.itemNum, c.num);
        EXPECT_EQ(d.rewardLevel, c.rewardLevel);
        EXPECT_EQ(d.reachable, c.reachable);
        EXPECT_EQ(d.rewarded, c.rewarded);
        EXPECT_EQ(d.claimable, c.claimable);
        EXPECT_EQ(d.position, c.position);
    }
    EXPECT_EQ(battlepass::getData(battlepass::PassInfos(2), 9, 0, 1).itemId, 0) << "two entries: no advanced pass";
}

TEST_F(BattlePassTest, TheHighlightedRewardFollowsTheScroll) {
    Msg m = passMessage(1, {{1, true, levelsOf(40)}});
    for (uint32_t l : {10u, 20u, 30u}) m.add_finerewardlevel(l);
    serverSends(m);
    CBattlePassView* v = openPass();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->getShownSpecialLevel(), 10);
    EXPECT_EQ(textAt(v->root(), "Root/Wnd/Page/Level/Reward/Right/Cell/Dec"), "190506:10,2,3");
    // 8 lines of 120 fill the view; 480 further, 12 lines end in view.
    v->table()->setContentOffset(engine::Vec2(-480.f, 0.f));
    EXPECT_EQ(v->getShownSpecialLevel(), 20);
    v->table()->setContentOffset(engine::Vec2(-3840.f, 0.f));
    EXPECT_EQ(v->getShownSpecialLevel(), 30);
    EXPECT_EQ(battlepass::specialLevelFor({}, 5), 0);
    EXPECT_EQ(battlepass::specialLevelFor({10, 20, 30}, 10), 20);
}

TEST_F(BattlePassTest, TouchingARewardClaimsItOrShowsItsDetail) {
    itemRow(100110, "sword");
    std::vector<Items> normal = levelsOf(8, 100110, 2);
    std::vector<Items> advanced = levelsOf(8, 200110);
    advanced[5] = {{battlepass::kSuperBoxItem, 1}};
    serverSends(passMessage(6, {{1, true, normal}, {2, true, advanced}}));
    CBattlePassView* v = openPass();
    ASSERT_NE(v, nullptr);
    touchCell(v, 4, 0);
    auto claims = sent<pto::activity::CGetBattlePassLevelReward>();
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0].index(), pto::activity::BattlePassIndex_1);
    EXPECT_EQ(claims[0].level(), 5u);
    EXPECT_FALSE(claims[0].has_randitems());
    EXPECT_EQ(v->getSelectedCell(), std::make_pair(4, 0));
    EXPECT_TRUE(jumps.details.empty());

    // The claimable super box opens its window with the flag and sends nothing.
    touchCell(v, 5, 1);
    auto* box = dynamic_cast<CBattlePassSuperBoxView*>(v->getChildByName(CBattlePassView::kSuperBoxName));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(shownAt(box->root(), "Root/Wnd/Btn"));
    h->frames(2);
    EXPECT_EQ(h->sentFrames(data::LogicLink::idOf<pto::activity::CGetBattlePassLevelReward>()).size(), 1u);
    tresk::testsupport::closeAsPress(box);

    // Not owned: the same cell shows the item's detail.
    serverSends(passMessage(6, {{1, false, normal}, {2, true, advanced}}));
    touchCell(v, 4, 0);
    EXPECT_EQ(jumps.details, (std::vector<int>{100110}));
    h->frames(2);
    EXPECT_EQ(h->sentFrames(data::LogicLink::idOf<pto::activity::CGetBattlePassLevelReward>()).size(), 1u);
}

TEST_F(BattlePassTest, AClaimRoundTripsThroughTheServer) {
    Msg open = passMessage(3, {{1, true, levelsOf(8)}});
    open.set_openpanel(true);
    askedAndAnswered(open);
    auto* v = dynamic_cast<CBattlePassView*>(scene->getChildByName(CBattlePassDataMgr::kPassViewName));
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(shownAt(cellOf(v, 1, 0), "Receivable"));
    touchCell(v, 1, 0);
    auto claims = sent<pto::activity::CGetBattlePassLevelReward>();
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0].level(), 2u);
    // The server answers with the store's next message: the cell shows the reward taken.
    Pass taken{1, true, levelsOf(8)};
    taken.rewarded = {1};
    serverSends(passMessage(3, {taken}));
    engine::ui::TableViewCell* line = v->table()->cellAtIndex(1);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(shownAt(line, "Cell/Cell_1/Got"));
    EXPECT_FALSE(shownAt(line, "Cell/Cell_1/Receivable"));
    EXPECT_TRUE(shownAt(line, "Cell/Cell_1/Selected"));
}

TEST_F(BattlePassTest, ARefusedClaimShowsTheNetworkTip) {
    serverSends(passMessage(6, {{1, true, levelsOf(8)}}));
    CBattlePassView* v = openPass();
    ASSERT_NE(v, nullptr);
    h->disconnect();
    touchCell(v, 2, 0);
    EXPECT_EQ(tipText(), "3004:#1,#2,#3");
}

TEST_F(BattlePassTest, TheBoxConfirmAnsweredAfterThePassClosedOpensNothing) {
    serverSends(passMessage(3, {{1, true, levelsOf(3), 0, 6}, {2, false, levelsOf(2)}}));
    CBattlePassView* v = openPass();
    ASSERT_NE(v, nullptr);
    pressAt(v->root(), "Root/Wnd/Page/Quest/Btn_Box");
    ConfirmBox* confirm = PopBoxesManager::Instance()->m_pConfirmBox;
    ASSERT_NE(confirm, nullptr);
    tresk::testsupport::closeAsPress(v);
    h->step();
    h->logs.clear();
    tresk::testsupport::asPressOf(confirm->getRoot(),
                                  [&] { confirm->onClickSure(nullptr, engine::ui::TouchEventType::Ended); });
    EXPECT_TRUE(h->logs.contains("no longer holds (its window has gone)"));
    EXPECT_EQ(scene->getChildByName(CBattlePassDataMgr::kPassViewName), nullptr);
}

TEST_F(BattlePassTest, TheLevelButtonsAndTheBox) {
    Msg m = passMessage(3, {{1, true, levelsOf(3), 0, 6}, {2, false, levelsOf(2)}});
    serverSends(m);
    CBattlePassView* v = openPass();
    ASSERT_NE(v, nullptr);
    engine::Node* root = v->root();
    EXPECT_TRUE(shownAt(root, "Root/Wnd/Page/Level/Btn"));
    EXPECT_FALSE(shownAt(root, "Root/Wnd/Page/Level/Show"));
    EXPECT_TRUE(shownAt(root, "Root/Wnd/Page/Level/Reward/Left/Special/Lock"));
    EXPECT_NE(at(root, "Root/CoinBar"), nullptr);

    // At the last level: the tip, no purchase window.
    pressAt(root, "Root/Wnd/Page/Level/Title/GetLevel");
    EXPECT_EQ(tipText(), "190514:#1,#2,#3");
    EXPECT_EQ(v->getChildByName(CBattlePassView::kBuyLevelName), nullptr);
    // The exchange button jumps by type.
    pressAt(root, "Root/Wnd/TabBar/Btn_Exchange");
    EXPECT_TRUE(calls.has("jump 15900 "));

    // The purchase button and the lock open the purchase window without the return flag.
    pressAt(root, "Root/Wnd/Page/Level/Btn");
    auto* buy = dynamic_cast<CBuyPassView*>(v->getChildByName(CBattlePassView::kBuyPassName));
    ASSERT_NE(buy, nullptr);
    EXPECT_FALSE(buy->returnsToPass());
    pressAt(root, "Root/Wnd/Page/Level/Reward/Left/Special/Lock");
    EXPECT_NE(v->getChildByName(CBattlePassView::kBuyPassName), buy);
    tresk::testsupport::closeAsPress(v->getChildByName(CBattlePassView::kBuyPassName));

    // The box without the advanced pass, already opened: confirm, and cancel shows the tip.
    pressAt(root, "Root/Wnd/Page/Quest/Btn_Box");
    ConfirmBox* confirm = PopBoxesManager::Instance()->m_pConfirmBox;
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(textAt(confirm->getRoot(), "Root/Wnd/Tips"), "190500:6,2,3");
    tresk::testsupport::asPressOf(
        confirm->getRoot(), [&] { confirm->onClickCancel(nullptr, engine::ui::TouchEventType::Ended); });
    EXPECT_EQ(tipText(), "190501:#1,#2,#3");
    // Confirm opens the purchase window.
    pressAt(root, "Root/Wnd/Page/Quest/Btn_Box");
    tresk::testsupport::asPressOf(PopBoxesManager::Instance()->m_pConfirmBox->getRoot(),
                                  [&] { PopBoxesManager::Instance()->m_pConfirmBox->onClickSure(nullptr, engine::ui::TouchEventType::Ended); });
    EXPECT_NE(v->getChildByName(CBattlePassView::kBuyPassName), nullptr);

    // The advanced pass bought meanwhile (its sync before the Yes): the Yes opens nothing.
    tresk::testsupport::closeAsPress(v->getChildByName(CBattlePassView::kBuyPassName));
    pressAt(root, "Root/Wnd/Page/Quest/Btn_Box");
    Msg owned = passMessage(1, {{1, true, levelsOf(3)}, {2, true, levelsOf(5)}});
    owned.set_boxopened(false);
    serverSends(owned);
    h->logs.clear();
    tresk::testsupport::asPressOf(PopBoxesManager::Instance()->m_pConfirmBox->getRoot(),
                                  [&] { PopBoxesManager::Instance()->m_pConfirmBox->onClickSure(nullptr, engine::ui::TouchEventType::Ended); });
    EXPECT_EQ(v->getChildByName(CBattlePassView::kBuyPassName), nullptr);
    EXPECT_TRUE(h->logs.contains("no longer holds (the second pass is owned now)"));

    // With the advanced pass and the box not opened: the box is asked for at once.
    EXPECT_FALSE(shownAt(root, "Root/Wnd/Page/Level/Btn"));
    EXPECT_TRUE(shownAt(root, "Root/Wnd/Page/Level/Show"));
    EXPECT_TRUE(shownAt(root, "Root/Wnd/Page/Quest/Btn_Box/Img_Box_Special"));
    EXPECT_TRUE(shownAt(root, "Root/Wnd/Page/Level/Title/GetExp/Point"));
    pressAt(root, "Root/Wnd/Page/Quest/Btn_Box");
    EXPECT_EQ(sent<pto::activity::CRewardBattlePassBox>().size(), 1u);

    // Below the last level the purchase opens; the preview button opens the box unclaimable.
    pressAt(root, "Root/Wnd/Page/Level/Title/GetLevel");
    auto* buyLevel = dynamic_cast<CBuyLevelView*>(v->getChildByName(CBattlePassView::kBuyLevelName));
    ASSERT_NE(buyLevel, nullptr);
    {
        // A copy made again from how the purchase opened is built as it was.
        auto names = [](const engine::Node* n) {
            std::vector<std::string> out;
            for (const engine::Node* c : n->getChildren()) out.push_back(c->getName());
            return out;
        };
        ASSERT_NE(buyLevel->windowRecord(), nullptr);
        const engine::RefPtr<engine::Node> copy(tresk::testsupport::madeAgain(buyLevel, v));
        ASSERT_NE(copy.get(), nullptr);
        EXPECT_FALSE(names(buyLevel).empty());
        EXPECT_EQ(names(copy.get()), names(buyLevel));
    }
    pressAt(root, "Root/Wnd/Page/Level/Show/Btn");
    auto* box = dynamic_cast<CBattlePassSuperBoxView*>(v->getChildByName(CBattlePassView::kSuperBoxName));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(shownAt(box->root(), "Root/Wnd/Btn"));
}

// The experience bar at the ends of the counts: far more experience than the level needs fills
// it, where the share past an int wrapped into an empty bar.
TEST_F(BattlePassTest, TheExperienceBarAtTheEndsOfTheCounts) {
    struct Case {
        uint32_t cur, max;
        int percent;
    };
    for (const Case c : {Case{50, 200, 25}, Case{0, 0, 0}, Case{5, 0, 100}, Case{INT32_MAX, 1, 100}, Case{30000000, 1, 100}}) {
        Msg m = passMessage(3, {{1, true, levelsOf(3)}, {2, false, levelsOf(2)}});
        m.set_curexp(c.cur);
        m.set_maxexp(c.max);
        serverSends(m);
        CBattlePassView* v = openPass();
        ASSERT_NE(v, nullptr);
        auto* bar = dynamic_cast<engine::ui::Slider*>(at(v->root(), "Root/Wnd/Page/Level/Title/Exp"));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getPercent(), c.percent) << c.cur << "/" << c.max;
        EXPECT_FALSE(bar->isTouchEnabled()) << "a tap would move the bar off the pass's experience";
        tresk::testsupport::closeAsPress(v);
    }
}

TEST_F(BattlePassTest, TaskRowsShowTheirButtonByProgress) {
    Msg m = passMessage(1);
    *m.add_weektask() = task(11, 3, 5, 0, 1);
    *m.add_weektask() = task(12, 5, 5, 0, 1);
    *m.add_weektask() = task(13, 1, 1, 1, 1);
    *m.add_lastingtask() = task(14, 0, 2, 0, 1, 0, "7001");
    serverSends(m);
    CBattlePassView* v = openPass();
    ASSERT_NE(v, nullptr);
    pressAt(v->root(), "Root/Wnd/Page/Level/Title/GetExp");
    EXPECT_TRUE(shownAt(v->root(), "Root/Wnd/Page/Quest"));
    EXPECT_FALSE(shownAt(v->root(), "Root/Wnd/Page/Level"));
    auto* list = nodes::childAs<engine::ui::ListView>(v->root(), "Root/Wnd/Page/Quest/List");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItems().size(), 3u);
    struct Row {
        bool go, get, finish;
        const char* num;
    };
    const Row rows[] = {{true, false, false, "3/5"}, {false, true, false, "5/5"}, {false, false, true, "1/1"}};
    for (size_t n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        engine::Node* cell = list->getItem(n);
        EXPECT_EQ(shownAt(cell, "Btn_Go"), rows[n].go);
        EXPECT_EQ(shownAt(cell, "Btn_Get"), rows[n].get);
        EXPECT_EQ(shownAt(cell, "Finish"), rows[n].finish);
        EXPECT_EQ(textAt(cell, "Num"), rows[n].num);
        EXPECT_EQ(shownAt(cell, "Num"), n == 0);
    }
    pressAt(list->getItem(1), "Btn_Get");
    auto claims = sent<pto::activity::CBattlePassTaskReward>();
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0].taskid(), 12u);

    // The lasting tab; its go button jumps and closes the window.
    pressAt(v->root(), "Root/Wnd/Page/Quest/Tab_2");
    EXPECT_EQ(v->getTaskTab(), 1);
    ASSERT_EQ(list->getItems().size(), 1u);
    v->retain();
    pressAt(list->getItem(0), "Btn_Go");
    EXPECT_EQ(v->getParent(), nullptr);
    v->release();
    h->frames(2);
    ASSERT_FALSE(calls.log.empty());
    EXPECT_EQ(calls.log.back().rfind("jump 7001", 0), 0u) << calls.log.back();
}

TEST_F(BattlePassTest, TimeTextsCountDown) {
    struct Case {
        int64_t seconds;
        const char* text;
    };
    const Case cases[] = {{90061, "471:1,1,1"}, {3725, "472:1,2,5"}, {125, "473:2,5,3"}, {59, "474:59,2,3"},
                          {0, "474:0,2,3"}, {-1, ""}};
    for (const Case& c : cases) EXPECT_EQ(battlepass::getshowTime(c.seconds), c.text) << c.seconds;

    Msg m = passMessage(2);
    const auto now = static_cast<uint32_t>(tresk::testsupport::ScreenTestHarness::serverSeconds.load());
    m.set_endtime(now + 90061);
    m.set_weektaskendtime(now + 59);
    serverSends(m);
    CBattlePassView* v = openPass();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(textAt(v->root(), "Root/Wnd/Page/Level/Info/Time"), "471:1,1,1");
    EXPECT_EQ(textAt(v->root(), "Root/Wnd/Page/Quest/Tips_Time_Week"), "190503:474:59,2,3,2,3");
    pressAt(v->root(), "Root/Wnd/Page/Quest/Tab_2");
    h->frames(31);
    EXPECT_EQ(textAt(v->root(), "Root/Wnd/Page/Quest/Tips_Time_Week").rfind("190504:", 0), 0u);
    // A new season's end the store takes under the open pass is drawn at once, not at the next tick.
    m.set_endtime(now + 3725);
    serverSends(m);
    EXPECT_EQ(textAt(v->root(), "Root/Wnd/Page/Level/Info/Time"), "472:1,2,5");
}

// The level-up popup answers the pass's own task claims: a level raised by a sync nobody here
// asked for redraws the level only; the claim that raises it shows the popup, and a second
// claim's popup replaces the first.
TEST_F(BattlePassTest, ALevelUpShowsItsPopupAndASecondReplacesIt) {
    auto withClaimable = [](int level) {
        Msg m = passMessage(level, {{1, true, levelsOf(10)}});
        *m.add_weektask() = task(12, 5, 5, 0, 1);
        return m;
    };
    serverSends(withClaimable(3));
    CBattlePassView* v = openPass();
    ASSERT_NE(v, nullptr);
    serverSends(withClaimable(4));
    EXPECT_EQ(v->getChildByName(CBattlePassView::kLevelUpName), nullptr) << "nobody asked";
    EXPECT_EQ(textAt(v->root(), "Root/Wnd/Page/Level/Title/Icon/Num"), "4");
    pressAt(v->root(), "Root/Wnd/Page/Level/Title/GetExp");
    auto* list = nodes::childAs<engine::ui::ListView>(v->root(), "Root/Wnd/Page/Quest/List");
    ASSERT_NE(list, nullptr);
    auto claim = [&] {
        ASSERT_EQ(list->getItems().size(), 1u);
        pressAt(list->getItem(0), "Btn_Get");
    };
    claim();
    serverSends(withClaimable(5));
    auto* first = dynamic_cast<CLevelUpView*>(v->getChildByName(CBattlePassView::kLevelUpName));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(textAt(first->root(), "Root/Wnd/Level/Num"), "5");
    {
        // A copy made again from how the popup opened shows the same level.
        ASSERT_NE(first->windowRecord(), nullptr);
        const engine::RefPtr<engine::Node> made(tresk::testsupport::madeAgain(first, v));
        auto* copy = dynamic_cast<CLevelUpView*>(made.get());
        ASSERT_NE(copy, nullptr);
        ASSERT_NE(copy->root(), nullptr);
        EXPECT_EQ(textAt(copy->root(), "Root/Wnd/Level/Num"), "5");
    }
    EXPECT_EQ(textAt(v->root(), "Root/Wnd/Page/Level/Title/Icon/Num"), "5");
    claim();
    serverSends(withClaimable(6));
    auto* second = dynamic_cast<CLevelUpView*>(v->getChildByName(CBattlePassView::kLevelUpName));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(textAt(second->root(), "Root/Wnd/Level/Num"), "6");
    int popups = 0;
    for (engine::Node* c : v->getChildren()) popups += c->getName() == CBattlePassView::kLevelUpName;
    EXPECT_EQ(popups, 1);
    // The popup's button and the back key close it, the back key only the topmost window.
    pressAt(second->root(), "Root/Wnd/Btn_Go");
    EXPECT_EQ(v->getChildByName(CBattlePassView::kLevelUpName), nullptr);
    h->key(engine::KeyCode::Back);
    EXPECT_EQ(v->getParent(), nullptr);
}

// The popup up draws the pass's level as the store holds it: a sync that raises it again
// redraws it as a popup opened then would, and a pass cleared (no level to announce) closes it.
TEST_F(BattlePassTest, TheLevelUpPopupFollowsThePassAndClosesOnItsClear) {
    Msg m = passMessage(3, {{1, true, levelsOf(10)}});
    *m.add_weektask() = task(12, 5, 5, 0, 1);
    serverSends(m);
    CBattlePassView* v = openPass();
    ASSERT_NE(v, nullptr);
    pressAt(v->root(), "Root/Wnd/Page/Level/Title/GetExp");
    auto* list = nodes::childAs<engine::ui::ListView>(v->root(), "Root/Wnd/Page/Quest/List");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItems().size(), 1u);
    pressAt(list->getItem(0), "Btn_Get");
    m.set_level(4);
    serverSends(m);
    auto* popup = dynamic_cast<CLevelUpView*>(v->getChildByName(CBattlePassView::kLevelUpName));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(textAt(popup->root(), "Root/Wnd/Level/Num"), "4");
    m.set_level(7);
    serverSends(m);
    EXPECT_EQ(textAt(popup->root(), "Root/Wnd/Level/Num"), "7");
    ASSERT_EQ(v->getChildByName(CBattlePassView::kLevelUpName), popup) << "a sync nobody asked for opens no other";
    CBattlePassDataMgr::Instance()->Clear();
    EXPECT_EQ(v->getChildByName(CBattlePassView::kLevelUpName), nullptr);
    EXPECT_NE(v->getParent(), nullptr) << "the pass window stays";
}

// The ranking tab opens the ranking on the pass's own page in its opening: a copy made again
// from how it opened is built and stands on that page as the window does.
TEST_F(BattlePassTest, TheRankingTabOpensTheRankingOnItsPageInItsOpening) {
    serverSends(passMessage(3, {{1, true, levelsOf(3)}}));
    CBattlePassView* v = openPass();
    ASSERT_NE(v, nullptr);
    pressAt(v->root(), "Root/Wnd/TabBar/Btn_RankList");
    auto* ranking = dynamic_cast<RankingListHUD*>(v->getChildByName(CBattlePassView::kRankingName));
    ASSERT_NE(ranking, nullptr);
    ASSERT_NE(ranking->root(), nullptr);
    tresk::testsupport::expectCopyDrawsAsWindow(ranking, v);
}

}  // namespace
}  // namespace battlepasstest
