/*
 * Draws the limited draw's page and its winners window from one shared store, LTDDataMgr. The
 * panel builds its nodes, asks for the draw's info, and refreshes its pool, prize and show areas
 * from the store when a pool is picked or drawInfo runs. The selected level decides whose prizes
 * and task appear, so it has to be set before a refresh. Both classes are the data source and
 * delegate of their own tables, whose rows are clones of hidden layout templates. Row counts and
 * contents are read from the store on demand, so a table needs a reload once the store or the
 * level changes.
 */
#include "ui/features/anniversary/LTDPanel.h"

#include <climits>
#include <cstdio>
#include <optional>

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/LayoutLoader.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "events/LogicEventSystem.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/NodeHelpers.h"
#include "ui/store/ItemCells.h"
#include "ui/store/RoleWidgets.h"
#include "util/TextFormatUtil.h"
#include "ui/neighbours/WindowOpening.h"

using engine::ui::TableView;
using engine::ui::TableViewCell;
using engine::ui::TouchEventType;

namespace {

LTDDataMgr& ltd_store() { return LTDDataMgr::s_Instance; }

// The draw's info the page asks for at its opening: the store's info event answers the oldest
// ask; a logout's clear (no info left) answers none.
ui::common::AskKind<LogicEventArgs>& ltd_infoAsk() {
    // One static kind, built at the first call, is shared by all panels. Returning nullopt leaves
    // the ask open for a later event that does bring info.
    static ui::common::AskKind<LogicEventArgs> kind(
        "the limited draw's info", &LogicEventSystem::LimitDrawInfoChange,
        [](const LogicEventArgs&) -> std::optional<ui::common::Answers> {
            if (ltd_store().info() == nullptr) return std::nullopt;
            return ui::common::Answers::nothing();
        });
    return kind;
}

// A table in the place of a placeholder list: its size, anchor and position, rows from the top.
TableView* ltd_tableFor(engine::Node* list, engine::ui::TableViewDataSource* source,
                        engine::ui::TableViewDelegate* delegate, TableView::Direction direction) {
    // Returns null when the placeholder or its parent is missing, so callers test the table before
    // they reload it.
    if (list == nullptr || list->getParent() == nullptr) {
        engine::log("LTDPanel: a table's list is missing");
        return nullptr;
    }
    // The placeholder is hidden, not removed. The table joins the same parent, which is why its
    // position can be copied unchanged.
    list->setVisible(false);
    TableView* table = TableView::create(source, list->getContentSize());
    if (table == nullptr) return nullptr;
    table->setDirection(direction);
    table->setAnchorPoint(list->getAnchorPoint());
    table->setPosition(list->getPosition());
    table->setVerticalFillOrder(TableView::VerticalFillOrder::TopDown);
    table->setDelegate(delegate);
    list->getParent()->addChild(table);
    return table;
}

// The cell of a row made from a template: a queued cell keeps its row unless it was made from
// another template (its tag), in which case the row is made again.
TableViewCell* ltd_rowCell(TableView* table, const engine::Node* rowTemplate, int kind, engine::Node*& row) {
    // The cell is returned in every case; row is the second result and is null when there is no
    // template to clone. Callers test row before filling it.
    TableViewCell* cell = table->dequeueCell();
    if (cell == nullptr) cell = TableViewCell::create();
    row = cell->getChildByName("Cell");
    if (row != nullptr && cell->getTag() == kind) return cell;
    // The old row goes before the new one is added, so that the name "Cell" finds a single child
    // at the next reuse.
    if (row != nullptr) cell->removeChild(row, true);
    row = rowTemplate != nullptr ? rowTemplate->clone() : nullptr;
    // The tag records which template the row came from. It sits on the cell, which leaves the
    // row's own tag free for the index.
    cell->setTag(kind);
    if (row == nullptr) return cell;
    row->setPosition(engine::Vec2(0, 0));
    nodes::disableTouch(row);
    // The templates are hidden in the layout, so the clone is made visible explicitly.
    row->setVisible(true);
    cell->addChild(row, 0, "Cell");
    return cell;
}

void ltd_setHead(engine::Node* head, const pto::activity::LimitDrawUser& user) {
    storeview::setHeadIcon(RoleInfoManager::s_Instance, head, user.headicon(), user.userid(), user.customheadicon(), 1,
                           false, static_cast<int>(user.viplevel()), user.frozen());
}

std::string ltd_formatted(int textId, const std::string& value) {
    return TextFormatUtil::getSingleton()->formatText(nodes::text(textId), value);
}

}  // namespace

