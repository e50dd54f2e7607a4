#pragma once

// The bar of up to three actions beside a tapped player head: private chat (for a fan), follow
// (for a player not followed yet) and the profile (always). Any action, a tap on the backdrop
// and the back key close it. The buttons follow the friend lists while it is up.

#include <string>

#include "engine/Node.h"
#include "engine/Types.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/Asker.h"
#include "ui/common/RedrawDoor.h"

enum PlayerQuickOperationType : int {
    PlayerQuickOperation_Chat = 1,
    PlayerQuickOperation_Follow = 2,
    PlayerQuickOperation_Profile = 3,
};

class PlayerQuickOperation : public engine::Layer {
public:
    static constexpr const char* kClassName = "PlayerQuickOperation";
    static constexpr const char* kLayout = "Gui/CreateTeam_InviteCell_Button.csb";
    static constexpr int kTextLabelBase = 690;
    static constexpr int kTextNotFan = 3011;
    static constexpr int kChatZOrder = 300;
    static constexpr const char* kChatName = "ChatPanel";

    static PlayerQuickOperation* create();
    ~PlayerQuickOperation() override;

    void initLayer(const std::string& userId, const engine::Vec2& point);
    static void setButtonQuickOperation(engine::Node* button, int type);

    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickOperationButton(engine::Ref* sender, engine::ui::TouchEventType type);

    engine::Node* root() const { return m_root; }

private:
    void openChat(const std::string& userId);
    void close();
    void drawButtons();
    engine::Node* m_root = nullptr;
    engine::Node* m_buttons[3] = {nullptr, nullptr, nullptr};
    std::string m_userId;
    // The profile card its button asks for: the bar hides at once and closes on the answer.
    ui::common::Asker m_asker{kClassName, this};
    // The buttons, by what the player is to us in the friend lists.
    ui::common::RedrawDoor m_redraw{this, [this] { drawButtons(); }, {&LogicEventSystem::FriendInfoUpdate}};
};
