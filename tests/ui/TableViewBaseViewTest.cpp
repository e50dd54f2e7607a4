/*
 * Tests the grid base class through a small popup that records its callbacks instead of drawing.
 * Each test opens the popup with item counts and grid parameters, then scrolls, taps or calls it
 * and compares the records, the table view's state and the cells built. A grid is addressed by its
 * sign, which is its place in the parameter list, the tag of its table view and the index into the
 * counts and selections. Items are numbered across the lines: index = line * items per line +
 * slot, with slots from 0, while the nodes are named from Cell_1.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "testkit/AppWays.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TableView.h"
#include "tests/ui/UiFixture.h"
#include "ui/neighbours/WindowOpening.h"
#include "ui/common/TableViewBaseView.h"

namespace {

using engine::ui::TableView;

// Exposes the protected state of the base class for reading and records each callback. `painted`
// gets a pair of line and item index, `lines` gets a line as a whole, and `infos` gets the sign of
// the grid whose info is to be refreshed.
class GridPopup : public CTableViewBaseView {
public:
    static GridPopup* create(std::vector<uint32_t> counts, std::vector<TableViewParameters> params) {
        auto* p = engine::createObject<GridPopup>();
        // The order matters: initData() copies counts_ into m_ItemCounts, so counts_ must be
        // filled first, and the layout has to be loaded before the tables are placed in its nodes.
        p->counts_ = std::move(counts);
        p->initData();
        p->initTableLayer("Gui/Grid.csb");
        p->initTableView(params);
        return p;
    }
    void initData() override { m_ItemCounts = counts_; }
    void freshInfo(TableViewSign sign) override { infos.push_back(sign); }
    void setCell(engine::Node* item, TableViewSign sign, long line, uint32_t index) override {
        painted.push_back({line, index});
    }
    void setCellForLine(engine::Node*, TableViewSign, long line) override { lines.push_back(line); }

    // Changes the number alone; the table view follows on the next freshTableView().
    void setCount(TableViewSign sign, uint32_t n) { m_ItemCounts[sign] = n; }
    uint32_t selected(TableViewSign sign) const { return m_SelectedIndexes[sign]; }
    TableView* table(TableViewSign sign) const { return m_TableViews[sign]; }
    uint32_t tableCount() const { return m_TableCount; }

    std::vector<uint32_t> counts_;
    std::vector<TableViewSign> infos;
    std::vector<std::pair<long, uint32_t>> painted;
    std::vector<long> lines;
};

// The number after the path is the direction (1 vertical, 0 horizontal), then come the fill order
// (0 top down, 1 bottom up) and the items per line.
const CTableViewBaseView::TableViewParameters kGrid{"Root/Wnd/Grid", 1, 0, 3};
const CTableViewBaseView::TableViewParameters kBottomUp{"Root/Wnd/Grid", 1, 1, 3};
const CTableViewBaseView::TableViewParameters kSecond{"Root/Wnd/Second", 0, 0, 1};

class TableViewBase : public uitest::UiTest {
protected:
    // Both vectors are moved into the popup inside the factory, so the factory can build it just
    // once. `p` is set there too and stays null if the popup is never made.
    GridPopup* open(std::vector<uint32_t> counts,
                    std::vector<CTableViewBaseView::TableViewParameters> params) {
        auto* scene = startCommonScene();
        // The test's own window, made on its counts and tables: opened by its class name alone.
        GridPopup* p = nullptr;
        tresk::testsupport::asSceneEntry([&] {
            engine::Node* opened = ui::neighbours::openAsWindow("GridPopup", [&]() -> engine::Node* {
                return p = GridPopup::create(std::move(counts), std::move(params));
            });
            if (opened != nullptr) scene->addChild(p);
        });
        EXPECT_NE(p, nullptr);
        return p;
    }
    engine::Node* item(GridPopup* p, uint32_t sign, long line, int k) {
        auto* cell = p->table(sign)->cellAtIndex(line);
        return cell ? cell->getChildByPath("Cell/Cell_" + std::to_string(k)) : nullptr;
    }
};

TEST_F(TableViewBase, BuildsTheGridFromTheLayout) {
    GridPopup* p = open({7}, {kGrid});
    ASSERT_EQ(p->tableCount(), 1u);
    TableView* t = p->table(0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getTag(), 0);
    EXPECT_EQ(t->getParent()->getName(), "Grid");
    EXPECT_EQ(t->getViewSize(), engine::Size(300, 300));
    EXPECT_EQ(t->getPosition(), engine::Vec2(10, 20));
    EXPECT_EQ(t->getAnchorPoint(), engine::Vec2(0, 0));
    EXPECT_EQ(t->getDirection(), TableView::Direction::Vertical);
    EXPECT_EQ(t->getVerticalFillOrder(), TableView::VerticalFillOrder::TopDown);
    auto* grid = p->getChildByName("CTableViewBaseView")->getChildByPath("Root/Wnd/Grid");
    // The layout's own cell is just the template for clones, so it must be hidden or it would show
    // behind the table.
    EXPECT_FALSE(grid->getChildByName("Cell")->isVisible());
    EXPECT_TRUE(static_cast<engine::ui::ListView*>(grid->getChildByName("List"))->getItems().empty());
    // Drawn above the list.
    EXPECT_EQ(grid->getChildren().back(), t);
}

TEST_F(TableViewBase, SevenItemsAtThreePerLine) {
    GridPopup* p = open({7}, {kGrid});
    TableView* t = p->table(0);
    // 7 items at 3 per line need 3 lines, rounded up. The last line starts at 2 * 3 = 6 and holds
    // that one item, so its other two slots are hidden and setCell() isn't called for them.
    EXPECT_EQ(p->numberOfCellsInTableView(t), 3);
    EXPECT_EQ(p->tableCellSizeForIndex(t, 2), engine::Size(300, 100));
    auto* last = t->cellAtIndex(2);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->getTag(), 2);
    EXPECT_TRUE(item(p, 0, 2, 1)->isVisible());
    EXPECT_EQ(item(p, 0, 2, 1)->getTag(), 6);
    EXPECT_FALSE(item(p, 0, 2, 2)->isVisible());
    EXPECT_FALSE(item(p, 0, 2, 3)->isVisible());
    std::vector<uint32_t> onLast;
    for (auto [line, index] : p->painted) {
        if (line == 2) onLast.push_back(index);
    }
    EXPECT_EQ(onLast, std::vector<uint32_t>{6});
    // Clones of the template, placed at the cell's origin and shown.
    auto* clone = last->getChildByName("Cell");
    EXPECT_EQ(clone->getPosition(), engine::Vec2(0, 0));
    EXPECT_TRUE(clone->isVisible());
}

TEST_F(TableViewBase, LineCounts) {
    struct Case {
        uint32_t items, perLine;
        long lines;
    } cases[] = {{0, 3, 0}, {6, 3, 2}, {7, 3, 3}, {1, 3, 1}, {9, 0, 0}};
    // A full last line adds no extra one (6 at 3 gives 2), and 0 items per line gives 0 lines
    // instead of a division by zero.
    for (const auto& c : cases) {
        auto params = kGrid;
        params.itemsPerLine = c.perLine;
        GridPopup* p = open({c.items}, {params});
        EXPECT_EQ(p->numberOfCellsInTableView(p->table(0)), c.lines) << c.items << " at " << c.perLine;
    }
    // A table view whose tag names no grid has no lines and no size.
    GridPopup* p = open({7}, {kGrid});
    auto* stray = TableView::create(p, engine::Size(10, 10));
    // With one grid the valid tag is 0, so 5 matches no entry and must not be used as an index.
    stray->setTag(5);
    EXPECT_EQ(p->numberOfCellsInTableView(stray), 0);
    EXPECT_EQ(p->tableCellSizeForIndex(stray, 0), engine::Size());
}

TEST_F(TableViewBase, TouchOnASelectAreaSelectsItsItem) {
    GridPopup* p = open({20}, {kGrid});
    p->navigateTableviewCell(0, 13);
    engine::Node* target = item(p, 0, 4, 2);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->getTag(), 13);
    tapNode(target->getChildByName("Select"));
    EXPECT_EQ(p->selected(0), 13u);
    EXPECT_EQ(p->infos, std::vector<uint32_t>{0});

    // Between two Select areas: nothing at all.
    engine::Node* first = item(p, 0, 4, 1);
    tap(first->convertToWorldSpace(engine::Vec2(95, 50)));
    EXPECT_EQ(p->selected(0), 13u);
    // One entry, from the tap before: a touch in a gap neither selects nor refreshes.
    EXPECT_EQ(p->infos.size(), 1u);
}

TEST_F(TableViewBase, SelectionOutsideTheListIsNotStoredButStillRefreshes) {
    GridPopup* p = open({7}, {kGrid});
    p->selectTableviewCell(0, 4);
    EXPECT_EQ(p->selected(0), 4u);
    // Valid indexes are 0 to 6. Index 7 leaves the selection at 4 but still calls freshInfo(),
    // hence two entries in `infos`. An unknown grid does neither.
    p->selectTableviewCell(0, 7);
    EXPECT_EQ(p->selected(0), 4u);
    EXPECT_EQ(p->infos, (std::vector<uint32_t>{0, 0}));
    p->selectTableviewCell(3, 1);  // no such grid
    EXPECT_EQ(p->infos.size(), 2u);
}

TEST_F(TableViewBase, RefreshKeepsOrResetsTheScroll) {
    GridPopup* p = open({30}, {kGrid});
    TableView* t = p->table(0);
    // 30 items make 10 lines, 1000 high in a view of 300, so offsets run from -700 to 0 and -350
    // is a place that a refresh can keep.
    t->setContentOffset(engine::Vec2(0, -350));
    p->freshTableView(0, false);
    EXPECT_EQ(t->getContentOffset(), engine::Vec2(0, -350));
    p->setCount(0, 3);
    p->freshTableView(0, true);
    EXPECT_EQ(p->numberOfCellsInTableView(t), 1);
    // Neither call has a result to compare; the test passes if they return normally with an
    // unknown grid and a shortened list.
    p->freshTableView(4, true);  // ignored
    p->refreshUI();
}

TEST_F(TableViewBase, NavigateAcceptsTheIndexEqualToTheCount) {
    GridPopup* p = open({30}, {kBottomUp});
    TableView* t = p->table(0);
    // 10 lines of 100 in a view of 300: line 9 is the last one; the offset is capped.
    p->navigateTableviewCell(0, 30);
    const engine::Vec2 atEnd = t->getContentOffset();
    EXPECT_EQ(atEnd, engine::Vec2(0, -700));
    t->setContentOffset(engine::Vec2(0, -100));
    // Index 30 equals the count and is still accepted, but 31 is refused and leaves the offset
    // where the test put it.
    p->navigateTableviewCell(0, 31);
    EXPECT_EQ(t->getContentOffset(), engine::Vec2(0, -100));
    p->navigateTableviewCell(0, 0);
    EXPECT_EQ(t->getContentOffset(), engine::Vec2(0, 0));
    p->navigateTableviewCell(0, 13);  // line 4: y = 1000 - (1000 - 400) = 400, capped at 700
    EXPECT_EQ(t->getContentOffset(), engine::Vec2(0, -400));
    EXPECT_NE(t->cellAtIndex(4), nullptr);
}

TEST_F(TableViewBase, NavigateBringsTheLineIntoViewInBothFillOrders) {
    for (const auto& params : {kGrid, kBottomUp}) {
        GridPopup* p = open({30}, {params});
        for (uint32_t index : {0u, 13u, 22u, 29u}) {
            p->navigateTableviewCell(0, index);
            EXPECT_NE(p->table(0)->cellAtIndex(index / 3), nullptr) << index << " fill " << params.fillOrder;
        }
    }
}

TEST_F(TableViewBase, NavigateLeavesAGridShorterThanItsViewWhereItSits) {
    // One line of 100 in a view of 300: there is nothing to scroll, in either fill order.
    for (const auto& params : {kGrid, kBottomUp}) {
        GridPopup* p = open({2}, {params});
        TableView* t = p->table(0);
        // The offset is compared with the one from building, not with a fixed number, so the same
        // check holds for both fill orders. The last index, 2, equals the count: it is accepted
        // elsewhere, but here it must not move anything either.
        const engine::Vec2 built = t->getContentOffset();
        for (uint32_t index : {0u, 1u, 2u}) {
            p->navigateTableviewCell(0, index);
            EXPECT_EQ(t->getContentOffset(), built) << index << " fill " << params.fillOrder;
        }
    }
}

TEST_F(TableViewBase, TwoGridsAnswerByTheirSign) {
    GridPopup* p = open({7, 4}, {kGrid, kSecond});
    ASSERT_EQ(p->tableCount(), 2u);
    TableView* second = p->table(1);
    EXPECT_EQ(second->getTag(), 1);
    EXPECT_EQ(second->getDirection(), TableView::Direction::Horizontal);
    // With one item per line, 4 items make 4 lines, which run sideways in this horizontal grid.
    EXPECT_EQ(p->numberOfCellsInTableView(second), 4);
    EXPECT_EQ(p->tableCellSizeForIndex(second, 0), engine::Size(120, 100));
    tapNode(item(p, 1, 1, 1)->getChildByName("Select"));
    EXPECT_EQ(p->selected(1), 1u);
    EXPECT_EQ(p->selected(0), 0u);
    EXPECT_EQ(p->infos, std::vector<uint32_t>{1});
}

}  // namespace
