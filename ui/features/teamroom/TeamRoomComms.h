#pragma once

// The chat strip, quick messages, voice switches, invite panel and world-channel invitation
// that every room window shows. The team room base and the workshop custom room each hold one;
// the room tells it its group and member count, and answers the four places where rooms
// differ: when the voice buttons follow a member list, when the room is full, which map an
// invitation carries and what the world-channel line says.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/ui/TableView.h"
#include "events/LogicEventSet.h"
#include "ui/common/Asker.h"
#include "ui/features/matchflow/MatchFlowCommon.h"
#include "ui/neighbours/SocialCalls.h"

namespace engine::ui {
class Button;
class Text;
class Widget;
}  // namespace engine::ui
namespace pto::room {
class CGroupInvite;
class SGroupMemberInfo;
}  // namespace pto::room

class TeamRoomCommsHost {
public:
    virtual ~TeamRoomCommsHost() = default;
    // The room window: it carries the schedules, the chat window and the text editor.
    virtual engine::Node* commsWindow() = 0;
    virtual int32_t commsGroupId() const = 0;
    virtual int32_t commsGroupMatchArea() const = 0;
    virtual int32_t commsMemberCount() const = 0;
    // True: every member list shows or hides the voice buttons; false: only a list with a map.
    virtual bool voiceButtonsOnEveryList() const = 0;
    virtual bool commsRoomFull() const = 0;
    // Puts the room's map into an invitation.
    virtual void fillInviteMap(pto::room::CGroupInvite& invite) const = 0;
    // The world-channel invitation record; empty when there is nothing to invite to.
    virtual std::string worldInvitePayload() const = 0;
    // A row's profile button: the card opens on its answer while the room lives.
    virtual void onInviteRowProfile(engine::Ref* sender, matchflow::TouchType type);

private:
    ui::common::Asker m_roleCardAsker{"TeamRoomComms"};
};

class TeamRoomComms : public engine::ui::TableViewDataSource, public engine::ui::TableViewDelegate {
public:
    using TouchType = matchflow::TouchType;
    using Rows = std::vector<ui::neighbours::FriendRow>;

    static constexpr int kTeamChannel = 4;
    static constexpr int kWorldChannel = 2;
    static constexpr int kInviteChatType = 9;
    static constexpr int kInviteMsgType = 1;
    static constexpr int kQuickMessageFirst = 650;
    static constexpr int kQuickMessageCount = 13;
    static constexpr const char* kChatWindowName = "ChatPanel";
    static constexpr int kChatWindowZOrder = 300;
    static constexpr const char* kMicKey = "STRING_OPEN_MIC";
    static constexpr const char* kSpeakerKey = "STRING_OPEN_SPEAKER";
    static constexpr const char* kMicLockKey = "MicFrequentLimit";
    static constexpr float kMicLockSeconds = 1.5f;
    static constexpr int kVoiceJoinTimeoutMs = 5000;
    static constexpr int kVoiceQuitTimeoutMs = 5000;
    static constexpr int kTextMicTooFast = 703;
    static constexpr int kTextSpeakerOff = 338;
    static constexpr int kTextAlone = 10310;
    static constexpr const char* kInviteCellLayout = "Gui/CreateTeam_InviteCell_1.csb";
    static constexpr int kTabCount = 4;
    static constexpr int kInvitableStatus = 3;
    static constexpr int kTextCaptainChanged = 687;
    static constexpr int kTextRoomFull = 320, kTextInvite = 546, kTextInvited = 547, kTextLevelLow = 702,
                         kTextPosted = 727;
    static constexpr int kWorldChatLevelRow = 310240;
    // Repeat presses of a row's invite button within this many milliseconds are dropped.
    static constexpr int64_t kRepeatGuardMs = 5;

    // Milliseconds of a monotonic clock for the repeat guard; replaceable for tests (null: the
    // steady clock). Returns the previous one.
    using MonotonicClock = int64_t (*)();
    static MonotonicClock setMonotonicClock(MonotonicClock clock);

