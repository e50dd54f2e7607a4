/*
 * Keeps a list view in step with a set of tabs by inserting a tab's content right after its button
 * on opening and removing it on closing. Each item holds references to both widgets, so content
 * taken out of the list survives until it is shown again. Clicks reach the item through a handler
 * that captures it, which the item removes when it is destroyed.
 */
#include "battle/ui/ElasticListView.h"

#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"

ElasticListItem::~ElasticListItem() {
    // The button may outlive the item in the list view: it must not call back into it.
    if (m_tabButton != nullptr) m_tabButton->addClickEventListener(nullptr);
    if (m_content != nullptr) m_content->release();
}

void ElasticListItem::init(engine::ui::Button* button, engine::ui::Layout* layout, bool expanded,
                           ElasticListView* view) {
    m_tabButton = button;
    m_buttonRef.reset(button);
    m_content = layout;
    m_owner = view;
    setExpanded(expanded);
    if (m_tabButton != nullptr) m_tabButton->addClickEventListener([this](engine::Ref* sender) { onClickTab(sender); });
    // This reference keeps a closed panel alive, since it may then have no parent; the destructor
    // releases it.
    if (m_content != nullptr) m_content->retain();
}

void ElasticListItem::setExpanded(bool expanded) {
    m_expanded = expanded;
    if (m_tabButton == nullptr) return;
    if (engine::Node* open = m_tabButton->getChildByName("Open")) open->setVisible(expanded);
    if (engine::Node* close = m_tabButton->getChildByName("Close")) close->setVisible(!expanded);
}

void ElasticListItem::onClickTab(engine::Ref*) {
    if (m_owner == nullptr || m_owner->m_listView == nullptr) return;
    engine::ui::ListView* list = m_owner->m_listView;
    if (m_expanded) {
        m_owner->foldTab(*this);
        return;
    }
    // The others are folded before the button's index is read, because removing a panel above it
    // shifts the button up.
    for (auto& other : m_owner->m_items)
        if (other.get() != this && other->m_expanded) m_owner->foldTab(*other);
    setExpanded(true);
    if (m_tabButton == nullptr || m_content == nullptr) return;
    const long at = list->getIndex(m_tabButton);
    // Inserts only when the button is in the list and the content is not, so a panel is never
    // added twice. A button at index 2 puts its content at 3.
    if (at >= 0 && list->getIndex(m_content) < 0) list->insertCustomItem(m_content, static_cast<size_t>(at) + 1);
}

void ElasticListItem::setVisible(bool visible) {
    if (m_tabButton != nullptr) m_tabButton->setVisible(visible);
    if (m_content != nullptr) m_content->setVisible(visible);
}

ElasticListView::~ElasticListView() { clear(); }

void ElasticListView::addItem(engine::ui::Button* button, engine::ui::Layout* layout, bool expanded) {
    auto item = std::make_unique<ElasticListItem>();
    item->init(button, layout, expanded, this);
    m_items.push_back(std::move(item));
    if (m_listView == nullptr) return;
    // m_insertCount is the next free position: after two closed entries, an expanded third puts
    // its button at 2 and its content at 3, leaving 4.
    m_listView->insertCustomItem(button, static_cast<size_t>(m_insertCount));
    ++m_insertCount;
    if (expanded) {
        m_listView->insertCustomItem(layout, static_cast<size_t>(m_insertCount));
        ++m_insertCount;
    }
}

void ElasticListView::foldTab(ElasticListItem& item) {
    if (m_listView != nullptr && item.m_content != nullptr) {
        const long at = m_listView->getIndex(item.m_content);
        if (at >= 0) m_listView->removeItem(static_cast<size_t>(at));
    }
    item.setExpanded(false);
}

void ElasticListView::flodAllTabs() {
    if (m_listView == nullptr) return;
    for (auto& item : m_items)
        if (item->m_expanded) foldTab(*item);
}

void ElasticListView::setVisible(bool visible) {
    if (m_listView != nullptr) m_listView->setVisible(visible);
    for (auto& item : m_items) item->setVisible(visible);
}

void ElasticListView::forceUpdate() {
    if (m_listView != nullptr) m_listView->doLayout();
}

void ElasticListView::clear() {
    // Destroying the items detaches their click handlers and drops their references; widgets still
    // in the list view stay there.
    m_items.clear();
    m_insertCount = 0;
}

void ElasticListView::removeAllItem() {
    // The items still hold their widgets while the list empties, so their destructors can reach
    // the buttons afterwards.
    if (m_listView != nullptr) m_listView->removeAllItems();
    clear();
}
