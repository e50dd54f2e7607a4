/*
 * Runs the battle connection on a loop thread that owns the ENet host, while other threads queue
 * commands and fetch results. Outgoing operations are merged into one message that is repeated
 * until the server acknowledges their numbers; other messages go out as packets of their own.
 * Incoming frames are accepted strictly in order, held until the battle is ready, bundled into
 * logic frames and queued for the battle, with the remaining messages in a second queue. Single
 * games skip the network and turn their commands into frames locally. The peer lock covers the
 * transport, and the frame, command, operate, ping and wake locks each cover their own state.
 */
#include "session/BattleNet.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>

#include "battle/battle.pb.h"
#include "engine/base/Acts.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/DebugLog.h"
#include "engine/base/Log.h"
#include "net/enet/Enet.h"
#include "session/BattleClock.h"
#include "session/BattleLinks.h"
#include "session/NetworkStatusManager.h"
#include "session/ReplaySystem.h"
#include "room/room.pb.h"

using pto::battle::COperateMessage;
using pto::battle::SFrameMessage;
using pto::battle::SFrameUpdate;
using pto::battle::SFrameUpdate_Impl;
using session::BattlePresenceLink;
using session::EnhanceQueryLink;
using session::RoleProfileLink;

// Set by Start and cleared by Shutdown; null in between means there is no battle connection.
BattleNet* BattleNet::s_BattleNet = nullptr;

// The 16 operation kinds in the merged message's field order: class suffix, field accessor.
#define BATTLE_OPERATIONS(X)                  \
    X(ThumbnailMove, cmdmove)                 \
    X(UseSkill, cmdskill)                     \
    X(GMCommand, gmcommand)                   \
    X(BattleChat, cmdbattlechat)              \
    X(AddHero, cmdaddhero)                    \
    X(Revive, cmdrevive)                      \
    X(LeaveBattle, cmdleavebattle)            \
    X(AddSkill, cmdaddskill)                  \
    X(FrameMessageACK, cmdframemessageack)    \
    X(ResetPurseFrame, cmdresetpurseframe)    \
    X(Sync, cmdsync)                          \
    X(SendFrequency, cmdsendfrequency)        \
    X(NormalAttack, cmdnormalattack)          \
    X(SelectHero, cmdselecthero)              \
    X(OpenMic, cmdopenmic)                    \
    X(ChangePet, cmdchangepet)

namespace {

// Values follow the list order from 0, so kFrameMessageACK is 8. They also serve as bit positions
// in m_unsentKinds, which makes the order here and the mask belong together.
enum Kind : int {
#define KIND_ENUM(name, field) k##name,
    BATTLE_OPERATIONS(KIND_ENUM)
#undef KIND_ENUM
        kKindCount
};

// Singled out because merging an acknowledgement does not by itself trigger a send.
constexpr int kFrameAckKind = kFrameMessageACK;

// The table is filled on the first call and indexed without a check, so kind must lie between 0
// and kKindCount - 1.
const void* kindKey(int kind) {
    static const void* keys[kKindCount] = {
#define KIND_KEY(name, field) pto::classKeyOf<pto::battle::COperateMessage__##name>(),
        BATTLE_OPERATIONS(KIND_KEY)
#undef KIND_KEY
    };
    return keys[kind];
}

// The cast trusts kind, so it has to come from operationKind on this very message. An unknown kind
// changes nothing.
void setNumber(int kind, pto::Message* m, uint32_t number) {
    switch (kind) {
#define KIND_SET(name, field) \
    case k##name:             \
        static_cast<pto::battle::COperateMessage__##name*>(m)->set_number(number); \
        break;
        BATTLE_OPERATIONS(KIND_SET)
#undef KIND_SET
        default:
            break;
    }
}

uint32_t numberOf(int kind, const pto::Message* m) {
    switch (kind) {
#define KIND_GET(name, field) \
    case k##name:             \
        return static_cast<const pto::battle::COperateMessage__##name*>(m)->number();
        BATTLE_OPERATIONS(KIND_GET)
#undef KIND_GET
        default:
            return 0;
    }
}

// Maps a kind to the presence test of its field in the merged message.
bool hasKind(const COperateMessage& op, int kind) {
    switch (kind) {
#define KIND_HAS(name, field) \
    case k##name:             \
        return op.has_##field();
        BATTLE_OPERATIONS(KIND_HAS)
#undef KIND_HAS
        default:
            return false;
    }
}

// A merged message that holds only a number counts as empty, which keeps _NetLoop from sending it
// once every operation is acknowledged.
bool anyKind(const COperateMessage& op) {
    for (int k = 0; k < kKindCount; ++k)
        if (hasKind(op, k)) return true;
    return false;
}

struct Lag {
    static int64_t ms(float seconds) { return static_cast<int64_t>(seconds * 1000.0f); }
};

}  // namespace

// Server frames per 30 Hz logic frame: 60 gives 2 and 30 gives 1. Rates below 30, zero included,
// are raised to 1, so later divisions by the result cannot hit zero.
int32_t BattleNet::framesPerLogicFrame(uint32_t framesPerSecond) {
    return static_cast<int32_t>(
        std::clamp<uint32_t>(framesPerSecond / 30u, 1u, static_cast<uint32_t>(kMaxFramesPerLogicFrame)));
}

