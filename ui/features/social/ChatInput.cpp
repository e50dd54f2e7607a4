/*
 * Runs the chat window's input bar: typed and quick lines, the switch between text and speaker,
 * and the quick-line list. A quick line is put into the field and goes through the same send
 * handler as a typed one. That handler checks the spacing, scrolls the list back if needed and
 * calls sendNow, which passes the line to the store through chatLineAsk. m_tab and m_publicTab
 * choose the channel, and m_inputMode keeps a separate mode for the public and the private tab.
 */
#include <string>

#include "data/clock/CTimeMgr.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextField.h"
#include "events/LogicEventArgs.h"
#include "ui/common/AskKinds.h"
#include "ui/features/social/Chat.h"
#include "ui/features/social/ChatShared.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/SocialCalls.h"

using engine::ui::TouchEventType;
using namespace chatwindow;

void Chat::onClickSendButton(engine::Ref*, TouchEventType type) {
    if (!released(type) || m_inputField == nullptr) return;
    const std::string text = m_inputField->getString();
    // Tested ahead of the spacing, so this text works at any moment, does not use up a send and
    // never reaches the store.
    if (text == kNodeNumberCode) {
        m_showNodeNumber = true;
        m_inputField->setString("");
        return;
    }
    const int64_t now = CTimeMgr::Instance()->GetTimeStamp(nullptr);
    // Exactly kSendSpacingMs after the last send is still too early. The time is noted before the
    // outcome is known, so a line the store refuses also starts the spacing, while an empty text
    // does not.
    if (text.empty() || now - m_lastSendTime <= kSendSpacingMs) return;
    m_lastSendTime = now;
    // Copied because the send may be delayed: the line goes to the tab the player sent it from,
    // even if they switch in the meantime.
    const int tab = m_tab;
    const int sub = m_publicTab;
    // The conversation is found now, before any delay.
    const SChatInfo* partner = tab == CHAT_TAB_PRIVATE ? store().FindChatInfo(m_target[1]) : nullptr;
    // The id is kept as a string, not the pointer, since the stored conversation may be gone when
    // a delayed send runs. An empty id means no partner was found.
    const std::string partnerId = partner != nullptr ? partner->userId : std::string();
    // Holds when the list is taller than its view and scrolled away from offset 0; the small
    // margin takes rounding near 0 as being there. At -240 the list glides to 0 and the line
    // follows after kDelayedSendSeconds; at 0 it goes out at once.
    if (m_table != nullptr && m_table->getContainerSize().height > m_table->getViewSize().height &&
        m_table->getContentOffset().y <= -0.0001f) {
        m_table->setContentOffset(engine::Vec2(m_table->getContentOffset().x, 0), true);
        scheduleOnce([this, tab, sub, text, partnerId](float) { sendNow(tab, sub, text, partnerId); }, kDelayedSendSeconds,
                     "Message");
        return;
    }
    sendNow(tab, sub, text, partnerId);
}

// The store queues the line or shows why not; the field keeps the text until the echo of the
// newest line queued (an older line's echo is not the text now in the field).
void Chat::sendNow(int tab, int subTab, const std::string& text, const std::string& partner) {
    // Taken before send can run, so the ask carries the number the store stood at ahead of this
    // line.
    const int32_t seq = store().msgSeq;
    auto send = [tab, subTab, &text, &partner] {
        if (tab == CHAT_TAB_PUBLIC)
            return store().SendChatMessage(static_cast<pto::chat::ChannelType>(getChatTypeByPublicType(subTab)), 8, "",
                                           text, "");
        if (tab == CHAT_TAB_PRIVATE && !partner.empty())
            return store().SendChatMessage(pto::chat::CHANNEL_TYPE_PRIVATE, text, partner);
        // A private line without a partner, or another tab, counts as not sent, and the text stays
        // in the field.
        return false;
    };
    ui::common::chatLineAsk().ask(m_asker, seq, send, [this](const IntArgs&) { clearTextField(); }, {.sayRefused = false});
}

bool Chat::lineOut() const { return ui::common::chatLineAsk().out(m_asker); }

void Chat::updateSendButtonState() {
    const bool world = m_tab == CHAT_TAB_PUBLIC && m_publicTab == 0;
    // Only the world sub-tab has a wait to show; elsewhere 0 leaves the button ready. On the world
    // sub-tab a wait of 1500 shows 1.
    const int64_t cool = world ? store().GetWorldChatCoolTime() : 0;
    const bool ready = cool < 1;
    if (m_sendButton != nullptr) brighten(m_sendButton, ready);
    if (m_sendLabel != nullptr) nodes::setText(m_sendLabel, ready ? textOf(kTextSend) : std::to_string(cool / 1000));
}

