#pragma once

// The two table-view steps that screens with a placeholder list share: a table view put in the
// place of the layout's placeholder list (same size and position, anchor (0, 0), rows from the
// top), and a reload that either shows the top or keeps the rows where they were measured from
// the top.

#include <string>

#include "engine/Node.h"
#include "engine/ui/TableView.h"

namespace ui::common {

// Empties the placeholder (a list view loses its items), makes a vertical, top-down table view
// of its size at its position and adds it to the placeholder's parent. The table is anchored at
// (0, 0), or at the placeholder's own anchor with `placeholderAnchor`. Null (with a log line)
// without a placeholder or a parent.
engine::ui::TableView* tableInPlaceOf(engine::Node* placeholder, engine::ui::TableViewDataSource* source,
                                      engine::ui::TableViewDelegate* delegate, bool placeholderAnchor = false);

// A cell for the table: a queued one, or a new one holding a visible, untouchable copy of the
// row template at (0, 0) under `name` (z-order 1); a new cell stays empty without a template.
engine::ui::TableViewCell* cellWithCopyOf(engine::ui::TableView* table, const engine::Node* rowTemplate,
                                          const std::string& name);

// Reloads the table. With `toTop` a content taller than the view shows its top; without it the
// rows keep their place relative to the top (an offset at the top stays there; a content that
// fitted the view shows its top). A content that fits the view keeps the offset the reload
// gives; the horizontal offset never moves.
void reloadTable(engine::ui::TableView* table, bool toTop);

// Whether the node is (in) a row of the table: a cell of it, or a node inside one.
bool inRowOf(const engine::Node* node, const engine::ui::TableView* table);

}  // namespace ui::common
