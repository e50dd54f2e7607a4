// Two hosts wired through memory, driven by a script: connects from either side, sends of
// every kind and size, datagrams in flight delivered, dropped, duplicated or corrupted,
// raw datagrams injected from any address, service with time moving, disconnects of every
// kind, refused and failing sends, and optionally an event loop per host whose callback
// disconnects, resets or sends to peers while events are handed out.
// Input: a configuration byte, then operations of an opcode byte and its arguments.

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "net/enet/Enet.h"
#include "net/enet/EnetWire.h"

namespace {

// Runs two in-memory ENet hosts against each other under a byte script. Reader supplies the bytes,
// and operate turns each opcode into one action on one of the two sides. What a host sends lands
// in the shared wire list, a deliver operation moves it to the target's inbox, and the receive
// callback takes it from there. Events from servicing or from an event loop end in handle, which
// may act on peers again. All state sits in the global run, rebuilt for each input; a loop must be
// destroyed before its host.
struct Reader {
    const uint8_t* data;
    size_t size;
    bool empty() const { return size == 0; }
    uint8_t byte() {
        if (size == 0) return 0;
        --size;
        return *data++;
    }
    uint16_t word() { return uint16_t((byte() << 8) | byte()); }
};

// The sender's address travels along because wireReceive reports it to the host; the target
// address decides whose inbox gets the bytes.
struct Datagram {
    std::vector<uint8_t> bytes;
    ENetAddress from, to;
};

// One host with its optional loop and the datagrams waiting to be read. The host's socketUserData
// and the loop's userData point here, so a Side must stay in place while they live. refuse and
// fail count the coming sends to turn down, and refuse is used up first.
struct Side {
    ENetHost* host = nullptr;
    ENetLoop* loop = nullptr;
    ENetAddress address;
    std::deque<Datagram> inbox;
    int refuse = 0, fail = 0;
};

// Bounds both queues, in different ways: a full wire drops its oldest datagram, while a full inbox
// turns away the new one.
constexpr size_t kMaxQueued = 256;

// callbackMode holds the answers to events, events counts those answered so far, and depth is
// above zero while handle is acting.
struct Run {
    Side sides[2];
    std::vector<Datagram> wire;
    uint32_t callbackMode = 0;
    uint32_t events = 0;
    int depth = 0;
} run;

enet_uint32 fuzzClock = 100000;
enet_uint32 clockSource(void*) { return fuzzClock; }

ENetAddress addressOf(uint16_t port) {
    ENetAddress a;
    std::memset(&a, 0, sizeof a);
    a.v4.sin_family = AF_INET;
    a.v4.sin_addr.s_addr = htonl(0x7F000001);
    enet_address_set_port(&a, port);
    return a;
}

// Returns null when neither host matches, and the delivery then drops the datagram.
Side* sideAt(const ENetAddress& a) {
    for (Side& s : run.sides)
        if (s.host != nullptr && ENET_ADDRESS_COMPARE_HOST(s.address, a)) return &s;
    return nullptr;
}

// Stands in for the socket's send: 0 means it would block, -1 with errno set means an error, and
// otherwise the whole length counts as sent.
int wireSend(ENetHost* host, const ENetAddress* address, const ENetBuffer* buffers, size_t count) {
    Side* side = static_cast<Side*>(host->socketUserData);
    size_t length = 0;
    for (size_t i = 0; i < count; ++i) length += buffers[i].dataLength;
    if (side->refuse > 0) {
        --side->refuse;
        return 0;
    }
    if (side->fail > 0) {
        --side->fail;
        errno = ENETUNREACH;
        return -1;
    }
    if (run.wire.size() >= kMaxQueued) run.wire.erase(run.wire.begin());
    Datagram d;
    d.from = side->address;
    d.to = *address;
    // The buffers belong to the host and are only valid during this call, so their pieces are
    // joined into a copy.
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = static_cast<const uint8_t*>(buffers[i].data);
        d.bytes.insert(d.bytes.end(), p, p + buffers[i].dataLength);
    }
    run.wire.push_back(std::move(d));
    return int(length);
}

