/*
 * Lists the assigned tasks of one map and difficulty and lets the player claim a reward or look at
 * it. A draw takes the matching tasks from the task manager into the view's own list and then
 * fills the fixed cells by position, so a cell's button tag is also the index of its task. What a
 * press does depends on the task's status: 2 sends a claim, 1 and 3 open the reward's details.
 */
#include "ui/features/petfight/CPetFightingTaskView.h"

#include <string>

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/item/ItemManager.h"
#include "data/task/AssignTaskDataManager.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/UiEvents.h"
#include "ui/features/petfight/PetFightPopupLayout.h"
#include "ui/neighbours/LobbyFeatureCalls.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/store/ItemCells.h"
#include "ui/store/PetFightWidgets.h"

namespace {

using Phase = engine::ui::TouchEventType;

struct TaskStateMarks {
    int state;
    bool lock, got, tipsOn, tipsOff, glow;
};
// One row per status, matched by the state field and not by position. A status without a row
// leaves the marks of the cell as they were.
constexpr TaskStateMarks kTaskStateMarks[] = {
    {3, false, true, false, false, false},
    {2, false, false, true, false, true},
    {1, true, false, false, true, false},
};

}  // namespace

CPetFightingTaskView* CPetFightingTaskView::create() { return engine::createObject<CPetFightingTaskView>(); }

// The first parameter holds the map in its thousands: {2003, 1} belongs to map 2 at level 1, as
// 2003 / 1000 is 2. The size check must come first, as it guards both indexes.
bool CPetFightingTaskView::belongsTo(const AssignTaskData& task, int map, int level) {
    return task.params.size() == 2 && task.params[0] / 1000 == map && task.params[1] == level;
}

bool CPetFightingTaskView::initLayer(int map, int level) {
    rootNode = petfight::loadPopupLayout(this, kLayout, kClassName);
    if (rootNode == nullptr) return false;
    mapId = map;
    difficulty = level;
    nodes::bindTouchAt(rootNode, "Root/Wnd/Btn_Close", [this](engine::Ref* s, Phase t) { onClickCloseButton(s, t); });
    for (int n = 1; n <= kCells; ++n) {
        engine::Node* button = nodes::child(rootNode, "Root/Wnd/Item_" + std::to_string(n) + "/Btn_Get");
        if (button == nullptr) continue;
        // Cells are named from 1 but tasks are indexed from 0; onClickCellButton reads this tag
        // back as the index.
        button->setTag(n - 1);
        nodes::bindTouch(button, [this](engine::Ref* s, Phase t) { onClickCellButton(s, t); });
    }
    m_redraw.open();
    ui::common::addBackKeyListener(this, [this] { close(); });
    return true;
}

void CPetFightingTaskView::synItems() {
    tasks.clear();
    for (const AssignTaskData& t : AssignTaskDataManager::s_pInstance.getAssignTasksByType(kPetFightTasks))
        if (belongsTo(t, mapId, difficulty)) tasks.push_back(t);
}

// Cells come first because a difficulty outside 1 to 3 returns early and leaves the title marks
// untouched.
void CPetFightingTaskView::refreshUI() {
    for (int i = 0; i < kCells; ++i) setCell(i);
    if (difficulty < 1 || difficulty > 3) return;
    engine::Node* marks = nodes::child(rootNode, "Root/Wnd/Title_Back");
    const char* names[] = {"Normal", "Hard", "Hell"};
    for (int d = 1; d <= 3; ++d) nodes::showAt(marks, names[d - 1], d == difficulty);
}

