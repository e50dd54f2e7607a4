// The growth road's group task page: one tab per big type, one row per chain showing its
// current task, and an expandable sub-list of the chain's earlier tasks.

#include <algorithm>

#include "config/TableConfigs.h"
#include "config/task/TaskRecords.h"
#include "data/task/AssignTaskDataManager.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/growup/GrowupHUD.h"
#include "ui/features/growup/GrowupPages.h"

using engine::Node;
using engine::ui::TouchEventType;
using zeph::xconf::TableConfigs;
using namespace growup;

namespace {

// Draws the page of task chains and handles its tabs and its expand and collapse buttons. The
// first draw picks a tab and finds the list and its hidden templates; every draw then rebuilds the
// list from the task store. Row and sub-list widgets are cloned once per big type, retained in
// m_groupCells and reused, so each fill must set both the shown and the hidden state of what it
// controls. Which chains are open is kept in m_groupExpanded, apart from the widgets, and the
// buttons change that state and reload.
constexpr engine::Color3B kGrRowMark(29, 152, 233);
constexpr uint8_t kGrSubRowBackOpacity = 125;

const config::task::GroupTaskConfig* grGroupRecord(int id) { return TableConfigs::get<config::task::GroupTaskConfig>(id); }

// Progress is capped at the target, so 12 of 10 is shown as 10 of 10.
std::string grCountText(const AssignTaskData& task) {
    return textWith(GrowupHUD::kTextCount, std::min(task.progress, task.target), task.target);
}

// Both list settings of the group and guide lists: a press on the list itself does not scroll
// it, moves of touches on its items do (the list view's own handling of its items).
void grListTouches(engine::ui::ListView* list) {
    if (list != nullptr) list->setScrollOnOwnPress(false);
}

}  // namespace

// Does nothing while the page is hidden, so the layout is attached when the tab is first shown.
// Setup happens once; the reload at the end runs on every call.
void GrowupHUD::refreshGroupTaskPanel() {
    if (!pageShown(4)) return;
    bool fresh = false;
    Node* page = attachPage(4, &fresh);
    if (page == nullptr) return;
    // The first tab with a reward to claim is opened, or tab 1 if there is none. Doing this just
    // on a fresh attach keeps later redraws from moving the player off the tab they chose.
    if (fresh) {
        m_groupTab = 1;
        for (int c = 1; page->getChildByName("Tab_" + std::to_string(c)) != nullptr; ++c) {
            if (tasks().getGroupRewardTaskCountByBigType(c) > 0) {
                m_groupTab = c;
                break;
            }
        }
        redrawSubTabs(page, m_groupTab, &GrowupHUD::onClickGroupTabButton);
    }
    if (m_groupList == nullptr) {
        m_groupExpanded.clear();
        // The two cells and "List_2" serve as models for cloning and stay hidden in the page; the
        // clones are made visible when filled.
        m_groupRowTemplate = page->getChildByName("Cell_1");
        m_groupSubRowTemplate = page->getChildByName("Cell_2");
        nodes::show(m_groupRowTemplate, false);
        nodes::show(m_groupSubRowTemplate, false);
        m_groupList = dynamic_cast<engine::ui::ListView*>(page->getChildByName("List_1"));
        m_groupSubListTemplate = dynamic_cast<engine::ui::ListView*>(page->getChildByName("List_2"));
        if (m_groupSubListTemplate != nullptr) {
            m_groupSubListTemplate->setDirection(engine::ui::ScrollView::Direction::Vertical);
            m_groupSubListTemplate->setVisible(false);
            // Zero height lets a cloned sub-list start collapsed; reloadGroupTaskListView sets the
            // real height when its chain is first expanded.
            m_groupSubListTemplate->setContentSize(
                engine::Size(m_groupSubListTemplate->getContentSize().width, 0));
            grListTouches(m_groupSubListTemplate);
        }
        if (m_groupList != nullptr) {
            m_groupList->setDirection(engine::ui::ScrollView::Direction::Vertical);
            m_groupList->setVisible(true);
            m_groupList->setBounceEnabled(true);
            grListTouches(m_groupList);
            m_groupList->jumpToTop();
        }
    }
    reloadGroupTaskListView();
}

