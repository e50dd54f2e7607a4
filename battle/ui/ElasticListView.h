#pragma once

// An accordion over a list view: each entry is a tab button followed, while the tab is open,
// by its content panel; opening one tab closes the others. A plain object driving a list view
// that the screen owns.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Ref.h"

namespace engine::ui {
class Button;
class Layout;
class ListView;
}  // namespace engine::ui

class ElasticListView;

class ElasticListItem {
public:
    ElasticListItem() = default;
    ~ElasticListItem();
    ElasticListItem(const ElasticListItem&) = delete;
    ElasticListItem& operator=(const ElasticListItem&) = delete;

    void init(engine::ui::Button* button, engine::ui::Layout* layout, bool expanded, ElasticListView* view);
    // "Open" under the button shows exactly when open, "Close" exactly when closed.
    void setExpanded(bool expanded);
    void onClickTab(engine::Ref* sender);
    void setVisible(bool visible);

    engine::ui::Button* m_tabButton = nullptr;
    engine::ui::Layout* m_content = nullptr;  // one reference held from init to destruction
    bool m_expanded = false;
    ElasticListView* m_owner = nullptr;

private:
    // Also held, so that the destructor can take its click handler off a button the list
    // view may already have let go.
    engine::RefPtr<engine::ui::Button> m_buttonRef;
};

class ElasticListView {
public:
    ElasticListView() = default;
    ~ElasticListView();
    ElasticListView(const ElasticListView&) = delete;
    ElasticListView& operator=(const ElasticListView&) = delete;

    void addItem(engine::ui::Button* button, engine::ui::Layout* layout, bool expanded);
    void flodAllTabs();
    void setVisible(bool visible);
    void forceUpdate();
    void clear();
    void removeAllItem();

    // Closes one tab: its content leaves the list view.
    void foldTab(ElasticListItem& item);

    std::vector<std::unique_ptr<ElasticListItem>> m_items;
    int32_t m_insertCount = 0;
    engine::ui::ListView* m_listView = nullptr;  // the owner's; not retained
};
