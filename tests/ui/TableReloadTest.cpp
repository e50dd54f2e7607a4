// The table that takes a placeholder list's place, and the two reloads: to the top, or keeping
// the rows where they were measured from the top.
#include <gtest/gtest.h>

#include "engine/ui/ScrollView.h"
#include "engine/ui/TableView.h"
#include "tests/ui/UiFixture.h"
#include "ui/common/TableReload.h"

namespace {

using engine::ui::TableView;

struct Rows : engine::ui::TableViewDataSource {
    long count = 0;
    engine::Size tableCellSizeForIndex(TableView*, long) override { return {100.f, 50.f}; }
    engine::ui::TableViewCell* tableCellAtIndex(TableView* t, long) override {
        engine::ui::TableViewCell* c = t->dequeueCell();
        return c != nullptr ? c : engine::ui::TableViewCell::create();
    }
    long numberOfCellsInTableView(TableView*) override { return count; }
};

class TableReload : public uitest::UiTest {};

TEST_F(TableReload, TheTableTakesThePlaceholdersSizeAndPositionAndEmptiesIt) {
    auto* parent = engine::Node::create();
    auto* list = engine::ui::ListView::create();
    list->setContentSize({100.f, 200.f});
    list->setPosition({7.f, 9.f});
    list->pushBackCustomItem(engine::ui::Widget::create());
    parent->addChild(list);
    Rows rows;
    TableView* table = ui::common::tableInPlaceOf(list, &rows, nullptr);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->getParent(), parent);
    EXPECT_TRUE(list->getItems().empty());
    EXPECT_EQ(table->getViewSize().height, 200.f);
    EXPECT_EQ(table->getPosition().x, 7.f);
    EXPECT_EQ(table->getPosition().y, 9.f);
    EXPECT_EQ(table->getAnchorPoint().x, 0.f);
    EXPECT_EQ(table->getVerticalFillOrder(), TableView::VerticalFillOrder::TopDown);
    EXPECT_EQ(ui::common::tableInPlaceOf(engine::ui::ListView::create(), &rows, nullptr), nullptr);
    EXPECT_EQ(ui::common::tableInPlaceOf(nullptr, &rows, nullptr), nullptr);
}

TEST_F(TableReload, ReloadsShowTheTopOrKeepTheRowsInPlaceFromTheTop) {
    // View 200 high, rows 50 high: 10 rows are 500 high, the top shows at offset -300.
    struct Case {
        long before, after;
        float offset;
        bool toTop;
        float expected;
    } cases[] = {
        {10, 10, -100.f, true, -300.f},  // to the top
        {10, 12, -100.f, true, -400.f},
        {10, 10, -120.f, false, -120.f},  // unchanged content: unchanged offset
        {10, 12, -120.f, false, -220.f},  // two rows more: everything moves down with the top
        {10, 8, -120.f, false, -20.f},
        {10, 12, 0.f, false, 0.f},  // an offset at the very end stays there
    };
    for (const Case& c : cases) {
        Rows rows;
        rows.count = c.before;
        TableView* table = TableView::create(&rows, {100.f, 200.f});
        table->setVerticalFillOrder(TableView::VerticalFillOrder::TopDown);
        table->reloadData();
        table->setContentOffset({3.f, c.offset});
        rows.count = c.after;
        ui::common::reloadTable(table, c.toTop);
        EXPECT_FLOAT_EQ(table->getContentOffset().y, c.expected) << c.before << " -> " << c.after << " " << c.toTop;
        if (c.after * 50 > 200) {
            EXPECT_FLOAT_EQ(table->getContentOffset().x, 3.f);
        }
    }
    // A content that fits the view keeps the place a plain reload gives it.
    for (bool toTop : {true, false}) {
        Rows rows;
        rows.count = 10;
        TableView* table = TableView::create(&rows, {100.f, 200.f});
        TableView* plain = TableView::create(&rows, {100.f, 200.f});
        for (TableView* t : {table, plain}) {
            t->setVerticalFillOrder(TableView::VerticalFillOrder::TopDown);
            t->reloadData();
            t->setContentOffset({0.f, -120.f});
        }
        rows.count = 3;
        ui::common::reloadTable(table, toTop);
        plain->reloadData();
        EXPECT_FLOAT_EQ(table->getContentOffset().y, plain->getContentOffset().y) << toTop;
    }
    ui::common::reloadTable(nullptr, true);
}

}  // namespace
