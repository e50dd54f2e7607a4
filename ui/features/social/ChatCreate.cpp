/*
 * Lists the stored fans in a popup table and hands the chosen one to the chat window above it. A
 * redraw goes through drawFans, which compares the fans with those drawn last and picks the kind
 * of reload, and the table then calls back for its row count, size and cells. Touching a row sets
 * m_selected, and createChat turns that id into a conversation and closes the popup. initLayer
 * must succeed first, because it loads the nodes and the table that the other methods work on. The
 * chat window's own handler that opens the popup is at the end.
 */
#include "ui/features/social/ChatCreate.h"

#include <utility>

#include "data/clock/CTimeMgr.h"
#include "data/friend/CFriendDataMgr.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/Log.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSystem.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/TableReload.h"
#include "ui/features/social/Chat.h"
#include "ui/features/social/ChatShared.h"
#include "ui/store/RoleWidgets.h"
#include "ui/neighbours/WindowOpening.h"

using engine::ui::TouchEventType;
using namespace chatwindow;

namespace {

constexpr int kFans = CFriendDataMgr::kFan;
constexpr int64_t kMoreFansSpacing = 3;
constexpr float kOpenDelay = 0.2f;

const CFriendDataMgr::FriendList* fans() { return CFriendDataMgr::Instance()->GetFriendsInfo(kFans, false); }

// Rows: the stored fans, and the more-fans row while the server holds more (or fewer).
long rowCount() {
    const auto* list = fans();
    if (list == nullptr) return 0;
    const long stored = static_cast<long>(list->size());
    // With 40 fans stored and a total of 55 this gives 41 rows, and with 40 of 40 it gives 40. An
    // empty list with a total of 0 gives 0, the count that brings up the tips in updateTableView.
    return stored + (stored != CFriendDataMgr::Instance()->totalFans() ? 1 : 0);
}

// The clock counts in milliseconds; whole seconds are what tableCellTouched keeps in a row's int
// tag.
int64_t nowSeconds() { return CTimeMgr::Instance()->GetTimeStamp(nullptr) / 1000; }

}  // namespace

ChatCreate* ChatCreate::create() {
    auto* c = new ChatCreate();
    if (c->init()) {
        c->autorelease();
        return c;
    }
    delete c;
    return nullptr;
}

bool ChatCreate::init() { return engine::Layer::init(); }

bool ChatCreate::initLayer() {
    // A second call builds nothing. After a failed load m_root is still null, so another call
    // tries the layout again.
    if (m_root != nullptr) return true;
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("ChatCreate: %s does not load", kLayout);
        return false;
    }
    addChild(m_root, 0, "Chat_NewChat");
    auto close = [this](engine::Ref* s, TouchEventType t) { onClickCloseButton(s, t); };
    nodes::bindTouchAt(m_root, "Root/Wnd/Btn_Close", close);
    nodes::bindTouchAt(m_root, "Root/Space", close);
    nodes::bindTouchAt(m_root, "Root/Wnd/Btn_NewChat",
                       [this](engine::Ref* s, TouchEventType t) { onClickCreateNewChatButton(s, t); });
    // The template stays hidden: it is the source of the row copies and of the row size, and is
    // never itself a row.
    m_cellTemplate = nodes::child(m_root, "Root/Wnd/Cell");
    nodes::show(m_cellTemplate, false);
    engine::Node* list = nodes::child(m_root, "Root/Wnd/List");
    nodes::show(list, false);
    m_table = ui::common::tableInPlaceOf(list, this, this);
    if (m_table != nullptr) m_table->setTag(0);
    // Opened once the table and the template are set, so that a draw it sets off finds both.
    m_redraw.open();
    ui::common::addBackKeyListener(this, [this] { removeFromParentAndCleanup(true); });
    return true;
}

void ChatCreate::drawFans() {
    // The fans as they stand, by id and with the total: a change of another list keeps the place
    // the player scrolled to; a change of the fans starts from the top.
    std::vector<std::string> shown;
    if (const auto* list = fans())
        for (const SFriendInfo& f : *list) shown.push_back(f.userId);
    // The total goes in as one more entry, so a change of the total alone counts as a change: the
    // same 40 fans with the total going from 40 to 41 gain the more-fans row.
    shown.push_back(std::to_string(CFriendDataMgr::Instance()->totalFans()));
    // Before the first draw m_drawnFans is unset, which counts as changed. Ids, their order and
    // the total are compared, so a new nickname redraws the rows without moving the list.
    const bool changed = !m_drawnFans || *m_drawnFans != shown;
    m_drawnFans = std::move(shown);
    updateTableView(changed);
}

void ChatCreate::updateTableView(bool plainReload) {
    if (m_table != nullptr) ui::common::reloadTable(m_table, plainReload);
    // The more-fans row counts as a row, so with no fan stored but a total above 0 the tips stay
    // hidden.
    nodes::showAt(m_root, "Root/Wnd/Tips", rowCount() == 0);
}