int wireReceive(ENetHost* host, ENetAddress* address, ENetBuffer* buffers, size_t) {
    Side* side = static_cast<Side*>(host->socketUserData);
    if (side->inbox.empty()) return 0;
    Datagram d = std::move(side->inbox.front());
    side->inbox.pop_front();
    // The datagram has already left the inbox, so an oversized one is lost and not offered again.
    if (d.bytes.size() > buffers[0].dataLength) return -2;
    if (d.bytes.empty()) return 0;  // as a read of 0 bytes: the pass ends
    std::memcpy(buffers[0].data, d.bytes.data(), d.bytes.size());
    *address = d.from;
    return int(d.bytes.size());
}

// The modulo makes any byte name an existing record, whatever its state: with three records, 7
// picks record 1.
ENetPeer* peerOf(Side& side, uint8_t index) { return &side.host->peers[index % side.host->peerCount]; }

// Without source data the packet's bytes start out unset, so they are filled with a repeatable
// pattern. A length of 40 gives 40, 47, 54 and so on, modulo 256.
ENetPacket* makePacket(size_t length, enet_uint32 flags) {
    ENetPacket* packet = enet_packet_create(nullptr, length, flags);
    if (packet != nullptr)
        for (size_t i = 0; i < length; ++i) packet->data[i] = uint8_t(i * 7 + length);
    return packet;
}

// The other host's record of the same connection.
ENetPeer* counterpart(ENetPeer* peer, Side& other) {
    if (peer->state != ENET_PEER_STATE_CONNECTED) return nullptr;
    for (size_t i = 0; i < other.host->peerCount; ++i) {
        ENetPeer* p = &other.host->peers[i];
        // Both ids are compared because the two hosts can hold several connections to each other
        // at once.
        if (p->state == ENET_PEER_STATE_CONNECTED && p->connectID == peer->connectID &&
            p->outgoingPeerID == peer->incomingPeerID)
            return p;
    }
    return nullptr;
}

// A successful send passes the packet to ENet; after a failed one it still belongs to the caller
// and must be destroyed here.
void sendTo(ENetPeer* peer, uint8_t channel, size_t length, enet_uint32 flags) {
    ENetPacket* packet = makePacket(length, flags);
    if (packet != nullptr && enet_peer_send(peer, channel, packet) < 0) enet_packet_destroy(packet);
}

// What the application does with an event; the callback mode decides, three bits per event.
void handle(Side& side, ENetEvent* event) {
    // Done before the early return, so a packet arriving in a nested call is released too.
    if (event->type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event->packet);
    // Actions below can raise further events through the loop callback; the depth check stops them
    // from acting in turn and recursing.
    if (event->type == ENET_EVENT_TYPE_NONE || event->peer == nullptr || run.depth > 0) return;
    ++run.depth;
    // Ten groups of three bits are used in rotation. With callbackMode 0x1A, the first event gets
    // action 2 and the second gets action 3; a mode of 0 does nothing.
    unsigned action = (run.callbackMode >> (3 * (run.events++ % 10))) & 7;
    ENetPeer* peer = event->peer;
    // Another record of the same host: during a loop flush it may be the next one to visit.
    ENetPeer* another = &side.host->peers[(peer->incomingPeerID + 1) % side.host->peerCount];
    bool disconnected = event->type == ENET_EVENT_TYPE_DISCONNECT;  // the record is free again
    switch (action) {
        case 1:
            if (!disconnected) enet_peer_disconnect_now(peer, 1);
            break;
        case 2:
            if (!disconnected) enet_peer_disconnect_later(peer, 2);
            break;
        case 3:
            // events was already advanced above, and the length stays between 40 and 739 bytes.
            if (!disconnected) sendTo(peer, 0, 40 + run.events % 700, ENET_PACKET_FLAG_RELIABLE);
            break;
        case 4:
            enet_peer_disconnect_now(another, 4);
            break;
        case 5:
            enet_peer_reset(disconnected ? another : peer);
            break;
        case 6:
            enet_peer_disconnect(another, 6);
            break;
        case 7:
            if (disconnected) {
                // After a disconnect, this action connects back to the opposite host; comparing
                // addresses tells which side this is.
                Side& other = &side == &run.sides[0] ? run.sides[1] : run.sides[0];
                enet_host_connect(side.host, &other.address, 2, 3);
            } else {
                sendTo(another, 1, 20, 0);
            }
            break;
        default:
            break;
    }
    --run.depth;
}

