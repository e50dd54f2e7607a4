#pragma once

// The quick message windows: the list window shows one list of the chat store (0: the chat's
// quick messages, 1: the workshop's quick texts) with one selected entry that moves up or down,
// is edited, or is joined by a new one (the entry selected is the one the player chose, by its
// number, and the first while that one is not listed); the input popup writes a new or changed entry to the
// server or deletes one. A changed order is uploaded when the list window goes.

#include <cstddef>
#include <string>

#include "data/chat/CChatDataMgr.h"
#include "engine/Node.h"
#include "engine/ui/TextField.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "events/LogicEventSystem.h"
#include "ui/common/RedrawDoor.h"
#include "ui/neighbours/WindowOpening.h"

class LogicEventArgs;

namespace engine::ui {
class ListView;
}

class ChatQuickMsgEdit : public engine::Layer {
public:
    static constexpr const char* kClassName = "ChatQuickMsgEdit";
    static constexpr const char* kLayout = "Gui/Chat_QuickTalk_List.csb";

    static ChatQuickMsgEdit* create();
    // Opened in the window handed in on the list it edits, set up inside its opening, so a copy
    // is made again from it.
    static ChatQuickMsgEdit* openOn(ui::neighbours::OpenedIn<ChatQuickMsgEdit> in, CChatDataMgr::DATATYPE type);
    ~ChatQuickMsgEdit() override;

    bool initLayer();
    // Draws the list; the change in its count the store's event tells moves nothing.
    void updateQuickMessages(int change);
    void setQuickType(CChatDataMgr::DATATYPE type) { m_type = type; }
    CChatDataMgr::DATATYPE getQuickType() const { return m_type; }
    void deinit();
    // Leaving the tree is going away: the order is uploaded then, not when the last reference goes.
    void onExit() override;

    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickAddQuickMsgButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSelectButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickEditQuickMsgButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickUpButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickDownButton(engine::Ref* sender, engine::ui::TouchEventType type);
    // The one draw: its own list's lines.
    void drawLines();

    engine::Node* root() const { return m_root; }
    engine::ui::ListView* list() const { return m_list; }
    // The number of the entry shown selected (0: the list is empty).
    int selectedNumber() const;
    bool orderChanged() const { return m_orderChanged; }

private:
    ChatQuickMsgEdit() = default;
    bool init() override;
    void openPopup(int number);

    engine::Node* m_root = nullptr;
    engine::ui::ListView* m_list = nullptr;
    bool m_orderChanged = false;
    // The number of the entry the player chose (a press on it, or a move of it); 0: none yet.
    int m_chosen = 0;
    CChatDataMgr::DATATYPE m_type = CChatDataMgr::DATATYPE_FIRST;
    ui::common::RedrawDoor m_redraw{this, [this] { drawLines(); }, {&LogicEventSystem::QuickMessagesUpdate}};
};

class ChatQuickMsgCreate : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr const char* kLayout = "Gui/Chat_QuickTalk_Edit.csb";
    static constexpr const char* kDeletedKey = "DELETE_MESSAGE_KEY_";

    static ChatQuickMsgCreate* create();

    bool initLayer(int number);
    void UpdateCharLimit();
    void setQuickType(CChatDataMgr::DATATYPE type) { m_type = type; }
    CChatDataMgr::DATATYPE getQuickType() const { return m_type; }

    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickAddButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickDeleteButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onTextFieldEvent(engine::Ref* sender, engine::ui::TextField::EventType type);

    // A preset entry's number is its table row id, n * 10000 + 182.
    static bool isPresetNumber(int number) { return number >= 10001 && number % 10000 == 182; }
    // The deletion list with `number` added: appended to a "delete" array that comes first, or
    // {"delete":[number]} in place of any other object; empty for text that is no JSON object.
    static std::string withDeleted(const std::string& stored, int number);

    engine::Node* root() const { return m_root; }
    int editedNumber() const { return m_number; }
    int editedPosition() const { return m_position; }
    int charLimit() const { return m_charLimit; }

private:
    ChatQuickMsgCreate() = default;
    bool init() override;

    engine::Node* m_root = nullptr;
    engine::Node* m_limitLabel = nullptr;
    engine::ui::TextField* m_inputField = nullptr;
    engine::Node* m_confirmButton = nullptr;
    int m_number = 0;
    int m_position = 0;
    int m_charLimit = 120;
    CChatDataMgr::DATATYPE m_type = CChatDataMgr::DATATYPE_FIRST;
};
