#pragma once

#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "net/Message.h"
#include "net/MsgQueue.h"
#include "net/ProtocolMap.h"
#include "net/PtoInvoker.h"
#include "net/PtoWatcher.h"
#include "session/SessionLinks.h"

struct ENetLoop;
struct ENetHost;
struct ENetPeer;
struct ENetEvent;

namespace pto::battle {
class COperateMessage;
class SFrameMessage;
class SFrameUpdate;
class SFrameUpdate_Impl;
}  // namespace pto::battle

// The connection to the battle server of one match: one reliable-UDP peer driven by a loop
// thread of its own. Operations are numbered, merged into one operation message and repeated
// until acknowledged; received frames are released in order, bundled per logic frame and
// queued for the main thread. A local single game has no peer: operations become local
// frames, one unit per logic frame.
class BattleNet : public session::BattleLink {
public:
    using Unit = zeph::net::PtoWatcher::PtoUnit;
    struct UdpCmd {
        int id;
        pto::Message* message;
        bool reliable;
    };
    using LocalCommand = std::pair<int32_t, pto::Message*>;

    // More empty frames than any battle has: a packet announcing more is hostile.
    static constexpr uint32_t kMaxEmptyRun = 90u * 3600u;
    // Server frames per logic frame, the announced rate / 30, are held to 1..10: below 30 a
    // second no frame would ever be released, past 300 a logic frame would hardly ever fill.
    static constexpr int32_t kMaxFramesPerLogicFrame = 10;
    // A day of logic frames, past any battle: a server frame announced beyond it is ignored,
    // so the frames the client is behind stay well inside the int range.
    static constexpr int32_t kMaxServerLogicFrame = 30 * 3600 * 24;
    // Released server frames the connection holds for the battle scene (deferred, bundling or
    // queued as units): past ten minutes of a battle at 90 a second a frame message releases no
    // more, and the rest waits for the server to send it again.
    static constexpr std::size_t kMaxHeldFrames = 90u * 600u;
    // A pong whose round trip would be longer answers no ping this connection sent.
    static constexpr int64_t kMaxRoundTripMs = 60000;
    static constexpr int kSpectatorFetchLimit = 100;
    static constexpr int kServiceIntervalMs = 10;
    // Frame id of a frame unit.
    static constexpr int kFrameUnitId = 98;

    // The battle's server frames per logic frame for an announced rate (frames a second).
    static int32_t framesPerLogicFrame(uint32_t framesPerSecond);
    // The server's frame in logic frames; false when it is past kMaxServerLogicFrame.
    static bool serverLogicFrame(uint32_t serverFrame, int32_t perLogicFrame, int32_t& logicFrame);

    static BattleNet* s_BattleNet;
    static void Start();
    static void Shutdown();
    static BattleNet* Instance() { return s_BattleNet; }

    ~BattleNet() override;

    // Fresh transport for a match on host, loop thread started. False (logged, no host) when
    // the host cannot be created.
    bool tryResume(const std::string& host);
    bool Resume(const std::string& host);
    void Pause();

    void Connect(const std::string& host, int port, uint64_t matchId, uint32_t playerIndex);
    void ReConnect(const std::string& host, int port, uint64_t matchId, uint32_t playerIndex, int flag);
    void Close(int reason, bool pauseLoop);

    // Takes the message whatever happens; true when it was taken for sending (or for the
    // local list). The 16 operation kinds get their number here.
    bool SendCmd(pto::Message* message, bool reliable);
    template <class T>
    bool SendCmd(T* message, bool reliable) {
        if constexpr (std::is_base_of_v<pto::Message, T>) {
            return SendCmd(static_cast<pto::Message*>(message), reliable);
        } else {
            return SendCmd(static_cast<pto::Message*>(new pto::StockMessage<T>(message)), reliable);
        }
    }

    bool IsConnected();
    bool IsConnecting();
    int GetPingInMS();
    void UpdatePing();
    std::string GetEnetState();

    void UpdateNet();
    void ProcessNonFrameProtocols();
    // Runs a unit's handler; with the key, as the intake below: what goes in reaches the battle
    // and the stores as the server's word.
    void invokeProtocolHandler(engine::doors::Key, const Unit& unit);
    void ResetData();
    void ResetBeforeConnect();

    // Moves queued frame units to the end of units, at most `most` of them (a spectator
    // fewer); the rest stay queued. The number moved.
    int FetchProtocols(std::vector<Unit>& units, std::size_t most = SIZE_MAX);
    void processProtocol(engine::doors::Key, const Unit& unit);
    void ProcessLocalProtocol();
    void CombineAndRealeaseSubProtocols(pto::battle::SFrameUpdate_Impl* impl, std::vector<LocalCommand>& commands);
    void SetServerPackFrequency(int value);
    void setHasSendCBattleReady(bool flag);
    void updateLastOperateMessage(uint32_t number);

    // One received packet from the peer, byte 0 the id (loop thread; the fuzz target too).
    void handlePacket(engine::doors::Key, const uint8_t* data, size_t length);
    // The operation kind (0..15) of a message, -1 for any other.
    static int operationKind(const pto::Message& message);

    // BattleLink
    bool isConnected() override { return IsConnected(); }
    bool isConnecting() override { return IsConnecting(); }
    void connect(const std::string& address, int port, uint64_t matchId, int playerIndex) override;
    void reconnect(const std::string& address, int port, uint64_t matchId, int playerIndex, int kind) override;
    void close(int reason, bool flag) override { Close(reason, flag); }
    bool sendCmd(pto::Message* message, bool reliable) override { return SendCmd(message, reliable); }
    void setPlayerIndex(int index) override { m_playerIndex = index; }
    bool takeServerFrame(int& frame) override;

