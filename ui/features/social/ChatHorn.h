#pragma once

// The horn window: one world line typed under the character limit and sent with the golden or
// silver horn's chat type. It stays open, with its text, while the store refuses the line.

#include <string>

#include "engine/Node.h"
#include "engine/ui/TextField.h"
#include "engine/ui/Widget.h"

class ChatHorn : public engine::Layer {
public:
    static constexpr const char* kLayout = "Gui/Chat_UseSpeaker.csb";
    static constexpr int kGolden = 1;
    static constexpr int kSilver = 0;
    static constexpr int kGoldenItem = 600080110;
    static constexpr int kSilverItem = 600090110;
    static constexpr int kGoldenChatType = 33;
    static constexpr int kSilverChatType = 17;

    static ChatHorn* create();
    ~ChatHorn() override;

    bool initLayer(int kind);
    void UpdateCharLimit();
    void onTextFieldEvent(engine::Ref* sender, engine::ui::TextField::EventType type);
    void onClickSendButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    // Every frame: while the world channel's rate window holds lines back the send button is
    // dim and closed, and its label counts the seconds left.
    void update(float dt) override;

    engine::Node* root() const { return m_root; }
    int kind() const { return m_kind; }
    int charLimit() const { return m_charLimit; }

private:
    ChatHorn() = default;
    bool init() override;

    engine::Node* m_root = nullptr;
    engine::Node* m_limitLabel = nullptr;
    engine::ui::TextField* m_inputField = nullptr;
    engine::Node* m_sendButton = nullptr;
    engine::Node* m_sendLabel = nullptr;
    std::string m_sendLabelText;  // the label's own text, shown when no wait is left
    bool m_coolingDown = false;
    int m_kind = kSilver;
    int m_charLimit = 120;
};
