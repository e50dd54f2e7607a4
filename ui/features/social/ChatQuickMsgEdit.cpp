/*
 * Two windows edit the quick lines held in the chat store: a list that selects and reorders lines,
 * and a popup that adds, changes or deletes one. They look the lines up in the store at each draw
 * or press and remember entry numbers, so a sync is picked up without a copy to refresh. Each
 * window is set up in the order create(), setQuickType(), initLayer(), as the last step works with
 * the list type. A move swaps entries in the store at once and is uploaded when the list window
 * leaves, while the popup sends its message at the press and stays open if the send is refused.
 */
#include "ui/features/social/ChatQuickMsgEdit.h"

#include <cjson/cJSON.h>

#include <algorithm>
#include <memory>

#include "chat/chat.pb.h"
#include "data/LogicLink.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/ui/ScrollView.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSystem.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/ConfirmRecheck.h"
#include "ui/common/MessageTip.h"
#include "ui/features/social/ChatShared.h"
#include "ui/neighbours/WindowOpening.h"

using engine::ui::TouchEventType;
using namespace chatwindow;

namespace {

constexpr int kTextNotSent = 3004;
// Stands in for a deletion setting that was never written. It already has the "delete" array
// first, so withDeleted appends to it and does not start a new object.
constexpr const char* kNoDeletions = "{\"delete\":[]}";

// Types other than DATATYPE_SECOND get list 0. The reference points into the store itself, so
// callers fetch it again for each use and do not keep it.
const std::vector<pto::chat::FastChat>& entriesOf(CChatDataMgr::DATATYPE type) {
    return store().fastChats[type == CChatDataMgr::DATATYPE_SECOND ? 1 : 0];
}

// Serves the set message, the delete message and a FastChat entry alike. For the first list the
// field stays unset.
template <class M>
void markList(M& m, CChatDataMgr::DATATYPE type) {
    if (type == CChatDataMgr::DATATYPE_SECOND) m.set_fastchattype(pto::chat::FastChatType_4);
}

// A false return means the player has already seen the tip, so the caller just stops and leaves
// its window open.
template <class M>
bool sendOrTip(const M& m) {
    if (data::LogicLink::send(m)) return true;
    MessageTip::CreateTips(textOf(kTextNotSent));
    return false;
}

// Trims the space character alone; tabs and line breaks stay. "  hi " has its first kept character
// at 2 and its last at 3, so two characters are copied. Empty or all-space input gives an empty
// string, which the confirm press takes as nothing to send.
std::string trimSpaces(const std::string& s) {
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The line an edit or a removal is of still listed at the press: a sync from another device may
// have taken it away while the popup was up.
korvo_util::Recheck lineListed(CChatDataMgr::DATATYPE type, int number) {
    // Type and number are captured by value, so the check does not depend on the popup when it
    // runs. An empty result means the line still stands, and a text is the reason it does not.
    return [type, number]() -> std::string {
        // Number 0 is a line still to be created, which cannot be missing from the list.
        if (number == 0) return "";
        const auto& entries = entriesOf(type);
        const bool listed = std::any_of(entries.begin(), entries.end(),
                                        [number](const pto::chat::FastChat& e) { return e.fastno() == number; });
        return listed ? "" : "the quick line is no longer listed";
    };
}

// cJSON_Delete frees the whole tree, so items added to a document must not be freed on their own.
struct JsonFree {
    void operator()(cJSON* j) const { cJSON_Delete(j); }
};
using Json = std::unique_ptr<cJSON, JsonFree>;

}  // namespace

// --- the list window

ChatQuickMsgEdit* ChatQuickMsgEdit::create() {
    auto* w = new ChatQuickMsgEdit();
    if (w->init()) {
        w->autorelease();
        return w;
    }
    // autorelease() has not been called on this path, so the object is deleted directly.
    delete w;
    return nullptr;
}

ChatQuickMsgEdit* ChatQuickMsgEdit::openOn(ui::neighbours::OpenedIn<ChatQuickMsgEdit> in, CChatDataMgr::DATATYPE type) {
    return ui::neighbours::openWindow<ChatQuickMsgEdit>(
        in.get(),
        [](CChatDataMgr::DATATYPE t) -> ChatQuickMsgEdit* {
            // The setup captures nothing and takes the type as its argument, so it can be run
            // again to make an equal window. A window whose layout fails is already autoreleased
            // and may simply be dropped here.
            ChatQuickMsgEdit* w = ChatQuickMsgEdit::create();
            if (w == nullptr) return nullptr;
            // Must come before initLayer(), which opens the redraw for the list named by m_type.
            w->setQuickType(t);
            return w->initLayer() ? w : nullptr;
        },
        type);
}

bool ChatQuickMsgEdit::init() { return engine::Layer::init(); }

ChatQuickMsgEdit::~ChatQuickMsgEdit() { deinit(); }

void ChatQuickMsgEdit::onExit() {
    deinit();
    engine::Layer::onExit();
}

// Reached from both onExit() and the destructor. The flag is cleared before the upload, so after
// two moves and a close the order goes up once and the destructor's call finds nothing to do.
// Without a living store nothing is sent.
void ChatQuickMsgEdit::deinit() {
    if (!m_orderChanged) return;
    m_orderChanged = false;
    // This window's own list, with its type.
    if (CChatDataMgr* chat = CChatDataMgr::existing()) chat->UploadChangeQuickPos(m_type);
}

bool ChatQuickMsgEdit::initLayer() {
    // A second call leaves the built window as it is, so nodes and listeners are not added twice.
    if (m_root != nullptr) return true;
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("ChatQuickMsgEdit: %s does not load", kLayout);
        return false;
    }
    addChild(m_root, 0, "Chat_QuickTalk_List");
    auto close = [this](engine::Ref* s, TouchEventType t) { onClickCloseButton(s, t); };
    nodes::bindTouchAt(m_root, "Root/Wnd/Btn_Close", close);
    nodes::bindTouchAt(m_root, "Root/Space", close);
    nodes::bindTouchAt(m_root, "Root/Wnd/Btn_Add",
                       [this](engine::Ref* s, TouchEventType t) { onClickAddQuickMsgButton(s, t); });
    m_list = nodes::childAs<engine::ui::ListView>(m_root, "Root/Wnd/List");
    // Opened after m_list is found, because a draw returns at once without the list.
    m_redraw.open();
    ui::common::addBackKeyListener(this, [this] { removeFromParentAndCleanup(true); });
    return true;
}

