/*
 * Runs a small text editor window from opening to the confirmed text. Open puts one editor on a
 * parent, and initLayer loads the layout, binds its controls and fills in a starting text. Typing
 * and picking a quick message both end in updateCharLimit, which sets the count label and whether
 * the confirm button can be pressed. onClickOk measures the text again, masks it, fires an event
 * with it and closes the window. The quick message bubble is filled by updateQuickMessages through
 * the redraw door, and toggleBubble shows or hides it.
 */
#include "ui/features/matchflow/CustomInviteMsgHUD.h"

#include "data/ServerSettings.h"
#include "data/text/ForbiddenWord.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "events/LogicEventSystem.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/SocialCalls.h"
#include "util/HelpFuncText.h"
#include "util/TextFormatUtil.h"
#include "ui/neighbours/WindowOpening.h"

namespace {

// This type picks texts 724 to 726; any other picks 728 to 730.
constexpr int kTeamInvite = 1;
constexpr int kQuickDataType = 0;

ui::neighbours::SocialCalls& inviteSocial() { return ui::neighbours::Neighbour<ui::neighbours::SocialCalls>::get(); }

}  // namespace

using matchflow::find;
using matchflow::text;
using matchflow::TouchType;

int CustomInviteMsgHUD::configuredLimit() { return data::serverSettingInt(kLimitSetting, kDefaultLimit); }

CustomInviteMsgHUD* CustomInviteMsgHUD::Open(ui::neighbours::OpenedIn<CustomInviteMsgHUD> in, int type) {
    engine::Node* parent = in.get();
    if (parent == nullptr) return nullptr;
    // The old editor is found by the name given in addChild below; both must use kChildName, or a
    // second Open would stack editors. It is removed first, so it is gone even when no new one can
    // be made.
    if (engine::Node* old = parent->getChildByName(kChildName)) old->removeFromParentAndCleanup(true);
    auto* hud = ui::neighbours::openWindow<CustomInviteMsgHUD>(
        parent,
        [](int kind) -> CustomInviteMsgHUD* {
            auto* made = engine::createObject<CustomInviteMsgHUD>();
            if (made != nullptr) made->initLayer(kind);
            return made;
        },
        type);
    if (hud == nullptr) return nullptr;
    parent->addChild(hud, 0, kChildName);
    return hud;
}

bool CustomInviteMsgHUD::init() {
    if (!engine::Layer::init()) return false;
    // Read once per editor: a setting that changes while the window is open applies from the next
    // one.
    charLimit = configuredLimit();
    return true;
}

bool CustomInviteMsgHUD::initLayer(int type) {
    const bool team = type == kTeamInvite;
    if (rootNode == nullptr) {
        rootNode = HelpFunc::CreateUINode(kLayout, true);
        if (rootNode == nullptr) engine::log("CustomInviteMsgHUD: %s does not load", kLayout);
    }
    // The binding runs only while the root has no parent. A second call therefore keeps the texts
    // of the first type and only refreshes the count.
    if (rootNode != nullptr && rootNode->getParent() == nullptr) {
        addChild(rootNode, 0, kChildName);
        okButton = find<engine::ui::Button>(rootNode, "Root/Wnd/Btn_Yes");
        matchflow::bind(rootNode, "Root/Wnd/Btn_Yes", [this](engine::Ref* s, TouchType t) { onClickOk(s, t); });
        auto close = [this](engine::Ref* s, TouchType t) { onClickClose(s, t); };
        matchflow::bind(rootNode, "Root/Wnd/Btn_Close", close);
        matchflow::bind(rootNode, "Root/Wnd/Space", close);
        matchflow::setText(rootNode, "Root/Wnd/Title", text(team ? 724 : 728));
        matchflow::setText(rootNode, "Root/Wnd/Tips", text(team ? 726 : 730));
        if (auto* quick = find<engine::ui::Widget>(rootNode, "Root/Wnd/Btn_Quick")) {
            auto toggle = [this](engine::Ref* s, TouchType t) { onClickOpenQuickChatPanelButton(s, t); };
            quick->addTouchEventListener(toggle);
            m_redraw.open();
            // Both start hidden and toggleBubble switches them together, so the bubble's own
            // visibility can stand for the state of the pair.
            matchflow::setVisible(quick, "Bubble", false);
            matchflow::setVisible(quick, "Space", false);
            matchflow::bind(quick, "Space", toggle);
        }
        textField = find<engine::ui::TextField>(rootNode, "Root/Wnd/EnterText/TextField");
        if (textField != nullptr) {
            // The default goes in as real text, not as a placeholder, so the count at the end of
            // initLayer includes it.
            textField->setString(text(team ? 725 : 729));
            textField->addEventListener(
                [this](engine::Ref* s, engine::ui::TextField::EventType e) { onTextFieldEvent(s, static_cast<int>(e)); });
        }
        limitLabel = find<engine::ui::Text>(rootNode, "Root/Wnd/EnterText/Alart");
        ui::common::addBackKeyListener(this, [this] {
            // Removal can drop the last other reference to the window; keep holds it until this
            // callback has returned.
            engine::RefPtr<CustomInviteMsgHUD> keep(this);
            removeFromParentAndCleanup(true);
        });
    }
    updateCharLimit();
    return true;
}

bool CustomInviteMsgHUD::withinLimit() const {
    if (textField == nullptr) return false;
    const int n = HelpFuncText::calcCharCountOfUTF8String(textField->getString().c_str());
    return n != HelpFuncText::kMalformedWidth && n <= charLimit;
}