void loopCallback(ENetEvent* event, void* userData) { handle(*static_cast<Side*>(userData), event); }

// The loop keeps pointers to the host and to this Side, so side.host must be set first and both
// must outlive the loop.
void createLoop(Side& side) {
    ENetLoopOptions options;
    std::memset(&options, 0, sizeof options);
    options.timerCount = 0;
    options.serviceInterval = 100000;  // fires once at the first pass; service is scripted
    options.host = side.host;
    options.wakeup = 1;
    options.callback = loopCallback;
    options.userData = &side;
    side.loop = enet_loop_create(&options);
}

// A timeout of 0 never waits. The cap of 64 is needed because handling an event can itself cause
// more events.
void service(Side& side) {
    ENetEvent event;
    for (int i = 0; i < 64; ++i) {
        if (enet_host_service(side.host, &event, 0) <= 0) break;
        handle(side, &event);
    }
}

// Bit 0 of the opcode picks the acting side and the remaining bits, modulo 17, the action: 13
// means side 1 and action 6, a send. Arguments past the end of the input read as 0, so a cut-off
// operation still runs.
void operate(Reader& in) {
    uint8_t op = in.byte();
    Side& side = run.sides[op & 1];
    Side& other = run.sides[(op & 1) ^ 1];
    switch ((op >> 1) % 17) {
        case 0: {  // connect
            // Counts run from 0 to 5, going beyond the four channels each host was created with.
            uint8_t channels = in.byte() % 6;
            enet_host_connect(side.host, &other.address, channels, in.byte());
            break;
        }
        case 1: {  // deliver a datagram in flight: duplicated, corrupted
            uint8_t index = in.byte(), mode = in.byte();
            if (run.wire.empty()) break;
            // Any datagram in flight can be picked, not just the oldest, which also gives
            // reordering.
            size_t k = index % run.wire.size();
            Datagram d = run.wire[k];
            // Mode bit 0 leaves the original in flight as a duplicate. Bit 1 changes one byte, and
            // bit 2 cuts the copy to a strictly shorter length; both touch the copy alone.
            if (!(mode & 1)) run.wire.erase(run.wire.begin() + long(k));
            if ((mode & 2) && !d.bytes.empty()) d.bytes[in.byte() % d.bytes.size()] ^= in.byte();
            if ((mode & 4) && !d.bytes.empty()) d.bytes.resize(in.byte() % d.bytes.size());
            Side* to = sideAt(d.to);
            if (to != nullptr && to->inbox.size() < kMaxQueued) to->inbox.push_back(std::move(d));
            break;
        }
        case 2: {  // lose a datagram in flight
            uint8_t index = in.byte();
            if (!run.wire.empty()) run.wire.erase(run.wire.begin() + long(index % run.wire.size()));
            break;
        }
        case 3: {  // a raw datagram from the other host, a stranger or the receiver itself
            uint8_t from = in.byte() % 3;
            // Lengths reach 4199, beyond ENet's largest MTU of 4096, so the oversized case in
            // wireReceive can occur. The datagram goes straight to the inbox, and ends early if
            // the input does.
            size_t length = in.word() % 4200;
            Datagram d;
            d.from = from == 0 ? other.address : from == 1 ? addressOf(7000) : side.address;
            d.to = side.address;
            for (size_t i = 0; i < length && !in.empty(); ++i) d.bytes.push_back(in.byte());
            if (side.inbox.size() < kMaxQueued) side.inbox.push_back(std::move(d));
            break;
        }
        case 4:  // time moves, then a service
            // One step covers up to 65535 ms, enough to pass ENet's default peer timeouts.
            fuzzClock += in.word();
            service(side);
            break;
        case 5: {  // receive only
            side.host->serviceTime = enet_time_get();
            ENetEvent event;
            // Clearing the event leaves its type as none if nothing arrives, and handle then
            // ignores it.
            std::memset(&event, 0, sizeof event);
            int count = 0;
            enet_protocol_receive_incoming_commands(side.host, &event, &count);
            handle(side, &event);
            break;
        }
        case 6: {  // send
            ENetPeer* peer = peerOf(side, in.byte());
            // Channel 4 is past the last one a four-channel peer has; such a send is rejected and
            // sendTo frees the packet.
            uint8_t channel = in.byte() % 5, flags = in.byte();
            // Up to 5999 bytes, more than fits one datagram, so larger packets go out in
            // fragments.
            size_t length = in.word() % 6000;
            enet_uint32 packetFlags = flags & (ENET_PACKET_FLAG_RELIABLE | ENET_PACKET_FLAG_UNSEQUENCED |
                                               ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT);
            if (flags & 0x80) {
                ENetPacket* packet = makePacket(length, packetFlags);
                // Broadcast takes over the packet and frees it itself when no peer took it, so
                // there is no destroy here.
                if (packet != nullptr) enet_host_broadcast(side.host, channel, packet);
            } else {
                sendTo(peer, channel, length, packetFlags);
            }
            break;
        }
        case 7: {  // disconnects
            ENetPeer* peer = peerOf(side, in.byte());
            uint8_t kind = in.byte();
            // The peer may be in any state, including never connected. The same byte serves as the
            // disconnect data.
            switch (kind % 5) {
                case 0:
                    enet_peer_disconnect(peer, kind);
                    break;
                case 1:
                    enet_peer_disconnect_later(peer, kind);
                    break;
                case 2:
                    enet_peer_disconnect_now(peer, kind);
                    break;
                case 3:
                    enet_peer_reset(peer);
                    break;
                default:
                    enet_peer_ping(peer);
                    break;
            }
            break;
        }
        case 8: {  // flush one peer
            side.host->serviceTime = enet_time_get();
            enet_host_flush(peerOf(side, in.byte()));
            break;
        }
        case 9: {  // the socket refuses or fails the next sends
            // A value of 0x0E gives refuse 2 and fail 3: two sends return 0, then three return an
            // error.
            uint8_t n = in.byte();
            side.refuse = n & 3;
            side.fail = (n >> 2) & 3;
            break;
        }
        case 10: {  // settings of a peer or the host
            ENetPeer* peer = peerOf(side, in.byte());
            uint8_t which = in.byte(), a = in.byte(), b = in.byte();
            switch (which % 5) {
                case 0:
                    // Small limits let timeouts happen within a short script; zeros select ENet's
                    // defaults.
                    enet_peer_timeout(peer, a % 4, a * 16u, b * 64u);
                    break;
                case 1:
                    enet_peer_ping_interval(peer, a * 8u);
                    break;
                case 2:
                    enet_peer_throttle_configure(peer, a * 16u, b % 8, b / 32);
                    break;
                case 3:
                    enet_host_bandwidth_limit(side.host, a * 4096u, b * 4096u);
                    break;
                default:
                    enet_host_channel_limit(side.host, a % 6);
                    break;
            }
            break;
        }
        case 11: {  // hand out pending events
            ENetEvent event;
            for (int i = 0; i < 64 && enet_host_check_events(side.host, &event) > 0; ++i)
                handle(side, &event);
            break;
        }
        case 12:  // how the application answers events
            // Each use shifts in eight bits, so the four latest bytes count. The event counter
            // keeps running, so the new answers start at whichever group is next.
            run.callbackMode = (run.callbackMode << 8) | in.byte();
            break;
        case 13:  // the event loop: flush, or a pass after a wake-up
            // Without a loop no argument is read, and the following byte becomes the next opcode.
            if (side.loop == nullptr) break;
            if (in.byte() & 1) {
                enet_loop_flush(side.loop);
            } else {
                enet_loop_wakeup_s(side.loop);
                enet_loop_run_s(side.loop);
            }
            break;
        case 14:  // the loop goes away (peers may be in its write list) or comes back
            if (side.loop != nullptr) {
                enet_loop_destroy(side.loop);
                side.loop = nullptr;
            } else if (in.byte() & 1) {
                createLoop(side);
            }
            break;
        case 15: {  // a channel that has carried many packets: sequence numbers near the wrap
            ENetPeer* peer = peerOf(side, in.byte());
            uint8_t channel = in.byte();
            uint16_t reliable = in.word(), unreliable = in.word();
            ENetPeer* remote = counterpart(peer, other);
            // Both ends must be idle on this channel. Commands still queued, unacknowledged or
            // waiting for delivery carry the old numbers and would no longer match after the jump.
            if (remote == nullptr || channel >= peer->channelCount || channel >= remote->channelCount ||
                !enet_list_empty(&peer->outgoingReliableCommands) ||
                !enet_list_empty(&peer->sentReliableCommands) ||
                !enet_list_empty(&peer->outgoingUnreliableCommands))
                break;
            ENetChannel* out = &peer->channels[channel];
            ENetChannel* in2 = &remote->channels[channel];
            if (!enet_list_empty(&in2->incomingReliableCommands) ||
                !enet_list_empty(&in2->incomingUnreliableCommands))
                break;
            // Sender and receiver get the same value, so the next packet is still the expected
            // one. ENet increments before use: from 65534 the next two reliable numbers are 65535
            // and 0.
            out->outgoingReliableSequenceNumber = in2->incomingReliableSequenceNumber = reliable;
            out->outgoingUnreliableSequenceNumber = in2->incomingUnreliableSequenceNumber = unreliable;
            break;
        }
        default:  // the application takes a packet directly
            // A packet taken this way belongs to the caller; the null argument says the channel
            // number is not wanted.
            enet_packet_destroy(enet_peer_receive(peerOf(side, in.byte()), nullptr));
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = [] {
        fuzzsupport::quietLogs();
        enet_time_set_source(clockSource, nullptr);
        return true;
    }();
    (void)once;
    if (size < 1) return 0;
    Reader in{data, size};
    const uint8_t config = in.byte();

    // State and clock return to fixed values, so an input behaves the same whatever ran before it.
    run = Run();
    fuzzClock = 100000;
    for (int i = 0; i < 2; ++i) {
        Side& side = run.sides[i];
        // Two or three peer records per host are few enough for repeated connects to use them all.
        side.host = enet_host_create(nullptr, (config & 0x20) ? 2 : 3, 4, 0, 0, 0);
        if (side.host == nullptr) return 0;
        side.address = addressOf(uint16_t(5000 + i));
        // The host was created without an address, so its own is filled in by hand to match the
        // one sideAt looks for.
        side.host->address = side.address;
        side.host->randomSeed = 0x1000u * enet_uint32(i + 1);  // fixed connect ids
        if (config & 1) side.host->checksum = enet_crc32;
        if (config & 2) enet_host_compress_with_range_coder(side.host);
        side.host->bareUnsequenced = (config & 4) ? 1 : 0;
        if (config & 0x10) side.host->maximumWaitingData = 4096;
        side.host->socketSend = wireSend;
        side.host->socketReceive = wireReceive;
        side.host->socketUserData = &side;
        // Comes last, once the host has its callbacks and settings.
        if (config & 8) createLoop(side);
    }

    // The cap bounds the time one input can take.
    for (int ops = 0; ops < 4096 && !in.empty(); ++ops) operate(in);

    for (Side& side : run.sides) {
        // The loop refers to the host, so it goes first.
        if (side.loop != nullptr) enet_loop_destroy(side.loop);
        enet_host_destroy(side.host);
    }
    // Drops the pointers to the destroyed hosts and frees datagrams still queued.
    run = Run();
    return 0;
}