// Converts by whole division: server frame 61 at 2 per logic frame is logic frame 30. On false the
// output is left untouched.
bool BattleNet::serverLogicFrame(uint32_t serverFrame, int32_t perLogicFrame, int32_t& logicFrame) {
    if (perLogicFrame < 1) return false;
    const uint32_t frame = serverFrame / static_cast<uint32_t>(perLogicFrame);
    if (frame > static_cast<uint32_t>(kMaxServerLogicFrame)) return false;
    logicFrame = static_cast<int32_t>(frame);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Lifetime

// Answered by the battle connection while it exists.
[[maybe_unused]] const bool g_battleLinkSeam = session::BattleLink::answeredWhile<BattleNet>(
    "BattleNet", {SEAM_ANSWERS(BattleNet, isConnected), SEAM_ANSWERS(BattleNet, isConnecting),
                  SEAM_ANSWERS(BattleNet, connect), SEAM_ANSWERS(BattleNet, reconnect), SEAM_ANSWERS(BattleNet, close),
                  SEAM_ANSWERS(BattleNet, sendCmd), SEAM_ANSWERS(BattleNet, setPlayerIndex),
                  SEAM_ANSWERS(BattleNet, takeServerFrame)});

// A second call does nothing. The link is installed last, once there is an object to answer it.
void BattleNet::Start() {
    if (s_BattleNet != nullptr) return;
    enet_initialize();
    s_BattleNet = new BattleNet();
    session::BattleLink::install(s_BattleNet);
}

// The link is removed before the delete, so that it no longer leads to the object being destroyed.
void BattleNet::Shutdown() {
    if (s_BattleNet == nullptr) return;
    session::BattleLink::remove(s_BattleNet);
    delete s_BattleNet;
    s_BattleNet = nullptr;
}

// Close comes first because its farewell needs the transport, which the ending thread destroys.
// The half-built unit is freed here since clearQueues does not touch it.
BattleNet::~BattleNet() {
    Close(0, false);
    stopThread();
    std::lock_guard<std::mutex> lock(m_frameLock);
    delete m_pendingImpl;
    m_pendingImpl = nullptr;
}

// The loop states are 0 launched, 1 looping, 2 asked to stop and 3 ended. State 0 is waited out
// first: a 2 stored then would be overwritten by the thread's own 1, and the join would never
// return.
void BattleNet::stopThread() {
    while (m_loopState.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (m_loopState.load() == 1) m_loopState.store(2);
    if (m_thread.joinable()) m_thread.join();
}

// Stops a running thread first, so Resume really builds a new host, fitted to the address family
// of this name, instead of returning early.
bool BattleNet::tryResume(const std::string& host) {
    stopThread();
    return Resume(host);
}

// Returns true at once while the thread is alive, without looking at host. Otherwise it builds a
// new transport host and event loop and starts the thread on them.
bool BattleNet::Resume(const std::string& host) {
    if (m_thread.joinable() && m_loopState.load() != 3) return true;
    // An ended thread stays joinable until joined, and assigning a new one over it would terminate
    // the program.
    if (m_thread.joinable()) m_thread.join();
    {
        // These pointers belonged to the host that the ended thread destroyed.
        std::lock_guard<std::recursive_mutex> lock(m_peerLock);
        m_loop = nullptr;
        m_host = nullptr;
        m_peer = nullptr;
        m_closingPeers.clear();
    }
    ENetAddress probe;
    std::memset(&probe, 0, sizeof probe);
    // The name is resolved only to pick the socket family; if that fails, an IPv4 host is created.
    const bool ipv6 = enet_address_set_host(&probe, host.c_str()) == 0 && probe.v4.sin_family == AF_INET6;
    // The null address makes a client-only host, with five peer slots, so that peers still closing
    // can exist beside the current one. Zero bandwidths mean no limit.
    ENetHost* h = enet_host_create(nullptr, 5, 4, 0, 0, ipv6 ? 1 : 0);
    if (h == nullptr) {
        engine::log("BattleNet: cannot create the transport host for \"%s\"", host.c_str());
        return false;
    }
    // Compression and checksum change the datagrams themselves, so both ends of the connection
    // have to use the same settings.
    enet_host_compress_with_range_coder(h);
    h->checksum = enet_crc32;
    h->bareUnsequenced = 1;
    ENetLoopOptions options{};
    options.timerCount = 0;
    options.serviceInterval = kServiceIntervalMs;
    options.host = h;
    options.wakeup = 1;
    options.callback = &BattleNet::_HandleENetEvent;
    // The callback receives this object back as its user pointer, so the object must outlive the
    // loop; the destructor ensures it by joining the thread.
    options.userData = this;
    ENetLoop* loop = enet_loop_create(&options);
    if (loop == nullptr) {
        engine::log("BattleNet: cannot create the event loop");
        // Nothing else refers to the host yet, so it has to be destroyed here or it would leak.
        enet_host_destroy(h);
        return false;
    }
    {
        // The peer lock is taken before the wake lock here, as in the teardown and in connectPeer;
        // the reverse order could deadlock.
        std::lock_guard<std::recursive_mutex> lock(m_peerLock);
        std::lock_guard<std::mutex> wakeLock(m_wakeLock);
        m_host = h;
        m_loop = loop;
    }
    // Set before the thread exists. Stored afterwards, it could overwrite the thread's 1 and leave
    // stopThread waiting for a start that has already happened.
    m_loopState.store(0);
    m_thread = std::thread([this] { _ENetLooperThread(); });
    return true;
}

// Ends the thread and with it the host and the peers. The state is then 3, which connect and
// reconnect take as the sign to build everything anew.
void BattleNet::Pause() { stopThread(); }

// Thread body: passes until state 2 is seen, one final pass that flushes instead of running the
// event loop, then the teardown of the transport it served.
void BattleNet::_ENetLooperThread() {
    m_loopState.store(1);
    while (m_loopState.load() != 2) _NetLoop(false);
    _NetLoop(true);
    std::lock_guard<std::recursive_mutex> lock(m_peerLock);
    // No further pass will service the peer, so the disconnect is sent immediately rather than
    // queued.
    if (m_peer != nullptr) enet_peer_disconnect_now(m_peer, 0);
    m_peerState.store(-1);
    // Held through the destruction, so a concurrent wake either finds the loop alive or finds
    // null.
    std::lock_guard<std::mutex> wakeLock(m_wakeLock);
    if (m_loop != nullptr) enet_loop_destroy(m_loop);
    if (m_host != nullptr) enet_host_destroy(m_host);
    m_loop = nullptr;
    m_host = nullptr;
    m_peer = nullptr;
    m_closingPeers.clear();
    // Stored after the teardown, because 3 tells the other threads that the transport is gone and
    // may be rebuilt.
    m_loopState.store(3);
}

// ---------------------------------------------------------------------------------------------
// One pass of the loop thread

void BattleNet::_NetLoop(bool final) {
    // A pass takes the queued commands, sends or merges them, services the transport, publishes
    // the peer state and at last releases deferred frames. The early returns below skip all of it.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // Held, the thread takes no lock at all. The hold is read before the flag: a rest noted
    // for it is a rest that began after it did.
    const uint64_t hold = m_holds.load();
    if (m_held.load()) {
        // restLoop waits for exactly this number, which proves that the thread noticed the current
        // hold and not an earlier one.
        m_restingIn.store(hold);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return;
    }
    ENetPeer* peer;
    bool closing;
    {
        // Only a short look: the lock is dropped again before deciding, so an idle thread does not
        // sleep while holding it.
        std::lock_guard<std::recursive_mutex> lock(m_peerLock);
        peer = m_peer;
        closing = !m_closingPeers.empty();
    }
    // Steps aside while a pausing close is under way, while someone waits in lockPeer, or when
    // there is no peer to serve. Without the second test this thread could take the lock again and
    // again ahead of the waiter.
    if (m_closing.load() || m_peerLockWanted.load() > 0 || (peer == nullptr && !closing && !final)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return;
    }
    std::unique_lock<std::recursive_mutex> peerLock(m_peerLock);
    // Read again, since the peer may have been replaced or closed while the lock was free.
    peer = m_peer;
    bool connected = false;
    if (peer != nullptr) {
        // Reliable commands sent but not acknowledged, then those still waiting to go out;
        // GetEnetState reports their sum without needing the lists.
        m_blocked[0].store(static_cast<int32_t>(enet_list_size(&peer->sentReliableCommands)));
        m_blocked[1].store(static_cast<int32_t>(enet_list_size(&peer->outgoingReliableCommands)));
        connected = peer->state == ENET_PEER_STATE_CONNECTED;
    } else {
        m_blocked[0].store(0);
        m_blocked[1].store(0);
    }
    std::vector<UdpCmd> taken;
    // Until the peer is connected the commands stay queued, so what is sent during connecting goes
    // out afterwards. The swap keeps the command lock short.
    if (connected) {
        std::lock_guard<std::recursive_mutex> lock(m_commandLock);
        taken.swap(m_commands);
    }
    {
        std::lock_guard<std::recursive_mutex> operateLock(m_operateLock);
        bool changed = false;
        if (connected) {
            // Created on demand, because clearQueues deletes it when a connection is closed for
            // good.
            if (m_operate == nullptr) m_operate = new COperateMessage();
            for (UdpCmd& cmd : taken) {
                int kind = operationKind(*cmd.message);
                if (kind >= 0) {
                    // The message now belongs to m_operate and must not be deleted here, unlike
                    // the plain messages in the other branch.
                    mergeOperation(*m_operate, kind, cmd.message, changed);
                } else {
                    sendPacket(cmd.id, *cmd.message, cmd.reliable);
                    delete cmd.message;
                }
            }
            const int64_t now = SysTime::GetSysTime();
            // A new operation goes out at once; otherwise the whole message is repeated after the
            // pack interval, which makes up for lost packets. With 67 ms and a send at 1000, the
            // repeat is due from 1068. The unsigned difference turns a clock that went backwards
            // into a huge wait, so that sends too.
            if (changed || static_cast<uint64_t>(now - m_lastOperateSend) > static_cast<uint64_t>(m_packFrequency.load())) {
                if (anyKind(*m_operate)) sendPacket(2, *m_operate, false);
                m_unsentKinds = 0;
                // Restarted even when there was nothing to send, so an idle connection checks
                // again only after a full interval.
                m_lastOperateSend = now;
            }
        }
    }
    if (final) {
        // The last pass pushes out what is queued without waiting for further events.
        if (m_loop != nullptr) enet_loop_flush(m_loop);
    } else if ((peer != nullptr || !m_closingPeers.empty()) && m_loop != nullptr) {
        // Runs under the peer lock, which is why lockPeer wakes the loop before it waits. Closing
        // peers keep it running so that their disconnects can finish.
        enet_loop_run_s(m_loop);
    }
    // After servicing, because that is when the states of closing peers change.
    forgetClosedPeers();
    // Published for IsConnected and IsConnecting; -1 stands for no peer.
    m_peerState.store(m_peer != nullptr ? static_cast<int>(m_peer->state) : -1);
    // Released before the frame lock is taken, so a caller waiting for the peer is not held up by
    // the flush.
    peerLock.unlock();
    if (m_battleReady.load() && m_framesPerLogicFrame.load() >= 1) {
        std::lock_guard<std::mutex> lock(m_frameLock);
        // Frames that arrived early are released here even when no further frame message comes to
        // trigger it.
        if (!m_deferredFlushed) flushDeferred();
    }
    // Counts completed passes only; the early returns above do not reach it.
    m_passes.fetch_add(1);
}

// Takes ownership of message. Each kind has one slot, so a newer operation replaces an unsent
// older one: of two moves queued between passes, only the second goes out. The merged number rises
// to the highest seen and never falls.
void BattleNet::mergeOperation(COperateMessage& into, int kind, pto::Message* message, bool& changed) {
    const uint32_t number = numberOf(kind, message);
    if (number > into.number()) into.set_number(number);
    switch (kind) {
#define KIND_MERGE(name, field)                                                                  \
    case k##name:                                                                               \
        into.set_allocated_##field(static_cast<pto::battle::COperateMessage__##name*>(message)); \
        break;
        BATTLE_OPERATIONS(KIND_MERGE)
#undef KIND_MERGE
        default:
            delete message;
            return;
    }
    // Marks the kind as not yet sent, so handOverBeforeClose can tell it from one already sent;
    // kind 1 sets the value 2.
    m_unsentKinds |= 1u << kind;
    // An acknowledgement alone waits for the pack interval, except while the scene catches up and
    // the server's next frames depend on quick answers.
    if (kind != kFrameAckKind || BattlePresenceLink::get().pursueMode()) changed = true;
}

// A closed peer stays in the host's care until its disconnect is through; its slot may be
// taken by the next connect meanwhile, which ends the wait too.
void BattleNet::forgetClosedPeers() {
    std::erase_if(m_closingPeers, [this](ENetPeer* p) {
        return p == m_peer || p->state == ENET_PEER_STATE_DISCONNECTED || p->state == ENET_PEER_STATE_ZOMBIE;
    });
}

// Tells a peer that is finishing its disconnect from one that has no business with us any more.
bool BattleNet::isClosingPeer(const ENetPeer* peer) const {
    return std::find(m_closingPeers.begin(), m_closingPeers.end(), peer) != m_closingPeers.end();
}

// Writes one id byte followed by the serialized body. Call it under the peer lock; the message
// stays with the caller.
bool BattleNet::sendPacket(int id, const pto::Message& message, bool reliable) {
    if (m_peer == nullptr || id < 0 || id > 255) return false;
    // Must run before the serialization below, which relies on the sizes cached by this call.
    const size_t size = message.ByteSizeLong();
    ENetPacket* packet = enet_packet_create(nullptr, size + 1,
                                            reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
    if (packet == nullptr) return false;
    packet->data[0] = static_cast<uint8_t>(id);
    if (size > 0) message.SerializeWithCachedSizesToArray(packet->data + 1);
    if (enet_peer_send(m_peer, 0, packet) != 0) {
        // After a refused send the packet still belongs to us, unless the transport already holds
        // a reference to it.
        if (packet->referenceCount == 0) enet_packet_destroy(packet);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Commands

int BattleNet::operationKind(const pto::Message& message) {
    // Classes are compared by key, and the index found is the Kind value. Anything outside the
    // list, such as a ping, gives -1 and travels as its own packet.
    const void* key = message.classKey();
    for (int k = 0; k < kKindCount; ++k)
        if (kindKey(k) == key) return k;
    return -1;
}

// Takes ownership of message on every path, so the caller must not touch it afterwards. True means
// queued, not delivered. The reliable flag counts only for messages that are not operations, since
// operations travel inside the merged message.
bool BattleNet::SendCmd(pto::Message* message, bool reliable) {
    if (message == nullptr) return false;
    if (!engine::acts::allow(engine::acts::Act::Send, message->GetTypeName())) {
        delete message;
        return false;
    }
    BattlePresenceLink& presence = BattlePresenceLink::get();
    // Without a battle there is nobody to receive a command, and during a replay the recorded
    // frames supply the operations.
    if (!presence.hasBattle() || ReplaySystem::getInstance()->isPlaying()) {
        delete message;
        return false;
    }
    const int kind = operationKind(*message);
    if (presence.localSingleGame()) {
        std::lock_guard<std::recursive_mutex> lock(m_commandLock);
        // Numbers grow by two: after ResetData the first operation gets 2, the next 4.
        if (kind >= 0) setNumber(kind, message, static_cast<uint32_t>(m_operateSeq += 2));
        // Nested inside the command lock, so local commands are stored in the order of their
        // numbers.
        std::lock_guard<std::mutex> local(m_localLock);
        m_localCommands.emplace_back(m_playerIndex.load(), message);
        return true;
    }
    // The id has to fit the single byte in front of the body.
    const int id = zeph::net::ProtocolMap::getProtocolTypeId(*message);
    if (id < 0 || id > 255) {
        engine::log("BattleNet: %s has no battle id, not sent", message->GetTypeName().c_str());
        delete message;
        return false;
    }
    {
        // Numbered and queued under one lock, so numbers enter the queue in order.
        std::lock_guard<std::recursive_mutex> lock(m_commandLock);
        if (kind >= 0) setNumber(kind, message, static_cast<uint32_t>(m_operateSeq += 2));
        // Locks m_commandLock a second time, which works because the mutex is recursive.
        _EnqueueUdpPacket(id, message, reliable);
    }
    // Lets the loop thread pick up the command now instead of at its next service interval.
    wake();
    return true;
}

void BattleNet::_EnqueueUdpPacket(int id, pto::Message* message, bool reliable) {
    std::lock_guard<std::recursive_mutex> lock(m_commandLock);
    m_commands.push_back({id, message, reliable});
}

// The count is raised before the flag, so the loop thread can pair the flag with the new hold.
// Releasing changes only the flag.
void BattleNet::holdLoop(bool hold) {
    if (hold) m_holds.fetch_add(1);
    m_held.store(hold);
    if (hold) {
        auto lock = lockPeer();  // the pass under way ends first
    }
}

// Stronger than holdLoop: it returns only when the thread has noted this hold and takes no lock
// any more. If this is hold 3, a 2 left from the previous hold does not end the wait.
void BattleNet::restLoop() {
    holdLoop(true);
    const uint64_t hold = m_holds.load();
    // Not looping (not started yet, or ended): the thread takes no lock while held either.
    while (m_loopState.load() == 1 && m_restingIn.load() != hold) std::this_thread::yield();
}

// Counts only what the loop thread has not taken yet; operations already merged are not included.
size_t BattleNet::pendingCommands() {
    std::lock_guard<std::recursive_mutex> lock(m_commandLock);
    return m_commands.size();
}

// Empties the queue and hands the messages to the caller, who must delete them.
std::vector<BattleNet::UdpCmd> BattleNet::takeCommands() {
    std::vector<UdpCmd> out;
    std::lock_guard<std::recursive_mutex> lock(m_commandLock);
    out.swap(m_commands);
    return out;
}

// Highest number merged so far, or 0 while no merged message exists.
uint32_t BattleNet::operateNumber() {
    std::lock_guard<std::recursive_mutex> lock(m_operateLock);
    return m_operate != nullptr ? m_operate->number() : 0;
}

// True while an operation of this kind is waiting to be sent or acknowledged.
bool BattleNet::operateHasKind(int kind) {
    std::lock_guard<std::recursive_mutex> lock(m_operateLock);
    return m_operate != nullptr && hasKind(*m_operate, kind);
}

// ---------------------------------------------------------------------------------------------
// Connecting and closing

void BattleNet::connectPeer(const std::string& host, int port, uint64_t data, bool reconnecting) {
    ENetAddress address;
    std::memset(&address, 0, sizeof address);
    // Resolved before the peer lock is taken, so a slow name lookup does not stall the loop
    // thread.
    if (enet_address_set_host(&address, host.c_str()) != 0) {
        engine::log("BattleNet: cannot resolve \"%s\"", host.c_str());
        return;
    }
    enet_address_set_port(&address, htons(static_cast<uint16_t>(port)));
    auto lock = lockPeer();
    // Without a running loop there is no host, and the attempt ends with a null peer. The data
    // value travels to the server with the connect request.
    ENetPeer* peer = m_host != nullptr ? enet_host_connect(m_host, &address, 4, data) : nullptr;
    if (peer != nullptr) {
        enet_peer_timeout(peer, 1, 2000000, 5000000);
    } else if (reconnecting) {
        engine::log("BattleNet::ReConnect: peer nullptr");
    } else {
        engine::log("BattleNet::Connect: peer nullptr");
    }
    m_peer = peer;
    // Published right here, so that IsConnecting answers correctly before the loop thread has made
    // a pass.
    m_peerState.store(peer != nullptr ? static_cast<int>(peer->state) : -1);
    wake();
}

// Takes only the wake lock and can therefore interrupt a loop thread that is holding the peer lock
// at that moment.
void BattleNet::wake() {
    std::lock_guard<std::mutex> lock(m_wakeLock);
    if (m_loop != nullptr) enet_loop_wakeup_s(m_loop);
}

// Starts a connection from scratch: reason 0 hands over and then drops everything queued, and the
// frame counters restart.
void BattleNet::Connect(const std::string& host, int port, uint64_t matchId, uint32_t playerIndex) {
    closePeer(0, false);
    // The player index sits from bit 10 upward, with bits 8 and 9 set and the match id combined by
    // OR. Index 3 gives 0xC00, with the two bits 0xF00. The parts stay distinguishable only if the
    // match id leaves these bits clear.
    uint64_t data = matchId | (static_cast<uint32_t>(playerIndex << 10)) | 0x300u;
    if (BattlePresenceLink::get().observer()) data |= uint64_t(1) << 54;
    connectPeer(host, port, data, false);
    ResetBeforeConnect();
}

// Continues a battle: reason 1 keeps the queues and the frame counters stay, so intake goes on
// after the last released frame.
void BattleNet::ReConnect(const std::string& host, int port, uint64_t matchId, uint32_t playerIndex, int flag) {
    closePeer(1, false);
    // Same layout as in Connect, but bit 8 is not set here and bit 9 depends on flag: index 3
    // gives 0xE00 with the flag and 0xC00 without.
    uint64_t data = static_cast<uint32_t>(playerIndex << 10) | (flag != 0 ? 0x200u : 0u) | matchId;
    if (BattlePresenceLink::get().observer()) data |= uint64_t(1) << 54;
    connectPeer(host, port, data, true);
}

void BattleNet::connect(const std::string& address, int port, uint64_t matchId, int playerIndex) {
    // State 3 means the thread has ended, for example after Pause, and there is no host to connect
    // with.
    if (m_loopState.load() == 3) tryResume(address);
    Connect(address, port, matchId, static_cast<uint32_t>(playerIndex));
}

void BattleNet::reconnect(const std::string& address, int port, uint64_t matchId, int playerIndex, int kind) {
    if (m_loopState.load() == 3) tryResume(address);
    ReConnect(address, port, matchId, static_cast<uint32_t>(playerIndex), kind);
}

// Numbering restarts, so the next frame accepted is 1. The rate of -1 means unknown and keeps
// frames deferred until SEnterBattle brings it; INT_MAX lets the first measured lag become the
// minimum.
void BattleNet::ResetBeforeConnect() {
    std::lock_guard<std::mutex> lock(m_frameLock);
    m_lastContentFrame = 0;
    m_lastReleasedFrame = 0;
    delete m_pendingImpl;
    m_pendingImpl = nullptr;
    m_logicFramesBuilt.store(0);
    m_framesPerLogicFrame.store(-1);
    m_minLag.store(INT_MAX);
    m_deferredFlushed = false;
}

// Announces the wish, wakes the loop out of its run and only then waits. The count drops once the
// lock is held, and until then the loop thread starts no new pass.
std::unique_lock<std::recursive_mutex> BattleNet::lockPeer() {
    m_peerLockWanted.fetch_add(1);
    wake();
    std::unique_lock<std::recursive_mutex> lock(m_peerLock);
    m_peerLockWanted.fetch_sub(1);
    return lock;
}

// Also leaves the match, which the internal closes in Connect and ReConnect do not do.
void BattleNet::Close(int reason, bool pauseLoop) {
    m_bInMatch.store(false);
    closePeer(reason, pauseLoop);
}

// Reason 0 is a full end that delivers and then empties the queues; any other reason leaves them
// for the next connection. With pauseLoop the loop thread skips its passes until the peer is let
// go.
void BattleNet::closePeer(int reason, bool pauseLoop) {
    engine::debugLog("BattleNet::Close:%d, %d", reason, pauseLoop ? 1 : 0);
    m_closing.store(pauseLoop);
    {
        auto lock = lockPeer();
        if (m_peer != nullptr) {
            // Must precede the disconnect, after which the peer accepts no more packets. A peer
            // that is not connected could not deliver them anyway.
            if (reason == 0 && m_peer->state == ENET_PEER_STATE_CONNECTED) handOverBeforeClose();
            // Waits for the packets already queued before it disconnects.
            enet_peer_disconnect_later(m_peer, static_cast<enet_uint64>(reason));
            // A peer that was still connecting can be reset on the spot; then there is nothing
            // left to wait for.
            if (m_peer->state != ENET_PEER_STATE_DISCONNECTED) m_closingPeers.push_back(m_peer);
            m_peer = nullptr;
            m_peerState.store(-1);
        }
    }
    m_closing.store(false);
    if (reason == 0) clearQueues();
    std::lock_guard<std::mutex> lock(m_pingLock);
    // With all three at -1, no ping counts as sent. m_pingLastEcho is kept, so an echo already
    // used is not measured again.
    m_pingLastPong = m_pingLastSent = m_pingFirstUnanswered = -1;
    m_rtt = 0;
}

// A full close ends the battle: what SendCmd took before it (the team end among it) goes to
// the peer first, each queued command once and the operations not sent yet in one last merged
// message. Operations that already went out are not repeated. Called under the peer lock.
void BattleNet::handOverBeforeClose() {
    std::vector<UdpCmd> taken;
    {
        std::lock_guard<std::recursive_mutex> lock(m_commandLock);
        taken.swap(m_commands);
    }
    std::lock_guard<std::recursive_mutex> operateLock(m_operateLock);
    // Built separately from m_operate, which may still hold operations that were sent but not
    // acknowledged.
    COperateMessage last;
    if (m_operate != nullptr) {
// Copies a kind only if its bit says it was never sent and the field is still present. The number
// is the highest among the copied operations.
#define KIND_UNSENT(name, field)                                                           \
    if ((m_unsentKinds & (1u << k##name)) != 0 && m_operate->has_##field()) {              \
        last.mutable_##field()->CopyFrom(m_operate->field());                             \
        if (m_operate->field().number() > last.number()) last.set_number(m_operate->field().number()); \
    }
        BATTLE_OPERATIONS(KIND_UNSENT)
#undef KIND_UNSENT
    }
    bool changed = false;
    for (UdpCmd& cmd : taken) {
        const int kind = operationKind(*cmd.message);
        if (kind >= 0) {
            // Queued commands are newer than the copies above and replace them where the kind is
            // the same.
            mergeOperation(last, kind, cmd.message, changed);
        } else {
            sendPacket(cmd.id, *cmd.message, cmd.reliable);
            delete cmd.message;
        }
    }
    if (anyKind(last)) sendPacket(2, last, false);
    // mergeOperation has set bits for what went into the last message, so the mask is cleared
    // afterwards.
    m_unsentKinds = 0;
}

// Frees every message that is still queued. The locks are taken one after another, never nested,
// so no order between them matters here.
void BattleNet::clearQueues() {
    {
        std::lock_guard<std::mutex> lock(m_localLock);
        for (auto& c : m_localCommands) delete c.second;
        m_localCommands.clear();
    }
    m_frameQueue.drain([](Unit& u) { delete u.message; });
    m_otherQueue.drain([](Unit& u) { delete u.message; });
    {
        std::lock_guard<std::mutex> lock(m_frameLock);
        for (auto* f : m_deferredFrames) delete f;
        m_deferredFrames.clear();
    }
    {
        std::lock_guard<std::recursive_mutex> lock(m_commandLock);
        for (auto& c : m_commands) delete c.message;
        m_commands.clear();
    }
    std::lock_guard<std::recursive_mutex> lock(m_operateLock);
    // The next connected pass creates a fresh one.
    delete m_operate;
    m_operate = nullptr;
}

// Puts the counters back for a new battle. Queued messages and the known frame rate are left
// alone.
void BattleNet::ResetData() {
    {
        std::lock_guard<std::mutex> lock(m_frameLock);
        m_lastContentFrame = 0;
        m_lastReleasedFrame = 0;
        m_deferredFlushed = false;
        delete m_pendingImpl;
        m_pendingImpl = nullptr;
    }
    m_logicFramesBuilt.store(0);
    m_battleReady.store(false);
    {
        std::lock_guard<std::mutex> lock(m_serverFrameLock);
        m_serverLogicFrame = -1;
    }
    m_minLag.store(INT_MAX);
    {
        std::lock_guard<std::recursive_mutex> lock(m_commandLock);
        // Under the command lock, because SendCmd numbers and queues under it; the next operation
        // gets 2.
        m_operateSeq.store(0);
    }
    std::lock_guard<std::mutex> lock(m_pingLock);
    m_pingLastPong = m_pingLastSent = m_pingFirstUnanswered = -1;
    m_pingLastEcho = 0;
    m_rtt = 0;
}

// From the state the loop thread notes after each pass: the main thread never waits for a pass.
bool BattleNet::IsConnected() { return m_peerState.load() == ENET_PEER_STATE_CONNECTED; }

bool BattleNet::IsConnecting() { return m_peerState.load() == ENET_PEER_STATE_CONNECTING; }

std::string BattleNet::GetEnetState() {
    // The blocked count dates from the last pass, while the packet counters below are read live
    // and need the peer lock.
    std::string out = "block: " + std::to_string(m_blocked[0].load() + m_blocked[1].load());
    auto lock = lockPeer();
    if (m_peer != nullptr) {
        out += "; packetsSent: " + std::to_string(m_peer->packetsSent);
        out += "; packetsLost: " + std::to_string(m_peer->packetsLost);
    }
    return out;
}

// Each noted server frame is handed out once, and several arriving between two calls collapse into
// the latest. On false, frame is unchanged.
bool BattleNet::takeServerFrame(int& frame) {
    std::lock_guard<std::mutex> lock(m_serverFrameLock);
    if (!m_serverFrameSeen) return false;
    m_serverFrameSeen = false;
    frame = m_serverLogicFrame;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Ping

void BattleNet::UpdatePing() {
    const int64_t now = SysTime::GetSysTime();
    const bool connected = IsConnected();
    bool send = false;
    {
        std::lock_guard<std::mutex> lock(m_pingLock);
        // The unsigned cast makes the initial -1 and any negative difference count as long past,
        // so the first ping goes out without delay.
        const uint64_t sincePong = static_cast<uint64_t>(now - m_pingLastPong);
        const uint64_t sinceSent = static_cast<uint64_t>(now - m_pingLastSent);
        // Pause between repeated pings: an rtt of 80 allows the next after 80 ms, and one of 3000
        // is capped at 1000.
        const uint64_t wait = static_cast<uint64_t>(m_rtt < 1000 ? m_rtt : 1000);
        if (sincePong >= 1000 && sinceSent >= wait && connected) {
            // Both values are equal only when nothing is outstanding. The first ping then starts
            // the wait, and repeats leave its start alone.
            if (m_pingFirstUnanswered == m_pingLastPong) m_pingFirstUnanswered = now;
            m_pingLastSent = now;
            send = true;
        }
    }
    if (send) {
        auto* ping = new pto::battle::Ping();
        ping->set_timestamp(static_cast<uint64_t>(now));
        // Sent after the ping lock is released, since SendCmd takes locks of its own.
        SendCmd(ping, false);
    }
    std::lock_guard<std::mutex> lock(m_pingLock);
    // While no pong comes, the rtt grows with the wait: unanswered since 5000, at 5300 an rtt of
    // 80 becomes 300.
    if (connected && m_pingLastPong < m_pingLastSent && now - m_pingFirstUnanswered > m_rtt)
        m_rtt = static_cast<int32_t>(now - m_pingFirstUnanswered);
}

// Gives -1 without a connection, the last measured rtt when the pong is newer than the last ping,
// and otherwise the running wait if that is longer.
int BattleNet::GetPingInMS() {
    if (!IsConnected()) return -1;
    const int64_t now = SysTime::GetSysTime();
    std::lock_guard<std::mutex> lock(m_pingLock);
    if (m_pingLastSent < m_pingLastPong) return m_rtt;
    const int64_t waiting = now - m_pingFirstUnanswered;
    return static_cast<int>(waiting > m_rtt ? waiting : m_rtt);
}

// The pong carries back the stamp of our ping, so the round trip is now minus that stamp, and no
// table of sent pings is needed.
void BattleNet::onPong(uint64_t timestamp) {
    std::lock_guard<std::mutex> lock(m_pingLock);
    // A pong stamped later than the last ping sent answers nothing we sent.
    if (m_pingLastSent < 0 || timestamp > static_cast<uint64_t>(m_pingLastSent)) {
        engine::log("BattleNet: pong %llu answers no ping sent, ignored", static_cast<unsigned long long>(timestamp));
        return;
    }
    // Drops duplicates and late echoes: once 1100 has been answered, an echo of 1000 changes
    // nothing.
    if (timestamp <= static_cast<uint64_t>(m_pingLastEcho)) return;
    const int64_t now = SysTime::GetSysTime();
    if (now - static_cast<int64_t>(timestamp) > kMaxRoundTripMs) {
        engine::log("BattleNet: pong %llu is older than any ping in flight, ignored",
                    static_cast<unsigned long long>(timestamp));
        return;
    }
    // Making both equal is the sign for UpdatePing that no ping is outstanding.
    m_pingLastPong = m_pingFirstUnanswered = now;
    m_pingLastEcho = static_cast<int64_t>(timestamp);
    m_rtt = static_cast<int32_t>(now - static_cast<int64_t>(timestamp));
}

// ---------------------------------------------------------------------------------------------
// Events and received packets

void BattleNet::_HandleENetEvent(ENetEvent* event, void* user) {
    auto* self = static_cast<BattleNet*>(user);
    switch (event->type) {
        case ENET_EVENT_TYPE_CONNECT:
            // A connect that completes for a peer we no longer use is turned away.
            if (event->peer != self->m_peer) {
                enet_peer_disconnect(event->peer, 0);
                return;
            }
            enet_peer_ping_interval(event->peer, 1500000);
            return;
        case ENET_EVENT_TYPE_RECEIVE:
            if (event->peer != self->m_peer) {
                enet_packet_destroy(event->packet);
                // A closed peer still sending its last frames keeps what it holds for the server;
                // a disconnect now would drop it.
                if (!self->isClosingPeer(event->peer)) enet_peer_disconnect(event->peer, 0);
                return;
            }
            // The data is only borrowed: the message is parsed from it before the packet is
            // destroyed.
            self->handlePacket(engine::doors::key(), event->packet->data, event->packet->dataLength);
            enet_packet_destroy(event->packet);
            return;
        case ENET_EVENT_TYPE_DISCONNECT:
            // A closed peer's late disconnect must not end the match of its successor.
            if (event->peer == self->m_peer) self->m_bInMatch.store(false);
            return;
        default:
            return;
    }
}

// Expects one id byte and then the body. Every branch either deletes the parsed message or passes
// its ownership on.
void BattleNet::handlePacket(engine::doors::Key, const uint8_t* data, size_t length) {
    if (data == nullptr || length == 0) {
        engine::log("BattleNet: packet without an id byte dropped");
        return;
    }
    const int id = data[0];
    pto::Message* message = zeph::net::ProtocolMap::createProtocol(id);
    if (message == nullptr) {
        engine::log("BattleNet: packet of unknown id %d dropped", id);
        return;
    }
    if (!message->ParseFromArray(data + 1, static_cast<int>(length - 1))) {
        engine::log("BattleNet: packet of id %d has a bad body, dropped", id);
        delete message;
        return;
    }
    if (auto* ping = pto::message_cast<pto::battle::Ping>(message)) {
        onPong(ping->timestamp());
        delete message;
    } else if (auto* frames = pto::message_cast<SFrameMessage>(message)) {
        processSFrameMessage(frames);
    } else if (auto* server = pto::message_cast<pto::battle::SServerFrame>(message)) {
        const int32_t perLogic = m_framesPerLogicFrame.load();
        int32_t logicFrame = 0;
        // Without a known frame rate the number cannot be converted, so it is dropped without a
        // log line.
        if (perLogic >= 1 && serverLogicFrame(server->serverframe(), perLogic, logicFrame)) {
            std::lock_guard<std::mutex> lock(m_serverFrameLock);
            m_serverFrameSeen = true;
            m_serverLogicFrame = logicFrame;
        } else if (perLogic >= 1) {
            engine::log("BattleNet: server frame %u is past %d logic frames; ignored", server->serverframe(),
                        kMaxServerLogicFrame);
        }
        delete message;
    } else if (auto* enter = pto::message_cast<pto::room::SEnterBattle>(message)) {
        // Taken here on the receiving side, so the rate is known for frames that follow before the
        // queued message has been handled.
        const int32_t perLogic = framesPerLogicFrame(enter->framepersecond());
        // Differs only when the rate was clamped: at 20 frames a second the division gives 0, but
        // 1 is used.
        if (static_cast<uint32_t>(perLogic) != enter->framepersecond() / 30u)
            engine::log("BattleNet: a battle of %u frames a second bundles %d server frames a logic frame",
                        enter->framepersecond(), perLogic);
        m_framesPerLogicFrame.store(perLogic);
        m_otherQueue.push({id, message});
    } else if (pto::message_cast<SFrameUpdate>(message) != nullptr) {
        // Network frames are accepted only inside an SFrameMessage, whose start frame gives them
        // their place.
        delete message;
    } else {
        processProtocol(engine::doors::key(), {id, message});
    }
}

// ---------------------------------------------------------------------------------------------
// Frame intake

void BattleNet::processSFrameMessage(SFrameMessage* message) {
    // A run past what a battle holds, or one whose end wraps, makes the packet hostile.
    uint64_t end = message->startframe();
    uint64_t empty = 0;
    // This first walk only measures. Start frame 10 with one content frame, a run of 5 empty ones
    // and another content frame gives end 17 and empty 5. The 64-bit sums keep the check itself
    // from wrapping.
    for (int i = 0; i < message->messages_size(); ++i) {
        const auto& entry = message->messages(i);
        if (entry.has_cframe()) {
            end += 1;
        } else if (entry.wframe() > 0) {
            empty += entry.wframe();
            end += entry.wframe();
        }
    }
    if (empty > kMaxEmptyRun) {
        engine::log("BattleNet: frame message with %llu empty frames dropped", static_cast<unsigned long long>(empty));
        delete message;
        return;
    }
    // With this bound the 32-bit frame counter below cannot wrap.
    if (end > UINT32_MAX) {
        engine::log("BattleNet: frame message past the last frame number dropped");
        delete message;
        return;
    }

    // Only content entries set it, so a message made of empty frames alone sends no
    // acknowledgement.
    int64_t ack = -1;
    uint32_t frame = message->startframe();
    {
        std::lock_guard<std::mutex> lock(m_frameLock);
        const int32_t perLogic = m_framesPerLogicFrame.load();
        const bool ready = perLogic >= 1 && m_battleReady.load();
        // Older frames have to enter the bundle before those of this message.
        if (ready && !m_deferredFlushed) flushDeferred();
        const float t = SysTime::Instance()->getTimeSinceBattleStart();
        // The server reports the highest operation number it has taken, and those operations need
        // no more repeating.
        updateLastOperateMessage(message->maxnumber());
        // The frames held for the scene stay bounded across messages: once full, the frames
        // due next are left to the server's resend (the acknowledgement says where we stand).
        std::size_t held = heldFrames(perLogic);
        bool full = false;
        for (int i = 0; i < message->messages_size(); ++i) {
            auto* entry = message->mutable_messages(i);
            if (entry->has_cframe()) {
                // Only the frame directly after the last released one is taken: after 20, that is
                // 21, while 20 again or 23 is passed over.
                if (frame == static_cast<uint32_t>(m_lastReleasedFrame) + 1 && held < kMaxHeldFrames) {
                    // The released counter includes empty frames, the content counter does not; a
                    // content frame brings both to the same value.
                    m_lastContentFrame = m_lastReleasedFrame = static_cast<int32_t>(frame);
                    ack = frame;
                    releaseFrame(entry->release_cframe(), ready);
                    ++held;
                } else {
                    full = full || frame == static_cast<uint32_t>(m_lastReleasedFrame) + 1;
                    // Repeats the last content frame, which tells the server where to resume.
                    ack = static_cast<uint32_t>(m_lastContentFrame);
                }
                // Advances for refused entries too, so later entries keep their true numbers.
                frame += 1;
            } else if (entry->wframe() > 0) {
                const uint32_t w = entry->wframe();
                const uint32_t last = frame + w - 1;
                // A run is matched against the last content frame, not the last released one, so a
                // run resent in longer form still fits. With content 10 and released 12, a run
                // from 11 to 15 adds only 13, 14 and 15.
                if (frame == static_cast<uint32_t>(m_lastContentFrame) + 1 &&
                    static_cast<uint32_t>(m_lastReleasedFrame) < last) {
                    // Stops when the hold is full; the rest of the run is released when it is sent
                    // again.
                    while (static_cast<uint32_t>(m_lastReleasedFrame) < last && held < kMaxHeldFrames) {
                        m_lastReleasedFrame = static_cast<int32_t>(static_cast<uint32_t>(m_lastReleasedFrame) + 1);
                        // Null stands for an empty frame.
                        releaseFrame(nullptr, ready);
                        ++held;
                    }
                    full = full || static_cast<uint32_t>(m_lastReleasedFrame) < last;
                }
                frame += w;
            }
        }
        if (full)
            engine::log("BattleNet: %zu frames held for the battle already; frames from %u wait for a resend",
                        held, static_cast<uint32_t>(m_lastReleasedFrame) + 1);
        if (perLogic > 0) {
            // Elapsed time minus the time at which this frame is due. At 2 server frames per logic
            // frame, frame 120 is due at 2000 ms, so 2.25 seconds elapsed gives a lag of 250. The
            // smallest lag is kept.
            const int64_t lag = Lag::ms(t) - static_cast<int64_t>(frame) * 1000 / (perLogic * 30);
            int32_t clamped = lag < INT_MIN ? INT_MIN : (lag > INT_MAX ? INT_MAX : static_cast<int32_t>(lag));
            if (clamped < m_minLag.load()) m_minLag.store(clamped);
        }
    }
    delete message;
    // Sent outside the frame lock, so SendCmd's locks are not nested in it.
    if (ack >= 0) {
        auto* reply = new pto::battle::COperateMessage__FrameMessageACK();
        reply->set_ackframe(static_cast<uint32_t>(ack));
        SendCmd(reply, true);
    }
}

// Takes ownership of frame and expects the frame lock to be held. Frames that come too early wait
// in arrival order.
void BattleNet::releaseFrame(SFrameUpdate* frame, bool ready) {
    if (ready) {
        processFrameUpdate(frame);
    } else {
        m_deferredFrames.push_back(frame);
    }
}

// Collects server frames until one logic frame is complete: at a rate of 2, frames 1 and 2 form
// the first unit. A null frame adds an empty entry, so time still advances.
void BattleNet::processFrameUpdate(SFrameUpdate* frame) {
    if (m_pendingImpl == nullptr) m_pendingImpl = new SFrameUpdate_Impl();
    if (frame != nullptr) {
        m_pendingImpl->mutable_frames()->AddAllocated(frame);
    } else {
        m_pendingImpl->add_frames();
    }
    if (m_pendingImpl->frames_size() >= m_framesPerLogicFrame.load()) {
        m_logicFramesBuilt.fetch_add(1);
        SFrameUpdate_Impl* unit = m_pendingImpl;
        // Cleared before the unit is passed on, as the queue owns it from then on.
        m_pendingImpl = nullptr;
        processProtocol(engine::doors::key(), {kFrameUnitId, unit});
    }
}

// Counts in server frames: 1 being bundled and 4 queued units of 2 make 9. A rate still unknown,
// -1, counts as 1.
std::size_t BattleNet::heldFrames(int32_t perLogicFrame) const {
    const std::size_t bundling =
        m_pendingImpl != nullptr ? static_cast<std::size_t>(m_pendingImpl->frames_size()) : 0;
    const std::size_t perUnit = static_cast<std::size_t>(std::max(perLogicFrame, 1));
    return m_deferredFrames.size() + bundling + m_frameQueue.size() * perUnit;
}

void BattleNet::flushDeferred() {
    // Set once per connection; later frames find the battle ready and go straight into the bundle.
    m_deferredFlushed = true;
    std::vector<SFrameUpdate*> frames;
    frames.swap(m_deferredFrames);
    for (auto* f : frames) processFrameUpdate(f);
}

// Removes the operations the server has confirmed. With number 8, a move numbered 6 goes while a
// skill numbered 10 stays and is repeated.
void BattleNet::updateLastOperateMessage(uint32_t number) {
    std::lock_guard<std::recursive_mutex> lock(m_operateLock);
    if (m_operate == nullptr) return;
#define KIND_ACK(name, field) \
    if (m_operate->has_##field() && m_operate->field().number() <= number) m_operate->set_allocated_##field(nullptr);
    BATTLE_OPERATIONS(KIND_ACK)
#undef KIND_ACK
}

// Milliseconds between repeats of the merged message: 34 for the value 3, 67 for any other.
void BattleNet::SetServerPackFrequency(int value) { m_packFrequency.store(value == 3 ? 34 : 67); }

// Once true, the next pass or frame message releases the deferred frames, provided the frame rate
// is known.
void BattleNet::setHasSendCBattleReady(bool flag) { m_battleReady.store(flag); }

void BattleNet::processProtocol(engine::doors::Key, const Unit& unit) {
    if (unit.message == nullptr) return;
    if (unit.id == kFrameUnitId) {
        ReplaySystem* replay = ReplaySystem::getInstance();
        // Recorded before queueing, because the consumer may pop and delete the unit as soon as it
        // is queued.
        if (replay->GetState() == ReplaySystem::kRecording) replay->RecordFrame(unit.message);
        m_frameQueue.push(unit);
    } else {
        m_otherQueue.push(unit);
    }
}

// Appends up to most frame units and hands their messages to the caller. Spectators get a lower
// limit, and their units are searched for the end of the room.
int BattleNet::FetchProtocols(std::vector<Unit>& units, std::size_t most) {
    const bool spectating = SpectatorSystem::getInstance()->GetMode() == 1;
    if (spectating) most = std::min<std::size_t>(most, kSpectatorFetchLimit);
    int taken = 0;
    Unit unit{};
    // The limit is tested before popping, so no unit is taken out and then lost.
    while (static_cast<std::size_t>(taken) < most && m_frameQueue.tryPop(unit)) {
        units.push_back(unit);
        ++taken;
        if (!spectating) continue;
        if (auto* impl = pto::message_cast<SFrameUpdate_Impl>(unit.message)) {
            for (int i = 0; i < impl->frames_size(); ++i) {
                if (impl->frames(i).cmdroomend_size() > 0) {
                    SpectatorSystem::getInstance()->SetStreamEnded(true);
                    // Reason 1 keeps the queues, so units not fetched yet stay available.
                    Close(1, false);
                }
            }
        }
    }
    return taken;
}

// Runs the handler and then deletes the message, whatever happened. Exceptions end here, so one
// failing handler neither leaks its message nor stops the ones after it.
void BattleNet::invokeProtocolHandler(engine::doors::Key key, const Unit& unit) {
    const engine::acts::Scope handling(engine::doors::key(), engine::acts::Context::Handling,
                                       unit.message != nullptr ? unit.message->GetTypeName() : std::to_string(unit.id));
    try {
        m_invoker.invokeProtocolHandler(key, unit, nullptr);
    } catch (const std::exception& e) {
        engine::log("BattleNet: handler of message %d threw: %s", unit.id, e.what());
    } catch (...) {
        engine::log("BattleNet: handler of message %d threw", unit.id);
    }
    delete unit.message;
}

void BattleNet::UpdateNet() {
    Unit unit{};
    // At most one logic frame per call, whereas the other queue is drained completely.
    if (m_frameQueue.tryPop(unit)) invokeProtocolHandler(engine::doors::key(), unit);
    ProcessNonFrameProtocols();
}

void BattleNet::ProcessNonFrameProtocols() {
    Unit unit{};
    while (m_otherQueue.tryPop(unit)) invokeProtocolHandler(engine::doors::key(), unit);
}

// ---------------------------------------------------------------------------------------------
// Local frames

void BattleNet::ProcessLocalProtocol() {
    // A unit is built even when there are no commands, since the battle needs an empty frame to
    // move on. It takes the same path as network frames, recording included.
    auto* impl = new SFrameUpdate_Impl();
    std::vector<LocalCommand> commands;
    {
        std::lock_guard<std::mutex> lock(m_localLock);
        // Swapped out, so SendCmd is not blocked while the frame is being built.
        commands.swap(m_localCommands);
    }
    CombineAndRealeaseSubProtocols(impl, commands);
    processProtocol(engine::doors::key(), {kFrameUnitId, impl});
}

namespace {

// Never returns an empty name.
std::string ownNickname() {
    std::string name = RoleProfileLink::get().nickname();
    return name.empty() ? "test" : name;
}

void addEffect(pto::room::Enhance* enhance, uint32_t id, int32_t per) {
    auto* effect = enhance->add_enhanceeffect();
    effect->set_effectid(id);
    effect->set_effectper(per);
}

uint32_t recordSkill(const EnhanceQueryLink::Record& r) { return r.levelSkillId; }

// Fills a joining hero's skill, pets and enhancements from the enhance store for a local frame.
void composeEnhances(pto::battle::SFrameUpdate__AddHero* hero) {
    EnhanceQueryLink& store = EnhanceQueryLink::get();
    // The fixed scene uses only the main choices of its 14 skin types and skips everything below.
    if (BattlePresenceLink::get().fixedScene()) {
        for (int i = 0; i < 14; ++i) {
            const int id = store.GetMainChooseId(store.GetSkinTypeByIndex(i));
            if (id > 0) addEffect(hero->add_enhance(), static_cast<uint32_t>(id), 100);
        }
        return;
    }
    addEffect(hero->mutable_chooseskill(), static_cast<uint32_t>(store.GetMainChooseId(100)), 100);
    if (BattlePresenceLink::get().mapParseValue("V_I_Bool_Pet") > 0) {
        for (const auto& pet : store.GetChooseEnhanceInfos(105)) {
            auto* entry = hero->add_choosepet();
            // The skin's skill wins, then the trial skill when there are enough star cards and its
            // level is higher, else the pet's own skill. Level 3 with trial level 5 uses the trial
            // skill.
            uint32_t skill = pet.levelSkillId;
            if (pet.skinSkillId != 0) {
                skill = pet.skinSkillId;
            } else if (pet.enoughStarCard && pet.trialLevel > pet.level) {
                skill = pet.trialSkillId;
            }
            addEffect(entry, skill, 100);
            for (const auto& e : pet.attached) addEffect(entry, e.id, e.per);
        }
    }
    for (const auto& r : store.GetEnhanceInfos(1)) {
        int level = r.level;
        // A count of 5 limits level 7 to 4. A count of 1 leaves level 0, and such a record is not
        // added; a count of 0 means no limit.
        if (r.levelCount > 0 && level > r.levelCount - 1) level = r.levelCount - 1;
        if (level > 0) addEffect(hero->add_enhance(), recordSkill(r), 100);
    }
    const int last = store.lastEnhanceType();
    for (int type = 101; type <= last; ++type) {
        // Pets were dealt with above, or left out because the map does not allow them.
        if (type == 105) continue;
        // This type can have several chosen records, so each is added instead of one main choice.
        if (type == 107) {
            for (const auto& r : store.GetChooseEnhanceInfos(107)) addEffect(hero->add_enhance(), recordSkill(r), 100);
            continue;
        }
        const int id = store.GetMainChooseId(type);
        if (id <= 0) continue;
        addEffect(hero->add_enhance(), static_cast<uint32_t>(id), 100);
        if (auto record = store.FindEnhanceInfoByID(id))
            for (const auto& e : record->attached) addEffect(hero->add_enhance(), e.id, e.per);
    }
}

}  // namespace

// Appends the commands in order to the last frame of impl, then deletes them and empties the list.
// Kinds without a branch below, such as the frame acknowledgement, are deleted without leaving
// anything in the frame.
void BattleNet::CombineAndRealeaseSubProtocols(SFrameUpdate_Impl* impl, std::vector<LocalCommand>& commands) {
    // The commands are owned here even when there is no unit to fill, so they are freed.
    if (impl == nullptr) {
        for (auto& c : commands) delete c.second;
        commands.clear();
        return;
    }
    if (impl->frames_size() == 0) impl->add_frames();
    SFrameUpdate* frame = impl->mutable_frames(impl->frames_size() - 1);
    const int team = NetworkStatusManager::getSingleton()->m_iTeamIndex;
    for (auto& [player, op] : commands) {
        if (op == nullptr) continue;
        const uint32_t index = static_cast<uint32_t>(player);
        if (auto* m = pto::message_cast<pto::battle::COperateMessage__ThumbnailMove>(op)) {
            auto* out = frame->add_cmdmove();
            out->set_number(m->number());
            out->set_playerindex(index);
            out->set_thumbnaildir(m->thumbnaildir());
        } else if (auto* m = pto::message_cast<pto::battle::COperateMessage__NormalAttack>(op)) {
            auto* out = frame->add_cmdnormalattack();
            out->set_number(m->number());
            out->set_playerindex(index);
        } else if (auto* m = pto::message_cast<pto::battle::COperateMessage__UseSkill>(op)) {
            auto* out = frame->add_cmdskill();
            out->set_number(m->number());
            out->set_playerindex(index);
            out->set_skillindex(m->skillindex());
            // Copied only when present, so the reader can still tell an absent direction from a
            // zero one.
            if (m->has_thumbnaildir()) out->set_thumbnaildir(m->thumbnaildir());
        } else if (auto* m = pto::message_cast<pto::battle::COperateMessage__AddSkill>(op)) {
            auto* out = frame->add_cmdaddskill();
            out->set_number(m->number());
            out->set_playerindex(index);
            out->set_skillid(m->skillid());
        } else if (auto* m = pto::message_cast<pto::battle::COperateMessage__ChangePet>(op)) {
            auto* out = frame->add_cmdchangepet();
            out->set_number(m->number());
            out->set_playerindex(index);
            out->set_petindex(m->petindex());
        } else if (auto* m = pto::message_cast<pto::battle::COperateMessage__Revive>(op)) {
            auto* out = frame->add_cmdrevive();
            out->set_number(m->number());
            out->set_playerindex(index);
        } else if (auto* m = pto::message_cast<pto::battle::COperateMessage__LeaveBattle>(op)) {
            auto* out = frame->add_cmdleavebattle();
            out->set_number(m->number());
            out->set_playerindex(index);
        } else if (auto* m = pto::message_cast<pto::battle::COperateMessage__OpenMic>(op)) {
            auto* out = frame->add_cmdopenmic();
            out->set_number(m->number());
            out->set_playerindex(index);
            out->set_camp(1);
        } else if (auto* m = pto::message_cast<pto::battle::COperateMessage__GMCommand>(op)) {
            auto* out = frame->add_gmcommand();
            out->set_number(m->number());
            out->set_playerindex(index);
            out->set_commandstring(m->commandstring());
        } else if (auto* m = pto::message_cast<pto::battle::COperateMessage__BattleChat>(op)) {
            auto* out = frame->add_cmdbattlechat();
            out->set_number(m->number());
            out->set_playerindex(index);
            out->set_camp(m->camp());
            if (m->has_chatmsg()) out->set_chatmsg(m->chatmsg());
            if (m->has_chattype()) out->set_chattype(m->chattype());
            if (m->has_fasttipstype()) out->set_fasttipstype(m->fasttipstype());
            if (m->has_extramparm()) out->set_extramparm(m->extramparm());
        } else if (auto* m = pto::message_cast<pto::battle::COperateMessage__AddHero>(op)) {
            // No server fills in the player's data in a local game, so it is read from the role
            // store.
            RoleProfileLink& role = RoleProfileLink::get();
            auto* out = frame->add_cmdaddhero();
            out->set_heroid(m->heroid());
            out->set_number(m->number());
            auto* info = out->mutable_playerinfo();
            info->set_nickname(ownNickname());
            info->set_accountid(role.accountId());
            info->set_headicon(role.headIcon());
            info->set_customheadicon(role.customHeadIcon());
            info->set_nationalflag(role.nationalFlag());
            info->set_monthlycard(role.monthCardLeftTime() > 0);
            // Fixed to 1 instead of the index stored with the command.
            out->set_playerindex(1);
            out->set_teamindex(static_cast<uint32_t>(team));
            out->set_herolv(role.addHeroLevel(m->heroid()));
            composeEnhances(out);
        } else if (auto* m = pto::message_cast<pto::battle::COperateMessage__SelectHero>(op)) {
            EnhanceQueryLink& store = EnhanceQueryLink::get();
            auto* out = frame->add_cmdselecthero();
            out->set_number(m->number());
            out->set_heroselectid(m->selectheroid());
            out->set_nickname(ownNickname());
            out->set_playerindex(1);
            out->set_teamindex(static_cast<uint32_t>(team));
            // The level of the upgrade record, without the trial level that addHeroLevel may give
            // a joining hero.
            out->set_herolv(RoleProfileLink::get().heroTotalLevel(m->heroid()));
            out->set_chooseskillid(static_cast<uint32_t>(store.GetMainChooseId(100)));
            out->add_choosepetid(static_cast<uint32_t>(store.GetMainChooseId(105)));
        }
        delete op;
        // The pair still sits in the list until the clear below, so no dangling pointer is left in
        // it.
        op = nullptr;
    }
    commands.clear();
}
