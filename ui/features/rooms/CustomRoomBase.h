#pragma once

// What the two custom rooms share (the camp-row room on the team room base and the workshop
// map's room with its camp table): the ready buttons with their effect, the room's id and
// password lines with the captain's password keypad, the shuffle switch, swap requests of other
// members with their answer window, the requests that add and remove AI members or remove
// members, and the drawing of a member's head, name and flag. It holds no node: each room
// answers the hooks below from its own layout and member list.

#include <cstdint>
#include <string>

#include "data/LogicLink.h"
#include "engine/Ref.h"
#include "ui/features/matchflow/MatchFlowCommon.h"
#include "ui/features/rooms/RoomPassward.h"

namespace engine {
class Node;
}
namespace pto::room {
class MemberInfo;
class SChangePos;
}  // namespace pto::room
class TeamRoomComms;

class CustomRoomBase : public RoomPassward::Owner {
public:
    static constexpr const char* kAiHead = "head_ai.png";
    static constexpr int kAiType = 2;
    static constexpr int kTextAiName = 680;
    static constexpr int kTextSwapAsked = 681;
    static constexpr int kTextNotCaptain = 690;
    static constexpr int kTextShuffleOn = 326, kTextShuffleOff = 327;
    static constexpr int kSoundShuffleOn = 188, kSoundShuffleOff = 189;
    static constexpr int kTextRoomId = 3503, kTextPassword = 3504, kTextNoPassword = 3505;

    virtual ~CustomRoomBase() = default;

    // "On" and "Off" of the switch follow `on`; its tag holds the state.
    void setShuffleSwitch(bool on);
    // Another member asks to swap places: the answer window with the asker's name and head.
    void processSChangePos(const pto::room::SChangePos& message);
    void onClickShuffleModeButton(engine::Ref* sender, matchflow::TouchType type);
    void onClickPasswordButton(engine::Ref* sender, matchflow::TouchType type);
    // The captain's keypad confirmed: a password other than the room's is sent as its new one.
    void passwordChosen(const std::string& digits) override;
    void onClickAcceptChangePosButton(engine::Ref* sender, matchflow::TouchType type);
    void onClickRefuseChangePosButton(engine::Ref* sender, matchflow::TouchType type);

    const std::string& getPendingSwapRequesterId() const { return pendingSwapRequesterId; }

    static bool isAI(const std::string& userId);

protected:
    // The room's layout root (null before it loads), and its captaincy and password as the
    // last member list gave them.
    virtual engine::Node* customRoomRoot() const = 0;
    virtual bool customRoomSelfIsCaptain() const = 0;
    virtual const std::string* customRoomPassword() const = 0;

    static const std::string& selfId();
    // Loads a picture of the plist into an image view; nothing for any other node.
    static void setFrame(engine::Node* image, const char* name);
    // Head, name and flag of a member under its "Player" node; an AI member has the AI name,
    // country 0 and (where `aiHead`) the AI head.
    static void drawMember(engine::Node* player, const pto::room::MemberInfo& m, bool aiHead);

    // From the room's deinit, once: the keypad calls back no more. (Swap requests reach
    // processSChangePos through the room's notice door.)
    void stopCustomRoom();

    // The ready buttons and their effect, the chat strip and invite panel, the shuffle switch
    // (off), the password button (hidden) and the room id line.
    void openCustomRoomLayer(TeamRoomComms& comms, uint32_t shownRoomId);
    // From a member list: the ready buttons, the room's password line and the password button.
    void drawRoomInfo(int32_t selfReadyStatus, bool listHasPassword);
    // From a member list: the switch follows the room's shuffle mode, with a tip and a sound
    // when it changes.
    void showShuffleMode(bool shuffle);

    // Asks the server to move to the position; false (with the not-sent tip) when refused.
    static bool requestPosition(int position);
    static bool sendAIRequest(int team, bool add);
    // Removes the member with that id: the captain asks for an AI member's team to lose it
    // (nothing without a team, `team` below 0), anyone else is asked to leave.
    void removeMember(const std::string& userId, int team);

private:
    void answerSwap(bool accept);

    std::string pendingSwapRequesterId;
    engine::RefPtr<RoomPassward> keypad;
    bool customRoomStopped = false;
};