LTDPanel* LTDPanel::create() { return engine::createObject<LTDPanel>(); }

// The nodes are built before the redraw is opened and the info is asked for, since both lead to
// code that works on them. A layout that does not load is only logged by InitUI; init still
// returns true.
bool LTDPanel::init() {
    if (!engine::Layer::init()) return false;
    InitUI();
    scheduleUpdate();
    m_redraw.open();
    ltd_infoAsk().ask(m_asker, {}, [] { return ltd_store().RequestLimitDrawInfo(); },
                      [this](const LogicEventArgs&) { openWinnersOnce(); });
    return true;
}

LTDPanel::~LTDPanel() { unscheduleUpdate(); }

std::string LTDPanel::countdownText(float seconds) {
    // The times are the server's (up to an unsigned int's range): held to what an int counts,
    // and nothing below zero (or for no number at all).
    const int s = seconds > 0.f ? (seconds < 2147483647.f ? static_cast<int>(seconds) : INT_MAX) : 0;
    char out[32];
    std::snprintf(out, sizeof out, "%d:%02d:%02d", s / 3600, s % 3600 / 60, s % 60);
    return out;
}

std::string LTDPanel::prizeName(int itemId) {
    // The last four digits of the id choose the table: 50111 % 10000 is 111, so the name comes
    // from HeadIconConfig, while 50110 leads to BaseItemConfig. Another ending, or an id without a
    // record, falls through to kMissingName.
    const int kind = itemId % 10000;
    if (kind == 111) {
        if (const auto* r = zeph::xconf::TableConfigs::get<config::item::HeadIconConfig>(itemId)) return r->Name;
    } else if (kind == 110) {
        if (const auto* r = zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(itemId)) return r->Name;
    }
    return kMissingName;
}

void LTDPanel::InitUI() {
    m_root = engine::LayoutLoader::createNode(kLayout);
    if (m_root == nullptr) {
        engine::log("LTDPanel: %s did not load", kLayout);
        return;
    }
    addChild(m_root, 0, kRootName);
    engine::Node* area = nodes::child(m_root, "Root/Wnd/BonusPool");
    m_drawTimeText = nodes::child(area, "Time");
    for (int i = 0; i < kPools; ++i) {
        Pool& p = m_pools[i];
        p.level = kPoolLevels[i];
        engine::Node* button = nodes::child(area, "Pool_" + std::to_string(i + 1));
        if (button != nullptr) {
            // The tag carries the pool's level to onClickDrawPoolBtn, so one handler serves all
            // the buttons.
            button->setTag(p.level);
            nodes::bindTouch(button, [this](engine::Ref* s, TouchEventType t) { onClickDrawPoolBtn(s, t); });
        }
        p.select = nodes::child(button, "Select");
        p.num = nodes::child(button, "Num");
        p.failure = nodes::child(button, "Failure");
        p.winning = nodes::child(button, "Winning");
        p.attended = nodes::child(button, "Attended");
    }
    m_prize = nodes::child(m_root, "Root/Wnd/Prize");
    nodes::bindTouchAt(m_prize, "Btn_Go", [this](engine::Ref* s, TouchEventType t) { onClickDoTaskBtn(s, t); });
    m_prizeCell = nodes::child(m_prize, "Reward/Cell");
    // This cell is only a template: the reward table takes its size from it and clones it for its
    // rows.
    nodes::show(m_prizeCell, false);
    m_prizeTable = ltd_tableFor(nodes::child(m_prize, "Reward/List"), this, this, TableView::Direction::Horizontal);
    m_show = nodes::child(m_root, "Root/Wnd/Show");
    m_taskTimeText = nodes::child(m_show, "Task/Time");
    engine::Node* winners = nodes::child(m_show, "Winners");
    // Cell_0 to Cell_3 are the templates that winnerTemplate picks from. They stay hidden while
    // their clones are shown in the table.
    for (int k = 0; k < 4; ++k) nodes::showAt(winners, "Cell_" + std::to_string(k), false);
    m_winnerTable = ltd_tableFor(nodes::child(winners, "List"), this, this, TableView::Direction::Vertical);
    // update() skips a time that is at zero, so the starting texts have to be written here.
    nodes::setText(m_drawTimeText, ltd_formatted(kTextDrawTime, countdownText(0)));
    nodes::setText(m_taskTimeText, ltd_formatted(kTextTaskTime, countdownText(0)));
}

