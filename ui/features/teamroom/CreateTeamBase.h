#pragma once

// What every team room window shares: the layout with its title, close, invite and play
// buttons; the reaction to the group's member list (captaincy, member count, password); ready,
// start and leave; the carried-card change request. The room draws from one function,
// drawRoom(), on its opening and on every event of what it draws (the member cards from the team
// store's list, the invite lists); what the server or another window tells unasked (the group
// ended, a captain change, the voice room, an edited invitation, the enhance panel closed)
// reaches it through its notices. The derived rooms extend drawRoom() and the reactions.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>
#include <string>

#include "mapinfo/SMapInfo.h"
#include "engine/Node.h"
#include "events/LogicEventSet.h"
#include "ui/features/matchflow/MatchFlowCommon.h"
#include "ui/features/teamroom/TeamRoomComms.h"
#include "ui/neighbours/EnhanceCalls.h"
#include "ui/common/Asker.h"
#include "ui/common/EventSource.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/common/RedrawDoor.h"

namespace engine {
namespace ui {
class TableView;
class Button;
class Text;
class Widget;
}  // namespace ui
}  // namespace engine
namespace pto::room {
class CGroupInvite;
class MemberEnhanceInfo;
class MemberInfo;
class SGroupOpen;
class SGroupMemberInfo;
}  // namespace pto::room

class CreateTeamBase : public engine::Layer, public ILogicEventHandler {
public:
    using TouchType = matchflow::TouchType;

    static constexpr const char* kWindowName = "CreateTeam";
    static constexpr int kTextLinking = 319;
    static constexpr int kTextCaptainChanged = 687;
    static constexpr int kWorldChatLevelRow = 310240;
    static constexpr int kUnthreeMaxMembers = 12;
    static constexpr float kDestroyDelay = 0.01f;
    static constexpr int kEnhanceTypes[3] = {100, 105, 106};

    explicit CreateTeamBase(bool threePlayerLayout);
    ~CreateTeamBase() override;

    bool init() override;
    void update(float dt) override;

    virtual bool initLayer(const pto::room::SGroupOpen* open, const std::string& layoutPath);
    // The whole room from the stores: the member cards from the team store's member list (none
    // drawn while it holds none), the team chat strip and the invite list. Only draws; a derived room draws its own
    // parts after the base's.
    virtual void drawRoom();
    virtual void initChat(engine::Node* chatArea);
    virtual void initFriend(engine::Node* invitePanelNode);
    virtual void initPlayerInfoLayerFor3P();
    virtual void deinit();
    virtual bool onFriendInfoUpdate(const LogicEventArgs& args);
    virtual bool onLatestPlayerInfoUpdate(const LogicEventArgs& args);
    // Parts of the room's one draw: the member list the team store holds.
    virtual void drawMembers(const pto::room::SGroupMemberInfo& members);
    virtual void drawMembersFor3P(const pto::room::SGroupMemberInfo& members);
    virtual bool onQuitGroupRoom(const LogicEventArgs& args);
    virtual bool onGroupInvite(const LogicEventArgs&) { return true; }
    virtual bool onJoinTeamRoom(const LogicEventArgs& args);
    virtual bool onCustomInviteMsgEditComplete(const LogicEventArgs& args);
    virtual bool onCloseEnhancePanel(const LogicEventArgs& args);
    // The card bar's kick and member-information buttons, and the card touch (three-player layout).
    virtual void onClickQuitGroupButton_impl(engine::Ref* sender, TouchType type);
    virtual void onClickMemberInfoButton_impl(engine::Ref* sender, TouchType type);
    // An invite row's profile button: the player's role information.
    virtual void onClickPlayerInfoButton_impl(engine::Ref* sender, TouchType type);
    virtual void onClickHotButton_impl(engine::Ref* sender, TouchType type);
    // Hides every card's button bar when `show` is false (three-player layout).
    virtual void showDetailPanel(bool show, int place);
    virtual void loadQuickMessage();
    virtual void loadOnlineFans(int tab, bool refresh);
    virtual void InitBtnBar(engine::Node* bar, const std::string& memberInfoPath, const std::string& quitPath);

