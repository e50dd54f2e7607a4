/*
 * Draws the system mails held in CChatDataMgr as a table of rows beside a detail page, and turns
 * presses into receive or delete requests. initLayer loads the layout, hides its templates, puts a
 * table in the place of the layout's list and only then opens the redraw door, whose draw is
 * drawMails. A row touch goes through tableCellTouched to showEmailContent, which records the
 * mail's id and type as the selection; fillRow and sendOperate read that same pair. Leaving the
 * scene or being destroyed runs deinit, which fires PanelClosed at most once.
 */
#include "ui/features/social/EmailPanel.h"

#include <string>

#include "chat/chat.pb.h"
#include "data/chat/CChatDataMgr.h"
#include "data/clock/CTimeMgr.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleClamp.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/ui/ScrollView.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSystem.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/TableReload.h"
#include "ui/features/activities/ActivityCommon.h"
#include "ui/store/ItemCells.h"

namespace {

using engine::ui::TouchEventType;

// Both are paths under m_root. The row template stays in the layout, hidden, because the cell
// copies and the cell size are taken from it for as long as the panel lives.
constexpr const char* kMailPage = "Root/Mail/Page";
constexpr const char* kMailRowTemplate = "Root/Box/Page/Cell";

// The store's live vector, not a copy: a reference to one of its mails holds only until the store
// changes the list.
std::vector<SSystemMsgCell>& mailBox() { return CChatDataMgr::Instance()->systemMsg.mails; }

// A mail without items is never pending, whatever its received flag says.
bool mailPending(const SSystemMsgCell& m) { return !m.items.empty() && !m.isReceived; }

// Milliseconds until the mail ends, negative once that moment has passed.
int64_t mailRemainingMs(const SSystemMsgCell& m) {
    // An end past the signed range is far off, as the mail box reads it, not long gone.
    return data::toInt64(m.endStamp) - CTimeMgr::Instance()->GetCurTime();
}

// A mail the server sent no time for shows none (a time of 0 would read as the clock's now).
std::string mailDate(uint64_t startMs, const char* format) {
    // Stamps are in milliseconds and the formatter takes seconds, so anything below 1000 would
    // divide down to 0: 999 gives 0, 1000 gives 1.
    if (startMs < 1000) return {};
    return CTimeMgr::Instance()->GetLocalTimeString(format, static_cast<long>(startMs / 1000));
}

}  // namespace

EmailPanel* EmailPanel::create() { return engine::createObject<EmailPanel>(); }

// Arms the closing notice only if the event system already exists; without it deinit has nothing
// to do. The layout is loaded later, by initLayer.
bool EmailPanel::init() {
    if (!engine::Layer::init()) return false;
    m_markerToRefresh = Singleton<LogicEventSystem>::ms_Singleton != nullptr;
    return true;
}

// Covers a panel destroyed without leaving a scene first; after onExit the flag is already down
// and this call does nothing.
EmailPanel::~EmailPanel() { deinit(); }

void EmailPanel::onExit() {
    engine::Layer::onExit();
    deinit();
}

void EmailPanel::deinit() {
    // The flag goes down before the event fires, so a listener that brings control back into
    // deinit causes no second notice.
    if (!m_markerToRefresh) return;
    m_markerToRefresh = false;
    // Read again rather than kept from init, since the event system may be gone by the time the
    // panel closes.
    LogicEventSystem* e = Singleton<LogicEventSystem>::ms_Singleton;
    if (e == nullptr) return;
    // The lobby hears that the box closed: it shows again what waits unread.
    StringArgs closed;
    closed.text = kClassName;
    e->PanelClosed.FireEvent(closed, true);
}

// Call it once per panel. It returns true even when the layout does not load: m_root then stays
// null and the panel is an empty layer without rows, buttons or back key.
bool EmailPanel::initLayer() {
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("EmailPanel: %s does not load; no mail box\n", kLayout);
        return true;
    }
    addChild(m_root, 0, kClassName);
    nodes::bindTouchAt(m_root, "Root/Btn_Close", this, &EmailPanel::onClickClose);
    nodes::bindTouchAt(m_root, std::string(kMailPage) + "/Btn_Get", this, &EmailPanel::onClickGet);
    nodes::bindTouchAt(m_root, std::string(kMailPage) + "/Btn_Remove", this, &EmailPanel::onClickRemove);

    // Attachment entries are made from this hidden widget, which is why showEmailContent has to
    // make each new entry visible.
    auto* itemTemplate = nodes::childAs<engine::ui::Widget>(m_root, std::string(kMailPage) + "/Cell");
    auto* attachments = nodes::childAs<engine::ui::ListView>(m_root, std::string(kMailPage) + "/List");
    nodes::show(itemTemplate, false);
    if (attachments != nullptr) {
        if (itemTemplate != nullptr) attachments->setItemModel(itemTemplate);
        attachments->setVisible(false);
    }
    nodes::show(nodes::child(m_root, kMailRowTemplate), false);
    // The layout's list only marks the place: it is hidden, and the table that stands in for it
    // uses this panel as both data source and delegate.
    if (engine::Node* list = nodes::child(m_root, "Root/Box/Page/List")) {
        list->setVisible(false);
        m_table = ui::common::tableInPlaceOf(list, this, this);
        if (m_table != nullptr) m_table->setTag(0);
    }
    // Opened after the table and the templates are ready, because a draw reads m_root and m_table.
    m_redraw.open();
    // The opening clip comes from kBirthLayout, a different layout from the panel's own; if it has
    // no timeline, the panel simply stands there.
    if (engine::Timeline* t = engine::LayoutLoader::createTimeline(kBirthLayout)) {
        m_root->runAction(t);
        t->play("Birth", false);
    }
    // The back key leaves as the close button does: by removal, so onExit still sends the closing
    // notice.
    ui::common::addBackKeyListener(this, [this] { removeFromParent(); });
    return true;
}