    // Passes the loop thread has run (tests wait on it).
    uint64_t passCount() const { return m_passes.load(); }
    // Ends the loop thread's wait, so a pass runs now rather than at the next datagram or
    // service tick (a test waiting on passes).
    void wake();
    // Reliable commands sent and not yet acknowledged, or queued, at the last pass's start.
    int reliableInFlight() const { return m_blocked[0].load() + m_blocked[1].load(); }
    // Holds the loop thread between passes, once the pass under way is over (tests: what is
    // queued stays queued).
    void holdLoop(bool hold);
    // Holds it and returns once it rests between passes, holding none of its locks: a process
    // forked then finds them all free (the thread that would free one is not in the child).
    void restLoop();
    bool loopHeld() const { return m_held.load(); }
    // Copies of the merged message's state (tests and the debug overlay).
    uint32_t operateNumber();
    bool operateHasKind(int kind);
    size_t pendingCommands();
    // Takes the commands still waiting for the loop thread (caller owns their messages).
    std::vector<UdpCmd> takeCommands();

    zeph::net::PtoInvoker m_invoker;
    std::atomic<int32_t> m_playerIndex{0};
    std::atomic<int32_t> m_operateSeq{0};
    std::atomic<int32_t> m_minLag{INT_MAX};
    std::atomic<int32_t> m_logicFramesBuilt{0};
    bool m_serverFrameSeen = false;
    int32_t m_serverLogicFrame = -1;
    std::atomic<int32_t> m_loopState{3};
    std::atomic<int32_t> m_framesPerLogicFrame{-1};
    std::atomic<int32_t> m_packFrequency{34};
    // A match was started for this connection; cleared when the server disconnects or the
    // connection closes. The loop thread clears it, the main thread sets and reads it.
    std::atomic<bool> m_bInMatch{false};
    void setInMatch(bool inMatch) { m_bInMatch.store(inMatch); }
    bool isInMatch() const { return m_bInMatch.load(); }

private:
    BattleNet() = default;

    static void _HandleENetEvent(ENetEvent* event, void* self);
    void _ENetLooperThread();
    void _NetLoop(bool final);
    void stopThread();
    void _EnqueueUdpPacket(int id, pto::Message* message, bool reliable);
    void connectPeer(const std::string& host, int port, uint64_t data, bool reconnecting);
    // Close without ending the match: (re)connecting replaces the peer of the same match.
    void closePeer(int reason, bool pauseLoop);
    bool sendPacket(int id, const pto::Message& message, bool reliable);
    void mergeOperation(pto::battle::COperateMessage& into, int kind, pto::Message* message, bool& changed);
    void handOverBeforeClose();
    void forgetClosedPeers();
    bool isClosingPeer(const ENetPeer* peer) const;
    void processSFrameMessage(pto::battle::SFrameMessage* message);
    void releaseFrame(pto::battle::SFrameUpdate* frame, bool ready);
    void processFrameUpdate(pto::battle::SFrameUpdate* frame);
    void flushDeferred();
    // Server frames released and not yet taken by the battle scene (under the frame lock).
    std::size_t heldFrames(int32_t perLogicFrame) const;
    void onPong(uint64_t timestamp);
    void clearQueues();

    ENetLoop* m_loop = nullptr;
    ENetHost* m_host = nullptr;
    ENetPeer* m_peer = nullptr;
    // The peer's transport state as of the last pass (-1 without a peer).
    std::atomic<int> m_peerState{-1};
    std::recursive_mutex m_commandLock;
    std::recursive_mutex m_peerLock;
    std::recursive_mutex m_operateLock;
    std::mutex m_serverFrameLock;
    std::mutex m_wakeLock;  // guards m_loop for wake-ups from other threads
    std::mutex m_pingLock;
    std::mutex m_localLock;
    std::mutex m_frameLock;  // intake state shared by the loop thread and local frames
    std::vector<UdpCmd> m_commands;
    pto::battle::COperateMessage* m_operate = nullptr;
    // Operation kinds merged into m_operate since it was last sent (under the operate lock).
    uint32_t m_unsentKinds = 0;
    // Closed peers whose disconnect is not through yet: the loop keeps serving the host for
    // them, so what they hold still reaches the server (under the peer lock).
    std::vector<ENetPeer*> m_closingPeers;
    std::atomic<bool> m_held{false};
    // Holds begun, and the last of them the loop thread found while resting.
    std::atomic<uint64_t> m_holds{0};
    std::atomic<uint64_t> m_restingIn{0};
    int64_t m_lastOperateSend = 0;
    std::atomic<bool> m_closing{false};
    // Threads other than the loop waiting for m_peerLock: the loop holds it while it waits for
    // events and takes it straight back after each pass, so it steps aside while anyone waits.
    std::atomic<int> m_peerLockWanted{0};
    std::unique_lock<std::recursive_mutex> lockPeer();
    std::atomic<int32_t> m_blocked[2] = {0, 0};
    std::vector<LocalCommand> m_localCommands;
    zeph::collection::MsgQueue<Unit> m_frameQueue;
    zeph::collection::MsgQueue<Unit> m_otherQueue;
    std::vector<pto::battle::SFrameUpdate*> m_deferredFrames;
    bool m_deferredFlushed = false;
    int32_t m_lastContentFrame = 0;
    int32_t m_lastReleasedFrame = 0;
    pto::battle::SFrameUpdate_Impl* m_pendingImpl = nullptr;
    std::atomic<bool> m_battleReady{false};
    std::thread m_thread;
    std::atomic<uint64_t> m_passes{0};

    int64_t m_pingFirstUnanswered = -1;
    int64_t m_pingLastSent = -1;
    int64_t m_pingLastPong = -1;
    int64_t m_pingLastEcho = 0;
    int32_t m_rtt = 0;
};
