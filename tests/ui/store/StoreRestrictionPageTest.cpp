// The store's limited-time page: the four tabs and their lists, the grid's layout formula, the
// "Times" texts, the refresh countdown, the sold-out marks and the dialog's flag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/DoorKeyRing.h"
#include "engine/ui/ScrollView.h"
#include "tests/ui/store/StorePagesFixture.h"
#include "testkit/AppWays.h"

namespace storepagestest {
namespace {

// The tests hand their goods to shop(), open the page and read it back through list and cell
// accessors and through text found by node path. Tab numbers and list numbers differ: tab 0 shows
// list 1, tab 1 shows list 2 and tab 3 shows list 0.
class StoreRestrictionPageTest : public StorePagesTest {
protected:
    // Ids run upwards from firstId, so daily(2) gives 1 and 2. The refresh type stays at Entry's
    // default, which the tests count on to put these goods on the daily list; their "Times" text
    // ends in 1/5.
    static std::vector<Entry> daily(int n, int firstId = 1) {
        std::vector<Entry> list;
        for (int i = 0; i < n; ++i) {
            Entry e{firstId + i};
            e.limit = 5;
            e.bought = 1;
            list.push_back(e);
        }
        return list;
    }
    static std::string refreshText(NewStoreRestrictionView* p) { return textAt(p->getRoot(), "Page/Slogan/Text"); }
    void touchTab(NewStoreRestrictionView* p, int tab) { tap(p->getRoot(), "Page/TabBar/Tab_" + std::to_string(tab)); }
    // Asks for cells from 0 upwards until one is null, so an empty grid counts 0.
    static int cellCount(NewStoreRestrictionView* p) {
        int n = 0;
        while (p->cell(n) != nullptr) ++n;
        return n;
    }
};

TEST_F(StoreRestrictionPageTest, OpensOnTheDailyTabAndTheFourthTabShowsGoodsWithoutPeriod) {
    std::vector<Entry> overflow = daily(2);
    Entry none{10};
    none.refreshType = 0;
    none.limit = 3;
    overflow.push_back(none);
    Entry weekly{11};
    weekly.refreshType = 2;
    overflow.push_back(weekly);
    // These two are given refresh types 4 and 7 below (24 - 20 and 27 - 20), which match none of
    // the tabs.
    for (int id : {24, 27}) overflow.push_back(Entry{id});
    shop({.overflow = overflow, .daily = ms(kStart + 90000)});
    // No such period (the wire's enum cannot carry one): on no list.
    for (Commodity& c : CStoreDataInfoMgr::Instance()->m_commodities)
        if (c.id > 20) c.refreshType = c.id - 20;
    // The manager holds each commodity in a list and again by id. Both copies are changed, and
    // before the page is made, so the page cannot read the old type from either one.
    for (auto& [id, c] : CStoreDataInfoMgr::Instance()->m_commodityById)
        if (id > 20) c.refreshType = id - 20;
    NewStoreRestrictionView* p = restrictionPage();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getShownList(), 1);
    // Two of the six goods are daily; the others must not leak into this grid.
    ASSERT_EQ(cellCount(p), 2);
    EXPECT_EQ(textAt(p->cell(0), "Times"), "40203 1/5");
    EXPECT_EQ(p->cell(0)->getTag(), 1);
    EXPECT_EQ(refreshText(p), "40202 1");
    EXPECT_FALSE(usable(p->getRoot(), "Page/TabBar/Tab_0"));
    EXPECT_TRUE(usable(p->getRoot(), "Page/TabBar/Tab_3"));
    // Looks through the four lists themselves, since goods filed under a tab not in front would
    // not show up as cells.
    for (int l = 0; l < 4; ++l)
        for (const Commodity& c : p->list(l)) EXPECT_TRUE(c.id < 20) << c.id;

