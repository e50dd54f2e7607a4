#pragma once

// The editor of a message posted to the world channel (a team invitation or a guild
// recruitment): a default text, the count against the configured limit, quick messages, and
// on confirm the masked text handed to the recruit-message-edited event. It sends nothing.

#include "engine/Node.h"
#include "ui/common/RedrawDoor.h"
#include "ui/features/matchflow/MatchFlowCommon.h"
#include "ui/neighbours/WindowOpening.h"

namespace engine::ui {
class Button;
class Text;
class TextField;
}  // namespace engine::ui

class CustomInviteMsgHUD : public engine::Layer {
public:
    static constexpr const char* kLayout = "Gui/CustomText.csb";
    static constexpr const char* kChildName = "CustomInviteMsgHUD";
    static constexpr int kLimitSetting = 370240;
    static constexpr int kDefaultLimit = 120;

    // The largest message length: server setting 370240, else 120.
    static int configuredLimit();
    // Replaces the parent's editor by a new one; null for a null parent.
    // The editor on `parent`; its text's event names editorNumber(), which only its opener takes.
    static CustomInviteMsgHUD* Open(ui::neighbours::OpenedIn<CustomInviteMsgHUD> in, int type);
    int editorNumber() const { return m_editor; }

    CustomInviteMsgHUD() = default;
    bool init() override;

    bool initLayer(int type);
    void updateCharLimit();
    void onTextFieldEvent(engine::Ref* sender, int eventType);
    void onClickOk(engine::Ref* sender, matchflow::TouchType type);
    void onClickClose(engine::Ref* sender, matchflow::TouchType type);
    void onClickOpenQuickChatPanelButton(engine::Ref* sender, matchflow::TouchType type);
    // The one draw: the quick messages of the chat store in the bubble. Never acts.
    void updateQuickMessages();
    void onClickSendQuickButton(engine::Ref* sender, matchflow::TouchType type);
    void onClickEditQuickButton(engine::Ref* sender, matchflow::TouchType type);

    engine::Node* getRootNode() const { return rootNode; }
    engine::ui::TextField* getTextField() const { return textField; }
    engine::ui::Text* getLimitLabel() const { return limitLabel; }
    engine::ui::Button* getOkButton() const { return okButton; }
    int getCharLimit() const { return charLimit; }

private:
    // The counted length is within the limit (a malformed text never is).
    bool withinLimit() const;
    void toggleBubble();

    engine::Node* rootNode = nullptr;
    engine::ui::TextField* textField = nullptr;
    engine::ui::Text* limitLabel = nullptr;
    engine::ui::Button* okButton = nullptr;
    int charLimit = kDefaultLimit;
    static inline int s_lastEditor = 0;
    int m_editor = ++s_lastEditor;
    ui::common::RedrawDoor m_redraw{this, [this] { updateQuickMessages(); }, {&LogicEventSystem::QuickMessagesUpdate}};
};
