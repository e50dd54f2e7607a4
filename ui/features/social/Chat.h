#pragma once

// The lobby's chat window: the public tab with its four sub-tabs (world, guild, invitations,
// team) and the private tab with the conversation list. It keeps no lines of its own: every
// list lives in the chat store, and the window redraws when the store fires its events.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "data/chat/ChatRecords.h"
#include "engine/Node.h"
#include "engine/Types.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "equip/equip.pb.h"
#include "events/LogicEventSet.h"
#include "events/LogicEventSystem.h"
#include "ui/common/Asker.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/RedrawDoor.h"

class LogicEventArgs;
struct SChatInfo;

namespace engine {
class Label;
class Touch;
namespace ui {
class ListView;
class TextField;
class Button;
}  // namespace ui
}  // namespace engine

class Chat : public engine::Layer,
             public engine::ui::TableViewDataSource,
             public engine::ui::TableViewDelegate {
public:
    enum ChatTabType { CHAT_TAB_PUBLIC = 0, CHAT_TAB_PRIVATE = 1, CHAT_TAB_NONE = 2 };
    enum GlobalChatTextType { TEXT_PLAIN = 0, TEXT_HORN = 1, TEXT_GOLDEN_HORN = 2, TEXT_GOLDEN_PANEL = 3 };

    static constexpr const char* kClassName = "Chat";
    // The name the lobby and the team rooms open it under, which its close tells.
    static constexpr const char* kPanelName = "ChatPanel";
    static constexpr const char* kLayout = "Gui/Chat.csb";
    static constexpr const char* kVoiceIconLayout = "Gui/Chat_VoiceIcon.csb";
    static constexpr const char* kEquipLayout = "Gui/World_Equipment_Tips_04.csb";
    static constexpr const char* kGuildCheckKey = "CHECK_GUILD_MSG_TIME_";
    static constexpr const char* kNodeNumberCode = "--#vlomr#";
    static inline const engine::Color4B SENDER_COLOR{108, 124, 130, 255};

    static constexpr int kTextSend = 701;
    static constexpr int kTextVoiceLength = 707;
    static constexpr int kTextJoinTeam = 705;
    static constexpr int kTextJoinGuild = 706;
    static constexpr int kTextWatch = 717;
    static constexpr int kTextWatchConfirm = 720;
    static constexpr int kTextTeamConfirm = 40106;
    static constexpr int kTextPrivateVoice = 534;
    static constexpr int kTextKinds[4] = {40003, 40004, 40005, 40006};
    static constexpr int kTextKindsTranslated[4] = {40008, 40009, 40010, 40011};

    static constexpr float kRowHeightExtra = 61.f;  // 12 + 32 + 9 + 8
    static constexpr float kMissingRowWidth = 354.f;
    static constexpr float kMissingPrivateRowHeight = 60.f;
    static constexpr float kMissingPublicRowHeight = 78.f;
    static constexpr int64_t kSendSpacingMs = 1000;
    static constexpr float kDelayedSendSeconds = 0.15f;
    static constexpr int kJapanese = 12;

    static Chat* create();
    ~Chat() override;

    // --- opening and building
    bool initLayer(int tab, int publicSubTab, bool hideInvitations);
    void initChatList();
    void initTab(ChatTabType tab, int publicSubTab);
    int defaultPublicTab() const;

    // --- tabs and lists
    void changeTab(ChatTabType tab);
    void changePublicTab(int subTab);
    void freshTableView(bool toNewest);
    std::vector<std::unique_ptr<SGlobalMsgCell>>* getMessagesByTab(int subTab);
    static int getChatTypeByPublicType(int subTab);
    void showChatContent(const std::string& userId, bool markRead = true);
    void loadConnectionInfos(const std::string& userId, bool unused = false);
    // The conversation items as the store holds them now, `selected`'s marked; nothing is read.
    void drawConnections(const std::string& selected);
    void showRemoveButton(bool show);
    void chooseChatPlayerByUserId(const std::string& userId);
    void showChatHistoryPage(bool show);
    void enableButton(engine::Node* button, bool on);
    void clearTextField();
    void cancelAudio();
    void followVoiceIcon(engine::Node* widget);

    // --- button handlers
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickTabButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickPublicTabButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickHotButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClearButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCreateNewChatButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickPrivateTranslateButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickGlobalTranslateButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickEnterGroupButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickMsgHistoryButton(engine::Ref* sender, engine::ui::TouchEventType type);

    // --- the draw and the notices
    // The one draw: the lines of the tab shown (the own lines' name, head and month card marks),
    // the horn counts, the golden line, the quick lines, the guild and group tabs.
    void drawChat();
    void drawPublicTabs();
    bool onUploadFile(const LogicEventArgs& args);
    bool onDownloadFile(const LogicEventArgs& args);
    bool OnPlayStart(const LogicEventArgs& args);
    bool OnPlayCompletion(const LogicEventArgs& args);
    bool onRecording(const LogicEventArgs& args);
    void onClickVoiceMessageButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void voiceMessageTimer(float dt);
    void onClickGoldenHornButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSilverHornButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void showHornView();
    void showGoldenHornMessages();
    void startVoice();
    void updateVoice(float dt);

    // --- input bar
    void onClickSendButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void updateSendButtonState();
    void onClickChangeChatModeButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void updateMessageInput();
    void enableChatButtons(bool on);
    void onClickOpenQuickChatPanelButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void updateQuickMessages();
    void onClickSendQuickButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickEditQuickButton(engine::Ref* sender, engine::ui::TouchEventType type);

    // --- rows
    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell, engine::Touch* touch) override;
    void tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell*) override {}

    void globalChatTableCellAtIndex(engine::Node* row, const SGlobalMsgCell* line, int index, bool goldenPanel);
    void globalChatTableCellAtIndex(engine::Node* row, long index);
    void privateChatTableCellAtIndex(engine::Node* row, long index);
    static GlobalChatTextType getGlobalChatTextType(int chatType, bool goldenPanel);
    static std::string getGlobalChatCellContent(const SGlobalMsgCell& line, GlobalChatTextType kind);
    void initGlobalChatCellLabel(engine::Node* bubble, const std::string& text, const SGlobalMsgCell::JsonInfo* payload,
                                 bool voice);
    void initEnterRoomBtn(engine::Node* bubble, const SGlobalMsgCell::JsonInfo* payload, int index);
    engine::Size GetChatCellSize(const std::string& text, const std::string& sender);
    engine::Size GetChatCellSize(const std::string& text, bool voice);
    void initChatCellInfo(engine::Node* templateRow);
    void initTmpLabel();
    void loadConnectionCell(engine::Node* item, const std::string& userId, const std::string& name, unsigned headIcon,
                            const std::string& customHeadIcon, const timeval* lastTime, int unread,
                            const char* lastText, bool monthCard, bool selected, int vipLevel, bool frozen);
    void CreateNewChat(const std::string& userId, const std::string& name, unsigned headIcon, int sex,
                       int onlineStatus, int vipLevel, bool frozen);
    void OnClickShowEqipInfoBtn(engine::Ref* button);

    // --- payloads
    static void ParsePublicVoiceInfo(const std::string& json, int& time, std::string& file, std::string& url);
    void praseJSON(std::string json);

    // --- the state tests and the lobby read
    engine::Node* root() const { return m_root; }
    engine::ui::TableView* table() const { return m_table; }
    engine::ui::TextField* inputField() const { return m_inputField; }
    // A line of this window waits for its echo.
    bool lineOut() const;
    engine::ui::ListView* conversationList() const { return m_connectionList; }
    ChatTabType tab() const { return m_tab; }
    int publicSubTab() const { return m_publicTab; }
    const std::string& currentTarget(int tab) const { return m_target[tab == 1 ? 1 : 0]; }
    bool nodeNumbers() const { return m_showNodeNumber; }
    bool recording() const { return m_recording; }
    int voiceCountdown() const { return m_voiceCountdown; }
    bool voiceAllowed() const { return m_voiceAllowed; }
    engine::Node* voiceIcon() const { return m_voiceIcon; }
    const pto::equip::EquipmentInfo* equipment() const { return m_equipInfo.get(); }
    float textWidthLimit() const { return m_textWidthLimit; }
    float cellWidth() const { return m_cellWidth; }
    float voiceRowHeight() const { return m_voiceHeight; }
    engine::Size joinTitleSize() const { return m_joinTitleSize; }
    // The height the temporary label measures for a text; heights already measured are kept
    // (the lists change a line at a time, and every reload asks every row).
    float measure(const std::string& text);

    void update(float dt) override;

