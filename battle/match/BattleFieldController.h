#pragma once

// Applies one relayed frame update to the battle world: every operation of its frames is
// gathered in a fixed order of kinds, sorted stably by (seat, number) and applied, so every
// client changes the world alike in the same logic frame.

#include <vector>

namespace pto {
class Message;
}
namespace pto::battle {
class SFrameUpdate_Impl;
class SFrameUpdate;
}  // namespace pto::battle

class BattleFieldController {
public:
    // Skills that enter and leave hosting (automatic play while disconnected).
    static constexpr int kHostingStartSkill = 400040020;
    static constexpr int kHostingEndSkill = 400050020;
    // The hero id that needs no skin.
    static constexpr int kSkinFreeHero = 3000000;

    void handleFrameUpdate(const pto::battle::SFrameUpdate_Impl& update);
    // The answer to the battle server's sync message.
    void handleSync();
    void DealProtocol(const pto::Message& op);
    // The sort key of an operation; both -1 for a message of none of the 18 kinds.
    static void GetProtocolHeroKeyAndNum(const pto::Message& op, int& playerIndex, int& number);
    // Appends the operations of one frame in the gathering order of the kinds.
    static void gather(const pto::battle::SFrameUpdate& frame, std::vector<const pto::Message*>& out);
    // GM texts are honoured only in local games (single or exercise, no server) and their
    // replays; a networked battle ignores them on every client alike.
    static bool gmCommandsAllowed();

    const std::vector<const pto::Message*>& queue() const { return operationQueue; }

private:
    std::vector<const pto::Message*> operationQueue;
};