void ChatCreate::createChat(const std::string& userId) {
    unscheduleUpdate();
    // The conversation opens in the chat window this popup belongs to: another chat (the team
    // room's beside the lobby's) may have opened or closed since.
    Chat* window = nullptr;
    for (engine::Node* n = getParent(); n != nullptr && window == nullptr; n = n->getParent())
        window = dynamic_cast<Chat*>(n);
    if (window == nullptr) engine::log("ChatCreate: no chat window holds this popup; nothing opens");
    // Looked up again by id, because the fan may have left the list since the touch. The result is
    // then null: no conversation opens, and the popup closes all the same.
    const SFriendInfo* fan = CFriendDataMgr::Instance()->GetFriendInfoByUserId(userId, kFans);
    if (window != nullptr && fan != nullptr)
        window->CreateNewChat(fan->userId, fan->nickName, fan->headIcon, static_cast<int>(fan->sex),
                              fan->onlineStatus, fan->vipLevel, fan->frozen);
    // Kept last: removal can destroy this popup, and userId may be a reference to its own
    // m_selected, so neither may be used afterwards.
    removeFromParentAndCleanup(true);
}

void ChatCreate::onClickCloseButton(engine::Ref*, TouchEventType type) {
    if (released(type)) removeFromParentAndCleanup(true);
}

void ChatCreate::onClickCreateNewChatButton(engine::Ref*, TouchEventType type) {
    if (released(type) && !m_selected.empty()) createChat(m_selected);
}

engine::Size ChatCreate::tableCellSizeForIndex(engine::ui::TableView*, long) {
    return m_cellTemplate != nullptr ? m_cellTemplate->getContentSize() : engine::Size();
}

long ChatCreate::numberOfCellsInTableView(engine::ui::TableView*) { return rowCount(); }

engine::ui::TableViewCell* ChatCreate::tableCellAtIndex(engine::ui::TableView* table, long idx) {
    engine::ui::TableViewCell* cell = ui::common::cellWithCopyOf(table, m_cellTemplate, "Cell");
    engine::Node* row = cell->getChildByName("Cell");
    const auto* list = fans();
    if (row == nullptr || list == nullptr) return cell;
    // The index just past the stored fans is the more-fans row: with 40 stored, indexes 0 to 39
    // are fans and 40 is that row.
    const bool fan = idx >= 0 && static_cast<size_t>(idx) < list->size();
    nodes::showAt(row, "Cell_1", fan);
    nodes::showAt(row, "Cell_2", !fan);
    if (!fan) {
        // tableCellTouched knows the more-fans row by its empty string tag. Its int tag holds the
        // second of the last request, and 0 lets the first touch through.
        row->setStringTag("");
        row->setTag(0);
        return cell;
    }
    const SFriendInfo& e = (*list)[static_cast<size_t>(idx)];
    // The row carries the fan's id, so a touch needs no index into a list that may have changed
    // since the draw.
    row->setStringTag(e.userId);
    engine::Node* info = row->getChildByName("Cell_1");
    HelpFunc::SetButtonBright(nodes::child(info, "Back"), e.userId != m_selected);
    storeview::setRoleInfoView(RoleInfoManager::s_Instance, info, e.userId, e.nickName, e.headIcon, e.customHeadIcon,
                               e.monthlyCard, static_cast<int>(e.sex), e.nationalFlag, static_cast<int>(e.fightLevel),
                               static_cast<int>(e.fightStar), 1, e.onlineStatus, false, false, e.vipLevel, e.frozen);
    // One mark needs an exact match and the other tests a bit: a friendType with further bits
    // beside the fan value hides Fans, and shows Closely if kFollow is among them.
    nodes::showAt(info, "Follow/Fans", e.friendType == static_cast<uint32_t>(kFans));
    nodes::showAt(info, "Follow/Closely", (e.friendType & static_cast<uint32_t>(CFriendDataMgr::kFollow)) != 0);
    return cell;
}

void ChatCreate::tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell* cell) {
    engine::Node* row = cell != nullptr ? cell->getChildByName("Cell") : nullptr;
    if (row == nullptr) return;
    const std::string userId = row->getStringTag();
    if (userId.empty()) {
        // The more-fans row: one request per three seconds; a touch in between does nothing.
        const int64_t now = nowSeconds();
        // The comparison is strict and in whole seconds: after a request at second 1000, touches
        // up to 1003 do nothing and 1004 is the first to ask again.
        if (row->getTag() + kMoreFansSpacing < now) {
            CFriendDataMgr::Instance()->GetMoreFansFromServer();
            row->setTag(static_cast<int>(now));
        }
        return;
    }
    if (userId == m_selected) {
        // The callback reads m_selected when it runs, not now, so a touch on another fan within
        // the 0.2 seconds changes whose conversation opens.
        scheduleOnce([this](float) { createChat(m_selected); }, kOpenDelay, "DelayDestroy");
        return;
    }
    m_selected = userId;
    // Redraws the rows so that the old and new selection swap their Back look; false keeps the
    // scroll place.
    updateTableView(false);
}

// --- in the chat window

void Chat::onClickCreateNewChatButton(engine::Ref*, TouchEventType type) {
    if (!released(type)) return;
    // The factory gives null when the layout does not load. The popup it made is already
    // autoreleased, so it needs no delete here.
    ChatCreate* popup = ui::neighbours::openWindow<ChatCreate>(this, []() -> ChatCreate* {
        ChatCreate* w = ChatCreate::create();
        return w != nullptr && w->initLayer() ? w : nullptr;
    });
    if (popup == nullptr) return;
    addChild(popup, 0, "ChatCreate");
}
