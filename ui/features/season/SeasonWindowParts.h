#pragma once

// What the season windows share: leaving the parent safely and a table in a list's place.

#include "engine/Node.h"
#include "engine/ui/TableView.h"

namespace season {

// Removes the window from its parent, kept alive until the call that removed it returns.
inline void closeWindow(engine::Node* window) {
    engine::RefPtr<engine::Node> keep(window);
    window->removeFromParentAndCleanup(true);
}

// A vertical, top-down table of the list's size at its position (anchor (0, 0)), in the list's
// place: the list is hidden and emptied. Not yet added to any parent.
inline engine::ui::TableView* tableInPlaceOf(engine::Node* list, engine::ui::TableViewDataSource* source,
                                             engine::ui::TableViewDelegate* delegate) {
    list->setVisible(false);
    list->removeAllChildrenWithCleanup(true);
    engine::ui::TableView* table = engine::ui::TableView::create(source, list->getContentSize());
    table->setDelegate(delegate);
    table->setAnchorPoint(engine::Vec2(0, 0));
    table->setIgnoreAnchorPointForPosition(false);
    table->setPosition(list->getPosition());
    table->setDirection(engine::ui::TableView::Direction::Vertical);
    table->setVerticalFillOrder(engine::ui::TableView::VerticalFillOrder::TopDown);
    return table;
}

}  // namespace season