    // The three member cards.
    static constexpr const char* kLockedHead = "head_anti.png";
    static constexpr const char* kReadyEffect = "Gui/CreateTeam_Btn_Ready_Effect.csb";
    static constexpr int kCards = 3;
    static constexpr int kTextScore = 697, kTextRankScore = 700, kTextWaitReady = 2601, kTextWaitOther = 2602;
    static std::string cardPath(int number) { return "Root/Wnd/Party/Cell_" + std::to_string(number); }
    void InitHotBtn(engine::Node* card, int number);
    void UpdatePlayerLayerFor3P(engine::Node* card, const pto::room::MemberInfo* member, bool locked);
    void UpdateBtnBarFor3P(engine::Node* card, const pto::room::MemberInfo* member, bool locked);
    void UpdatePrepareUIFor3P(engine::Node* card, const pto::room::MemberInfo* member);
    void UpdateEquipFor3P(engine::Node* card, const pto::room::MemberInfo* member);
    void onClickInfoDetailSpaceButton(engine::Ref* sender, TouchType type);
    // The member's main cards into exactly three slots by enhance type: 100; 105 or 115; 106.
    // Empty slots stay null; a later card of a slot replaces an earlier one.
    static void GetEnhanceInfo(std::vector<std::unique_ptr<SEnhanceInfoWithConfig>>& slots,
                               const pto::room::MemberEnhanceInfo& info);
    // Draws the first `cells` main-card slots into "Cell_1".."Cell_<cells>" under the node, each
    // visible only when its slot is filled; the cell's tag becomes the shown card's id.
    static void DrawEnhanceCells(engine::Node* equip, const pto::room::MemberEnhanceInfo& info, int cells);

    void onClickQuitGroupButton(engine::Ref* sender, TouchType type) { onClickQuitGroupButton_impl(sender, type); }
    void onClickMemberInfoButton(engine::Ref* sender, TouchType type) { onClickMemberInfoButton_impl(sender, type); }
    void onClickPlayerInfoButton(engine::Ref* sender, TouchType type) { onClickPlayerInfoButton_impl(sender, type); }
    void onClickHotButton(engine::Ref* sender, TouchType type) { onClickHotButton_impl(sender, type); }

    int GetMaxMemberCount() const;

    void onClickLeaveButton(engine::Ref* sender, TouchType type);
    void onClickReadyButton(engine::Ref* sender, TouchType type);
    void onClickCancelReadyButton(engine::Ref* sender, TouchType type);
    void onClickStartGameButton(engine::Ref* sender, TouchType type);
    void onClickSwitchEquipButton(engine::Ref* sender, TouchType type);
    void onClickGlobalInviteButton(engine::Ref* sender, TouchType type);
    void onClickTabInviteTypeButton(engine::Ref* sender, TouchType type);
    void onClickInviteFriendButton(engine::Ref* sender, TouchType type);
    // The current tab's list (none outside 1..4); `refresh` asks the stores again.
    const TeamRoomComms::Rows* GetFriends(bool refresh) { return comms.GetFriends(refresh); }
    void freshTableView(bool resetScroll) { comms.freshTableView(resetScroll); }
    // The world-channel invitation record of the room's map, compact JSON.
    std::string worldInvitePayload() const;
    void onClickQuickMessageButton(engine::Ref* sender, TouchType type);
    // Opens the full chat window over the room as its "ChatPanel".
    void onClickSendMessageButton(engine::Ref* sender, TouchType type);
    void onClickSendQuickMessageButton(engine::Ref* sender, TouchType type);
    void onClickMicButton(engine::Ref* sender, TouchType type);
    void onClickSpeakerButton(engine::Ref* sender, TouchType type);

    static constexpr int kTeamChannel = TeamRoomComms::kTeamChannel;
    static constexpr int kQuickMessageFirst = TeamRoomComms::kQuickMessageFirst;
    static constexpr const char* kChatWindowName = TeamRoomComms::kChatWindowName;
    static constexpr int kChatWindowZOrder = TeamRoomComms::kChatWindowZOrder;
    static constexpr int kQuickMessageCount = TeamRoomComms::kQuickMessageCount;
    static constexpr const char* kMicKey = TeamRoomComms::kMicKey;
    static constexpr const char* kSpeakerKey = TeamRoomComms::kSpeakerKey;
    static constexpr const char* kMicLockKey = TeamRoomComms::kMicLockKey;
    static constexpr float kMicLockSeconds = TeamRoomComms::kMicLockSeconds;
    static constexpr int kVoiceJoinTimeoutMs = TeamRoomComms::kVoiceJoinTimeoutMs;
    static constexpr int kTextMicTooFast = TeamRoomComms::kTextMicTooFast;
    static constexpr int kTextSpeakerOff = TeamRoomComms::kTextSpeakerOff;
    static constexpr int kTextAlone = TeamRoomComms::kTextAlone;
    // Voice is offered only while the service and its talking feature are on.
    static bool voiceAvailable() { return TeamRoomComms::voiceAvailable(); }

    // Sends CSetReadyStatus; false (and the not-sent tip) when refused.
    static bool SendReadyStatus(bool ready);
    // True when a carried card of type 100/105/106 differs from the tag of "Cell_1".."Cell_3"
    // under the node. A missing cell is not compared.
    static bool CheckEquipUpdate(engine::Node* cardNode);
    // Sends CGroupUpdate when CheckEquipUpdate holds; false only when it was due and refused.
    static bool CheckAndSendCGroupUpdate(engine::Node* cardNode, uint32_t groupId);

