/*
 * Helps screens swap a layout's placeholder list for a table view, fill its cells from a row
 * template, and reload it without losing the reader's place. The table is built once beside the
 * placeholder; its data source can then take cells from cellWithCopyOf, and reloadTable runs when
 * the data changes. Vertical offsets here count from the content's bottom, so the top is at view
 * height minus content height, a negative number for tall content.
 */
#include "ui/common/TableReload.h"

#include "engine/base/Log.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"

namespace ui::common {

using engine::ui::TableView;

TableView* tableInPlaceOf(engine::Node* placeholder, engine::ui::TableViewDataSource* source,
                          engine::ui::TableViewDelegate* delegate, bool placeholderAnchor) {
    engine::Node* parent = placeholder != nullptr ? placeholder->getParent() : nullptr;
    if (parent == nullptr) {
        engine::log("tableInPlaceOf: no placeholder list to replace");
        return nullptr;
    }
    if (auto* list = dynamic_cast<engine::ui::ListView*>(placeholder)) list->removeAllItems();
    TableView* table = TableView::create(source, placeholder->getContentSize());
    table->setDirection(TableView::Direction::Vertical);
    // Without this the anchor set next would not count when the table is positioned.
    table->setIgnoreAnchorPointForPosition(false);
    table->setAnchorPoint(placeholderAnchor ? placeholder->getAnchorPoint() : engine::Vec2(0.f, 0.f));
    table->setPosition(placeholder->getPosition());
    table->setVerticalFillOrder(TableView::VerticalFillOrder::TopDown);
    table->setDelegate(delegate);
    parent->addChild(table);
    return table;
}

engine::ui::TableViewCell* cellWithCopyOf(TableView* table, const engine::Node* rowTemplate, const std::string& name) {
    engine::ui::TableViewCell* cell = table != nullptr ? table->dequeueCell() : nullptr;
    // A reused cell comes back with the row it showed before, so the caller has to repaint all of
    // it.
    if (cell != nullptr) return cell;
    cell = engine::ui::TableViewCell::create();
    if (rowTemplate == nullptr) return cell;
    engine::Node* copy = rowTemplate->clone();
    copy->setPosition(0.f, 0.f);
    if (auto* w = dynamic_cast<engine::ui::Widget*>(copy)) w->setTouchEnabled(false);
    copy->setVisible(true);
    cell->addChild(copy, 1, name);
    return cell;
}

void reloadTable(TableView* table, bool toTop) {
    if (table == nullptr) return;
    // Offset and height are read before the reload, since the reload can change both.
    const engine::Vec2 offset = table->getContentOffset();
    const float oldHeight = table->getContainerSize().height;
    table->reloadData();
    const float height = table->getContainerSize().height;
    const float view = table->getViewSize().height;
    if (height <= view) return;
    // A content that fitted the view before was not scrolled: it shows its top, as a table
    // opened now does (its old offset would show the grown content's end).
    if (toTop || oldHeight <= view) {
        table->setContentOffset(engine::Vec2(offset.x, view - height), false);
    } else if (offset.y > -0.0001f) {
        // An offset of about 0 rests at the content's lower end and is kept there; the small
        // tolerance absorbs float rounding.
        table->setContentOffset(offset, false);
    } else {
        // Keeps the distance from the top. With a view of 300, an old height of 500 and offset
        // -50, the top was at -200, so 150 was scrolled past. At height 600 the result is 500 - 50
        // - 600 = -150, again 150 from the new top at -300.
        table->setContentOffset(engine::Vec2(offset.x, oldHeight + offset.y - height), false);
    }
}

bool inRowOf(const engine::Node* node, const engine::ui::TableView* table) {
    if (table == nullptr) return false;
    // The climb goes on past a cell that is not under this table, and a cell of another table
    // nested in one of its rows counts too. The table itself and a null node give false.
    for (const engine::Node* n = node; n != nullptr && n != table; n = n->getParent())
        if (dynamic_cast<const engine::ui::TableViewCell*>(n) != nullptr)
            for (const engine::Node* up = n->getParent(); up != nullptr; up = up->getParent())
                if (up == table) return true;
    return false;
}

}  // namespace ui::common