    touchTab(p, 3);
    EXPECT_EQ(p->getShownList(), 0);
    ASSERT_EQ(cellCount(p), 1);
    EXPECT_EQ(textAt(p->cell(0), "Times"), "40206 0/3");
    // Goods without a period have nothing to count down to, so the text carries no number.
    EXPECT_EQ(refreshText(p), "40207");
    EXPECT_TRUE(usable(p->getRoot(), "Page/TabBar/Tab_0"));
    EXPECT_FALSE(usable(p->getRoot(), "Page/TabBar/Tab_3"));
    // The tab already shown changes nothing.
    engine::Node* first = p->cell(0);
    // The first cell must be the same node afterwards: tapping the shown tab does not fill the
    // grid again.
    touchTab(p, 3);
    EXPECT_EQ(p->cell(0), first);
}

TEST_F(StoreRestrictionPageTest, LaysOutFourColumnsWithOneSpareRowBand) {
    // The position fields are read for the five-goods case alone; -1 marks them as unused.
    struct Case {
        int goods;
        float height;
        float fifthX, fifthY;
    };
    // Cells of 100 x 120 in a view 460 wide: the gap is 20.
    const Case cases[] = {{5, 20 + 240, 0, 0}, {4, 20 + 2 * 120, -1, -1}, {0, 120, -1, -1}};
    // The gap is (460 - 4 * 100) / 3 = 20. The expected heights fit goods / 4 + 1 rows: 4 and 5
    // goods both give two rows, 2 * 120 + 20 = 260, and 0 goods give one row of 120.
    for (const Case& k : cases) {
        shop({.overflow = daily(k.goods)});
        open(STORE_TAB_RESTRICTION);
        auto* p = dynamic_cast<NewStoreRestrictionView*>(page(STORE_TAB_RESTRICTION));
        ASSERT_NE(p, nullptr);
        p->getRoot()->getChildByPath("Page/Cell")->setContentSize(engine::Size(100, 120));
        p->getScrollView()->setContentSize(engine::Size(460, 100));
        // The sizes were changed on a page already laid out, so the event is needed to make it
        // compute the grid again.
        Singleton<LogicEventSystem>::ms_Singleton->StoreDataChange.FireEvent(engine::doors::key(), LogicEventArgs(), true);
        EXPECT_FLOAT_EQ(p->getScrollView()->getInnerContainerSize().height, k.height) << k.goods;
        if (k.goods == 5) {
            EXPECT_FLOAT_EQ(p->cell(4)->getPosition().x, k.fifthX);
            EXPECT_FLOAT_EQ(p->cell(4)->getPosition().y, k.fifthY);
            EXPECT_FLOAT_EQ(p->cell(3)->getPosition().x, 3 * 120);
        }
        if (k.goods == 4) {
            // A full row sits in the upper band, at 120 + 20, above the empty spare one.
            for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(p->cell(i)->getPosition().y, 20 + 120) << i;
        }
        tresk::testsupport::closeAsPress(scene->getChildByName(CStoreView::kName));
        h.step();
    }
}

TEST_F(StoreRestrictionPageTest, RefreshCountdownByDaysHoursAndNothingUnderAMinute) {
    struct Case {
        long secondsAway;
        const char* text;
    };
    // 90000 seconds are 25 hours and show as one day; 61 seconds show as one minute. The cases run
    // from far to near, so the clock moves forward through the loop.
    const Case cases[] = {{90000, "40202 1"}, {3600, "40208 1"}, {61, "40209 1"}, {59, ""}, {-5, ""}};
    shop({.overflow = daily(1), .daily = ms(kStart + 90000)});
    NewStoreRestrictionView* p = restrictionPage();
    ASSERT_NE(p, nullptr);
    for (const Case& k : cases) {
        at(kStart + 90000 - k.secondsAway);
        h.frames(35);  // past the next one-second tick
        EXPECT_EQ(refreshText(p), k.text) << k.secondsAway;
    }
}

TEST_F(StoreRestrictionPageTest, BoughtToTheLimitIsMarkedAndOpensTheDialogSoldOut) {
    std::vector<Entry> list = daily(2);
    list[0].bought = 5;
    shop({.overflow = list});
    NewStoreRestrictionView* p = restrictionPage();
    ASSERT_NE(p, nullptr);
    // Sold-out goods come after those still for sale.
    engine::Node* gone = p->cell(1);
    // The tag is the commodity id: id 1 was handed in first and has moved behind id 2.
    ASSERT_EQ(gone->getTag(), 1);
    EXPECT_TRUE(shownAt(gone, "Cost/Tag_back"));
    EXPECT_TRUE(shownAt(gone, "Cost/Tag"));
    EXPECT_FALSE(shownAt(gone, "Cost/Num"));
    EXPECT_FALSE(shownAt(gone, "Cost/Tag_Get"));
    EXPECT_TRUE(shownAt(p->cell(0), "Cost/Num"));
    // The handler finds its goods from the cell passed in, so the sold-out cell must reach the
    // dialog with its state.
    tresk::testsupport::asPressOf(p, [&] { p->onClickItemButton(gone); });
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(dialog()->isSoldOut());
}

TEST_F(StoreRestrictionPageTest, ADataChangeOnTheWeeklyTabRebuildsItAndStaysThere) {
    std::vector<Entry> list = daily(1);
    Entry weekly{30};
    weekly.refreshType = 2;
    list.push_back(weekly);
    shop({.overflow = list, .weekly = ms(kStart + 3600)});
    NewStoreRestrictionView* p = restrictionPage();
    ASSERT_NE(p, nullptr);
    touchTab(p, 1);
    ASSERT_EQ(p->getShownList(), 2);
    EXPECT_EQ(textAt(p->cell(0), "Times"), "40204 0/99999");
    Entry second{31};
    second.refreshType = 2;
    list.push_back(second);
    // The second shop() call arrives while the weekly tab is in front. The page must keep list 2
    // and grow from one cell to two.
    shop({.overflow = list, .weekly = ms(kStart + 3600)});
    EXPECT_EQ(p->getShownList(), 2);
    EXPECT_EQ(cellCount(p), 2);
    // The countdown follows the shown list: the weekly end is 3600 seconds away, which reads as
    // one hour.
    EXPECT_EQ(refreshText(p), "40208 1");
}

}  // namespace
}  // namespace storepagestest