// Counts both times down locally between infos from the server. A step larger than what is left
// stops at exactly 0: with 0.01 left and a dt of 0.016 the text is written once more as "0:00:00",
// and later frames skip it.
void LTDPanel::update(float dt) {
    if (m_drawTime > 0) {
        m_drawTime = m_drawTime > dt ? m_drawTime - dt : 0.f;
        nodes::setText(m_drawTimeText, ltd_formatted(kTextDrawTime, countdownText(m_drawTime)));
    }
    if (m_taskTime > 0) {
        m_taskTime = m_taskTime > dt ? m_taskTime - dt : 0.f;
        nodes::setText(m_taskTimeText, ltd_formatted(kTextTaskTime, countdownText(m_taskTime)));
    }
}

void LTDPanel::onClickDrawPoolBtn(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // Set before the refreshes, which read the selected level to choose the pool.
    m_selectedLevel = nodes::tagOf(sender);
    refreshPoolPanel();
    refreshPrizePanel();
    refreshShowPanel();
}

void LTDPanel::onClickDoTaskBtn(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::get().openActivityPanel(-1);
}

// Restarts both countdowns from the store's remaining times, replacing what update() has counted
// so far. Without info both become 0, and the refreshes still run so that the old contents are
// cleared. The selected level is kept.
void LTDPanel::drawInfo() {
    const pto::activity::SLimitDrawInfo* info = ltd_store().info();
    m_drawTime = info != nullptr ? static_cast<float>(info->drawremaintime()) : 0.f;
    m_taskTime = info != nullptr ? static_cast<float>(info->taskremaintime()) : 0.f;
    refreshPoolPanel();
    refreshPrizePanel();
    refreshShowPanel();
}

// Opens the winners window by itself once the draw has been held. The flag lives in the user
// settings, so it outlasts this panel and stops the window from opening again.
void LTDPanel::openWinnersOnce() {
    const pto::activity::SLimitDrawInfo* info = ltd_store().info();
    engine::UserDefault& settings = engine::UserDefault::getInstance();
    if (info != nullptr && info->status() == kDrawnStatus && !settings.getBoolForKey(kWinnerWndFlag, false)) {
        if (LTDWinnerWnd* wnd = ui::neighbours::openWindow<LTDWinnerWnd>(this, [] { return LTDWinnerWnd::create(); })) {
            addChild(wnd, 0, kWinnerWndName);
            // Written only after the window was made and added, so a failed opening can be tried
            // again another time.
            settings.setBoolForKey(kWinnerWndFlag, true);
        }
    }
}

void LTDPanel::refreshPoolPanel() {
    for (const Pool& p : m_pools) {
        const auto level = static_cast<LTDDataMgr::DrawLevel>(p.level);
        nodes::show(p.select, p.level == m_selectedLevel);
        nodes::setText(p.num, ltd_formatted(kTextWinners, std::to_string(ltd_store().GetRewardCount(level))));
        // Each mark is set both on and off, so one left from an earlier status disappears. Status
        // 1 shows attended, 3 winning and 4 failure; any other value, such as 0 or 2, shows none.
        const int status = ltd_store().GetDrawPoolStatus(level);
        nodes::show(p.failure, status == 4);
        nodes::show(p.winning, status == 3);
        nodes::show(p.attended, status == 1);
    }
}