int ChatQuickMsgEdit::selectedNumber() const {
    const auto& entries = entriesOf(m_type);
    if (m_chosen != 0 && std::any_of(entries.begin(), entries.end(), [this](const pto::chat::FastChat& e) {
            return e.fastno() == m_chosen;
        }))
        return m_chosen;
    return entries.empty() ? 0 : entries.front().fastno();
}

void ChatQuickMsgEdit::updateQuickMessages(int) {
    if (m_list == nullptr) return;
    // The layout's own sample cell becomes the model for new rows and is hidden so that it does
    // not show as a row itself. Rows are made visible one by one further down.
    if (auto* model = nodes::childAs<engine::ui::Widget>(m_root, "Root/Wnd/Cell")) {
        m_list->setItemModel(model);
        model->setVisible(false);
    }
    if (m_list->getItemModel() == nullptr) return;
    // Rows are reused between draws. Going from five entries to three drops the last two rows
    // here, and going from three to five appends two in the loop.
    const auto& entries = entriesOf(m_type);
    while (m_list->getItems().size() > entries.size()) m_list->removeLastItem();
    const int selected = selectedNumber();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i >= m_list->getItems().size()) m_list->pushBackDefaultItem();
        engine::Node* item = m_list->getItem(i);
        if (item == nullptr) continue;
        const pto::chat::FastChat& e = entries[i];
        item->setVisible(true);
        item->setTag(e.fastno());
        nodes::bindTouch(item, [this](engine::Ref* s, TouchEventType t) { onClickSelectButton(s, t); });
        const bool marked = e.fastno() == selected;
        nodes::showAt(item, "Select", marked);
        struct Button {
            const char* name;
            int tag;
            void (ChatQuickMsgEdit::*handler)(engine::Ref*, TouchEventType);
        };
        // Btn_Edit carries the entry's number because the popup looks the line up by it, while
        // Btn_Up and Btn_Down carry the row index because the store swaps by position. Indexes
        // shift with each move, so the tags are written again at every draw.
        const Button buttons[] = {{"Btn_Edit", e.fastno(), &ChatQuickMsgEdit::onClickEditQuickMsgButton},
                                  {"Btn_Up", static_cast<int>(i), &ChatQuickMsgEdit::onClickUpButton},
                                  {"Btn_Down", static_cast<int>(i), &ChatQuickMsgEdit::onClickDownButton}};
        for (const Button& b : buttons) {
            engine::Node* n = item->getChildByName(b.name);
            if (n == nullptr) continue;
            n->setVisible(marked);
            n->setTag(b.tag);
            // The member pointer is copied because b refers to an array that is gone when the
            // touch arrives.
            auto handler = b.handler;
            nodes::bindTouch(n, [this, handler](engine::Ref* s, TouchEventType t) { (this->*handler)(s, t); });
        }
        nodes::setTextAt(item, "Tag", e.content());
    }
}

// The lines as the store holds them now, the chosen one marked: a line the store adds or takes
// away while the window is open leaves the choice as it is, as on a window opened now.
void ChatQuickMsgEdit::drawLines() { updateQuickMessages(0); }

