#pragma once

// The custom room on an official map: up to three camp rows of up to three places and three
// spectator places, mapped to the server's positions by two map parameters. Members move to
// free places or ask the holder to swap; the captain shuffles, sets the password, adds and
// removes AI members and removes members from a detail bar.

#include <string>

#include "ui/features/rooms/CustomRoomBase.h"
#include "ui/features/teamroom/CreateTeamBase.h"
#include "ui/common/Asker.h"

namespace pto::room {
class MemberInfo;
}

// Name, flag, time, tag and remove button follow `visible`; the swap button is always hidden.
void setPlayerInfoVisible(engine::Node* player, bool visible);

class CreateCustomTeam : public CreateTeamBase, public CustomRoomBase {
public:
    static constexpr const char* kLayout = "Gui/CreateRoom_2.csb";
    static constexpr int kPlaces = 12;
    static constexpr int kMemberPlaces = 9;
    static constexpr int kRows = 3;

    // Adds the room to the lobby's room makers (the lobby answers the matching codes).
    static void registerRoomMaker();

    static CreateCustomTeam* create() { return engine::createObject<CreateCustomTeam>(); }
    CreateCustomTeam() : CreateTeamBase(false) {}
    ~CreateCustomTeam() override;

    bool init() override;
    bool initLayer(const pto::room::SGroupOpen* open, const std::string& layoutPath) override;
    void deinit() override;
    void drawMembers(const pto::room::SGroupMemberInfo& members) override;
    void onClickQuitGroupButton_impl(engine::Ref* sender, TouchType type) override;
    void onClickMemberInfoButton_impl(engine::Ref* sender, TouchType type) override;
    void onClickPlayerInfoButton_impl(engine::Ref* sender, TouchType type) override;
    void onClickHotButton_impl(engine::Ref* sender, TouchType type) override;
    void showDetailPanel(bool show, int place) override;
    void InitBtnBar(engine::Node* bar, const std::string& memberInfoPath, const std::string& quitPath) override;

    // The position of a place (1..12), or -1 when the place has none.
    int PosMapping(int place) const;
    // The place (1..12) of a position, or -1 when it is drawn nowhere.
    int PlaceOf(int position) const;

    void onClickAddAIButton(engine::Ref* sender, TouchType type);
    void onClickChangePositionButton(engine::Ref* sender, TouchType type);

    static std::string placePath(int place);

private:
    engine::Node* customRoomRoot() const override { return rootNode; }
    bool customRoomSelfIsCaptain() const override { return selfIsCaptain; }
    const std::string* customRoomPassword() const override { return &roomPassword; }

    int campSize() const;
    int allCampSize() const;
    // The place the detail bar was opened on, from the sender's parent's tag.
    static int barPlace(engine::Ref* sender);
    void drawPlace(int place, const pto::room::MemberInfo* m);
    // The profile cards its seats ask for open on their answers to this room.
    ui::common::Asker m_roleCardAsker{"CreateCustomTeam", this};
};