void LTDPanel::refreshPrizePanel() {
    // The pool's first prize is the one shown large; its absence means the pool has no prizes, and
    // the whole area is hidden.
    const pto::backpack::ItemInfo* first = ltd_store().GetDrawPoolReward(level(), 0);
    // Shown again for a pool with prizes after one without.
    nodes::show(m_prize, first != nullptr);
    if (first == nullptr) {
        // No rows left to draw: the table drops the ones it laid out.
        if (m_prizeTable != nullptr) m_prizeTable->reloadData();
        return;
    }
    const int id = static_cast<int>(first->itemid());
    nodes::setTextAt(m_prize, "Show/Name", prizeName(id));
    engine::Node* itemNode = nodes::child(m_prize, "Show/Item");
    // The gem has a node of its own in the layout, so the item node is hidden and left unfilled
    // for it.
    const bool gem = id == kGemItem;
    nodes::show(itemNode, !gem);
    nodes::showAt(m_prize, "Show/Gem", gem);
    if (!gem)
        storeview::setItemNodeView(ItemManager::s_pItemManager, itemNode, id, first->itemnum(), true,
                                   false, false);
    if (m_prizeTable != nullptr) m_prizeTable->reloadData();
    // The button leading to the activity panel appears only at status 2, the same status that
    // keeps the Finish mark in refreshShowPanel hidden.
    nodes::showAt(m_prize, "Btn_Go", ltd_store().GetDrawPoolStatus(level()) == 2);
    // The levels are not consecutive but the text ids are: 1, 2 and 4 map to kTextTag1, kTextTag1
    // + 1 and kTextTag1 + 2. For another level the result is 0 and no text is set.
    const int tagText = m_selectedLevel == 1 ? kTextTag1 : m_selectedLevel == 2 ? kTextTag1 + 1 : m_selectedLevel == 4 ? kTextTag1 + 2 : 0;
    if (tagText != 0) nodes::setTextAt(m_prize, "Reward/Back/Tag", nodes::text(tagText));
}

// Switches between two views. Before the draw is held, or with no info at all, the rule and the
// selected pool's task are shown; afterwards the second title and the winners take their place.
void LTDPanel::refreshShowPanel() {
    const pto::activity::SLimitDrawInfo* info = ltd_store().info();
    const bool held = info != nullptr && info->status() == kDrawnStatus;
    nodes::showAt(m_show, "Title", !held);
    nodes::showAt(m_show, "Title_1", held);
    nodes::showAt(m_show, "Rule", !held);
    if (!held) nodes::setTextAt(m_show, "Rule/Text", info != nullptr ? info->content() : std::string());
    nodes::showAt(m_show, "Task", !held);
    if (!held) {
        // A pool the draw no longer holds has no task: its texts go with it.
        const pto::activity::SDynamicSubActivityConfig* task = ltd_store().GetTaskInfo(level());
        nodes::setTextAt(m_show, "Task/Title", task != nullptr ? task->subtitle() : std::string());
        nodes::setTextAt(m_show, "Task/Description", task != nullptr ? task->realcontent() : std::string());
        const int status = ltd_store().GetDrawPoolStatus(level());
        // Finish covers every status other than 0 and 2, so attended, winning and failed pools all
        // show it.
        nodes::showAt(m_show, "Task/Finish", status != 0 && status != 2);
    }
    nodes::showAt(m_show, "Winners", held);
    // Reloaded hidden too: a logout's clear leaves no winners to lay out.
    if (m_winnerTable != nullptr) m_winnerTable->reloadData();
}

void LTDPanel::tableCellTouched(TableView* table, TableViewCell* cell) {
    if (table == m_prizeTable) tableCellTouched_RewardTableView(table, cell);
    else if (table == m_winnerTable) tableCellTouched_WinnerTableView(table, cell);
}

