#pragma once

// What the editor's data and play panels share about their lists: a table view put where a
// hidden list template stood, reloads that keep the top rows in place, row templates cloned
// into cells, and touches tested against a node's box on screen.

#include <string>

#include "engine/Event.h"
#include "engine/Node.h"
#include "engine/ui/TableView.h"

namespace workshop::panelkit {

// The kinds of a parameter row: a choice or a text, or anything else.
constexpr int kRowKindChoice = 1;
constexpr int kRowKindOther = 2;

// A vertical, top-down table of the list's size, anchor and position, added to the list's
// parent; the list is hidden. Null without a list or its parent.
engine::ui::TableView* tableInPlaceOf(engine::Node* list, engine::ui::TableViewDataSource* source,
                                      engine::ui::TableViewDelegate* delegate);

// Reloads the table; with keepTop and content taller than the view, the rows at the top stay
// where they were, otherwise the first row is shown.
void reload(engine::ui::TableView* table, bool keepTop);

// A copy of the template at (0, 0), visible and touch-free, added to the cell as "Cell"; null
// without a template.
engine::Node* cloneRow(engine::ui::TableViewCell* cell, const engine::Node* rowTemplate);

// Whether the touch lies inside the visible node's box on screen.
bool hits(const engine::Node* node, const engine::Touch* touch);

}  // namespace workshop::panelkit