// Empties the list and adds, for each usable chain of the current tab, its row and, if the chain
// is expanded, its sub-list right below. Chains with a bad index, no record or no current task are
// skipped.
void GrowupHUD::reloadGroupTaskListView() {
    if (m_groupList == nullptr) return;
    // The rows and sub-lists stay retained in the cell map.
    m_groupList->removeAllItems();
    const auto* chains = tasks().getGroupTaskIndexsByBigType(m_groupTab);
    const auto& group = tasks().getAssignTasksByType(3);
    for (size_t i = 0; chains != nullptr && i < chains->size(); ++i) {
        const std::vector<int>& chain = (*chains)[i];
        // A chain holds indexes into the group task list, not task ids, so the first one is
        // checked against that list before use.
        if (chain.empty() || chain.front() < 0 || chain.front() >= static_cast<int>(group.size())) continue;
        const auto* record = grGroupRecord(group[static_cast<size_t>(chain.front())].id);
        if (record == nullptr) continue;
        const int b = record->BigType, s = record->SmallType;
        const AssignTaskData* current = tasks().getCurGroupTaskByType(b, s);
        // The current task's position in its chain, and so also the number of earlier tasks: at k
        // = 3 the sub-list shows positions 0, 1 and 2.
        const int k = tasks().getCurGroupTaskIndexByType(b, s);
        if (current == nullptr) continue;
        // Widgets lie in pairs, the row at 2 * i and its sub-list at 2 * i + 1. Three chains need
        // six widgets, and the chain at i = 1 uses 2 and 3.
        std::vector<engine::ui::Widget*>& cells = m_groupCells[b];
        auto* rowModel = dynamic_cast<engine::ui::Widget*>(m_groupRowTemplate);
        while (rowModel != nullptr && m_groupSubListTemplate != nullptr && cells.size() < 2 * chains->size()) {
            for (engine::ui::Widget* model : {rowModel, static_cast<engine::ui::Widget*>(m_groupSubListTemplate)}) {
                auto* copy = dynamic_cast<engine::ui::Widget*>(model->clone());
                // This reference keeps the widget alive while it is in no list; the destructor
                // releases it.
                copy->retain();
                cells.push_back(copy);
            }
        }
        // Without the templates no pair was made, so the chain is passed over instead of reading
        // past the end.
        if (cells.size() < 2 * (i + 1)) continue;
        engine::ui::Widget* row = cells[2 * i];
        auto* sub = dynamic_cast<engine::ui::ListView*>(cells[2 * i + 1]);
        setGroupTaskCellByTaskData(row, *current);
        if (row->getParent() != nullptr) row->removeFromParentAndCleanup(false);
        m_groupList->pushBackCustomItem(row);
        // Looking up a chain that has no entry yet creates one as false, so chains start
        // collapsed.
        if (!m_groupExpanded[b][s] || sub == nullptr || k <= 0) continue;
        // The sub-list grows as the chain advances and keeps its old items. With k = 3, a row
        // height of 100 and a margin of 10 it becomes 330 tall and is filled up to three rows.
        if (static_cast<int>(sub->getItems().size()) < k && m_groupSubRowTemplate != nullptr) {
            const float height = m_groupSubRowTemplate->getContentSize().height;
            const float tall = static_cast<float>(static_cast<int>(k * height + k * sub->getItemsMargin()));
            sub->setContentSize(engine::Size(sub->getContentSize().width, tall));
            sub->setVisible(true);
            grListTouches(sub);
            auto* subModel = dynamic_cast<engine::ui::Widget*>(m_groupSubRowTemplate);
            while (subModel != nullptr && static_cast<int>(sub->getItems().size()) < k)
                sub->pushBackCustomItem(dynamic_cast<engine::ui::Widget*>(subModel->clone()));
        }
        for (int j = 0; j < k && j < static_cast<int>(chain.size()); ++j) {
            const int at = chain[static_cast<size_t>(j)];
            engine::ui::Widget* item = sub->getItem(static_cast<size_t>(j));
            if (item == nullptr || at < 0 || at >= static_cast<int>(group.size())) continue;
            setSubGroupTaskCellByTaskData(item, group[static_cast<size_t>(at)]);
        }
        // The sub-list is reused between reloads, so it must leave any parent before it is added
        // again.
        if (sub->getParent() != nullptr) sub->removeFromParentAndCleanup(false);
        m_groupList->pushBackCustomItem(sub);
    }
    m_groupList->doLayout();
}

