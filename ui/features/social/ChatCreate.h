#pragma once

// The popup that starts a private conversation with one of the player's fans: a first touch
// selects a fan, a second touch or the create button opens the conversation in the chat window.
// A last row asks the server for more fans while the store holds fewer than the total.

#include <string>

#include "engine/Node.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"

class LogicEventArgs;

class ChatCreate : public engine::Layer,
                   public ILogicEventHandler,
                   public engine::ui::TableViewDataSource,
                   public engine::ui::TableViewDelegate {
public:
    static constexpr const char* kLayout = "Gui/Chat_NewChat.csb";

    static ChatCreate* create();
    ~ChatCreate() override;

    bool initLayer();
    void updateTableView(bool plainReload);
    void createChat(const std::string& userId);
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCreateNewChatButton(engine::Ref* sender, engine::ui::TouchEventType type);
    bool onFriendListUpdate(const LogicEventArgs& args);
    void deinit();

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
    bool m_registered = false;
};