// The table's pointer decides which list is meant. While ltd_tableFor is still building a table
// its member is not assigned yet, so a call made at that point matches neither and gets the empty
// size, as it gets no rows and a blank cell below.
engine::Size LTDPanel::tableCellSizeForIndex(TableView* table, long idx) {
    if (table == m_prizeTable) return tableCellSizeForIndex_RewardTableView(table, idx);
    if (table == m_winnerTable) return tableCellSizeForIndex_WinnerTableView(table, idx);
    return engine::Size();
}

TableViewCell* LTDPanel::tableCellAtIndex(TableView* table, long idx) {
    if (table == m_prizeTable) return tableCellAtIndex_RewardTableView(table, idx);
    if (table == m_winnerTable) return tableCellAtIndex_WinnerTableView(table, idx);
    TableViewCell* cell = table->dequeueCell();
    return cell != nullptr ? cell : TableViewCell::create();
}

long LTDPanel::numberOfCellsInTableView(TableView* table) {
    if (table == m_prizeTable) return numberOfCellsInTableView_RewardTableView(table);
    if (table == m_winnerTable) return numberOfCellsInTableView_WinnerTableView(table);
    return 0;
}

engine::Size LTDPanel::tableCellSizeForIndex_RewardTableView(TableView*, long) {
    return m_prizeCell != nullptr ? m_prizeCell->getContentSize() : engine::Size();
}

TableViewCell* LTDPanel::tableCellAtIndex_RewardTableView(TableView* table, long idx) {
    engine::Node* row = nullptr;
    // All rewards share one template, so the kind is a constant 0 and a queued row can be reused
    // as it is.
    TableViewCell* cell = ltd_rowCell(table, m_prizeCell, 0, row);
    const pto::backpack::ItemInfo* prize = ltd_store().GetDrawPoolReward(level(), static_cast<int>(idx));
    if (row != nullptr && prize != nullptr)
        storeview::setItemNodeView(ItemManager::s_pItemManager, nodes::child(row, "Item"), static_cast<int>(prize->itemid()),
                                   prize->itemnum(), true, false, false);
    return cell;
}

long LTDPanel::numberOfCellsInTableView_RewardTableView(TableView*) { return ltd_store().GetItemCountInReward(level()); }

engine::Node* LTDPanel::winnerTemplate(int type) const {
    // Titles of groups 1 to 3 are Cell_1 to Cell_3; winner rows Cell_0.
    const int k = type == LTDDataMgr::kUser ? 0 : type + 1;
    return nodes::child(m_show, "Winners/Cell_" + std::to_string(k));
}

engine::Size LTDPanel::tableCellSizeForIndex_WinnerTableView(TableView*, long idx) {
    const auto& cells = ltd_store().allCells();
    // The store may have shrunk since the table was last loaded, so the index is checked before
    // use. The negative test comes first because the cast would turn -1 into a huge number.
    if (idx < 0 || static_cast<size_t>(idx) >= cells.size()) return engine::Size();
    // Titles and winner rows can differ in height, so the size follows the type of each row.
    engine::Node* t = winnerTemplate(cells[idx]->type);
    return t != nullptr ? t->getContentSize() : engine::Size();
}

