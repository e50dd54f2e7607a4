#pragma once

// Base of popup windows with one or more scrolling grids: each grid is a table view whose
// cells are lines of a fixed number of items cloned from a template of the window's layout.
// The derived window fills m_ItemCounts and paints lines and items through setCellForLine
// and setCell.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/ui/TableView.h"

class CTableViewBaseView : public engine::Layer,
                           public engine::ui::TableViewDataSource,
                           public engine::ui::TableViewDelegate {
public:
    struct TableViewParameters {
        std::string layoutPath;  // from the layout root, of the node holding "Cell" and "List"
        int32_t direction = 1;   // 0 horizontal, 1 vertical
        int32_t fillOrder = 0;   // the table view's vertical fill order
        uint32_t itemsPerLine = 1;
    };
    // The index of a grid, in the order of its parameters; also each table view's tag.
    using TableViewSign = uint32_t;

    void initTableLayer(const std::string& path);
    void __initTableLayer(std::string& path) { initTableLayer(path); }
    void initTableView(const std::vector<TableViewParameters>& params) { __initTableView(params); }
    void __initTableView(const std::vector<TableViewParameters>& params);
    void refreshUI();
    // Reloads the grid; without reset it keeps its scroll position.
    void freshTableView(TableViewSign sign, bool reset);
    // Scrolls the grid so that the item's line comes into view.
    void navigateTableviewCell(TableViewSign sign, uint32_t index);
    void selectTableviewCell(TableViewSign sign, uint32_t index);

    virtual void initData() = 0;
    // After a selection, for the window to show the selected item.
    virtual void freshInfo(TableViewSign sign) {}

    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell) override {}
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell,
                          engine::Touch* touch) override;
    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override;
    engine::Size cellSizeForTable(engine::ui::TableView* table) override {
        return tableCellSizeForIndex(table, 0);
    }
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;
    void scrollViewDidScroll(engine::ui::TableView* table) override {}
    void scrollViewDidZoom(engine::ui::TableView* table) override {}

    // Paints one item of a line.
    virtual void setCell(engine::Node* item, TableViewSign sign, long line, uint32_t index) {}
    // Paints what belongs to a whole line.
    virtual void setCellForLine(engine::Node* cell, TableViewSign sign, long line) {}

protected:
    // Per-grid value, or 0 (with a log line) when the derived window broke its promise to
    // give one entry per grid.
    uint32_t at(const std::vector<uint32_t>& list, TableViewSign sign, const char* what) const;
    bool validSign(long sign) const { return sign >= 0 && static_cast<uint64_t>(sign) < m_TableCount; }

    engine::Node* m_pRoot = nullptr;
    std::vector<engine::ui::TableView*> m_TableViews;
    std::vector<engine::Size> m_CellSizes;
    std::vector<uint32_t> m_ItemCounts;
    std::vector<uint32_t> m_SelectedIndexes;
    std::vector<uint32_t> m_ItemsPerLine;
    uint32_t m_TableCount = 0;
    std::vector<std::string> m_LayoutPaths;
};