private:
    Chat() = default;
    bool init() override;
    void deinit();
    SChatInfo* currentConversation();
    engine::Label* makeLabel(const std::string& text) const;
    void narrow(engine::Label* label) const;
    void openHorn(int kind);
    // What names a recording: "PUBLIC_TAB_" and the sub-tab, or the private partner's id.
    std::string recordingTag() const;
    void sendNow(int tab, int subTab, const std::string& text, const std::string& partner);
    void noteGuildLook();
    float measureOnLabel(const std::string& text);

    // Seconds until the shown golden line is looked at again (the frame step counts them down),
    // so it goes once its minute is over without another event; 0: none shown.
    float m_goldenRecheckIn = 0.f;
    engine::ui::TableView* m_table = nullptr;
    engine::Label* m_tmpLabel = nullptr;
    engine::Node* m_root = nullptr;
    engine::ui::TextField* m_inputField = nullptr;
    int32_t m_publicTab = -1;
    ChatTabType m_tab = CHAT_TAB_NONE;
    int32_t m_inputMode[2] = {0, 0};
    std::string m_target[2];
    engine::ui::ListView* m_connectionList = nullptr;
    int32_t m_voiceCountdown = 10;
    bool m_recording = false;
    bool m_voiceStarted = false;
    float m_voiceRise = 0.f;
    float m_cellWidth = kMissingRowWidth;
    float m_messageWidth = 0.f;
    float m_textWidthLimit = 0.f;
    engine::Size m_joinTitleSize;
    float m_voiceHeight = 0.f;
    int64_t m_lastSendTime = 0;
    // The lines this window handed to the store, by sequence number, until their echo: only the
    // echo of its newest clears the field, not the line of another chat window nor of a send the
    // connection refused.
    ui::common::Asker m_asker{"Chat", this};
    bool m_voiceAllowed = true;
    engine::Node* m_voiceIcon = nullptr;
    engine::Node* m_followedVoice = nullptr;
    engine::Node* m_sendButton = nullptr;
    engine::Node* m_sendLabel = nullptr;
    engine::Node* m_equipPanel = nullptr;
    std::unique_ptr<pto::equip::EquipmentInfo> m_equipInfo;
    bool m_showNodeNumber = false;
    bool m_hideInvitations = false;
    // What the lines and the golden line were last drawn for.
    std::string m_linesDrawn;
    std::string m_goldenDrawn;
    // Whether the own lines were drawn under a running month card: its end passes on the clock.
    bool m_ownMonthCardDrawn = false;
    unsigned long long m_guildLookFrame = ~0ull;
    static constexpr size_t kKeptHeights = 8192;
    std::unordered_map<std::string, float> m_heights;
    ui::common::NoticeDoor m_notices{this};
    // The player removed the conversation shown: none is chosen until he picks one.
    bool m_noneChosen = false;
    // The player chose the conversation shown (its item, a new chat): it stays while the list
    // moves. Until then the tab shows the list's first one, as a window opened now does.
    bool m_picked = false;
    // The channel the opening asked for, and whether the player chose one since.
    int m_askedPublicTab = 0;
    bool m_publicPicked = false;
    // Set once the window is going (deinit): it draws nothing more.
    bool m_going = false;
    ui::common::RedrawDoor m_redraw{
        this,
        [this] { drawChat(); },
        {&LogicEventSystem::SettingsChanged, &LogicEventSystem::ChatMessageUpdate,
         &LogicEventSystem::BagItemCountChange, &LogicEventSystem::QuickMessagesUpdate,
         &LogicEventSystem::GroupMemberInfo, &LogicEventSystem::QuitGroupRoom,
         &LogicEventSystem::RechargeOpen, &LogicEventSystem::RoleLevelInfoUpdate}};
};