void ChatQuickMsgEdit::onClickCloseButton(engine::Ref*, TouchEventType type) {
    if (released(type)) removeFromParentAndCleanup(true);
}

// Number 0 opens the popup for a new line, any other number for that entry. The popup gets this
// window's type, so both work on the same list.
void ChatQuickMsgEdit::openPopup(int number) {
    ChatQuickMsgCreate* popup = ui::neighbours::openWindow<ChatQuickMsgCreate>(
        this,
        [](CChatDataMgr::DATATYPE type, int entry) -> ChatQuickMsgCreate* {
            ChatQuickMsgCreate* w = ChatQuickMsgCreate::create();
            if (w == nullptr) return nullptr;
            w->setQuickType(type);
            return w->initLayer(entry) ? w : nullptr;
        },
        m_type, number);
    if (popup == nullptr) return;
    addChild(popup, 0, "ChatQuickMsgCreate");
}

void ChatQuickMsgEdit::onClickAddQuickMsgButton(engine::Ref*, TouchEventType type) {
    if (released(type)) openPopup(0);
}

void ChatQuickMsgEdit::onClickEditQuickMsgButton(engine::Ref* sender, TouchEventType type) {
    if (released(type)) openPopup(nodes::tagOf(sender));
}

void ChatQuickMsgEdit::onClickSelectButton(engine::Ref* sender, TouchEventType type) {
    if (!released(type)) return;
    const int number = nodes::tagOf(sender);
    if (number == selectedNumber()) return;
    m_chosen = number;
    // A changed choice touches no store data, so the redraw is asked for here.
    m_redraw.redraw();
}

void ChatQuickMsgEdit::onClickUpButton(engine::Ref* sender, TouchEventType type) {
    if (!released(type)) return;
    const int index = nodes::tagOf(sender);
    // The line moved is the one chosen, wherever it goes.
    m_chosen = selectedNumber();
    // The top row asks for position -1; the range is left to the store, and the order counts as
    // changed when the swap reports success.
    if (store().SwapQuickMessagePos(index - 1, index, m_type)) m_orderChanged = true;
}

void ChatQuickMsgEdit::onClickDownButton(engine::Ref* sender, TouchEventType type) {
    if (!released(type)) return;
    const int index = nodes::tagOf(sender);
    m_chosen = selectedNumber();
    if (store().SwapQuickMessagePos(index + 1, index, m_type)) m_orderChanged = true;
}

// --- the input popup

ChatQuickMsgCreate* ChatQuickMsgCreate::create() {
    auto* p = new ChatQuickMsgCreate();
    if (p->init()) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

bool ChatQuickMsgCreate::init() {
    if (!engine::Layer::init()) return false;
    m_charLimit = chatCharLimit();
    return true;
}

bool ChatQuickMsgCreate::initLayer(int number) {
    if (m_root != nullptr) return true;
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("ChatQuickMsgCreate: %s does not load", kLayout);
        return false;
    }
    addChild(m_root, 0, "Chat_QuickTalk_Edit");
    m_number = number;
    auto close = [this](engine::Ref* s, TouchEventType t) { onClickCloseButton(s, t); };
    nodes::bindTouchAt(m_root, "Root/Wnd/Btn_Close", close);
    nodes::bindTouchAt(m_root, "Root/Wnd/Btn_No", close);
    m_confirmButton = nodes::child(m_root, "Root/Wnd/Btn_Yes");
    nodes::bindTouch(m_confirmButton, [this](engine::Ref* s, TouchEventType t) { onClickAddButton(s, t); });
    nodes::bindTouchAt(m_root, "Root/Wnd/Btn_Remove",
                       [this](engine::Ref* s, TouchEventType t) { onClickDeleteButton(s, t); });
    // A new line has nothing to remove, so the button shows for an existing entry alone.
    nodes::showAt(m_root, "Root/Wnd/Btn_Remove", number != 0);
    m_limitLabel = nodes::child(m_root, "Root/Wnd/LimitTips");
    m_inputField = nodes::childAs<engine::ui::TextField>(m_root, "Root/Wnd/Input/Field");
    if (m_inputField != nullptr) {
        m_inputField->addEventListener(
            [this](engine::Ref* s, engine::ui::TextField::EventType t) { onTextFieldEvent(s, t); });
        if (number != 0) {
            for (const auto& e : entriesOf(m_type)) {
                if (e.fastno() != number) continue;
                // The old position is kept so that a changed text goes back to the same place in
                // the list.
                m_position = e.fastpos();
                // The current text is set as the placeholder and not as the input, so the field
                // starts empty. Confirming without typing therefore sends nothing and leaves the
                // line as it was.
                m_inputField->setPlaceHolder(e.content());
                break;
            }
        }
    }
    UpdateCharLimit();
    ui::common::addBackKeyListener(this, [this] { removeFromParentAndCleanup(true); });
    return true;
}