    // Voice is offered only while the service and its talking feature are on.
    static bool voiceAvailable();
    // True (and logged for `room`) when the team store says the server ended the group: a room
    // maker opens nothing on it, as the rooms up closed on the group's end.
    static bool groupEnded(const char* room);

    explicit TeamRoomComms(TeamRoomCommsHost& host) : host_(host) {}
    ~TeamRoomComms() override;
    TeamRoomComms(const TeamRoomComms&) = delete;
    TeamRoomComms& operator=(const TeamRoomComms&) = delete;

    // Reads the world-channel level and asks for the player lists the friend store lacks.
    void init();
    // Releases the row template and leaves the voice room.
    void deinit();
    // The world-channel cool-down display, then the voice tick.
    void tick(float dt);

    // Chat strip.
    void initChat(engine::Node* panel);
    void loadQuickMessage();
    void onClickQuickMessageButton(engine::Ref* sender, TouchType type);
    void onClickSendQuickMessageButton(engine::Ref* sender, TouchType type);
    void onClickSendMessageButton(engine::Ref* sender, TouchType type);
    // The strip whole, from the team channel's lines the chat store holds; a line of the sender
    // of the line before joins it.
    void drawChat();

    // A room's one draw: `members` draws the member list the team store holds (nothing before
    // the group's first), then the voice buttons (while voice is offered), the strip and the
    // invite list.
    void drawRoom(const std::function<void(const pto::room::SGroupMemberInfo&)>& members);
    // A member list told unasked: the voice room follows it, and a captain other than
    // `captain` (the last one told; empty at first) is said.
    void noticeMemberList(const LogicEventArgs& args, std::string& captain);

    // Voice.
    void onMemberList(const pto::room::SGroupMemberInfo& m);
    bool onJoinTeamRoom(const LogicEventArgs& args);
    void onClickMicButton(engine::Ref* sender, TouchType type);
    void onClickSpeakerButton(engine::Ref* sender, TouchType type);

    // Invite panel and world-channel invitation.
    void initFriend(engine::Node* panel);
    void onClickTabInviteTypeButton(engine::Ref* sender, TouchType type);
    void loadOnlineFans(int tab, bool refresh);
    const Rows* GetFriends(bool refresh);
    void freshTableView(bool resetScroll);
    void onClickInviteFriendButton(engine::Ref* sender, TouchType type);
    void onClickGlobalInviteButton(engine::Ref* sender, TouchType type);
    bool onCustomInviteMsgEditComplete(const LogicEventArgs& args);
    bool onFriendInfoUpdate(const LogicEventArgs& args);
    bool onLatestPlayerInfoUpdate(const LogicEventArgs& args);
    void redrawFans();
    // Finds "Btn_Invite" and its label under the root.
    void bindGlobalInvite(engine::Node* root, const std::string& path);

    engine::Size cellSizeForTable(engine::ui::TableView* table) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;

    engine::ui::TableView* inviteTableView = nullptr;
    engine::Node* chatPanel = nullptr;
    engine::Node* invitePanel = nullptr;
    engine::ui::Widget* inviteCellTemplate = nullptr;
    engine::ui::Button* globalInviteButton = nullptr;
    engine::ui::Text* globalInviteLabel = nullptr;
    std::string globalInviteLabelText;
    int32_t inviteTab = 1;
    bool inVoiceRoom = false;
    bool micOpen = false;
    bool speakerOpen = false;
    bool micClickLocked = false;
    int32_t worldChatLevelLimit = 0;
    std::map<std::string, int64_t> lastInviteTimes;

private:
    // The current tab's list, without a request.
    const Rows* currentRows() const;
    // One line at the strip's end; a line of the sender of the last one joins it.
    void appendChatLine(const std::string& senderId, const std::string& nick, std::string line);
    void drawVoiceButton(const char* name, bool bright);
    void drawTabs(int selected);
    int ruledTab();

    TeamRoomCommsHost& host_;
    // The invitation editor this room opened (its number), whose text it posts.
    int inviteEditor_ = 0;
    // The player picked the invite tab: it stays; until then the rule picks it at each draw.
    bool tabChosen_ = false;
    ui::common::Asker m_asker{"TeamRoomComms"};
};
