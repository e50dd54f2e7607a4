/*
 * Checks which cells a TableView keeps for a given scroll offset, how it reuses them and which
 * touch notices it sends. The helper make() puts the table at (100, 100), so its view covers world
 * y 100 to 220, and fills it from a Grid that is both data source and delegate. Grid counts the
 * cells it had to create and logs notices as text; visible() then asks the table which rows have a
 * cell. Ten rows give a container 500 high, so a list scrolled to its top has a y offset of 120 -
 * 500 = -380.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/ui/TableView.h"

using namespace engine;
using namespace engine::ui;

namespace {
// A vertical list of `count` cells 50 high in a 200 by 120 view.
class Grid : public TableViewDataSource, public TableViewDelegate {
public:
    long count = 10;
    // Rises only when the table had no spare cell to hand out, so a steady value across scrolling
    // proves reuse.
    int created = 0;
    std::vector<std::string> notices;

    using TableViewDelegate::tableCellTouched;

    Size tableCellSizeForIndex(TableView*, long) override { return Size(200, 50); }
    long numberOfCellsInTableView(TableView*) override { return count; }
    TableViewCell* tableCellAtIndex(TableView* t, long idx) override {
        TableViewCell* cell = t->dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            cell->setContentSize(Size(200, 50));
            ++created;
        }
        // Set for fresh and reused cells alike; a reused one would otherwise still carry the tag
        // of its former row.
        cell->setTag(static_cast<int>(idx));
        return cell;
    }
    void tableCellTouched(TableView*, TableViewCell* cell) override {
        notices.push_back("touched " + std::to_string(cell->getIdx()));
    }
    void tableCellHighlight(TableView*, TableViewCell* c) override {
        notices.push_back("highlight " + std::to_string(c->getIdx()));
    }
    void tableCellUnhighlight(TableView*, TableViewCell* c) override {
        notices.push_back("unhighlight " + std::to_string(c->getIdx()));
    }
};

// Overrides the form that also receives the Touch and does not pass the call on, so a log without
// plain "touched" shows that this form alone was reached.
class GridWithTouch : public Grid {
public:
    using Grid::tableCellTouched;
    Vec2 where;
    void tableCellTouched(TableView*, TableViewCell* cell, Touch* touch) override {
        notices.push_back("touched with touch " + std::to_string(cell->getIdx()));
        where = touch->getLocation();
    }
};
}  // namespace

class TableViewTest : public EngineTest {
protected:
    TableView* make(Grid& g, TableView::VerticalFillOrder order) {
        auto* scene = startScene();
        auto* t = TableView::create(&g, Size(200, 120));
        t->setDelegate(&g);
        t->setDirection(TableView::Direction::Vertical);
        t->setVerticalFillOrder(order);
        t->setPosition(100, 100);
        scene->addChild(t);
        t->reloadData();
        return t;
    }
    std::vector<long> visible(TableView* t) {
        std::vector<long> out;
        // Twenty is the highest row count a test here uses, so no row is missed.
        for (long i = 0; i < 20; ++i) {
            if (t->cellAtIndex(i)) out.push_back(i);
        }
        return out;
    }
};

TEST_F(TableViewTest, OnlyCellsInViewExistAndScrolledOutCellsAreReused) {
    Grid g;
    auto* t = make(g, TableView::VerticalFillOrder::TopDown);
    EXPECT_EQ(t->getContainerSize().height, 500);
    EXPECT_EQ(visible(t), (std::vector<long>{0, 1, 2}));
    EXPECT_EQ(g.created, 3);
    // Cell 0 at the top of the view.
    EXPECT_FLOAT_EQ(t->cellAtIndex(0)->convertToWorldSpace(Vec2(0, 50)).y, 220);

    // The offset goes from -380 to -280, which shows container y 280 to 400. Top-down row 2 lies
    // at 350 to 400 and row 4 at 250 to 300, so row 4 is only partly in view but still needs a
    // cell.
    t->setContentOffset(Vec2(0, t->getContentOffset().y + 100));  // two cells further down
    EXPECT_EQ(visible(t), (std::vector<long>{2, 3, 4}));
    EXPECT_EQ(g.created, 3);  // 3 and 4 reused 0 and 1
    EXPECT_EQ(t->cellAtIndex(4)->getTag(), 4);

    g.count = 2;
    t->reloadData();
    EXPECT_EQ(t->getUsedCellCount(), 2u);
    EXPECT_EQ(g.created, 3);
    g.count = 0;
    t->reloadData();
    EXPECT_EQ(t->getUsedCellCount(), 0u);
}

// A top-down list keeps its place from the top when rows come or go below it: at the top it stays
// at the top, scrolled it shows the same rows, as far as the list still reaches.
TEST_F(TableViewTest, ATopDownListKeepsItsPlaceFromTheTopAcrossAReload) {
    struct Case {
        long before;
        float scrolled;  // from the top
        long after;
        std::vector<long> shown;
    };
    // The case of 10 to 4 rows hits the limit: 200 of content in a view of 120 can scroll 80 at
    // most, so the wanted 100 becomes 80 and rows 1 to 3 show.
    for (const Case& c : {Case{4, 0, 10, {0, 1, 2}}, Case{10, 0, 4, {0, 1, 2}}, Case{10, 100, 20, {2, 3, 4}},
                          Case{10, 100, 4, {1, 2, 3}}, Case{3, 0, 1, {0}}}) {
        Grid g;
        g.count = c.before;
        auto* t = make(g, TableView::VerticalFillOrder::TopDown);
        t->setContentOffset(Vec2(0, t->getContentOffset().y + c.scrolled));
        g.count = c.after;
        t->reloadData();
        EXPECT_EQ(visible(t), c.shown) << c.before << " to " << c.after << ", " << c.scrolled << " down";
    }
}

TEST_F(TableViewTest, BottomUpFillsFromTheBottom) {
    Grid g;
    auto* t = make(g, TableView::VerticalFillOrder::BottomUp);
    // The first fill shows the top of the container: the last cells.
    EXPECT_EQ(visible(t), (std::vector<long>{7, 8, 9}));
    t->setContentOffset(Vec2(0, 0));
    EXPECT_EQ(visible(t), (std::vector<long>{0, 1, 2}));
}

TEST_F(TableViewTest, TapNoticesAndDragScrolls) {
    Grid g;
    auto* t = make(g, TableView::VerticalFillOrder::TopDown);
    auto& in = director().getEventDispatcher();
    in.touchBegan(1, Vec2(150, 200));  // cell 0 (y 170..220)
    in.touchEnded(1, Vec2(152, 201));
    EXPECT_EQ(g.notices, (std::vector<std::string>{"highlight 0", "unhighlight 0", "touched 0"}));

    g.notices.clear();
    Vec2 before = t->getContentOffset();
    in.touchBegan(1, Vec2(150, 110));
    // Fifty units is a drag rather than a tap, so the row is unhighlighted without a touched
    // notice.
    in.touchMoved(1, Vec2(150, 160));
    in.touchEnded(1, Vec2(150, 160));
    EXPECT_EQ(g.notices, (std::vector<std::string>{"highlight 2", "unhighlight 2"}));
    EXPECT_FLOAT_EQ(t->getContentOffset().y, before.y + 50);

    // A drag past the end stops at the last cell.
    in.touchBegan(1, Vec2(150, 110));
    // The offset stands at -330 here; following the finger for 890 units would give 560, so it is
    // held at 0.
    in.touchMoved(1, Vec2(150, 1000));
    in.touchEnded(1, Vec2(150, 1000));
    EXPECT_FLOAT_EQ(t->getContentOffset().y, 0);
    EXPECT_EQ(visible(t), (std::vector<long>{7, 8, 9}));

    // Outside the view: not taken.
    g.notices.clear();
    in.touchBegan(1, Vec2(50, 50));
    in.touchEnded(1, Vec2(50, 50));
    EXPECT_TRUE(g.notices.empty());
}

TEST_F(TableViewTest, TouchCarryingNoticeReplacesTheTwoArgumentOneAndNeedsAnEndInside) {
    GridWithTouch g;
    make(g, TableView::VerticalFillOrder::TopDown);
    auto& in = director().getEventDispatcher();
    in.touchBegan(1, Vec2(150, 150));
    in.touchEnded(1, Vec2(151, 150));
    EXPECT_EQ(g.notices, (std::vector<std::string>{"highlight 1", "unhighlight 1", "touched with touch 1"}));
    EXPECT_FLOAT_EQ(g.where.x, 151);

    // Ends outside the view (without moving past the drag threshold first): only unhighlighted.
    g.notices.clear();
    in.touchBegan(1, Vec2(150, 102));
    // Row 2 is hit at y 102, just above the view's lower edge at 100. The finger ends 5 units
    // lower, outside, where the touch no longer counts as a tap.
    in.touchEnded(1, Vec2(150, 97));
    EXPECT_EQ(g.notices, (std::vector<std::string>{"highlight 2", "unhighlight 2"}));
}