void ChatQuickMsgCreate::UpdateCharLimit() {
    if (m_inputField == nullptr || m_limitLabel == nullptr) return;
    showCharLimit(m_limitLabel, m_confirmButton, m_inputField->getString(), m_charLimit);
}

void ChatQuickMsgCreate::onTextFieldEvent(engine::Ref*, engine::ui::TextField::EventType type) {
    using T = engine::ui::TextField::EventType;
    if (type == T::InsertText || type == T::DeleteBackward) UpdateCharLimit();
}

void ChatQuickMsgCreate::onClickCloseButton(engine::Ref*, TouchEventType type) {
    if (released(type)) removeFromParentAndCleanup(true);
}

void ChatQuickMsgCreate::onClickAddButton(engine::Ref*, TouchEventType type) {
    if (!released(type) || m_inputField == nullptr) return;
    const std::string text = trimSpaces(m_inputField->getString());
    if (!text.empty()) {
        // Checked at the press, since the line may have gone while the player was typing. Blank
        // input skips this and just closes the popup.
        if (!ui::common::confirmHolds(this, lineListed(m_type, m_number))) return;
        int position = m_position;
        // A new line goes after the highest position in use, not after the count, as positions may
        // have gaps: 1, 4, 2 gives 5, and an empty list gives 1.
        if (m_number == 0) {
            int highest = 0;
            for (const auto& e : entriesOf(m_type)) highest = std::max(highest, e.fastpos());
            position = highest + 1;
        }
        pto::chat::CSetSelfFastChat m;
        m.set_chatcontent(text);
        // The number stays unset for a new line.
        if (m_number != 0) m.set_fastno(m_number);
        m.set_fastpos(position);
        markList(m, m_type);
        // A refused send keeps the popup and its text.
        if (!sendOrTip(m)) return;
    }
    removeFromParentAndCleanup(true);
}

// With 20182 added, {"delete":[10182]} becomes {"delete":[10182,20182]}. Just the first member is
// looked at, so {"x":1,"delete":[10182]} is replaced by {"delete":[20182]}. A number already in
// the array is appended again.
std::string ChatQuickMsgCreate::withDeleted(const std::string& stored, int number) {
    Json doc(cJSON_ParseWithLength(stored.data(), stored.size()));
    if (!doc || !cJSON_IsObject(doc.get())) return {};
    cJSON* first = doc->child;
    if (first == nullptr || first->string == nullptr || std::string(first->string) != "delete" ||
        !cJSON_IsArray(first)) {
        // The reset frees the old tree together with the node first points to, so first has to be
        // assigned anew before it is used.
        doc.reset(cJSON_CreateObject());
        first = cJSON_AddArrayToObject(doc.get(), "delete");
        if (first == nullptr) return {};
    }
    cJSON_AddItemToArray(first, cJSON_CreateNumber(number));
    char* printed = cJSON_Print(doc.get());
    if (printed == nullptr) return {};
    std::string out = printed;
    // cJSON_Print hands over a buffer the caller must release; the text has been copied into out
    // by now.
    cJSON_free(printed);
    return out;
}

void ChatQuickMsgCreate::onClickDeleteButton(engine::Ref*, TouchEventType type) {
    if (!released(type)) return;
    if (!ui::common::confirmHolds(this, lineListed(m_type, m_number))) return;
    if (m_number != 0) {
        pto::chat::CDelSelfFastChat m;
        m.add_fastchatkey(m_number);
        markList(m, m_type);
        if (!sendOrTip(m)) return;
    }
    // Preset lines are also noted on the device. 10182 counts as one, since it is at least 10001
    // and leaves 182 when divided by 10000; 182 itself does not. This follows the send, so a
    // refused delete records nothing.
    if (isPresetNumber(m_number)) {
        auto& settings = engine::UserDefault::getInstance();
        // The user id is part of the key, so players sharing a device keep separate deletion
        // lists.
        const std::string key = kDeletedKey + RoleInfoManager::s_Instance.m_selfInfo.userId;
        const std::string updated = withDeleted(settings.getStringForKey(key, kNoDeletions), m_number);
        if (updated.empty())
            engine::log("ChatQuickMsgCreate: the deleted quick lines do not read; left for the store to reset");
        else
            settings.setStringForKey(key, updated);
        // The store is given a one-entry list with addfast false for this number, marked with the
        // list type so that it concerns the right list.
        google::protobuf::RepeatedPtrField<pto::chat::FastChat> gone;
        pto::chat::FastChat* e = gone.Add();
        e->set_fastno(m_number);
        e->set_addfast(false);
        markList(*e, m_type);
        store().parseFastChats(gone);
    }
    removeFromParentAndCleanup(true);
}
