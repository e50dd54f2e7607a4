#pragma once

// The custom room of a workshop map: camps and their sizes come from the map's play rules, so
// a room has any number of camps of any size. A vertical table lists per camp a header row,
// one row per member place and a "VS" separator before the next camp; three spectator places
// sit outside it. Members move to free places or ask the holder to swap; the captain starts,
// shuffles, sets the password, adds and removes AI members and removes members.

#include <array>
#include <map>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/LogicLink.h"
#include "engine/Node.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "room/room.pb.h"
#include "ui/common/Asker.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/RedrawDoor.h"
#include "ui/features/rooms/CustomRoomBase.h"
#include "ui/features/teamroom/TeamRoomComms.h"

class CreateCustomTeam2 : public engine::Layer,
                          public ILogicEventHandler,
                          public CustomRoomBase,
                          public engine::ui::TableViewDataSource,
                          public engine::ui::TableViewDelegate {
public:
    using TouchType = engine::ui::TouchEventType;

    // One row of the team table or one spectator place.
    struct CellInfo {
        enum Type : int32_t { Header = 0, Place = 1, Separator = 2 };
        int32_t type = Place;
        int32_t campIndex = -1;
        int32_t position = -1;
        std::unique_ptr<pto::room::MemberInfo> member;
    };

    static constexpr const char* kLayout = "Gui/CreateRoom_Common.csb";
    static constexpr int kSpectatorPlaces = 3;
    // All camps together hold at most this many player positions: a map's rules are outside
    // input, and a huge size would build a table of that many rows.
    static constexpr int kMaxCampPositions = 100;
    static constexpr int64_t kChangePosIntervalMs = 500;
    static constexpr int kReturnToRoomLobby = 2;
    static constexpr int kTextCaptainChanged = 687;
    static constexpr int kTextCampCount = 100198;
    static constexpr int kWorldChatLevelRow = TeamRoomComms::kWorldChatLevelRow;
    static constexpr int kWorkshopMapType = 2;

    // The invite repeat guard's clock (shared with the team rooms).
    using MonotonicClock = TeamRoomComms::MonotonicClock;
    static MonotonicClock setMonotonicClock(MonotonicClock clock) { return TeamRoomComms::setMonotonicClock(clock); }

    // Adds the room to the lobby's room makers (the lobby answers the matching codes).
    static void registerRoomMaker();

    static CreateCustomTeam2* create() { return engine::createObject<CreateCustomTeam2>(); }
    ~CreateCustomTeam2() override;

    bool init() override;
    // Builds the window; false, with a log line and nothing added, when the layout does not
    // load or lacks a widget the room cannot work without.
    bool initLayer(const pto::room::SGroupOpen* open, const std::string& layoutFile);
    void deinit();

    void initTeamList();
    void loadTeamList(bool keepScroll);
    void initCellDataList();
    std::string GetUserId(int index) const;
    void changePosition(int index);
    void drawMembers(const pto::room::SGroupMemberInfo& members);
    bool onQuitGroupRoom(const LogicEventArgs& args);
    bool getInVoiceRoom() const { return comms.inVoiceRoom; }
    // The chat strip, voice switches, invite panel and world-channel invitation.
    TeamRoomComms& getComms() { return comms; }
    bool onJoinTeamRoom(const LogicEventArgs& args) { return comms.onJoinTeamRoom(args); }
    void onClickMicButton(engine::Ref* s, TouchType t) { comms.onClickMicButton(s, t); }
    void onClickSpeakerButton(engine::Ref* s, TouchType t) { comms.onClickSpeakerButton(s, t); }
    void onClickInviteFriendButton(engine::Ref* s, TouchType t) { comms.onClickInviteFriendButton(s, t); }
    void onClickGlobalInviteButton(engine::Ref* s, TouchType t) { comms.onClickGlobalInviteButton(s, t); }
    bool onCustomInviteMsgEditComplete(const LogicEventArgs& args) { return comms.onCustomInviteMsgEditComplete(args); }

    void onClickLeaveButton(engine::Ref* sender, TouchType type);
    void onClickMapInfoButton(engine::Ref* sender, TouchType type);
    void onClickStartGameButton(engine::Ref* sender, TouchType type);
    void onClickHotButton(engine::Ref* sender, TouchType type);
    void onClickChangePositionButton(engine::Ref* sender, TouchType type);
    void onClickQuitGroupButton(engine::Ref* sender, TouchType type);
    // The world-channel invitation record of the workshop map, compact JSON; empty without a
    // current map.
    std::string worldInvitePayload() const;
    bool isFull() const { return memberCount >= campPositionCount + kSpectatorPlaces; }
    void update(float dt) override { comms.tick(dt); }
    // The actions by place index, as the buttons and the table's hit test call them.
    void quitGroupAt(int index);
    void addAIAt(int index);

    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;
    void tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell*) override {}
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell, engine::Touch* touch) override;

    engine::Node* getRootNode() const { return rootNode; }
    engine::ui::TableView* getTeamTableView() const { return teamTableView; }
    const std::vector<CellInfo>& getCellInfos() const { return cellInfos; }
    const CellInfo& getSpectatorSlot(int k) const { return spectatorSlots.at(static_cast<size_t>(k)); }
    const std::vector<int32_t>& getCampOccupancy() const { return campOccupancy; }
    int32_t getCampPositionCount() const { return campPositionCount; }
    int32_t getMemberCount() const { return memberCount; }
    bool getSelfIsCaptain() const { return selfIsCaptain; }
    const std::string& getRoomPassword() const { return roomPassword; }
    int32_t getGroupId() const { return groupId; }

