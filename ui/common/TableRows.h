#pragma once

// The cell of a table whose rows are clones of one row template: a dequeued cell keeps its
// row, a new one gets a clone, shown at the cell's origin and not touchable itself (the
// table's own touch picks the part of the row).

#include "engine/Node.h"
#include "engine/ui/TableView.h"
#include "ui/common/NodeHelpers.h"

namespace nodes {

// The cell for a row, and its row under the name "Cell" (null without a template or clone).
inline engine::ui::TableViewCell* rowCell(engine::ui::TableView* table, const engine::Node* rowTemplate,
                                          engine::Node*& row) {
    engine::ui::TableViewCell* cell = table->dequeueCell();
    if (cell == nullptr) cell = engine::ui::TableViewCell::create();
    row = cell->getChildByName("Cell");
    if (row != nullptr || rowTemplate == nullptr) return cell;
    row = rowTemplate->clone();
    if (row == nullptr) return cell;
    row->setVisible(true);
    row->setPosition(engine::Vec2(0, 0));
    disableTouch(row);
    cell->addChild(row, 0, "Cell");
    return cell;
}

}  // namespace nodes
