/*
 * Declares the card window as its own table's data source and delegate, so the table calls back
 * into the window for sizes, cells and touches. The row count is fixed, and a row's content
 * depends only on its index, the model and the selected card.
 */
#pragma once

// The buff card window: fifteen bag cards, five kinds in rows of three levels, the selected
// card's picture, name and description, and its use, which only tells the hub which card the
// next stage battle takes (a card's index is kind * 3 + level - 1).

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"

class CPetFightingBuffCard : public engine::Layer,
                             public ILogicEventHandler,
                             public engine::ui::TableViewDataSource,
                             public engine::ui::TableViewDelegate {
public:
    static constexpr const char* kClassName = "CPetFightingBuffCard";
    static constexpr const char* kLayout = "Gui/PetPVE_BUFFCard.csb";
    static constexpr int kRows = 5;
    // Also the step between kinds in a card index, so a change here moves every index that the
    // window sends out.
    static constexpr int kLevels = 3;
    // The first of kRows text ids in a row, 91006 to 91010, one for each kind.
    static constexpr int kTextFirstKind = 91006;
    static constexpr int kTextNoCard = 92003;

    static CPetFightingBuffCard* create();
    const char* getKind() const override { return kClassName; }

    bool initLayer();
    void setInfo();
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickUseButton(engine::Ref* sender, engine::ui::TouchEventType type);

    // Left empty because a row holds three cards: only the overload with the touch can tell which
    // one was hit.
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell) override {}
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell,
                          engine::Touch* touch) override;
    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override { return rowSize; }
    engine::Size cellSizeForTable(engine::ui::TableView* table) override { return rowSize; }
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override { return kRows; }
    void scrollViewDidScroll(engine::ui::TableView* table) override {}
    void scrollViewDidZoom(engine::ui::TableView* table) override {}

    engine::Node* getRoot() const { return rootNode; }
    engine::ui::TableView* getTable() const { return tableView; }
    int getSelected() const { return selected; }

private:
    void fillRow(engine::Node* row, long index);

    engine::Node* rootNode = nullptr;
    engine::ui::TableView* tableView = nullptr;
    // Stays at its default when the layout has no template cell; otherwise it is the template's
    // size.
    engine::Size rowSize;
    // Runs from 0 to 14 and starts on the first kind's lowest level, so there is always a
    // selection.
    int selected = 0;
};