private:
    engine::Node* customRoomRoot() const override { return rootNode; }
    bool customRoomSelfIsCaptain() const override { return selfIsCaptain; }
    const std::string* customRoomPassword() const override { return &roomPassword; }

    int rowCount() const { return static_cast<int>(cellInfos.size()); }
    // The place at an index: a table row or a spectator place; null beyond.
    const CellInfo* placeAt(int index) const;
    int campSize(int camp) const;
    void leave();
    void removeSelf();
    void drawHeader(engine::Node* row, const CellInfo& info);
    void drawPlace(engine::Node* row, const CellInfo& info);
    void drawSpectators();
    void clearMembers();
    // The room's one draw: the places and controls from the team store's member list (none
    // drawn before the group's first), the team chat strip and the invite list.
    void drawRoom();

    // The room's answers to the shared chat, voice and invitation component.
    class CommsHooks final : public TeamRoomCommsHost {
    public:
        explicit CommsHooks(CreateCustomTeam2& room) : room_(room) {}
        engine::Node* commsWindow() override { return &room_; }
        int32_t commsGroupId() const override { return room_.groupId; }
        int32_t commsGroupMatchArea() const override { return room_.groupMatchArea; }
        int32_t commsMemberCount() const override { return room_.memberCount; }
        // Every member list shows the voice buttons, with or without a map.
        bool voiceButtonsOnEveryList() const override { return true; }
        // All camp positions and the three spectator places.
        bool commsRoomFull() const override { return room_.isFull(); }
        // The invitation carries the workshop map itself, not an official map id.
        void fillInviteMap(pto::room::CGroupInvite& invite) const override;
        std::string worldInvitePayload() const override { return room_.worldInvitePayload(); }

    private:
        CreateCustomTeam2& room_;
    };

    CommsHooks commsHooks{*this};
    TeamRoomComms comms{commsHooks};
    engine::Node* rootNode = nullptr;
    engine::ui::TableView* teamTableView = nullptr;
    engine::Node* selfEquipNode = nullptr;
    int32_t groupId = -1;
    uint32_t showGroupId = 0;
    std::string roomPassword;
    int32_t memberCount = 0;
    int32_t campPositionCount = 0;
    std::string captainUserId;
    bool selfIsCaptain = false;
    int32_t selfReadyStatus = 0;
    int32_t groupMatchArea = -1;
    std::vector<CellInfo> cellInfos;
    std::array<CellInfo, kSpectatorPlaces> spectatorSlots;
    std::vector<int32_t> campOccupancy;
    std::vector<int32_t> campSizes;
    std::vector<std::string> campNames;
    bool hasPlayEditor = false;
    int64_t lastChangePosTime = 0;
    bool deinitDone = false;
    // The profile cards its seats ask for open on their answers to this room.
    ui::common::Asker m_asker{"CreateCustomTeam2", this};
    // Last, so they leave first.
    ui::common::RedrawDoor m_redraw{
        this,
        [this] { drawRoom(); },
        {&LogicEventSystem::SettingsChanged, &LogicEventSystem::GroupMemberInfo,
         &LogicEventSystem::FriendInfoUpdate, &LogicEventSystem::OnlinePlayerListUpdate,
         &LogicEventSystem::ChatMessageUpdate, &LogicEventSystem::VoiceOpenInfoSync}};
    ui::common::NoticeDoor m_notices{this};
};
