#pragma once

// The team-room base's shared operations, as the windows beside the team rooms use them.
// The default sends nothing and reports false.

namespace engine {
class Node;
}

namespace ui::neighbours {

class TeamRoomCalls {
public:
    virtual ~TeamRoomCalls() = default;
    // CreateTeamBase::CheckAndSendCGroupUpdate: sends the group update when the abilities shown
    // under the node differ from the ones carried; false when an update was due and not sent.
    virtual bool checkAndSendCGroupUpdate(engine::Node* equipNode, int groupId) { return true; }
    // CreateTeamBase::SendReadyStatus; false when not sent.
    virtual bool sendReadyStatus(bool ready) { return false; }
};

}  // namespace ui::neighbours