// Brings the rows in line with the store. With 5 rows laid out and 5 mails held, the rows are
// refreshed in place; a sixth mail, or `reload`, lays the whole table out again.
void EmailPanel::updateEmailList(bool reload) {
    // Set before the table check, so the empty sign is right even in a layout that gave no table.
    nodes::showAt(m_root, "Root/Box/Empty", mailBox().empty());
    if (m_table == nullptr) return;
    // A mail that came or went (a notice, a reconnect's sync, the logout's clear) changes the
    // rows: only a list of the same length redraws in place.
    if (reload || !m_laidOut || mailBox().size() != m_rowsLaidOut) {
        // Tells a first draw from a repeated one: with an empty box the count of 0 would already
        // match m_rowsLaidOut, and the table would never be loaded.
        m_laidOut = true;
        m_table->reloadData();
        m_rowsLaidOut = mailBox().size();
        return;
    }
    // Same length does not mean same content: a mail may have been read or received, or the
    // selection may have moved to another row.
    for (long i = 0; i < static_cast<long>(mailBox().size()); ++i) m_table->updateCellAtIndex(i);
}

// The pick stays: a mail the box dropped (a clear, a sync without it) shows again when it comes
// back, as a box opened then and pressed on it shows it.
void EmailPanel::hideEmailContent() { nodes::showAt(m_root, kMailPage, false); }

// Makes the mail the selection, fills the page from it and finally redraws the rows so that the
// highlight follows. It serves both a row touch and drawMails, which shows the selected mail anew.
void EmailPanel::showEmailContent(const SSystemMsgCell& mail) {
    // The record may move when the page refreshes the rows: work on a copy.
    const SSystemMsgCell m = mail;
    // Id and type together identify a mail. They are set before updateEmailList runs below,
    // because fillRow compares each row with them.
    m_selectedId = m.msgId;
    m_selectedType = m.msgType;
    engine::Node* page = nodes::child(m_root, kMailPage);
    if (page == nullptr) return;
    page->setVisible(true);
    nodes::setText(page->getChildByName("Title"), m.title);
    nodes::setText(page->getChildByName("Content"), m.content);
    nodes::setText(page->getChildByName("Time"), mailDate(m.startStamp, nullptr));
    const bool hasItems = !m.items.empty();
    auto* attachments = dynamic_cast<engine::ui::ListView*>(page->getChildByName("List"));
    nodes::show(attachments, hasItems);
    if (auto* get = dynamic_cast<engine::ui::Widget*>(page->getChildByName("Btn_Get"))) {
        get->setVisible(hasItems);
        // The same one-second bound as the expired text in lifeText: with 1000 ms left the
        // attachments can still be taken, with 999 ms they cannot. The button stays visible but
        // stops reacting.
        const bool receivable = mailRemainingMs(m) >= kLastSecondMs && !m.isReceived;
        HelpFunc::SetButtonBright(get, receivable);
        get->setEnabled(receivable);
    }
    if (hasItems && attachments != nullptr) {
        // Emptied first, or the attachments of the mail shown before would stay in front of the
        // new ones.
        attachments->removeAllItems();
        for (const auto& [itemId, count] : m.items) {
            attachments->pushBackDefaultItem();
            engine::ui::Widget* item = attachments->getItems().back();
            item->setVisible(true);
            storeview::setItemView(ItemManager::s_pItemManager, item, static_cast<int>(itemId), count, true);
        }
    }
    updateEmailList(false);
}

void EmailPanel::drawMails() {
    updateEmailList(false);
    // Id 0 with type 0 means nothing is selected. One non-zero part is enough to search, so a mail
    // with id 0 and type 3 can still be found.
    if (m_selectedId != 0 || m_selectedType != 0) {
        for (const SSystemMsgCell& m : mailBox()) {
            if (m.msgId == m_selectedId && m.msgType == m_selectedType) {
                showEmailContent(m);
                return;
            }
        }
    }
    hideEmailContent();
}

