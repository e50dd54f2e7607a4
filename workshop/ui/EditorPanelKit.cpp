/*
 * Holds the list mechanics that editor panels share, as free functions that keep no state between
 * calls. A panel first has its placeholder list replaced by a table, then clones row templates
 * into the cells that table asks for, reloads it when its data changes, and tests taps against
 * nodes inside the cells. Missing nodes give null, false or no action.
 */
#include "workshop/ui/EditorPanelKit.h"

#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"
#include "ui/common/NodeHelpers.h"

namespace workshop::panelkit {

engine::ui::TableView* tableInPlaceOf(engine::Node* list, engine::ui::TableViewDataSource* source,
                                      engine::ui::TableViewDelegate* delegate) {
    if (list == nullptr || list->getParent() == nullptr) return nullptr;
    list->setVisible(false);
    // Other node types have no items to drop and are just hidden.
    if (auto* items = dynamic_cast<engine::ui::ListView*>(list)) items->removeAllItems();
    auto* table = engine::ui::TableView::create(source, list->getContentSize());
    table->setDirection(engine::ui::TableView::Direction::Vertical);
    // Needed for the anchor copied next to count when the table is placed.
    table->setIgnoreAnchorPointForPosition(false);
    table->setAnchorPoint(list->getAnchorPoint());
    table->setPosition(list->getPosition());
    table->setTag(0);
    table->setVerticalFillOrder(engine::ui::TableView::VerticalFillOrder::TopDown);
    table->setDelegate(delegate);
    list->getParent()->addChild(table);
    return table;
}

void reload(engine::ui::TableView* table, bool keepTop) {
    if (table == nullptr) return;
    const engine::Vec2 before = table->getContentOffset();
    const float oldHeight = table->getContainerSize().height;
    table->reloadData();
    if (!keepTop) {
        // A fresh list opens at its first row, whatever the one before it had scrolled to.
        table->setContentOffset(engine::Vec2(0, table->minContainerOffset().y), false);
        return;
    }
    const float newHeight = table->getContainerSize().height;
    // Offsets count from the bottom, so the growth is subtracted: view 400, content 1000 to 1200,
    // offset -500 becomes -700, still 100 below the top row.
    if (table->getViewSize().height < newHeight)
        table->setContentOffset(engine::Vec2(before.x, before.y + oldHeight - newHeight), false);
}

engine::Node* cloneRow(engine::ui::TableViewCell* cell, const engine::Node* rowTemplate) {
    if (cell == nullptr || rowTemplate == nullptr) return nullptr;
    engine::Node* row = rowTemplate->clone();
    if (row == nullptr) return nullptr;
    row->setPosition(engine::Vec2(0, 0));
    row->setVisible(true);
    nodes::disableTouch(row);
    cell->addChild(row, 0, "Cell");
    return row;
}

bool hits(const engine::Node* node, const engine::Touch* touch) {
    if (node == nullptr || touch == nullptr || !node->isVisible()) return false;
    engine::Rect box = node->getBoundingBox();
    // The bounding box is in the parent's space, while the touch is compared in world space.
    if (const engine::Node* parent = node->getParent()) box.origin = parent->convertToWorldSpace(box.origin);
    return box.containsPoint(touch->getLocation());
}

}  // namespace workshop::panelkit