void CustomInviteMsgHUD::updateCharLimit() {
    // Without a label the method leaves before it reaches the button, whose state then stays as it
    // was.
    if (textField == nullptr || limitLabel == nullptr) return;
    const int n = HelpFuncText::calcCharCountOfUTF8String(textField->getString().c_str());
    // In 64 bits: a malformed text measures as more than any limit, and its excess must not
    // wrap around into a count that looks allowed.
    const int64_t left = int64_t{charLimit} - n;
    const bool ok = left >= 0 && n != HelpFuncText::kMalformedWidth;
    auto* fmt = TextFormatUtil::getSingleton();
    // With a limit of 120, a text of 120 leaves 0 and is allowed; one of 130 leaves -10, so the
    // second text shows 10 and the button goes off.
    limitLabel->setString(ok ? fmt->formatText(text(100192), left) : fmt->formatText(text(100193), -left));
    if (okButton != nullptr) {
        okButton->setTouchEnabled(ok);
        HelpFunc::SetButtonBright(okButton, ok);
    }
}

// Reacts only to edits made by the user; code that calls setString recounts by itself.
void CustomInviteMsgHUD::onTextFieldEvent(engine::Ref*, int eventType) {
    if (eventType == static_cast<int>(engine::ui::TextField::EventType::InsertText) ||
        eventType == static_cast<int>(engine::ui::TextField::EventType::DeleteBackward))
        updateCharLimit();
}

void CustomInviteMsgHUD::onClickOk(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended || textField == nullptr) return;
    std::string message = textField->getString();
    // An empty field counts as 0 and passes the limit, so the placeholder is posted instead. The
    // check below measures message, not the field, to cover that case.
    if (message.empty()) message = textField->getPlaceHolder();
    // The button may have been left enabled by a layout without a count label.
    const int n = HelpFuncText::calcCharCountOfUTF8String(message.c_str());
    if (n == HelpFuncText::kMalformedWidth || n > charLimit) {
        updateCharLimit();
        return;
    }
    // Masks message in place, after the length check and before the event takes its copy.
    ForbiddenWord::m_Instance.Transfer(message);
    // Keeps the window alive through the event handlers and its own removal.
    engine::RefPtr<CustomInviteMsgHUD> keep(this);
    if (auto* events = Singleton<LogicEventSystem>::ms_Singleton; events != nullptr && events->CustomInviteMsgEdit) {
        EditedTextArgs args;
        args.text = message;
        args.editor = m_editor;
        events->CustomInviteMsgEdit->FireEvent(args, true);
    }
    removeFromParentAndCleanup(true);
}

void CustomInviteMsgHUD::onClickClose(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    engine::RefPtr<CustomInviteMsgHUD> keep(this);
    removeFromParentAndCleanup(true);
}

void CustomInviteMsgHUD::toggleBubble() {
    auto* quick = find(rootNode, "Root/Wnd/Btn_Quick");
    engine::Node* bubble = find(quick, "Bubble");
    if (bubble == nullptr) return;
    const bool show = !bubble->isVisible();
    bubble->setVisible(show);
    matchflow::setVisible(quick, "Space", show);
}

void CustomInviteMsgHUD::onClickOpenQuickChatPanelButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    toggleBubble();
}

// Keeps the list as one row per message followed by the edit row, reusing rows between draws.
void CustomInviteMsgHUD::updateQuickMessages() {
    engine::Node* bubble = find(rootNode, "Root/Wnd/Btn_Quick/Bubble");
    auto* list = find<engine::ui::ListView>(bubble, "List");
    if (list == nullptr) return;
    if (auto* model = find<engine::ui::Widget>(bubble, "Cell/Cell_1")) {
        list->setItemModel(model);
        model->setVisible(false);
    }
    const std::vector<std::string> quick = inviteSocial().quickMessages(kQuickDataType);
    // The last item is the edit row of the previous draw and has to go before the rows are matched
    // to messages. Going from 3 messages to 2, the list shrinks from 4 items to 3, then to 2, and
    // the new edit row makes it 3. On a first draw with an empty list nothing is removed.
    if (!list->getItems().empty()) list->removeLastItem();
    while (list->getItems().size() > quick.size()) list->removeLastItem();
    for (size_t i = 0; i < quick.size(); ++i) {
        if (list->getItems().size() <= i) list->pushBackDefaultItem();
        engine::ui::Widget* row = list->getItem(i);
        if (row == nullptr) continue;
        row->setVisible(true);
        row->addTouchEventListener([this](engine::Ref* s, TouchType t) { onClickSendQuickButton(s, t); });
        // The tag carries the whole message to onClickSendQuickButton, which reads it back from
        // the touched row.
        row->setStringTag(quick[i]);
        matchflow::setText(row, "Tag", quick[i]);
    }
    if (auto* edit = find<engine::ui::Widget>(bubble, "Cell/Cell_Edit")) {
        // The template is hidden before it is cloned, so the clone is made visible explicitly.
        edit->setVisible(false);
        engine::ui::Widget* row = edit->clone();
        row->setVisible(true);
        row->addTouchEventListener([this](engine::Ref* s, TouchType t) { onClickEditQuickButton(s, t); });
        list->pushBackCustomItem(row);
    }
}

// Sends nothing: it replaces the field's text with the row's message and recounts. The row was
// touched in an open bubble, so the toggle closes it.
void CustomInviteMsgHUD::onClickSendQuickButton(engine::Ref* sender, TouchType type) {
    if (type != TouchType::Ended) return;
    auto* row = dynamic_cast<engine::Node*>(sender);
    if (row == nullptr || textField == nullptr) return;
    textField->setString(row->getStringTag());
    updateCharLimit();
    toggleBubble();
}

void CustomInviteMsgHUD::onClickEditQuickButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    // The bubble stays open and is not redrawn here; m_redraw does that on QuickMessagesUpdate.
    if (engine::Node* editor = inviteSocial().createQuickMsgEdit(this)) addChild(editor, 0, "ChatQuickMsgEdit");
}
