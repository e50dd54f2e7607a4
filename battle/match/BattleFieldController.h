#pragma once

// Applies one relayed frame update to the battle world: every operation of its frames is
// gathered in a fixed order of kinds, sorted stably by (seat, number) and applied, so every
// client changes the world alike in the same logic frame.

#include <vector>

class BattleManager;
namespace pto {
class Message;
}
namespace pto::battle {
class SFrameUpdate_Impl;
class SFrameUpdate;
class SFrameUpdate__ThumbnailMove;
class SFrameUpdate__NormalAttack;
class SFrameUpdate__UseSkill;
class SFrameUpdate__AddSkill;
class SFrameUpdate__GMCommand;
class SFrameUpdate__DisconnectEvent;
class SFrameUpdate__BattleChat;
class SFrameUpdate__AddHero;
class SFrameUpdate__Revive;
class SFrameUpdate__LeaveBattle;
class SFrameUpdate__PrepareEnd;
class SFrameUpdate__SelectHero;
class SFrameUpdate__OpenMic;
class SFrameUpdate__ChangePet;
}  // namespace pto::battle

class BattleFieldController {
public:
    // Skills that enter and leave hosting (automatic play while disconnected).
    static constexpr int kHostingStartSkill = 400040020;
    static constexpr int kHostingEndSkill = 400050020;
    // The hero id that needs no skin.
    static constexpr int kSkinFreeHero = 3000000;
    // No room seats more players, AI players included. A crafted frame can name any number of
    // seats, and every player added costs a walk of all the others: past the bound a seat's
    // hero is refused with a log line.
    static constexpr int kMaxPlayers = 256;

    void handleFrameUpdate(const pto::battle::SFrameUpdate_Impl& update);
    // The answer to the battle server's sync message.
    void handleSync();
    // Applies one operation through the deal* of its kind.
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
    static void dealMove(const pto::battle::SFrameUpdate__ThumbnailMove& op);
    static void dealNormalAttack(const pto::battle::SFrameUpdate__NormalAttack& op);
    static void dealUseSkill(const pto::battle::SFrameUpdate__UseSkill& op);
    static void dealAddSkill(const pto::battle::SFrameUpdate__AddSkill& op);
    static void dealGm(const pto::battle::SFrameUpdate__GMCommand& op);
    // Hosting starts or ends on maps that allow it; a dead hero comes back to be hosted.
    static void dealDisconnect(BattleManager& bm, const pto::battle::SFrameUpdate__DisconnectEvent& op);
    static void dealBattleChat(const pto::battle::SFrameUpdate__BattleChat& op);
    static void dealAddHero(const pto::battle::SFrameUpdate__AddHero& op);
    static void dealRevive(BattleManager& bm, const pto::battle::SFrameUpdate__Revive& op);
    static void dealEnterNextBattle();
    static void dealLeave(const pto::battle::SFrameUpdate__LeaveBattle& op);
    static void dealEnterRoomLimit(BattleManager& bm);
    static void dealRoomEnd();
    static void dealPrepareEnd(BattleManager& bm, const pto::battle::SFrameUpdate__PrepareEnd& op);
    static void dealRoomInvalid();
    static void dealSelectHero(const pto::battle::SFrameUpdate__SelectHero& op);
    static void dealOpenMic(const pto::battle::SFrameUpdate__OpenMic& op);
    static void dealChangePet(const pto::battle::SFrameUpdate__ChangePet& op);

    // What DealProtocol does for an operation whose kind is known when it is gathered.
    template <class T>
    static void dealAs(const pto::Message& op);

    std::vector<const pto::Message*> operationQueue;
    // The queue with each operation's sort key and deal, found once rather than at every
    // comparison and again by trying each kind; kept between frames.
    struct KeyedOperation {
        int seat, number;
        const pto::Message* op;
        void (*deal)(const pto::Message&);
    };
    std::vector<KeyedOperation> keyedQueue;
};
