#pragma once

// A battle relay on 127.0.0.1 over the project's reliable UDP: it seats the clients that
// connect, answers each one's reset with the battle start, gathers their operations into one
// frame unit per tick, and sends every seat the frames it has not acknowledged yet, up to the
// end frame, which carries the room end. Optionally its link loses, duplicates and reorders
// datagrams both ways, and one seat's frames can be withheld until it reconnects.
//
//   tresk::testkit::BattleRelay relay;                  // the lossy link of the defaults
//   relay.start();                                       // its own thread
//   BattleNet::Instance()->Connect("127.0.0.1", relay.port(), 0, seat);
//   relay.frame(); relay.syncs(); relay.lost();
//
// The relay runs in real time (one frame each tickMs) and stops by itself after runLimitMs, or
// stepped, a tick at each step(), until it is stopped (its caller's steps bound it).

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "battle/battle.pb.h"
#include "net/enet/Enet.h"

namespace tresk::testkit {

class BattleRelay {
public:
    struct Options {
        int players = 2;            // the match starts once this many players are in
        int endFrame = 451;         // the frame that carries the room end
        int tickMs = 4;             // one relayed frame
        // True: a tick only when step() asks for one, not each tickMs (a caller that runs the
        // client's frames itself, so the frames each of its frames takes in are its own).
        bool stepped = false;
        int runLimitMs = 60000;     // in real time, the relay stops by itself after this
        int window = 60;            // frames per frame message
        int withholdSeat = 0;       // the seat whose frames stop at withholdFrame (0: nobody's)
        int withholdFrame = 150;    // the match waits there until that seat has reconnected
        double loss = 0.2, duplicate = 0.1, reorder = 0.1;  // per datagram
        uint32_t seed = 20261227;   // the battle start's
        uint32_t battleStage = 1;
        uint32_t framesPerSecond = 30;
        uint32_t gameLimitSeconds = 600;
    };

    // One end of the link: the datagrams it lost, duplicated or held back for reordering.
    struct Link {
        uint32_t rng = 0x2545F491u;
        double loss = 0, duplicate = 0, reorder = 0;
        std::atomic<int> lost{0}, duplicated{0}, reordered{0};
        std::vector<std::pair<ENetAddress, std::vector<enet_uint8>>> held;
        double random();
    };

    struct Seat {
        int seat = 0;
        bool observer = false;
        bool entered = false;
        uint32_t acked = 0;
        uint32_t maxNumber = 0;
        std::set<uint32_t> seen;
    };

    BattleRelay() : BattleRelay(Options{}) {}
    explicit BattleRelay(const Options& options);
    ~BattleRelay();
    BattleRelay(const BattleRelay&) = delete;
    BattleRelay& operator=(const BattleRelay&) = delete;

    bool ok() const { return host_ != nullptr; }
    int port() const;

    void start();
    void stop();
    // Stepped: one tick more for the relay's thread; done once ticks() has reached it (its
    // frames and what was injected sent and flushed).
    int step() { return ++ticksAsked_; }
    int ticks() const { return ticksDone_.load(); }
    // Turns of the relay's thread, and the last one that ended with nothing of its own in flight
    // to any seat (every reliable command acknowledged, nothing queued).
    uint64_t turns() const { return turns_.load(); }
    uint64_t lastQuietTurn() const { return lastQuietTurn_.load(); }
    int frame() const { return frame_.load(); }
    // Reconnects of the withheld seat after its frames stopped.
    int reconnects() const { return reconnects_.load(); }
    // Datagrams the link lost both ways, duplicated and reordered.
    int lost() const { return sendLink_.lost + receiveLink_.lost; }
    int duplicated() const { return sendLink_.duplicated; }
    int reordered() const { return sendLink_.reordered; }
    // Sync records per seat: frame → (draw count, call mark).
    std::map<int, std::map<uint32_t, std::pair<uint32_t, uint32_t>>> syncs();

    // A packet (the id byte, then the body) for every entered seat, sent on the relay's thread
    // at its next turn: a test's own message, a hostile server's. The count of those that reached
    // a seat.
    void inject(std::string packet, bool reliable);
    int injected() const { return injected_.load(); }

    // The link's two ends (the send end is the host's socket user data).
    Link& sendLink() { return sendLink_; }
    Link& receiveLink() { return receiveLink_; }

private:
    void run();
    bool withholding() const;
    int joinedPlayers() const;
    void handle(ENetEvent& ev);
    void receive(ENetPeer* peer, Seat& s, const pto::Message& m);
    void tick();
    void noteTurn();
    void sendFrames(ENetPeer* peer, const Seat& s);
    void send(ENetPeer* peer, int id, const pto::Message& m, bool reliable);

    Options options_;
    std::atomic<int> reconnects_{0};
    std::set<int> heroSeats_;  // player seats whose hero was added (a reconnect keeps its hero)
    ENetHost* host_ = nullptr;
    Link sendLink_;
    Link receiveLink_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> frame_{0};
    std::map<ENetPeer*, Seat> seats_;
    std::vector<pto::battle::SFrameUpdate> frames_;
    pto::battle::SFrameUpdate pending_;
    std::mutex mutex_;
    std::map<int, std::map<uint32_t, std::pair<uint32_t, uint32_t>>> syncs_;
    std::vector<std::pair<std::string, bool>> injections_;  // under mutex_
    std::atomic<int> injected_{0};
    std::atomic<int> ticksAsked_{0};
    std::atomic<int> ticksDone_{0};
    std::atomic<uint64_t> turns_{0};
    std::atomic<uint64_t> lastQuietTurn_{0};
};

}  // namespace tresk::testkit