// Fills a chain's main row from its current task. Status 1 shows the go button, 2 the claim button
// and 3 the finished mark.
void GrowupHUD::setGroupTaskCellByTaskData(Node* row, const AssignTaskData& task) {
    const auto* record = grGroupRecord(task.id);
    if (record == nullptr) return;
    const int k = tasks().getCurGroupTaskIndexByType(record->BigType, record->SmallType);
    row->setVisible(true);
    nodes::setText(row->getChildByName("Title"), task.description);
    fillRewards(row, task);
    Node* go = row->getChildByName("Btn_Go");
    Node* get = row->getChildByName("Btn_Get");
    nodes::show(go, task.status == 1);
    bindTo(go, &GrowupHUD::onClickTaskGotoUIButton);
    nodes::show(get, task.status == 2);
    bindTo(get, &GrowupHUD::onClickTaskGetButton);
    nodes::show(row->getChildByName("Finish"), task.status == 3);
    for (Node* b : {go, get})
        if (b != nullptr) b->setTag(task.id);
    Node* num = row->getChildByName("Num");
    Node* numFinish = row->getChildByName("Num_Finish");
    // A finished task hides its counter; otherwise one of two labels shows the same count, "Num"
    // while in progress and "Num_Finish" when the reward can be claimed.
    if (task.status == 3) {
        for (Node* n : {row->getChildByName("Tag"), num, numFinish}) nodes::show(n, false);
    } else {
        nodes::show(row->getChildByName("Tag"), true);
        nodes::show(num, task.status == 1);
        nodes::show(numFinish, task.status == 2 || task.status == 3);
        nodes::setText(num, grCountText(task));
        nodes::setText(numFinish, grCountText(task));
    }
    Node* open = row->getChildByName("Btn_Open");
    Node* close = row->getChildByName("Btn_Close");
    const bool expanded = m_groupExpanded[record->BigType][record->SmallType];
    // With no earlier tasks there is nothing to expand and both buttons are hidden; otherwise
    // exactly one of them shows.
    nodes::show(open, k != 0 && !expanded);
    nodes::show(close, k != 0 && expanded);
    bindTo(open, &GrowupHUD::onClickOpenGroupSubTaskButton);
    bindTo(close, &GrowupHUD::onClickCloseGroupSubTaskButton);
    // The tag is the task id from which expandChain finds the chain, so it must be renewed when
    // the row gets another task.
    for (Node* b : {open, close})
        if (b != nullptr) b->setTag(task.id);
    if (Node* mark = row->getChildByName("Image_1")) mark->setColor(kGrRowMark);
}

// Rows for earlier tasks get no buttons, just text, rewards and either the finished mark or the
// counter.
void GrowupHUD::setSubGroupTaskCellByTaskData(Node* subRow, const AssignTaskData& task) {
    subRow->setVisible(true);
    nodes::setText(subRow->getChildByName("Title"), task.description);
    fillRewards(subRow, task);
    nodes::show(subRow->getChildByName("Finish"), task.status == 3);
    Node* num = subRow->getChildByName("Num");
    nodes::show(subRow->getChildByName("Tag"), task.status != 3);
    nodes::show(num, task.status != 3);
    if (task.status != 3) nodes::setText(num, grCountText(task));
    if (Node* back = subRow->getChildByName("_back")) back->setOpacity(kGrSubRowBackOpacity);
}

void GrowupHUD::onClickOpenGroupSubTaskButton(engine::Ref* sender, TouchEventType type) {
    if (type == TouchEventType::Ended) expandChain(nodes::tagOf(sender), true);
}

void GrowupHUD::onClickCloseGroupSubTaskButton(engine::Ref* sender, TouchEventType type) {
    if (type == TouchEventType::Ended) expandChain(nodes::tagOf(sender), false);
}

void GrowupHUD::expandChain(int taskId, bool expanded) {
    const auto* record = grGroupRecord(taskId);
    if (record == nullptr) return;
    // Keyed by big and small type rather than task id, so a chain stays open when its current task
    // changes.
    m_groupExpanded[record->BigType][record->SmallType] = expanded;
    reloadGroupTaskListView();
}

void GrowupHUD::setGroupTab(int bigType) {
    Node* page = m_root != nullptr ? this->page(4) : nullptr;
    // Pressing the current tab again changes nothing, so the scroll position is kept.
    if (page == nullptr || bigType == m_groupTab) return;
    m_groupTab = bigType;
    // The marks must be redrawn here, because refreshGroupTaskPanel sets them just when the page
    // is freshly attached.
    redrawSubTabs(page, m_groupTab, &GrowupHUD::onClickGroupTabButton);
    refreshUI();
    // Comes after refreshUI, so the jump applies to the new tab's rows.
    if (m_groupList != nullptr) m_groupList->jumpToTop();
}

void GrowupHUD::onClickGroupTabButton(engine::Ref* sender, TouchEventType type) {
    if (type == TouchEventType::Ended) setGroupTab(nodes::tagOf(sender));
}