TableViewCell* LTDPanel::tableCellAtIndex_WinnerTableView(TableView* table, long idx) {
    const auto& cells = ltd_store().allCells();
    if (idx < 0 || static_cast<size_t>(idx) >= cells.size()) {
        TableViewCell* cell = table->dequeueCell();
        return cell != nullptr ? cell : TableViewCell::create();
    }
    const LTDDataMgr::CellInfo& info = *cells[idx];
    engine::Node* row = nullptr;
    // The type is passed as the kind, so a queued title cell asked to show a winner has its row
    // rebuilt from Cell_0.
    TableViewCell* cell = ltd_rowCell(table, winnerTemplate(info.type), info.type, row);
    if (row == nullptr) return cell;
    row->setTag(static_cast<int>(idx));
    if (info.type != LTDDataMgr::kUser) return cell;
    // Set in both directions because a reused row may have been hidden for an entry without a
    // user.
    row->setVisible(info.user != nullptr);
    if (info.user == nullptr) return cell;
    const pto::activity::LimitDrawUser& user = *info.user;
    // The layout has two name nodes. Both get the nickname, and the monthly card decides which one
    // is seen, so a reused row cannot show the previous player's name.
    nodes::setTextAt(row, "Name", user.nickname());
    nodes::showAt(row, "Name", !user.monthlycard());
    nodes::setTextAt(row, "Name_VIP", user.nickname());
    nodes::showAt(row, "Name_VIP", user.monthlycard());
    ltd_setHead(nodes::child(row, "Head"), user);
    return cell;
}

long LTDPanel::numberOfCellsInTableView_WinnerTableView(TableView*) {
    return static_cast<long>(ltd_store().allCells().size());
}

LTDWinnerWnd* LTDWinnerWnd::create() { return engine::createObject<LTDWinnerWnd>(); }

bool LTDWinnerWnd::init() {
    if (!engine::Layer::init()) return false;
    InitUI();
    m_redraw.open();
    return true;
}

void LTDWinnerWnd::InitUI() {
    m_root = engine::LayoutLoader::createNode(kLayout);
    if (m_root == nullptr) {
        engine::log("LTDWinnerWnd: %s did not load", kLayout);
        return;
    }
    addChild(m_root, 0, kRootName);
    engine::Node* root = nodes::child(m_root, "Root");
    nodes::bindTouchAt(root, "Btn_Close", [this](engine::Ref* s, TouchEventType t) { onClickCloseBtn(s, t); });
    // Hidden but kept in the tree, because the size and the clone of each row are taken from it
    // later.
    nodes::showAt(root, "Cell", false);
    m_table = ltd_tableFor(nodes::child(root, "List"), this, this, TableView::Direction::Vertical);
    // The back key takes the same path as the button by passing Ended, the only touch type the
    // handler acts on. The sender is not used there, so null will do.
    ui::common::addBackKeyListener(this, [this] { onClickCloseBtn(nullptr, TouchEventType::Ended); });
}

void LTDWinnerWnd::onClickCloseBtn(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) removeFromParentAndCleanup(true);
}

// All rows come from one template, so the index plays no part in the size.
engine::Size LTDWinnerWnd::tableCellSizeForIndex(TableView*, long) {
    engine::Node* t = nodes::child(m_root, "Root/Cell");
    return t != nullptr ? t->getContentSize() : engine::Size();
}

TableViewCell* LTDWinnerWnd::tableCellAtIndex(TableView* table, long idx) {
    engine::Node* row = nullptr;
    // The row is prepared before the index is checked, so the table gets a cell even for an index
    // past the end.
    TableViewCell* cell = ltd_rowCell(table, nodes::child(m_root, "Root/Cell"), LTDDataMgr::kUser, row);
    const auto& users = LTDDataMgr::s_Instance.userCells();
    if (row == nullptr || idx < 0 || static_cast<size_t>(idx) >= users.size()) return cell;
    const LTDDataMgr::CellInfo& info = *users[idx];
    row->setTag(static_cast<int>(idx));
    row->setVisible(info.user != nullptr);
    if (info.user == nullptr) return cell;
    nodes::setTextAt(row, "Name", info.user->nickname());
    // Levels 1 to 3 map to consecutive texts: level 2 gives kTextGroup1 + 1. The range check keeps
    // other levels from reaching unrelated text ids.
    if (info.level >= 1 && info.level <= 3) nodes::setTextAt(row, "Reward", nodes::text(kTextGroup1 + info.level - 1));
    ltd_setHead(nodes::child(row, "Head"), *info.user);
    return cell;
}

long LTDWinnerWnd::numberOfCellsInTableView(TableView*) {
    return static_cast<long>(LTDDataMgr::s_Instance.userCells().size());
}