    engine::Node* getRootNode() const { return rootNode; }
    const SMapInfo& getMapInfo() const { return mapInfo; }
    int32_t getGroupId() const { return groupId; }
    uint32_t getShowGroupId() const { return showGroupId; }
    const std::string& getRoomPassword() const { return roomPassword; }
    int32_t getMemberCount() const { return memberCount; }
    bool getSelfIsCaptain() const { return selfIsCaptain; }
    const std::string& getPositionUserId(int place) const { return positionUserIds.at(static_cast<size_t>(place)); }
    int32_t getGroupMatchArea() const { return groupMatchArea; }
    int32_t getWorldChatLevelLimit() const { return worldChatLevelLimit; }
    bool getThreePlayerLayout() const { return threePlayerLayout; }
    bool getInVoiceRoom() const { return inVoiceRoom; }
    bool getMicOpen() const { return micOpen; }
    bool getSpeakerOpen() const { return speakerOpen; }
    int32_t getInviteTab() const { return inviteTab; }
    engine::ui::TableView* getInviteTableView() const { return inviteTableView; }
    const std::map<std::string, int64_t>& getLastInviteTimes() const { return lastInviteTimes; }

protected:
    // Sends CQuitGroup and removes the window; stays (with the not-sent tip) when refused.
    void leave();
    // The end of a derived room's initLayer: draws the room and redraws it on every event of
    // what the base draws (a derived room's own door hears the rest and draws the same).
    void openDrawn() { m_redraw.open(); }
    // After a press that changed what the room shows.
    void redrawRoom() { m_redraw.redraw(); }

    // The chat strip, voice and invitations, shared with the workshop custom room; the room
    // answers its hooks. The members below of the same names are the component's.
    class CommsHooks final : public TeamRoomCommsHost {
    public:
        explicit CommsHooks(CreateTeamBase& room) : room_(room) {}
        engine::Node* commsWindow() override { return &room_; }
        int32_t commsGroupId() const override { return room_.groupId; }
        int32_t commsGroupMatchArea() const override { return room_.groupMatchArea; }
        int32_t commsMemberCount() const override { return room_.memberCount; }
        bool voiceButtonsOnEveryList() const override { return false; }
        bool commsRoomFull() const override { return room_.memberCount >= room_.GetMaxMemberCount(); }
        void fillInviteMap(pto::room::CGroupInvite& invite) const override;
        std::string worldInvitePayload() const override { return room_.worldInvitePayload(); }
        void onInviteRowProfile(engine::Ref* sender, TouchType type) override { room_.onClickPlayerInfoButton(sender, type); }

    private:
        CreateTeamBase& room_;
    };
    CommsHooks commsHooks{*this};
    TeamRoomComms comms{commsHooks};

    engine::ui::TableView*& inviteTableView = comms.inviteTableView;
    engine::Node* rootNode = nullptr;
    engine::Node*& chatPanel = comms.chatPanel;
    engine::Node*& invitePanel = comms.invitePanel;
    engine::ui::Widget*& inviteCellTemplate = comms.inviteCellTemplate;
    engine::ui::Button*& globalInviteButton = comms.globalInviteButton;
    engine::ui::Text*& globalInviteLabel = comms.globalInviteLabel;
    engine::Node* selfMemberCard = nullptr;
    SMapInfo mapInfo;
    int32_t groupId = -1;
    uint32_t showGroupId = 0;
    std::string roomPassword;
    int32_t& inviteTab = comms.inviteTab;
    int32_t memberCount = 0;
    std::array<std::string, 13> positionUserIds;
    bool selfIsCaptain = false;
    int32_t selfReadyStatus = 0;
    bool& inVoiceRoom = comms.inVoiceRoom;
    bool& micOpen = comms.micOpen;
    bool& speakerOpen = comms.speakerOpen;
    bool& micClickLocked = comms.micClickLocked;
    int32_t& worldChatLevelLimit = comms.worldChatLevelLimit;
    std::string& globalInviteLabelText = comms.globalInviteLabelText;
    int32_t groupMatchArea = -1;
    bool threePlayerLayout;
    std::map<std::string, int64_t>& lastInviteTimes = comms.lastInviteTimes;

private:
    bool deinitDone_ = false;
    // The captain of the last member list told, for the tip of a change.
    std::string noticedCaptain_;
    // Its requests, and their waits, end with the room.
    ui::common::Asker m_asker{"CreateTeam", this};
    // The group's open and end too: the team store's group is what the room is opened on.
    ui::common::RedrawDoor m_redraw{
        this,
        [this] { drawRoom(); },
        {&LogicEventSystem::SettingsChanged, &LogicEventSystem::GroupMemberInfo,
         &LogicEventSystem::FriendInfoUpdate, &LogicEventSystem::OnlinePlayerListUpdate,
         &LogicEventSystem::ChatMessageUpdate, &LogicEventSystem::VoiceOpenInfoSync,
         &LogicEventSystem::GroupOpen, &LogicEventSystem::GroupOpenTeamView,
         &LogicEventSystem::QuitGroupRoom}};

protected:
    // Last, so they leave first: a derived room adds its own notices in its init().
    ui::common::NoticeDoor m_notices{this};
};