// Acts on the selected mail. Nothing is changed here on sending; the rows and the page follow when
// the store reports its new state.
void EmailPanel::sendOperate(int operate) {
    pto::chat::COperateSystemMsg op;
    op.set_msgid(static_cast<uint32_t>(m_selectedId));
    op.set_msgtype(m_selectedType);
    op.set_operate(static_cast<pto::chat::SystemMsgOperate>(operate));
    activities::sendOrTip(op, kClassName, "COperateSystemMsg");
}

// Listeners hear the phases of a touch one by one; acting on Ended alone makes one press one
// action, here and in the two handlers below.
void EmailPanel::onClickClose(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) removeFromParent();
}

void EmailPanel::onClickGet(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) sendOperate(pto::chat::SYSTEM_MSG_OPERATE_RECEIVE);
}

void EmailPanel::onClickRemove(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) sendOperate(pto::chat::SYSTEM_MSG_OPERATE_DELETE);
}

// --- rows

bool EmailPanel::lifeText(int64_t remainingMs, bool pendingAttachments, std::string& text) {
    // Uses the largest unit that fits, rounded down: 90000000 ms (25 hours) reads as 1 day,
    // 7200000 ms as 2 hours, and 59999 ms as 0 minutes.
    if (remainingMs < kLastSecondMs) {
        text = nodes::text(kTextExpired);
    } else if (const int64_t days = remainingMs / kDayMs; days >= 1) {
        text = activities::textOf(kTextLifeDays, days);
    } else if (const int64_t hours = remainingMs / kHourMs; hours >= 1) {
        text = activities::textOf(kTextLifeHours, hours);
    } else {
        text = activities::textOf(kTextLifeMinutes, remainingMs / kMinuteMs);
    }
    // Compares whole days, so the limit of 5 reaches to just under 6 days: 518399999 ms gives 5
    // and shows, 518400000 ms gives 6 and does not.
    return remainingMs / kDayMs <= kLifeShownDays && pendingAttachments;
}

void EmailPanel::fillRow(engine::Node* row, const SSystemMsgCell& m) const {
    nodes::setText(row->getChildByName("Title"), m.title);
    nodes::setText(row->getChildByName("Content"), m.content);
    // The point outlasts reading: it stays on until the attachments are received too.
    nodes::show(row->getChildByName("Point"), !m.isRead || mailPending(m));
    // The selected row is the one whose back is not bright.
    nodes::setBright(row->getChildByName("Back"), !(m.msgId == m_selectedId && m.msgType == m_selectedType));
    if (engine::Node* life = row->getChildByName("Life")) {
        std::string text;
        life->setVisible(lifeText(mailRemainingMs(m), mailPending(m), text));
        nodes::setText(life, text);
    }
    nodes::setText(row->getChildByName("Time"), mailDate(m.startStamp, "%Y/%m/%d"));
}

engine::Size EmailPanel::tableCellSizeForIndex(engine::ui::TableView*, long) {
    engine::Node* cell = nodes::child(m_root, kMailRowTemplate);
    return cell != nullptr ? cell->getContentSize() : engine::Size();
}

long EmailPanel::numberOfCellsInTableView(engine::ui::TableView*) { return static_cast<long>(mailBox().size()); }

// A cell is returned in every case. If the template copy is missing or the index lies outside the
// box, it goes back unfilled.
engine::ui::TableViewCell* EmailPanel::tableCellAtIndex(engine::ui::TableView* table, long idx) {
    engine::ui::TableViewCell* cell = ui::common::cellWithCopyOf(table, nodes::child(m_root, kMailRowTemplate), "Cell");
    engine::Node* row = cell->getChildByName("Cell");
    if (row == nullptr || idx < 0 || static_cast<size_t>(idx) >= mailBox().size()) return cell;
    row->setVisible(true);
    // The tag carries the row's index to tableCellTouched, so it must be renewed whenever a cell
    // is used for another mail.
    row->setTag(static_cast<int>(idx));
    fillRow(row, mailBox()[static_cast<size_t>(idx)]);
    return cell;
}

void EmailPanel::tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell* cell) {
    engine::Node* row = cell != nullptr ? cell->getChildByName("Cell") : nullptr;
    if (row == nullptr) return;
    const int index = row->getTag();
    if (index < 0 || static_cast<size_t>(index) >= mailBox().size()) return;
    // This calls into the store that owns the mails, so the index is checked against the list once
    // more before a mail is read.
    CChatDataMgr::Instance()->systemMsg.UpdateLastTime();
    if (static_cast<size_t>(index) < mailBox().size()) showEmailContent(mailBox()[static_cast<size_t>(index)]);
}