// Does nothing for a cell with no task behind it.
void CPetFightingTaskView::setCell(int i) {
    if (i < 0 || i >= kCells || i >= static_cast<int>(tasks.size())) return;
    engine::Node* cell = nodes::child(rootNode, "Root/Wnd/Item_" + std::to_string(i + 1));
    if (cell == nullptr) return;
    const AssignTaskData& t = tasks[static_cast<size_t>(i)];
    // The title belongs to the window, not the cell: each filled cell writes it again, so the last
    // task's title stays.
    nodes::setTextAt(rootNode, "Root/Wnd/Title", t.title);
    nodes::setTextAt(cell, "Title", t.description);

    engine::Node* item = cell->getChildByName("Item");
    // A task without rewards has nothing to show in its item cell.
    nodes::show(item, !t.rewards.empty());
    if (!t.rewards.empty())
        storeview::setItemNodeView(ItemManager::s_pItemManager, item, t.rewards.front().itemId,
                                   t.rewards.front().count, true, false, true);

    for (const TaskStateMarks& m : kTaskStateMarks) {
        if (m.state != t.status) continue;
        nodes::showAt(cell, "Lock", m.lock);
        nodes::showAt(cell, "Icon_get", m.got);
        nodes::showAt(cell, "Tips_on", m.tipsOn);
        nodes::showAt(cell, "Tips_off", m.tipsOff);
        nodes::showAt(cell, "Ani_1", m.glow);
    }
    // Runs after the item cell was filled, and dims all six quality nodes so that it need not know
    // which one applies.
    if (t.status == 1 && item != nullptr) {
        nodes::setBright(item->getChildByName("Icon"), false);
        for (int q = 1; q <= 6; ++q) nodes::setBright(nodes::child(item, "Quality/" + std::to_string(q)), false);
    }
}

void CPetFightingTaskView::onClickCellButton(engine::Ref* sender, Phase type) {
    if (type != Phase::Ended) return;
    const int index = nodes::tagOf(sender);
    // There may be fewer tasks than cells, so a button's tag can lie past the end of the list.
    if (index < 0 || index >= static_cast<int>(tasks.size())) return;
    const AssignTaskData& t = tasks[static_cast<size_t>(index)];
    if (t.status == 2) {
        // The store redraws this view when the server marks the task claimed.
        if (!AssignTaskDataManager::s_pInstance.sendGetTaskPrize(t.id)) {
            engine::log("%s: the claim of task %d was not sent", kClassName, t.id);
            MessageTip::CreateTips(nodes::text(kTextRefused));
        }
        return;
    }
    if (t.status == 1 || t.status == 3) showRewardDetail(t);
}

// Only the first reward is shown in detail, the same one the cell displays. An item classified 5
// and 16 opens the pet detail, but only if it has an Enhance record to take the id from; otherwise
// it gets the ordinary item panel.
void CPetFightingTaskView::showRewardDetail(const AssignTaskData& t) {
    if (t.rewards.empty()) return;
    const int itemId = t.rewards.front().itemId;
    const auto* row = zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(itemId);
    if (row != nullptr && row->Classification[0] == 5 && row->Classification[1] == 16 && row->Enhance != nullptr) {
        // Nothing opens for a pet the player does not own.
        storeview::openPetDetailForDimensional(row->Enhance->Id);
        return;
    }
    removeChildByName(kItemDetailName, true);
    engine::Node* detail = ui::neighbours::WindowMakers::make(kItemDetailName);
    if (detail == nullptr) return;
    // The panel is filled before it is attached, so one that fails to initialise never appears.
    if (!ui::neighbours::Neighbour<ui::neighbours::LobbyFeatureCalls>::get().initPanel(kItemDetailName, detail, itemId))
        return;
    addChild(detail, 0, kItemDetailName);
}

void CPetFightingTaskView::onClickCloseButton(engine::Ref*, Phase type) {
    if (type == Phase::Ended) close();
}

// Both the close button and the back key end here. The event goes out while the view is still
// attached, and nothing may touch the view after the final release.
void CPetFightingTaskView::close() {
    // Kept alive across the event: the hub's answer may redraw around this view.
    retain();
    ui::common::fireUi(&LogicEventSystem::PetFightingTaskClosed);
    removeFromParentAndCleanup(true);
    release();
}

// The order matters: the cells are filled from the list that synItems rebuilds, so the other way
// round they would show the previous tasks.
void CPetFightingTaskView::drawTasks() {
    synItems();
    refreshUI();
}
