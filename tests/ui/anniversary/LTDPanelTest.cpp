// The bonus-pool page of the limited-time draw: pools, prizes, task and countdowns from the
// server's draw message, the winners after the draw, and the winners popup that opens once per
// installation.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "config/item/ItemRecords.h"
#include "data/DataStores.h"
#include "testkit/AppWays.h"
#include "tests/support/OpenedWindows.h"
#include "tests/support/InsideAFrame.h"
#include "tests/ui/anniversary/AnniversaryFixture.h"
#include "ui/features/anniversary/LTDPanel.h"

namespace annivtest {
namespace {

using pto::activity::SLimitDrawInfo;

// Builds draw messages with draw(), pool() and addWinner(), sends them with deliver() and reads
// the result from the page's nodes by path. The page takes its state from the shared store, so a
// test shapes the message first, delivers it and then looks at the nodes.
class LTDPanelTest : public AnniversaryTest {
protected:
    // The texts have to exist before a page draws them. Those with "#1" carry a placeholder, and
    // the rest are distinct so that a test can tell which id was used.
    LTDPanelTest() {
        tresk::testsupport::addUiText(81007, "tag one");
        tresk::testsupport::addUiText(81008, "tag two");
        tresk::testsupport::addUiText(81009, "tag four");
        tresk::testsupport::addUiText(81010, "#1 winners");
        tresk::testsupport::addUiText(81011, "draw #1");
        tresk::testsupport::addUiText(81012, "task #1");
        for (int id : {81014, 81015, 81016}) tresk::testsupport::addUiText(id, "group " + std::to_string(id));
        // The flag lives in the user defaults, outside the page, so a value left by an earlier
        // test would keep the winners popup from opening here.
        engine::UserDefault::getInstance().setBoolForKey(LTDPanel::kWinnerWndFlag, false);
    }
    LTDPanel* page() {
        LTDPanel* p = tresk::testsupport::openedOnScene<LTDPanel>(scene, "bonusPool", 0, [] { return LTDPanel::create(); });
        EXPECT_NE(p, nullptr);
        return p;
    }
    // In these tests a status of 0 or 1 leaves the page in its before-draw state and 4 means the
    // draw was held. The id matters where a later draw has to differ from the first.
    static SLimitDrawInfo draw(int status = 0, uint32_t id = 7) {
        SLimitDrawInfo m;
        m.set_limitdrawid(id);
        m.set_status(static_cast<pto::activity::LimitDrawStatus>(status));
        m.set_content("the rules");
        return m;
    }
    // Adds one pool whose values follow from its level, so a text on the page shows which pool it
    // came from: level 2 gives 20 winners and "task of 2". The returned pointer belongs to the
    // message and is valid as long as m is; callers use it to override a value.
    static pto::activity::LimitDrawLevelInfo* pool(SLimitDrawInfo& m, int level, std::vector<int> items, int status = 0) {
        auto* p = m.add_levelinfo();
        p->set_level(static_cast<pto::activity::DrawLevel>(level));
        for (int id : items) {
            auto* i = p->add_iteminfos();
            i->set_itemid(id);
            i->set_itemnum(3);
        }
        p->set_rewardnum(level * 10);
        p->set_status(static_cast<pto::activity::UserDrawStatus>(status));
        auto* task = p->mutable_taskinfo()->mutable_task();
        task->set_uid(level);
        task->set_subtitle("task of " + std::to_string(level));
        task->set_realcontent("do it " + std::to_string(level));
        return p;
    }
    // The month card flag decides which name node a winner's row shows: "Name_VIP" with a card,
    // "Name" without.
    static void addWinner(google::protobuf::RepeatedPtrField<pto::activity::LimitDrawUser>* list, const std::string& name,
                          bool monthCard = false) {
        auto* u = list->Add();
        u->set_userid("u" + name);
        u->set_headicon(1);
        u->set_nickname(name);
        u->set_monthlycard(monthCard);
    }
    static void deliver(const SLimitDrawInfo& m) { tresk::testsupport::deliverEncoded(m); }
    static std::string at(LTDPanel* p, const std::string& path) { return textAt(p->getRoot(), path); }
    static bool shown(LTDPanel* p, const std::string& path) { return shownAt(p->getRoot(), path); }
    // The index is the pool's place on the page, from 0 to 2, and not its level: the third place
    // holds level 4 in these tests.
    static const char* poolPath(int i) {
        static const char* paths[] = {"Root/Wnd/BonusPool/Pool_1", "Root/Wnd/BonusPool/Pool_2", "Root/Wnd/BonusPool/Pool_3"};
        return paths[i];
    }
};

// Fractions are cut, not rounded, and hours are not wrapped into days: 3725.9 is 1 hour, 2 minutes
// and 5 seconds. Values too large for an int stop at 2147483647 seconds, which reads 596523:14:07.
// 2147483520 is the largest float below that limit and must still come out exact. Negative values
// and NaN read as zero.
TEST_F(LTDPanelTest, CountdownsReadAsHoursMinutesAndSeconds) {
    struct Case {
        float seconds;
        const char* text;
    };
    // Past an int's range (the server sends unsigned times), below zero and no number at all.
    for (const Case c : {Case{3725.9f, "1:02:05"}, Case{0.f, "0:00:00"}, Case{59.99f, "0:00:59"}, Case{360000.f, "100:00:00"},
                         Case{4294967295.f, "596523:14:07"}, Case{2147483520.f, "596523:12:00"},
                         Case{std::numeric_limits<float>::infinity(), "596523:14:07"}, Case{-5.f, "0:00:00"},
                         Case{std::numeric_limits<float>::quiet_NaN(), "0:00:00"}})
        EXPECT_EQ(LTDPanel::countdownText(c.seconds), c.text) << c.seconds;
}

TEST_F(LTDPanelTest, TheCountdownsFallByTheFrameTimeAndStopAtZero) {
    LTDPanel* p = page();
    // Opening the page sends one request for the draw's info; until an answer comes both
    // countdowns read zero.
    EXPECT_EQ(sentOf<pto::activity::CLimitDrawInfo>().size(), 1u);
    EXPECT_EQ(at(p, "Root/Wnd/BonusPool/Time"), "draw 0:00:00");
    EXPECT_EQ(at(p, "Root/Wnd/Show/Task/Time"), "task 0:00:00");
    auto m = draw();
    m.set_drawremaintime(3725);
    m.set_taskremaintime(1);
    deliver(m);
    // The half second is kept in the float while the text cuts it: 3725 - 0.5 = 3724.5 shows
    // 1:02:04, and the task's 0.5 already shows 0:00:00 although it has not run out.
    h.step(0.5f);
    EXPECT_FLOAT_EQ(p->drawCountdown(), 3724.5f);
    EXPECT_EQ(at(p, "Root/Wnd/BonusPool/Time"), "draw 1:02:04");
    EXPECT_EQ(at(p, "Root/Wnd/Show/Task/Time"), "task 0:00:00");
    // The task has 0.5 left, so this step would take it to -0.25; it has to stop at exactly 0.
    h.step(0.75f);
    EXPECT_EQ(p->taskCountdown(), 0.f);
    // At 0 the text is no longer written.
    nodes::setTextAt(p->getRoot(), "Root/Wnd/Show/Task/Time", "kept");
    // The draw's countdown still runs, from 3723.75 to 3723.25, which shows that the frame was
    // processed and just the finished task text was left alone.
    h.step(0.5f);
    EXPECT_EQ(at(p, "Root/Wnd/Show/Task/Time"), "kept");
    EXPECT_EQ(at(p, "Root/Wnd/BonusPool/Time"), "draw 1:02:03");
}

TEST_F(LTDPanelTest, PoolMarksTaskButtonAndFinishFollowThePlayersStatus) {
    struct Case {
        int status;
        const char* mark;  // the one pool mark shown, "" for none
        bool go;
        bool finish;
    };
    // Status 2 is the one that offers the button to the task. Statuses 1, 3 and 4 show the task as
    // finished along with their own mark, and 0 shows nothing.
    const Case cases[] = {{0, "", false, false},
                          {1, "Attended", false, true},
                          {2, "", true, false},
                          {3, "Winning", false, true},
                          {4, "Failure", false, true}};
    LTDPanel* p = page();
    for (const Case& c : cases) {
        // The same page gets every status in turn, so a mark or button that is not switched off
        // again fails the next case.
        auto m = draw();
        pool(m, 1, {boardPrize(1)}, c.status);
        deliver(m);
        for (const char* mark : {"Attended", "Winning", "Failure"})
            EXPECT_EQ(shown(p, std::string(poolPath(0)) + "/" + mark), std::string(mark) == c.mark) << c.status << mark;
        EXPECT_EQ(shown(p, "Root/Wnd/Prize/Btn_Go"), c.go) << c.status;
        EXPECT_EQ(shown(p, "Root/Wnd/Show/Task/Finish"), c.finish) << c.status;
    }
    EXPECT_EQ(at(p, std::string(poolPath(0)) + "/Num"), "10 winners");
    // The message holds no second pool, and its place shows a count of zero instead of the
    // layout's own text.
    EXPECT_EQ(at(p, std::string(poolPath(1)) + "/Num"), "0 winners");
    // Nothing was tapped: the first pool is selected by default.
    EXPECT_TRUE(shown(p, std::string(poolPath(0)) + "/Select"));
    EXPECT_FALSE(shown(p, std::string(poolPath(1)) + "/Select"));
    EXPECT_EQ(at(p, "Root/Wnd/Show/Task/Title"), "task of 1");
    EXPECT_EQ(at(p, "Root/Wnd/Show/Task/Description"), "do it 1");
    EXPECT_EQ(at(p, "Root/Wnd/Prize/Reward/Back/Tag"), "tag one");
}

TEST_F(LTDPanelTest, AWinnersCountPastAnIntShowsWhole) {
    LTDPanel* p = page();
    // The first value is one past the largest int and the last is the largest uint32. Read as a
    // signed int they would turn negative. Each replaces the 10 that pool() sets for level 1.
    for (uint32_t winners : {2147483648u, 3000000000u, 4294967295u}) {
        auto m = draw();
        pool(m, 1, {boardPrize(1)})->set_rewardnum(winners);
        deliver(m);
        EXPECT_EQ(at(p, std::string(poolPath(0)) + "/Num"), std::to_string(winners) + " winners");
    }
}

TEST_F(LTDPanelTest, TheFirstPrizeIsNamedByItsRecordOrShownAsTheGem) {
    // A head icon has its own record type, so its name comes from another table than an item's.
    // The record has to be registered before the message naming 50111 is delivered.
    auto* head = new config::item::HeadIconConfig();
    head->Id = 50111;
    head->Name = "a crown";
    zeph::xconf::TableConfigs::registerConf(config::item::HeadIconConfig::runtime_typeid(), head);
    struct Case {
        int id;
        const char* name;
        bool gem;
    };
    // The gem is recognised by its id and switches the picture node from "Item" to "Gem". Its name
    // falls back to kMissingName just like the two ids without a record.
    const Case cases[] = {{boardPrize(1), "prize 1", false},
                          {50111, "a crown", false},
                          {60111, LTDPanel::kMissingName, false},  // a head icon without a record
                          {70110, LTDPanel::kMissingName, false},  // an item without a record
                          {LTDPanel::kGemItem, LTDPanel::kMissingName, true}};
    LTDPanel* p = page();
    for (const Case& c : cases) {
        auto m = draw();
        pool(m, 1, {c.id, boardPrize(2)});
        deliver(m);
        EXPECT_EQ(at(p, "Root/Wnd/Prize/Show/Name"), c.name) << c.id;
        EXPECT_EQ(shown(p, "Root/Wnd/Prize/Show/Gem"), c.gem) << c.id;
        EXPECT_EQ(shown(p, "Root/Wnd/Prize/Show/Item"), !c.gem) << c.id;
        // The first prize stays in the table as well: two items sent, two cells.
        EXPECT_EQ(p->numberOfCellsInTableView(p->prizeTable()), 2);
    }
}

TEST_F(LTDPanelTest, APoolWithoutPrizesHidesThePrizeAreaUntilOneWithPrizesIsSelected) {
    LTDPanel* p = page();
    // The levels are 1, 2 and 4, so the third place and its level differ. A page that took the
    // place for the level would select 3 and miss the pool.
    auto m = draw();
    pool(m, 1, {boardPrize(1)});
    pool(m, 2, {});
    pool(m, 4, {boardPrize(3), boardPrize(4), boardPrize(5)});
    deliver(m);
    EXPECT_TRUE(shown(p, "Root/Wnd/Prize"));
    // A pool without prizes can still be selected; only the prize area goes.
    tap(p->getRoot(), poolPath(1));
    EXPECT_EQ(p->selectedLevel(), 2);
    EXPECT_FALSE(shown(p, "Root/Wnd/Prize"));
    EXPECT_TRUE(shown(p, std::string(poolPath(1)) + "/Select"));
    tap(p->getRoot(), poolPath(2));
    EXPECT_EQ(p->selectedLevel(), 4);
    EXPECT_TRUE(shown(p, "Root/Wnd/Prize"));
    EXPECT_EQ(at(p, "Root/Wnd/Prize/Reward/Back/Tag"), "tag four");
    // The count went from one prize in the first pool to three here, so the table was reloaded for
    // the newly selected pool.
    EXPECT_EQ(p->numberOfCellsInTableView(p->prizeTable()), 3);
    EXPECT_EQ(at(p, "Root/Wnd/Show/Task/Title"), "task of 4");
}

// The store is empty when the page opens, and every lookup of a pool or text has to cope with
// that. No popup may open either, as no draw was held.
TEST_F(LTDPanelTest, WithoutAMessageThePageShowsItsBeforeDrawState) {
    LTDPanel* p = page();
    // Its opening draws the store as it is: no info yet.
    EXPECT_FALSE(shown(p, "Root/Wnd/Prize"));
    EXPECT_EQ(at(p, std::string(poolPath(0)) + "/Num"), "0 winners");
    EXPECT_TRUE(shown(p, "Root/Wnd/Show/Title"));
    EXPECT_TRUE(shown(p, "Root/Wnd/Show/Rule"));
    EXPECT_EQ(at(p, "Root/Wnd/Show/Rule/Text"), "");
    EXPECT_FALSE(shown(p, "Root/Wnd/Show/Winners"));
    EXPECT_EQ(p->getChildByName(LTDPanel::kWinnerWndName), nullptr);
}

TEST_F(LTDPanelTest, TheShowPanelSwitchesToTheWinnersOnceTheDrawIsHeld) {
    LTDPanel* p = page();
    // Status 1 still counts as before the draw, so title, rules and task stay and the winners stay
    // hidden.
    auto before = draw(1);
    pool(before, 1, {boardPrize(1)});
    deliver(before);
    EXPECT_TRUE(shown(p, "Root/Wnd/Show/Title"));
    EXPECT_FALSE(shown(p, "Root/Wnd/Show/Title_1"));
    EXPECT_TRUE(shown(p, "Root/Wnd/Show/Task"));
    EXPECT_EQ(at(p, "Root/Wnd/Show/Rule/Text"), "the rules");
    EXPECT_FALSE(shown(p, "Root/Wnd/Show/Winners"));

    auto held = draw(4);
    addWinner(held.mutable_winuser()->mutable_alllevelwinuser(), "amy");
    addWinner(held.mutable_winuser()->mutable_firstlevelwinuser(), "bob", true);
    // Delivered to the page that is already open, so the switch has to hide the old nodes as well
    // as show the new ones.
    deliver(held);
    EXPECT_FALSE(shown(p, "Root/Wnd/Show/Title"));
    EXPECT_TRUE(shown(p, "Root/Wnd/Show/Title_1"));
    EXPECT_FALSE(shown(p, "Root/Wnd/Show/Rule"));
    EXPECT_FALSE(shown(p, "Root/Wnd/Show/Task"));
    EXPECT_TRUE(shown(p, "Root/Wnd/Show/Winners"));
    engine::ui::TableView* t = p->winnerTable();
    // Three titles plus two winners. The second group has no winner and still gets its title,
    // which puts title 2 and title 3 next to each other.
    ASSERT_EQ(p->numberOfCellsInTableView(t), 5);
    // Rows: title 1, amy, title 2, title 3, bob (with a month card).
    engine::ui::TableViewCell* amy = t->cellAtIndex(1);
    ASSERT_NE(amy, nullptr);
    // The cell's own tag holds the kind of row, while the node named "Cell" inside it holds the
    // row's index.
    EXPECT_EQ(amy->getTag(), LTDDataMgr::kUser);
    EXPECT_EQ(textAt(amy, "Cell/Name"), "amy");
    EXPECT_TRUE(shownAt(amy, "Cell/Name"));
    EXPECT_FALSE(shownAt(amy, "Cell/Name_VIP"));
    EXPECT_EQ(t->cellAtIndex(2)->getTag(), LTDDataMgr::kTitle2);
    engine::ui::TableViewCell* bob = t->cellAtIndex(4);
    ASSERT_NE(bob, nullptr);
    EXPECT_TRUE(shownAt(bob, "Cell/Name_VIP"));
    EXPECT_FALSE(shownAt(bob, "Cell/Name"));
    // Bob is the fifth row, so the index is 4.
    EXPECT_EQ(bob->getChildByName("Cell")->getTag(), 4);
}

TEST_F(LTDPanelTest, TheWinnersPopupOpensOnceForTheInstallation) {
    LTDPanel* p = page();
    auto held = draw(4);
    addWinner(held.mutable_winuser()->mutable_twolevelwinuser(), "amy");
    deliver(held);
    auto* wnd = dynamic_cast<LTDWinnerWnd*>(p->getChildByName(LTDPanel::kWinnerWndName));
    ASSERT_NE(wnd, nullptr);
    // The flag is already set while the popup is open, not when it is closed.
    EXPECT_TRUE(engine::UserDefault::getInstance().getBoolForKey(LTDPanel::kWinnerWndFlag, false));
    // The popup lists winners without title rows, unlike the page's own table, so one winner is
    // one row.
    ASSERT_EQ(wnd->numberOfCellsInTableView(wnd->table()), 1);
    engine::ui::TableViewCell* row = wnd->table()->cellAtIndex(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(textAt(row, "Cell/Name"), "amy");
    // Without titles the row itself names its group: a winner of the second list gets the second
    // of the three group texts, 81015.
    EXPECT_EQ(textAt(row, "Cell/Reward"), "group 81015");
    tap(wnd->getRoot(), "Root/Btn_Close");
    EXPECT_EQ(p->getChildByName(LTDPanel::kWinnerWndName), nullptr);
    // Never again, for this draw or a later one, on this page or a new one.
    deliver(draw(4, 8));
    EXPECT_EQ(p->getChildByName(LTDPanel::kWinnerWndName), nullptr);
    // A second page has no memory of the first one's popup, so what holds it back is the stored
    // flag and not a member of the page.
    LTDPanel* other = page();
    deliver(draw(4, 9));
    EXPECT_EQ(other->getChildByName(LTDPanel::kWinnerWndName), nullptr);
}

TEST_F(LTDPanelTest, AHeldDrawWithoutWinnersListsOnlyTheTitles) {
    LTDPanel* p = page();
    deliver(draw(4));
    // The page's table keeps its three titles with nobody under them, while the popup still opens
    // but has no rows, as it draws no titles.
    EXPECT_EQ(p->numberOfCellsInTableView(p->winnerTable()), 3);
    auto* wnd = dynamic_cast<LTDWinnerWnd*>(p->getChildByName(LTDPanel::kWinnerWndName));
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ(wnd->numberOfCellsInTableView(wnd->table()), 0);
    // The back key closes the popup.
    h.key(engine::KeyCode::Back);
    EXPECT_EQ(p->getChildByName(LTDPanel::kWinnerWndName), nullptr);
}

// A logout's clears run inside a frame's step while the page and its winners popup stay up to the
// scene switch: every table drops the rows it laid out for the draw that went, and the frames after
// it draw the page's before-draw state.
TEST_F(LTDPanelTest, ALogoutsClearInsideAFrameLeavesNoRowOfTheDrawThatWent) {
    // Fills all three tables first: two prizes, two winners with their titles, and the popup's
    // rows.
    LTDPanel* p = page();
    auto held = draw(4);
    pool(held, 1, {boardPrize(1), boardPrize(2)});
    addWinner(held.mutable_winuser()->mutable_alllevelwinuser(), "amy");
    addWinner(held.mutable_winuser()->mutable_twolevelwinuser(), "bob");
    deliver(held);
    auto* wnd = dynamic_cast<LTDWinnerWnd*>(p->getChildByName(LTDPanel::kWinnerWndName));
    ASSERT_NE(wnd, nullptr);
    // How long a table is laid out, along its direction.
    auto laid = [](engine::ui::TableView* t) {
        // The container is as long as the rows it was laid out for, so it gives away rows that
        // stay after the source has gone empty. The prize and winner tables need not scroll the
        // same way, hence the choice of width or height.
        const engine::Size s = t->getContainerSize();
        return t->getDirection() == engine::ui::TableView::Direction::Horizontal ? s.width : s.height;
    };
    // Without these checks a table that was never laid out would pass the zero check at the end.
    ASSERT_GT(laid(p->prizeTable()), 0.f);
    ASSERT_GT(laid(p->winnerTable()), 0.f);
    ASSERT_GT(laid(wnd->table()), 0.f);

    // The clear runs while h.step() is under way, so the tables lose their data in the middle of a
    // frame. p and wnd are used afterwards, so both windows have to survive it.
    ASSERT_EQ(tresk::testsupport::runInsideAFrame([] { data::DataStores::clearData(); }, [this] { h.step(); }), 1);
    // The frame's tap on the first pool, then the countdown's ticks.
    tap(p->getRoot(), poolPath(0));
    // Tap and tick come after the clear because both make the page read the store again, now
    // without a draw.
    h.step(1.f);
    const struct {
        const char* what;
        engine::ui::TableView* table;
    } tables[] = {{"prizes", p->prizeTable()}, {"winners", p->winnerTable()}, {"winners popup", wnd->table()}};
    for (const auto& t : tables) {
        // Asks the source and the layout separately: a source can answer 0 while the table keeps
        // its old rows until it is reloaded. The winners table gives 0 here and not the 3 titles
        // of a held draw without winners, as no draw is held any more.
        EXPECT_EQ(t.table->getDataSource()->numberOfCellsInTableView(t.table), 0) << t.what;
        EXPECT_EQ(laid(t.table), 0.f) << t.what << " still laid out for the draw that went";
    }
    EXPECT_FALSE(shown(p, "Root/Wnd/Prize"));
    EXPECT_TRUE(shown(p, "Root/Wnd/Show/Title"));
    EXPECT_FALSE(shown(p, "Root/Wnd/Show/Winners"));
    EXPECT_EQ(at(p, std::string(poolPath(0)) + "/Num"), "0 winners");
}

// The task's texts are the selected pool's as the store holds it now: once the pool or the whole
// draw went, the page shows what a page opened then shows, never the task that went.
TEST_F(LTDPanelTest, TheTaskTextsGoWithThePoolThatHeldThem) {
    // Each change takes the selected pool out of the store in its own way, and the same checks
    // follow.
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"a draw without the selected pool", [] {
             // Level 1 was selected and the new draw has just level 2, so a page that kept the old
             // task, or found no pool and skipped the update, would still show "task of 1".
             auto m = draw();
             pool(m, 2, {boardPrize(2)});
             deliver(m);
         }},
        {"a logout's clear", [] { data::DataStores::clearData(); }},
    };
    for (const Case& c : cases) {
        LTDPanel* p = page();
        auto m = draw();
        pool(m, 1, {boardPrize(1)});
        deliver(m);
        // Fatal, since an empty title at the end means something only if the text was there
        // before.
        ASSERT_EQ(at(p, "Root/Wnd/Show/Task/Title"), "task of 1") << c.name;
        c.change();
        h.step();
        // Opened after the change, so it has never seen the old task and shows what the store
        // gives now.
        LTDPanel* fresh = page();
        h.step();
        for (const char* path : {"Root/Wnd/Show/Task/Title", "Root/Wnd/Show/Task/Description"})
            EXPECT_EQ(at(p, path), at(fresh, path)) << c.name << ": " << path;
        // The comparison alone would also pass if both pages showed the same wrong text, so the
        // title is checked against a fixed value too.
        EXPECT_EQ(at(p, "Root/Wnd/Show/Task/Title"), "") << c.name;
        // Both pages are closed so that the next case starts with none left on the scene.
        for (LTDPanel* w : {p, fresh}) tresk::testsupport::closeAsPress(w);
    }
}

TEST_F(LTDPanelTest, TheTaskButtonOpensTheActivityPanel) {
    LTDPanel* p = page();
    auto m = draw();
    // Status 2 is needed here, as the button is hidden for the other statuses.
    pool(m, 1, {boardPrize(1)}, 2);
    deliver(m);
    tap(p->getRoot(), "Root/Wnd/Prize/Btn_Go");
    // Compares the whole list, so a second call or a call to another panel fails as well.
    EXPECT_EQ(lobbyCalls.calls, std::vector<std::string>{"openActivityPanel(-1)"});
}

}  // namespace
}  // namespace annivtest