void Chat::onClickChangeChatModeButton(engine::Ref*, TouchEventType type) {
    // The tab is checked before it is used as an index into m_inputMode; the other tabs have no
    // mode to switch.
    if (!released(type) || (m_tab != CHAT_TAB_PUBLIC && m_tab != CHAT_TAB_PRIVATE)) return;
    int& mode = m_inputMode[m_tab];
    // Turns 0 into 1 and 1 into 0; a value other than these two is left alone.
    if (mode == 0 || mode == 1) mode = 1 - mode;
    updateMessageInput();
}

void Chat::updateMessageInput() {
    const int mode = m_tab == CHAT_TAB_PUBLIC || m_tab == CHAT_TAB_PRIVATE ? m_inputMode[m_tab] : 0;
    engine::Node* bar = nodes::child(m_root, "Root/Wnd/Message/Input");
    nodes::showAt(bar, "Btn_Enter", mode == 0);
    nodes::showAt(bar, "Input/Field", mode == 0);
    nodes::showAt(bar, "Input/Speaker", mode == 1);
}

void Chat::enableChatButtons(bool on) {
    engine::Node* bar = nodes::child(m_root, "Root/Wnd/Message/Input");
    for (const char* path : {"Btn_Enter", "Tab", "Input/Speaker"}) brighten(nodes::child(bar, path), on);
    if (m_inputField != nullptr) {
        m_inputField->setEnabled(on);
        m_inputField->setBright(on);
    }
}

void Chat::onClickOpenQuickChatPanelButton(engine::Ref*, TouchEventType type) {
    if (!released(type)) return;
    engine::Node* quick = nodes::child(m_root, "Root/Wnd/Message/Input/Btn_Quick");
    engine::Node* panel = nodes::child(quick, "Bubble");
    if (panel == nullptr) return;
    // The panel's own visibility is the only state, so the same button opens and closes it. Space
    // is set along with it and cannot fall out of step.
    const bool open = !panel->isVisible();
    panel->setVisible(open);
    nodes::showAt(quick, "Space", open);
}

void Chat::updateQuickMessages() {
    engine::Node* panel = nodes::child(m_root, "Root/Wnd/Message/Input/Btn_Quick/Bubble");
    auto* list = nodes::childAs<engine::ui::ListView>(panel, "List");
    if (list == nullptr) return;
    if (auto* model = nodes::childAs<engine::ui::Widget>(panel, "Cell/Cell_1")) {
        model->setVisible(false);
        list->setItemModel(model);
    }
    const auto& entries = store().fastChats[0];
    // The last item is the edit entry added by the previous run, so it goes first and the
    // remaining items are reused. From 3 lines and the edit entry to 2 lines: 4 items become 3,
    // then 2, both are refilled, and a new edit entry makes 3.
    if (!list->getItems().empty()) list->removeLastItem();
    while (list->getItems().size() > entries.size()) list->removeLastItem();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (list->getItems().size() <= i) list->pushBackDefaultItem();
        engine::ui::Widget* item = list->getItem(i);
        if (item == nullptr) continue;
        // The model was hidden above, so an item copied from it has to be shown explicitly.
        item->setVisible(true);
        item->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickSendQuickButton(s, t); });
        // The line travels on the item itself; onClickSendQuickButton reads it back from the
        // sender.
        item->setStringTag(entries[i].content());
        nodes::setTextAt(item, "Tag", entries[i].content());
    }
    auto* edit = nodes::childAs<engine::ui::Widget>(panel, "Cell/Cell_Edit");
    if (edit == nullptr) return;
    edit->setVisible(false);
    engine::ui::Widget* copy = edit->clone();
    copy->setVisible(true);
    list->pushBackCustomItem(copy);
    copy->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickEditQuickButton(s, t); });
}

void Chat::onClickSendQuickButton(engine::Ref* sender, TouchEventType type) {
    auto* item = dynamic_cast<engine::Node*>(sender);
    if (!released(type) || item == nullptr) return;
    // The line replaces whatever was typed. If the spacing holds it back, it stays in the field,
    // and the panel closes all the same.
    if (m_inputField != nullptr) m_inputField->setString(item->getStringTag());
    onClickSendButton(sender, TouchEventType::Ended);
    onClickOpenQuickChatPanelButton(sender, TouchEventType::Ended);
}

void Chat::onClickEditQuickButton(engine::Ref*, TouchEventType type) {
    if (!released(type)) return;
    if (engine::Node* edit = ui::neighbours::Neighbour<ui::neighbours::SocialCalls>::get().createQuickMsgEdit(this))
        addChild(edit, 0, "ChatQuickMsgEdit");
}

