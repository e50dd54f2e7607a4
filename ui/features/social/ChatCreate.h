#pragma once

// The popup that starts a private conversation with one of the player's fans: a first touch
// selects a fan, a second touch or the create button opens the conversation in the chat window.
// A last row asks the server for more fans while the store holds fewer than the total.

#include <optional>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSystem.h"
#include "ui/common/RedrawDoor.h"

class ChatCreate : public engine::Layer,
                   public engine::ui::TableViewDataSource,
                   public engine::ui::TableViewDelegate {
public:
    static constexpr const char* kLayout = "Gui/Chat_NewChat.csb";

    static ChatCreate* create();

    bool initLayer();
    void updateTableView(bool plainReload);
    // The one draw: the fans' rows.
    void drawFans();
    void createChat(const std::string& userId);
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCreateNewChatButton(engine::Ref* sender, engine::ui::TouchEventType type);

    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;
    using engine::ui::TableViewDelegate::tableCellTouched;
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell) override;

    engine::Node* root() const { return m_root; }
    engine::ui::TableView* table() const { return m_table; }
    const std::string& selectedUserId() const { return m_selected; }

private:
    ChatCreate() = default;
    bool init() override;

    engine::Node* m_root = nullptr;
    engine::Node* m_cellTemplate = nullptr;
    engine::ui::TableView* m_table = nullptr;
    std::string m_selected;
    // The fans (and their total) the rows were last drawn for.
    std::optional<std::vector<std::string>> m_drawnFans;
    // The fans to start a chat with.
    ui::common::RedrawDoor m_redraw{
        this,
        [this] { drawFans(); },
        {&LogicEventSystem::SettingsChanged, &LogicEventSystem::FriendInfoUpdate}};
};
